#include "import/plate_from_rdml.h"
#include "import/plate_rdml.h"
#include "import/rdml_reader.h"
#include "rdml_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quelt::test {
namespace {

using namespace quelt::importing::rdml;
using plate::SampleType;

plate::Well well(const std::string& name, const std::string& sample, SampleType type,
                 std::optional<double> quantity, const std::string& target) {
  plate::Well w{name, sample, type, std::nullopt, target, {{0, 30, 60}, {1.0, 1.5, 2.5}}};
  if (quantity) w.quantity = plate::Quantity{*quantity, "cop"};
  return w;
}

const Provenance kProvenance{"QUELT Analysis 9.9", "", "2026-12-15T14:50:00Z"};

// A plate table's plate as a new document and back through the reader: every well in its
// position (a well beyond H12 makes the plate one of 384), each sample's type and quantity per
// target where its wells differ, and each well's Cq.
TEST(PlateRdml, APlateTablesPlateReadsBackAsTheSamePlate) {
  plate::Plate plate;
  plate.axis = plate::Axis::Second;
  plate.wells = {well("A1", "S", SampleType::Std, 100.0, "T1"),
                 well("A1", "S", SampleType::Unkn, std::nullopt, "T2"),
                 well("P24", "N", SampleType::Ntc, std::nullopt, "T1"),
                 well("B3", "S", SampleType::Std, 100.0, "T1")};
  const Document document = plateTableDocument(plate, "table");
  for (const plate::Well& w : plate.wells)
    EXPECT_EQ(w.place.run, "table") << w.well;
  EXPECT_EQ(plate.wells[2].place.reaction, "384");
  EXPECT_EQ(plate.wells[3].place.reaction, "27");
  const std::vector<WellOutcome> outcomes = {{12.5, 80.0}, {}, {}, {13.0, 70.0}};
  const Document back = readOk(
      parseDocument(writtenOk(documentXml(document, plateCqs(plate, outcomes), kProvenance))));

  for (const std::string target : {"T1", "T2"}) {
    const auto read = plateOf(back, {{target}, {}});
    ASSERT_TRUE(std::holds_alternative<plate::Plate>(read)) << target;
    for (const plate::Well& w : std::get<plate::Plate>(read).wells) {
      SCOPED_TRACE(w.well + " " + w.target);
      const auto original =
          std::find_if(plate.wells.begin(), plate.wells.end(), [&](const plate::Well& p) {
            return p.well == w.well && p.target == w.target;
          });
      ASSERT_NE(original, plate.wells.end());
      EXPECT_EQ(w.sample, original->sample);
      EXPECT_EQ(w.type, original->type);
      EXPECT_EQ(w.quantity.has_value(), original->quantity.has_value());
      EXPECT_EQ(w.curve.x, original->curve.x); // the table's seconds, as cycles
      EXPECT_EQ(w.curve.fluorescence, original->curve.fluorescence);
    }
  }
  const Reaction* b3 = back.experiments.at(0).runs.at(0).find("27");
  ASSERT_NE(b3, nullptr);
  EXPECT_EQ(b3->well, "B3");
  EXPECT_EQ(b3->data.at(0).cq, 13.0);
  const Reaction* a1 = back.experiments.at(0).runs.at(0).find("1");
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(a1->find("T1")->cq, 12.5);
  EXPECT_FALSE(a1->find("T2")->cq); // no TTP: written as not available
}

} // namespace
} // namespace quelt::test
