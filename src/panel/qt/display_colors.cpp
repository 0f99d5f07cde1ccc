#include "panel/qt/display_colors.h"

#include "panel/colors.h"
#include "panel/qt/qt_convert.h"

#include <algorithm>
#include <cmath>

namespace quelt::panel::qt {

namespace C = panel::Color;

QColor curveColor(int rgb) {
  switch (rgb) {
  case C::Blue: // a light blue: pure blue reads 2.4:1 on black
    return QColor(0x6E, 0x9C, 0xFF);
  case C::Navy: // a deeper, more saturated blue than the curve it overlays
    return QColor(0x3D, 0x6B, 0xFF);
  case C::Red: // a light red beside its overlay's full red
    return QColor(0xFF, 0x70, 0x70);
  case C::Maroon:
    return QColor(0xFF, 0x1F, 0x1F);
  case C::DarkGreen:
    return QColor(0x00, 0xB0, 0x00);
  default:
    return toQColor(rgb);
  }
}

double relativeLuminance(const QColor& color) {
  auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
         0.0722 * linear(color.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColorOn(int rgb) {
  const QColor background = toQColor(rgb);
  const QColor black(Qt::black), white(Qt::white);
  return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

} // namespace quelt::panel::qt
