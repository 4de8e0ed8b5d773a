/*
 * Composes the overwrite question, shortening long names by characters rather than bytes so that a
 * UTF-8 sequence is not split.
 */
#include "conversion/messages.h"

#include <cstddef>

namespace tarnwick::conversion {
namespace {

constexpr std::size_t kMaxShownCharacters = 40;

// Byte length of the first `count` UTF-8 characters of `text` (all of it when shorter).
std::size_t PrefixBytes(std::string_view text, std::size_t count) {
  std::size_t bytes = 0;
  for (std::size_t seen = 0; bytes < text.size(); ++bytes) {
    // Continuation bytes have the form 10xxxxxx; the other bytes start a character. The loop stops
    // at the start of character count + 1, so exactly 40 characters pass uncut and a 41st triggers
    // the cut.
    const bool starts_character = (static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80;
    if (starts_character && seen++ == count) break;
  }
  return bytes;
}

}  // namespace

OverwriteQuestion MakeOverwriteQuestion(std::string_view file_name) {
  OverwriteQuestion question;
  const std::size_t cut = PrefixBytes(file_name, kMaxShownCharacters);
  if (cut < file_name.size()) {
    question.hint = std::string(file_name);
    question.text = std::string(file_name.substr(0, cut)) + "...";
  } else {
    question.text = std::string(file_name);
  }
  question.text += "\ralready exist,overwrite currently file?";
  return question;
}

}  // namespace tarnwick::conversion
