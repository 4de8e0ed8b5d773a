/*
 * Turns the typed delay into two forms: hundredths of a second for the file and a short text of
 * the seconds. The text keeps the typed precision and range, while the number is rounded and
 * capped.
 */
#include "conversion/gif_delay.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tarnwick::conversion {
namespace {

constexpr double kDefaultSeconds = 0.1;
constexpr double kMaxHundredths = 65535;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

double ReadSeconds(std::string_view text) {
  text = Trimmed(text);
  // from_chars accepts neither a leading plus sign nor leading blanks, so both are removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Requiring the whole text to be consumed rejects input such as "0.1s", which would otherwise
  // read as 0.1 by its prefix.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(seconds)) {
    return kDefaultSeconds;
  }
  return seconds < 0 ? 0.0 : seconds;
}

std::string ShortestText(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

GifDelay ParseGifDelay(std::string_view text) {
  const double seconds = ReadSeconds(text);
  // For example, "0.125" gives 12.5 and is stored as 12, while the text stays "0.125".
  const double hundredths = std::nearbyint(seconds * 100);
  GifDelay delay;
  delay.hundredths = static_cast<std::uint16_t>(hundredths > kMaxHundredths ? kMaxHundredths
                                                                            : hundredths);
  delay.text = ShortestText(seconds);
  return delay;
}

}  // namespace tarnwick::conversion
