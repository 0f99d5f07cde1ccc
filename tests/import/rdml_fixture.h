#pragma once

// Small RDML documents and archives for the tests, and the cycler's export kept in tests/data.

#include "headless_program.h"
#include "import/rdml_document.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quelt::test {

std::string realRdmlPath();

// The document, or a test failure naming the problem.
importing::rdml::Document
readOk(const std::variant<importing::rdml::Document, importing::rdml::Problem>& read);

// The text written, or a test failure naming why it would not be (and an empty text).
std::string writtenOk(const std::variant<std::string, importing::rdml::Problem>& written);

// An RDML document of that version: the master elements (samples, targets, ...) and one
// experiment "E" holding the runs given.
std::string rdmlXml(const std::string& version, const std::string& masters,
                    const std::string& runs);

// A reaction with data for each target: 12 points, cycles 1 to 12, a rise after cycle 6.
std::string reactionXml(const std::string& id, const std::string& sample,
                        const std::vector<std::string>& targets);

// A zip archive of the members (name, content), deflated.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& members);

// The program started headlessly, with the converted runs of the cycler's export at hand.
class RdmlProgramTest : public HeadlessProgramTest {
protected:
  // Commits the column format (Time Data "Real (min)", or 0 for "Index").
  void useFormat(const std::string& format, int timeData = 1);
  // Loads tests/data/rdml/runs/name as the Load button does.
  int loadCsv(const std::string& name);
  // Row r of QUELTdata over the loaded grid.
  std::vector<double> row(int r) const;
};

} // namespace quelt::test
