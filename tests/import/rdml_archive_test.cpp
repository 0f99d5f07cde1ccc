/*
 * Tests how an RDML file's bytes become XML text and then a document. documentText unpacks a zip
 * or passes plain XML through, readFileBytes fetches bytes from disk, and readFile leads from a
 * path to the parsed document. Archives are built in memory by zipOf, and some are then cut,
 * altered or given false sizes. Limits are passed as small arguments where the real ones would
 * need huge inputs.
 */
#include "import/rdml_archive.h"
#include "import/rdml_reader.h"
#include "rdml_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

using namespace quelt::importing::rdml;

// The "problem: " prefix keeps a refusal from being mistaken for document text, and lets tests
// check for a refusal without fixing its wording.
std::string textOrProblem(const std::variant<std::string, Problem>& result) {
  if (const auto* problem = std::get_if<Problem>(&result)) return "problem: " + problem->text;
  return std::get<std::string>(result);
}

// Writes a little-endian 32-bit size into the zip headers: the local header keeps the
// uncompressed size at offset 22, the central directory entry at offset 24.
void claimSize(std::string& zip, std::uint32_t bytes) {
  // Lowest byte first, as zip stores numbers: 100 becomes 64 00 00 00 in hexadecimal.
  const auto put = [&zip, bytes](std::size_t at) {
    for (int i = 0; i < 4; ++i)
      zip[at + static_cast<std::size_t>(i)] = static_cast<char>((bytes >> (8 * i)) & 0xFF);
  };
  // Both kinds of header are changed so that they agree on the false size; a mismatch between them
  // could be refused for that reason instead.
  for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos;
       at = zip.find("PK\x03\x04", at + 4))
    put(at + 22);
  for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
       at = zip.find("PK\x01\x02", at + 4))
    put(at + 24);
}

// The name rdml_data.xml wins over other XML members. Without it a single XML member is taken,
// whatever the case of its extension; the entry under __MACOSX does not count as a second one. Two
// candidates are refused rather than guessed between.
TEST(RdmlArchive, TheDocumentIsFoundByNameOrAsTheOnlyXmlMember) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> members;
    std::string result;
  };
  const std::vector<Case> cases = {
      {{{"partitions/p1.tsv", "T\tT\n"}, {"rdml_data.xml", "<rdml/>"}, {"other.xml", "x"}},
       "<rdml/>"},
      {{{"export.XML", "<rdml version='1.2'/>"}, {"notes.txt", "n"}}, "<rdml version='1.2'/>"},
      {{{"data.xml", "<rdml/>"}, {"__MACOSX/._data.xml", "junk"}}, "<rdml/>"},
      {{{"a.xml", "<a/>"}, {"b.xml", "<b/>"}},
       "problem: The RDML archive holds several XML documents and none named rdml_data.xml"},
      {{{"readme.txt", "r"}}, "problem: The RDML archive holds no XML document (rdml_data.xml)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textOrProblem(documentText(zipOf(c.members))), c.result) << c.members.size();
  // An empty zip is just its end record: a 4-byte signature and 18 bytes that are zero when there
  // are no members and no comment.
  const std::string emptyArchive = std::string("PK\x05\x06") + std::string(18, '\0');
  EXPECT_EQ(textOrProblem(documentText(emptyArchive)),
            "problem: The RDML archive holds no XML document (rdml_data.xml)");
}

TEST(RdmlArchive, PlainXmlIsTakenAsItStands) {
  EXPECT_EQ(textOrProblem(documentText("<?xml version='1.0'?><rdml/>")),
            "<?xml version='1.0'?><rdml/>");
  // Empty input is not an error at this stage; it comes back as empty text.
  EXPECT_EQ(textOrProblem(documentText("")), "");
}

TEST(RdmlArchive, BrokenArchivesAreRefusedWithAMessage) {
  const std::string zip = zipOf({{"rdml_data.xml", std::string(5000, 'x')}});
  // The first cut loses the central directory, the second falls inside the 22-byte end record.
  for (const std::string& bytes : {zip.substr(0, 60), zip.substr(0, zip.size() - 10)}) {
    const std::string result = textOrProblem(documentText(bytes));
    EXPECT_EQ(result.rfind("problem: The RDML archive could not be read (", 0), 0u) << result;
  }
  // Damaged deflated data: the checksum (or the inflater) finds it.
  const std::size_t data = 30 + std::string("rdml_data.xml").size();
  for (std::size_t at = data; at < data + 8; ++at) {
    // A fresh copy each time, so exactly one byte is damaged per round.
    std::string corrupt = zip;
    corrupt[at] = static_cast<char>(corrupt[at] ^ 0x55);
    EXPECT_EQ(textOrProblem(documentText(corrupt)).rfind("problem: ", 0), 0u) << at;
  }
}

// A zip bomb: far more unpacked than stored. Refused before unpacking when the archive says so,
// and never unpacked beyond the limit when it claims less.
TEST(RdmlArchive, ADocumentLargerThanTheLimitIsNeverUnpacked) {
  const std::string content(64 * 1024, '0');
  std::string zip = zipOf({{"rdml_data.xml", content}});
  // Makes sure the member was really compressed; stored as it is, the archive would exceed 64 KiB
  // and prove nothing about unpacking.
  ASSERT_LT(zip.size(), 1000u);
  EXPECT_EQ(textOrProblem(documentText(zip, 4096)),
            "problem: The RDML archive's document unpacks to more than 4096 bytes; it is not "
            "read");
  // The limit is inclusive: 65536 bytes pass a limit of 65536.
  EXPECT_EQ(textOrProblem(documentText(zip, content.size())), content);
  // A claim of 100 is below the limit of 4096, so the declared size no longer gives the document
  // away and the refusal must come while unpacking.
  claimSize(zip, 100);
  const std::string lying = textOrProblem(documentText(zip, 4096));
  EXPECT_EQ(lying.rfind("problem: ", 0), 0u) << lying.substr(0, 80);
  EXPECT_EQ(textOrProblem(documentText(zipOf({{"rdml_data.xml", "<rdml/>"}}))), "<rdml/>");
}

TEST(RdmlArchive, AnArchiveOfTooManyFilesIsNotRdml) {
  std::vector<std::pair<std::string, std::string>> members;
  // The <= adds one member more than allowed, the smallest count that is refused.
  for (long i = 0; i <= kMaxArchiveMembers; ++i)
    members.emplace_back("f" + std::to_string(i), "");
  EXPECT_EQ(textOrProblem(documentText(zipOf(members))),
            "problem: The RDML archive holds more than 10000 files; it is not an RDML file");
}

TEST(RdmlArchive, OnlyARegularFileWithinTheLimitIsRead) {
  TempDir dir;
  writeFile(dir / "small.rdml", "<rdml/>");
  EXPECT_EQ(textOrProblem(readFileBytes((dir / "small.rdml").string())), "<rdml/>");
  // The file holds 7 bytes, two over the limit.
  EXPECT_EQ(textOrProblem(readFileBytes((dir / "small.rdml").string(), 5)),
            "problem: The RDML file is larger than 5 bytes; it is not read");
  // A missing file, a directory, a device and an empty path share one message.
  for (const std::string& path : {(dir / "missing.rdml").string(), dir.path().string(),
                                  std::string("/dev/null"), std::string()})
    EXPECT_EQ(textOrProblem(readFileBytes(path)), "problem: The RDML file could not be opened")
        << path;
}

TEST(RdmlArchive, AZippedAndAPlainDocumentReadAlike) {
  const std::string xml =
      rdmlXml("1.1", "", "<run id='R'>" + reactionXml("1", "S", {"T"}) + "</run>");
  TempDir dir;
  writeFile(dir / "plain.xml", xml);
  writeFile(dir / "zipped.rdml", zipOf({{"rdml_data.xml", xml}}));
  const Document plain = readOk(importing::rdml::readFile((dir / "plain.xml").string()));
  const Document zipped = readOk(importing::rdml::readFile((dir / "zipped.rdml").string()));
  ASSERT_EQ(zipped.experiments.size(), 1u);
  // reactionXml writes 12 points per target, so this count shows that the curve survived both
  // routes.
  EXPECT_EQ(zipped.experiments[0].runs[0].reactions[0].data[0].points.size(), 12u);
  EXPECT_EQ(plain.experiments[0].runs[0].reactions[0].data[0].points.size(), 12u);
}

} // namespace
} // namespace quelt::test
