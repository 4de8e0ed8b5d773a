/*
 * Connects a conversion run to the console. Frame requests go straight to the player's driver,
 * while messages and progress are written as text. On a terminal the progress bar stays on an
 * unfinished line, so notices and overwrite questions first call EndProgressLine to avoid writing
 * into it. Notices are collected rather than printed here, for the caller to fetch.
 */
#include "cli/player_host.h"

#include <istream>
#include <ostream>

namespace tarnwick::cli {

using conversion::MessageAnswer;
using conversion::MessageKind;

std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n') c = ' ';
    // Skips a space at the start or after another one, so "A\r\n\r\nB" becomes "A B".
    if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

PlayerHost::PlayerHost(swf::Player& player, Console console, OverwritePolicy overwrite)
    : driver_(player), console_(console), overwrite_(overwrite) {}

MessageAnswer PlayerHost::ShowMessage(MessageKind kind, std::string_view text, std::string_view hint) {
  switch (kind) {
    case MessageKind::OverwriteQuery:
      return AskOverwrite(text, hint);
    case MessageKind::Notice:
      EndProgressLine();
      notices_.push_back(OneLine(text));
      return {true, false, false};
    case MessageKind::Confirm:
      // The closing offer to open the folder: the summary takes its place.
      return {};
  }
  return {};
}

MessageAnswer PlayerHost::AskOverwrite(std::string_view text, std::string_view hint) {
  if (overwrite_ == OverwritePolicy::All) return {true, true, false};
  // Without a terminal nobody can reply, so the question is not asked and the answer is the one
  // that "n" gives.
  if (overwrite_ == OverwritePolicy::None || !console_.input_is_terminal) return {};
  EndProgressLine();
  const std::string name = hint.empty() ? OneLine(text) : OneLine(text) + " (" + std::string(hint) + ")";
  for (;;) {
    console_.out << name << " [y]es, [n]o, [a]ll, [c]ancel? " << std::flush;
    std::string answer;
    // End of input counts as cancel; asking again would loop forever.
    if (!std::getline(console_.in, answer)) return {false, false, true};
    if (answer == "y" || answer == "Y") return {true, false, false};
    if (answer == "n" || answer == "N") return {};
    if (answer == "a" || answer == "A") return {true, true, false};
    if (answer == "c" || answer == "C") return {false, false, true};
  }
}

void PlayerHost::ShowProgress(int value, int maximum, std::string_view text) {
  if (!console_.output_is_terminal) {
    // A line at each tenth of the way.
    const int tenth = maximum > 0 ? static_cast<int>(10LL * value / maximum) : 10;
    // last_tenth_ starts at -1, so the first call prints. With a maximum of 50, value 0 prints, 1
    // to 4 stay silent and 5 prints again.
    if (tenth != last_tenth_) console_.out << value << "/" << maximum << " " << text << "\n";
    last_tenth_ = tenth;
    return;
  }
  constexpr int kWidth = 30;
  const int filled = maximum > 0 ? static_cast<int>(static_cast<long long>(kWidth) * value / maximum) : 0;
  // The carriage return redraws over the previous bar, and the closing escape sequence clears what
  // a longer text left behind. At 7 of 20 the bar has 10 marks and 20 spaces.
  console_.out << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] " << value << "/"
               << maximum << " " << text << "\x1b[K" << std::flush;
  progress_open_ = true;
}

void PlayerHost::EndProgressLine() {
  if (!progress_open_) return;
  console_.out << "\n";
  progress_open_ = false;
}

}  // namespace tarnwick::cli
