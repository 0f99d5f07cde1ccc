#pragma once

// Writing what was analysed as RDML, so that the field's tools read it: per reaction its curves
// and, as each analysed target's Cq, the TTP this program found.
//
// An RDML document that was read in is written back whole: every element it held stays as it
// was, in its own version; only the Cq of each analysed target is put in (or replaced), the
// date of the update set and the program's documentation added. Runs that came from run files
// become a new RDML 1.3 document. Either way the elements stand in the order the format's schema
// lays down, and the program with its settings is named in the document's documentation.

#include "files/atomic_file.h"
#include "import/rdml_document.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quelt::importing::rdml {

// The version a new document is written in.
inline constexpr const char* kWrittenVersion = "1.3";
// The id of the documentation element that names the program and its settings.
inline constexpr const char* kProgramDocumentation = "QUELT Analysis";

// This program's Cq of one target of one reaction: the TTP in the document's cycles, or none
// when the search found no TTP (written as -1, the format's "not available").
// With a quantity (a plate's estimate of the well's starting quantity from its standard curve,
// in the standards' unit) it is written as the data's N0 where the document's version has one
// (RDML 1.3 on, and every new document); an N0 there already is replaced.
struct FoundCq {
  std::string experiment, run, reaction, target;
  std::optional<double> cq;
  std::optional<double> quantity = std::nullopt;
};

// The document's version has the N0 of a reaction's data (RDML 1.3 on).
bool holdsN0(std::string_view version);

// Who wrote the document, when, and with which settings.
struct Provenance {
  std::string program;  // name and version
  std::string settings; // the text of a settings file holding the settings in force
  std::string date;     // of writing, as XML Schema writes a dateTime: "2026-12-15T14:50:00"
};

// Writes the document as an RDML file: with document.xml (a document read in) that document,
// updated; without it a new RDML 1.3 document of document's samples, targets and experiments,
// each reaction's id its position (1, 2, ...) on a plate of one column. A Cq of the list that
// names no reaction and target of the document is left out. Zipped as "rdml_data.xml", or the
// plain XML when the file name ends in ".xml".
//
// Whole or not at all, and only a file the program reads again: a document beyond the reader's
// limits, or one that standard XML parsers would refuse (a document read in that was not
// well-formed XML), is refused before the file is touched. The text is written as it is made,
// straight into the file (for a zip, into a scratch file without a name beside it), so memory
// stays small whatever the document's size. The reason of a failure, in words for the user.
files::WriteResult writeFile(const std::filesystem::path& path, const Document& document,
                             const std::vector<FoundCq>& cqs, const Provenance& provenance);

// The XML text writeFile would write (for tests and tools), or the reason it would refuse it.
std::variant<std::string, Problem> documentXml(const Document& document,
                                               const std::vector<FoundCq>& cqs,
                                               const Provenance& provenance);

// The date and time now, in UTC, as XML Schema writes a dateTime.
std::string dateTimeNow();

} // namespace quelt::importing::rdml
