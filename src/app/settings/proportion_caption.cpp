/*
 * Formats the aspect ratio for the proportion lock's caption and rounds computed sizes to whole
 * pixels.
 */
#include "app/settings/proportion_caption.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace tarnwick::app {

QString FormatRatio(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  // Hundredths in extended precision, so that a product like 1.625 * 100
  // stays an exact tie and rounds away from zero.
  const long double hundredths = std::round(static_cast<long double>(value) * 100.0L);
  // Anything that rounds to no hundredths, such as 0.004, ends here.
  if (hundredths == 0) return QStringLiteral("0");
  QString text = QString::number(static_cast<double>(hundredths / 100.0L), 'f', 2);
  while (text.endsWith(u'0')) text.chop(1);
  // Zeros go before the point: 2.00 becomes "2." and then "2", while the point shields the zeros
  // of 100.
  if (text.endsWith(u'.')) text.chop(1);
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  return text;
}

QString LockedCaption(double aspect) {
  return QStringLiteral("  Constrain Proportion  ") + FormatRatio(aspect) + QStringLiteral(" : 1");
}

QString UnlockedCaption() { return QStringLiteral("  Constrain Proportion"); }

int RoundToPixels(double value) {
  if (std::isnan(value)) return 0;
  const int previous = std::fegetround();
  // nearbyint follows the thread's rounding mode, so it is set for this call and then restored:
  // 2.5 gives 2, 3.5 gives 4.
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(previous);
  // Clamped before the cast, since converting an out-of-range double to int is undefined;
  // infinities end at the bounds too.
  if (rounded <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (rounded >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

}  // namespace tarnwick::app
