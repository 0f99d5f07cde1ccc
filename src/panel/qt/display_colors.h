#pragma once

// How the model's colours are drawn. The model's colours are program state and stay exactly as
// written; on the graphs' black background some of them would be hard to read (pure blue, navy,
// maroon), so curves are drawn in shades of the same hue that read well on black.

#include <QColor>

namespace quelt::panel::qt {

// The graphs' background.
inline const QColor kGraphBackground(0, 0, 0);

// The shade a curve of model colour `rgb` is drawn in: at least 4.5:1 against black, the same
// hue name, and an overlay shade that stays apart from the curve it lies over.
QColor curveColor(int rgb);

// Relative luminance and contrast ratio as the WCAG define them (sRGB).
double relativeLuminance(const QColor& color);
double contrastRatio(const QColor& a, const QColor& b);

// Black or white text, whichever has the higher contrast on the given background.
QColor textColorOn(int rgb);

} // namespace quelt::panel::qt
