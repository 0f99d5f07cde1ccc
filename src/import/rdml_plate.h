#pragma once

// Reaction positions and well names. From RDML 1.1 on a reaction's id is its position on the
// plate or rotor, counted row by row from 1; the run's pcrFormat gives the rows, the columns and
// how each is labelled ("ABC" letters, "123" numbers). Version 1.0 writes the well ("A1") as the
// id and describes the plate only in words.

#include <pugixml.hpp>

#include <string>

namespace quelt::importing::rdml {

struct Plate {
  int rows = 0; // -1 for a free format: positions are listed, not placed on a plate
  int columns = 0;
  std::string rowLabel;
  std::string columnLabel;
};

// The plate a run's pcrFormat element describes; none (0 rows) for a description in words.
Plate readPlate(const pugi::xml_node& pcrFormat);

// The well of a reaction for people: "B1" for position 13 of a 96-well plate labelled ABC/123,
// "5" on a rotor. The id as it stands when it is no position on the described plate, or when
// the labelling is one this program does not spell out (the "A1a1" of large arrays).
std::string wellLabel(const Plate& plate, const std::string& id);

} // namespace quelt::importing::rdml
