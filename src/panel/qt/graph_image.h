#pragma once

#include <QString>

class QCustomPlot;

namespace quelt::panel::qt {

// Writes the graph as it is drawn to an image file, whole or not at all: PNG, SVG or PDF by the
// name's ending (a name without one of them gets ".png"). Returns the path written, or an empty
// string when the file could not be written.
QString saveGraphImage(QCustomPlot& graph, const QString& path);

// Puts the graph as it is drawn on the clipboard.
void copyGraphImage(QCustomPlot& graph);

} // namespace quelt::panel::qt
