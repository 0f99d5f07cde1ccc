/*
 * Runs pdftotext as a host program, with "-" sending the text to standard output. A failed status
 * is recorded without stopping the test.
 */
#include "pdf_text.h"

#include "child_process.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quelt::test {

std::string pdfText(const std::filesystem::path& pdf) {
  const ChildRun run = runHostChild("/usr/bin/pdftotext", std::chrono::seconds(60),
                                    {"-layout", pdf.string(), "-"}, {});
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

} // namespace quelt::test
