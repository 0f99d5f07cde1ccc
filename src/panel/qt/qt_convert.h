#pragma once

// Small conversions between the panel model's plain types and Qt's.

#include <QColor>
#include <QString>

#include <string>
#include <string_view>

namespace quelt::panel::qt {

inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStdString(const QString& text) {
  return text.toUtf8().toStdString();
}

// Model colours are 24-bit RGB integers.
inline QColor toQColor(int rgb) {
  return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u);
}

inline int toRgb(const QColor& color) {
  return static_cast<int>(color.rgb() & 0xFFFFFFu);
}

// A button caption with its access key marked the way Qt marks it ("&Load"); ampersands that
// belong to the caption are doubled so that they show.
inline QString withAccessKey(std::string_view label, char accessKey) {
  QString text = toQString(label);
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  if (accessKey == 0) return text;
  const auto at = text.indexOf(QLatin1Char(accessKey), 0, Qt::CaseInsensitive);
  if (at >= 0) text.insert(at, QLatin1Char('&'));
  return text;
}

} // namespace quelt::panel::qt
