/*
 * Supplies the RDML tests with inputs and shortcuts: small XML documents, zip archives built in
 * memory, and unwrapping of results that should have succeeded. The RdmlProgramTest methods drive
 * the program through its panel, as a user would: useFormat sets how columns are read, loadCsv
 * loads a run file under that format, and row then copies the samples out of the shared run store.
 */
#include "rdml_fixture.h"

#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <stdexcept>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {

using namespace quelt::importing::rdml;

std::string realRdmlPath() {
  return sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml").string();
}

// Records a failure and returns an empty document, because gtest's ASSERT macros cannot be used in
// a function that returns a value. The calling test therefore keeps running.
Document readOk(const std::variant<Document, Problem>& read) {
  if (const auto* problem = std::get_if<Problem>(&read)) {
    ADD_FAILURE() << "the document was not read: " << problem->text;
    return {};
  }
  return std::get<Document>(read);
}

std::string writtenOk(const std::variant<std::string, Problem>& written) {
  if (const auto* problem = std::get_if<Problem>(&written)) {
    ADD_FAILURE() << "the document would not be written: " << problem->text;
    return {};
  }
  return std::get<std::string>(written);
}

// The parts are pasted in unescaped, so callers must pass valid XML; masters go before the
// experiment.
std::string rdmlXml(const std::string& version, const std::string& masters,
                    const std::string& runs) {
  return "<?xml version='1.0' encoding='UTF-8'?>\n<rdml xmlns='http://www.rdml.org' version='" +
         version + "'>\n" + masters + "<experiment id='E'>" + runs + "</experiment></rdml>\n";
}

std::string reactionXml(const std::string& id, const std::string& sample,
                        const std::vector<std::string>& targets) {
  std::string xml = "<react id='" + id + "'><sample id='" + sample + "'/>";
  for (const std::string& target : targets) {
    xml += "<data><tar id='" + target + "'/><cq>7.5</cq>";
    // A flat baseline and then a straight rise: cycles 1 to 6 read 1.0, cycle 7 reads 1.5 and
    // cycle 12 reads 4.0.
    for (int cycle = 1; cycle <= 12; ++cycle)
      xml += "<adp><cyc>" + std::to_string(cycle) + "</cyc><fluor>" +
             std::to_string(cycle < 7 ? 1.0 : 1.0 + (cycle - 6) * 0.5) + "</fluor></adp>";
    xml += "</data>";
  }
  return xml + "</react>";
}

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& members) {
  zip_error_t error;
  zip_error_init(&error);
  // Starts with no data; libzip grows this buffer as it writes the archive.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer); // read back after the archive is closed
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open_from_source failed");
  for (const auto& [name, content] : members) {
    // The final 0 tells libzip not to free the data. It is not copied either, so members must stay
    // alive until zip_close, which does the reading and compressing.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
      throw std::runtime_error("zip_file_add failed");
  }
  // The archive's bytes exist in the buffer only after this succeeds, so reading has to wait for
  // it.
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  std::string bytes;
  if (zip_source_open(buffer) != 0) throw std::runtime_error("zip_source_open failed");
  char chunk[4096];
  for (zip_int64_t got; (got = zip_source_read(buffer, chunk, sizeof chunk)) > 0;)
    bytes.append(chunk, static_cast<std::size_t>(got));
  zip_source_close(buffer);
  // Releases the extra reference taken by zip_source_keep; zip_close has already dropped the
  // archive's own.
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

void RdmlProgramTest::useFormat(const std::string& format, int timeData) {
  // The time mode is set before the column format is committed, so the commit runs with the new
  // mode in place.
  panel::setInt(panel::mainpanel, panel::MainPanel::TimeData, timeData);
  ASSERT_EQ(commitText(panel::MainPanel::Columns, format), 0);
  clearMessages();
}

int RdmlProgramTest::loadCsv(const std::string& name) {
  // The answer must be waiting before Load is pressed, since the file dialog asks for it during
  // the press.
  dialogs().answer(sourcePath("tests/data/rdml/runs/" + name).string());
  return press(panel::MainPanel::Load);
}

std::vector<double> RdmlProgramTest::row(int r) const {
  // Takes the first count samples and copies them, so the result stays valid when another file is
  // loaded.
  const auto samples = std::as_const(session::QUELTdata).row(r).first(session::QUELTdata.count);
  return {samples.begin(), samples.end()};
}

} // namespace quelt::test
