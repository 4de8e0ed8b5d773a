/*
 * Formats each movie's result as a JSON object and appends it to the report file. Write builds the
 * line with JsonLine, which passes its texts through JsonString so that quotes, line breaks and
 * stray bytes cannot spoil it. Open has to come first, since Write drops the line while no file is
 * open.
 */
#include "cli/batch_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarnwick::cli {
namespace {

// Length of the UTF-8 sequence at `at`, or 0 when none starts there.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // 0x80 to 0xC1 and 0xF5 upwards match no branch: they are continuation bytes or leads that no
  // valid sequence uses.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  // The bounds check must stay ahead of the reads below, which go up to at + length - 1.
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  const unsigned char second = byte(at + 1);
  // For example, ED A0 80 would encode the surrogate U+D800 and is refused for its second byte.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      if (const std::size_t length = Utf8Length(text, at); length > 0) {
        json.append(text.substr(at, length));
        at += length;
        continue;
      }
    }
    char escaped[8];
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          json += escaped;
        } else {
          json += static_cast<char>(c);
        }
    }
    ++at;
  }
  return json += '"';
}

std::string JsonLine(const MovieResult& result) {
  std::string line = "{\"input\":" + JsonString(result.input) + ",\"outputs\":[";
  for (std::size_t k = 0; k < result.outputs.size(); ++k) {
    if (k > 0) line += ',';
    line += JsonString(result.outputs[k]);
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", result.seconds);
  line += "],\"pictures\":" + std::to_string(result.pictures) + ",\"bytes\":" + std::to_string(result.bytes) +
          ",\"seconds\":" + seconds + ",\"status\":" + JsonString(StatusName(result.status)) +
          ",\"message\":" + JsonString(result.message) + "}";
  return line;
}

std::string BatchReport::Open(const std::string& path) {
  file_.open(path, std::ios::binary | std::ios::trunc);
  if (!file_) return path + ": cannot write the report: " + std::strerror(errno);
  return {};
}

void BatchReport::Write(const MovieResult& result) {
  const std::lock_guard lock(mutex_);
  if (file_.is_open()) file_ << JsonLine(result) << '\n' << std::flush;
}

}  // namespace tarnwick::cli
