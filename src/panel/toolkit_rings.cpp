// The toolkit's ring operations: the items of a ring control and the one selected.

#include "panel/toolkit.h"

#include <stdexcept>

namespace quelt::panel {

namespace {

Control& ctrl(int panelHandle, int id) {
  return panel(panelHandle).control(id);
}

} // namespace

int ringIndex(int p, int id) {
  return ctrl(p, id).index;
}

void setRingIndex(int p, int id, int index) {
  Control& c = ctrl(p, id);
  // Returns before touch(), so a rejected index changes neither the selection nor the revision.
  if (index < 0 || index >= static_cast<int>(c.items.size())) return;
  c.index = index;
  touch(c);
}

int ringIndexOfValue(int p, int id, std::string_view text) {
  const Control& c = ctrl(p, id);
  // Compares the item's text, not its label, and the first of several equal items wins.
  for (std::size_t i = 0; i < c.items.size(); ++i)
    if (c.items[i].text == text) return static_cast<int>(i);
  return -1;
}

int ringIndexOfValue(int p, int id, double number) {
  const Control& c = ctrl(p, id);
  // The match is exact, with no tolerance, and NaN finds nothing. Items appended with a text carry
  // the number 0, so searching for 0 finds them too.
  for (std::size_t i = 0; i < c.items.size(); ++i)
    if (c.items[i].number == number) return static_cast<int>(i);
  return -1;
}

void appendRingItem(int p, int id, std::string_view label, std::string_view text) {
  Control& c = ctrl(p, id);
  c.items.push_back(RingItem{std::string(label), std::string(text), 0});
  // The first item put into an empty ring becomes the selected one; later items leave the
  // selection alone.
  if (c.index < 0) c.index = 0;
  touch(c);
}

void appendRingItem(int p, int id, std::string_view label, double number) {
  Control& c = ctrl(p, id);
  c.items.push_back(RingItem{std::string(label), std::string(), number});
  if (c.index < 0) c.index = 0;
  touch(c);
}

void clearRing(int p, int id) {
  Control& c = ctrl(p, id);
  c.items.clear();
  // Back to -1 so that the next appended item is selected; an old index could point past the new
  // items.
  c.index = -1;
  touch(c);
}

int ringItemCount(int p, int id) {
  return static_cast<int>(ctrl(p, id).items.size());
}

// The returned reference lasts only until the ring's items change, so the callers copy what they
// need from it at once.
static const RingItem& itemAt(int p, int id, int index) {
  const Control& c = ctrl(p, id);
  if (index < 0 || index >= static_cast<int>(c.items.size()))
    throw std::out_of_range("no such ring item");
  return c.items[static_cast<std::size_t>(index)];
}

std::string ringLabel(int p, int id, int index) {
  return itemAt(p, id, index).label;
}
std::string ringText(int p, int id, int index) {
  return itemAt(p, id, index).text;
}
double ringNumber(int p, int id, int index) {
  return itemAt(p, id, index).number;
}

} // namespace quelt::panel
