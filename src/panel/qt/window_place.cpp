/*
 * Works out client rectangles on a screen from plain geometry. Both functions take the frame's
 * margins off the available area first, and the minimum size wins over fitting inside.
 */
#include "panel/qt/window_place.h"

#include <algorithm>

namespace quelt::panel::qt {

namespace {

QSize frameSize(const QMargins& frame) {
  return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

} // namespace

// With 2000 x 1000 available, a 20 pixel title bar and largeWidth 1600, the room is 2000 x 980 and
// the client 1800 x 882, placed at (100, 69).
QRect firstPlace(const QRect& available, const QMargins& frame, const QSize& minimum,
                 int largeWidth) {
  const QRect inside = available.marginsRemoved(frame);
  const bool small = inside.width() < largeWidth;
  const QSize size = (small ? inside.size() : inside.size() * 9 / 10).expandedTo(minimum);
  const QSize whole = size + frameSize(frame);
  const QPoint frameTopLeft(available.left() + std::max(0, (available.width() - whole.width()) / 2),
                            available.top() +
                                std::max(0, (available.height() - whole.height()) / 2));
  return {frameTopLeft + QPoint(frame.left(), frame.top()), size};
}

QRect keptInside(const QRect& client, const QMargins& frame, const QRect& available,
                 const QSize& minimum) {
  const QRect inside = available.marginsRemoved(frame);
  const QSize size = client.size().boundedTo(inside.size()).expandedTo(minimum);
  // QRect::right() is left + width - 1, hence the + 1. The max keeps clamp's upper bound from
  // falling below its lower one when the minimum exceeds the room; the window then starts at the
  // left edge.
  const int left = std::clamp(client.left(), inside.left(),
                              std::max(inside.left(), inside.right() + 1 - size.width()));
  const int top = std::clamp(client.top(), inside.top(),
                             std::max(inside.top(), inside.bottom() + 1 - size.height()));
  return {QPoint(left, top), size};
}

} // namespace quelt::panel::qt
