#pragma once

// Where the main window goes on a screen. A window manager puts its frame (title bar, borders)
// around the client area; the window, frame included, must lie inside the screen's available
// area, or the status bar ends up below the screen's edge.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace quelt::panel::qt {

// The client area of a window opened for the first time: a laptop's screen whole (below
// `largeWidth` of room), nine tenths of a larger one, centred; never below `minimum`.
QRect firstPlace(const QRect& available, const QMargins& frame, const QSize& minimum,
                 int largeWidth);

// The client area `client` moved, and shrunk where moving is not enough, so that with its frame
// it lies inside `available`; never below `minimum`.
QRect keptInside(const QRect& client, const QMargins& frame, const QRect& available,
                 const QSize& minimum);

} // namespace quelt::panel::qt
