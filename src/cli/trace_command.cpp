#include "cli/trace_command.h"

#include <charconv>
#include <optional>
#include <ostream>

#include "swf/player.h"

namespace tarnwick::cli {
namespace {

constexpr const char* kUsage = "usage: tarnwick-cli trace MOVIE.swf (--frames N | --ticks N [--tick-ms MS])\n";
// Plays at most this many ticks, whatever is asked.
constexpr std::int64_t kMaxTicks = 1'000'000;

bool parseNumber(const std::string& text, std::int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= 0 && value <= kMaxTicks;
}

}  // namespace

int runTrace(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::string movie;
  std::optional<std::int64_t> frames, ticks, tick_ms;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--frames" || a == "--ticks" || a == "--tick-ms") && i + 1 < args.size()) {
      std::int64_t n = 0;
      if (!parseNumber(args[++i], n)) {
        err << a << " needs a number from 0 to " << kMaxTicks << "\n" << kUsage;
        return 2;
      }
      (a == "--frames" ? frames : a == "--ticks" ? ticks : tick_ms) = n;
    } else if (movie.empty() && !a.starts_with("--")) {
      movie = a;
    } else {
      err << "unexpected argument: " << a << "\n" << kUsage;
      return 2;
    }
  }
  if (movie.empty() || frames.has_value() == ticks.has_value() || (tick_ms && !ticks)) {
    err << kUsage;
    return 2;
  }
  swf::Player player;
  player.SetTraceHandler([&out](const std::string& line) { out << line << '\n'; });
  if (tick_ms) player.SetClockStepMs(static_cast<double>(*tick_ms));
  player.SetMovie(movie);
  if (player.ReadyState() != swf::Player::kReadyStateComplete) {
    err << "cannot play " << movie << ": " << player.LoadError() << "\n";
    return 1;
  }
  const std::int64_t count = frames ? (*frames > 0 ? *frames - 1 : 0) : *ticks;
  for (std::int64_t n = 0; n < count; ++n) player.Tick();
  out.flush();
  return 0;
}

}  // namespace tarnwick::cli
