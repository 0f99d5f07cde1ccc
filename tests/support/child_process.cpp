/*
 * Runs a program as a child process and gathers its standard output and error through two pipes.
 * The command line is built from optional emulator words, the program path and the arguments;
 * runChild adds the emulator words and runHostChild does not. Both then go through runCommand,
 * which forks, polls the two pipes against one deadline, and finally reaps the child to fill in
 * the ChildRun.
 */
#include "child_process.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <poll.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace quelt::test {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> commandOf(std::vector<std::string> words,
                                   const std::filesystem::path& program,
                                   const std::vector<std::string>& args) {
  words.push_back(program.string());
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

// Clamped to 0 because poll takes a negative timeout as "wait for ever"; a deadline 5 ms in the
// past must give 0, not -5.
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

ChildRun runCommand(std::vector<std::string> command, std::chrono::seconds limit,
                    const std::filesystem::path& workingDirectory) {
  ChildRun run;
  std::vector<char*> argv;
  for (std::string& word : command)
    argv.push_back(word.data());
  // execvp needs a null pointer after the last word. The other pointers lead into the strings of
  // command, which must stay unchanged until then.
  argv.push_back(nullptr);
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(errPipe[0]);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and buffered output copied
    // from the test process, and the parent sees status 127.
    _exit(127);
  }
  // The parent must give up its write ends, otherwise read would never report the end of the
  // output.
  close(outPipe[1]);
  close(errPipe[1]);
  const Clock::time_point deadline = Clock::now() + limit;
  std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    const int ready = poll(fds.data(), fds.size(), millisecondsLeft(deadline));
    if (ready == 0) {
      run.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    if (ready < 0) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A closed pipe may report only POLLHUP, and it still has to be read to reach the end.
      // Finished pipes have descriptor -1, which poll ignores.
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int status = 0;
  // Collects the child so that no zombie remains. After a timeout the signal is SIGKILL and status
  // keeps its -1.
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

} // namespace

std::vector<std::string> emulatorWords() {
  std::vector<std::string> words;
#ifdef QUELT_EMULATOR
  const std::string_view emulator = QUELT_EMULATOR;
  // For "a|b" the first pass takes "a" and moves start to 2; the second finds no separator, takes
  // "b" up to the end and moves start to 4, which stops the loop.
  for (std::size_t start = 0; start < emulator.size();) {
    const std::size_t end = std::min(emulator.find('|', start), emulator.size());
    words.emplace_back(emulator.substr(start, end - start));
    start = end + 1;
  }
#endif
  return words;
}

ChildRun runChild(const std::filesystem::path& program, std::chrono::seconds limit,
                  const std::vector<std::string>& args,
                  const std::filesystem::path& workingDirectory) {
  return runCommand(commandOf(emulatorWords(), program, args), limit, workingDirectory);
}

ChildRun runHostChild(const std::filesystem::path& program, std::chrono::seconds limit,
                      const std::vector<std::string>& args,
                      const std::filesystem::path& workingDirectory) {
  return runCommand(commandOf({}, program, args), limit, workingDirectory);
}

} // namespace quelt::test
