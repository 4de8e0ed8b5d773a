/*
 * Formats a number with at most two decimals by rounding its decimal text rather than the binary
 * value. 0.285 becomes the digits 285, counts as 28 hundredths, goes up to 29 for the third digit
 * and gives ".29".
 */
#include "app/movie/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarnwick::app {

QString FormatUpToTwoDecimals(double value) {
  if (!std::isfinite(value)) return QString::number(value);
  char digits[64];
  // Keep 15 significant digits, so that 0.285 counts as 0.285 and not as
  // the 0.28499... that the binary value is.
  std::snprintf(digits, sizeof digits, "%.15g", std::fabs(value));
  std::string text = digits;
  // %g changes to an exponent below 0.0001 and from 1e15 up; the digit splitting below needs plain
  // notation.
  if (text.find('e') != std::string::npos) {
    std::snprintf(digits, sizeof digits, "%.17f", std::fabs(value));
    text = digits;
  }
  const auto point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  // Pads or cuts to exactly three digits, so the indexing below is valid even without a fraction:
  // "5" becomes "500".
  fraction.resize(3, '0');
  long long hundredths = std::atoll(whole.c_str()) * 100 + (fraction[0] - '0') * 10 + (fraction[1] - '0');
  if (fraction[2] >= '5') ++hundredths;

  QString result;
  // The sign depends on the rounded value, so -0.004 gives "0" and not "-0".
  if (value < 0 && hundredths != 0) result += u'-';
  const long long integer = hundredths / 100;
  const int cents = static_cast<int>(hundredths % 100);
  if (integer != 0) result += QString::number(integer);
  if (cents != 0) {
    QString decimals = QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    if (decimals.endsWith(u'0')) decimals.chop(1);
    result += u'.' + decimals;
  }
  return result.isEmpty() ? QStringLiteral("0") : result;
}

}  // namespace tarnwick::app
