#pragma once

// The choice of an RDML plate's targets when File > Open Plate... opens a file of several: a
// list to tick, the first target ticked.

#include <string>
#include <vector>

class QWidget;

namespace quelt::panel::qt {

// The targets ticked; none when the user cancels. A file of one target asks nothing.
std::vector<std::string> chooseTargets(const std::vector<std::string>& targets, QWidget* parent);

} // namespace quelt::panel::qt
