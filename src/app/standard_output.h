#pragma once

// The command line's standard output, checked. Every command writes its results to std::cout;
// the program's main() puts a checked buffer under it, so that a write that fails (a full disk,
// a closed or broken output) is never lost in silence: the command then ends with one line on
// standard error and exit status 1.

namespace quelt::app {

// At start-up, before anything is opened: a standard input, output or error that is closed is
// opened on /dev/null, so that no file the program opens takes its place; standard output then
// read-only, so that writing to it fails as writing to a closed output does. std::cout gets the
// checked buffer.
void checkStandardOutput();

// After the command: flushes and closes standard output. When anything written to it was lost,
// standard error says why and the status becomes 1 (a usage error's 2 stays).
int finishStandardOutput(int status);

} // namespace quelt::app
