/*
 * Runs a movie for a given number of ticks without drawing it, passing on what its scripts trace.
 * runTrace first checks the whole command line and returns 2 on a mistake, before a player exists.
 * It then connects the handlers, loads the movie and ticks; a movie that cannot be loaded, or an
 * exception on the way, returns 1.
 */
#include "cli/trace_command.h"

#include <charconv>
#include <exception>
#include <optional>
#include <ostream>

#include "cli/help_text.h"
#include "swf/player.h"

namespace tarnwick::cli {
namespace {

constexpr const char* kName = "tarnwick-cli trace: ";
// Plays at most this many ticks, whatever is asked.
constexpr std::int64_t kMaxTicks = 1'000'000;

bool parseNumber(const std::string& text, std::int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up, so "12x" and an empty text are refused. The one upper limit
  // holds for frames, ticks and milliseconds alike.
  return ec == std::errc() && ptr == end && value >= 0 && value <= kMaxTicks;
}

}  // namespace

const char* const kTraceHelp =
    "usage: tarnwick-cli trace MOVIE.swf (--frames N | --ticks N [--tick-ms MS])\n"
    "Plays a movie and prints every line its scripts trace, one per line, on standard output.\n"
    "  --frames N      plays until the Nth frame is shown (N - 1 ticks after the first frame)\n"
    "  --ticks N       plays N ticks after the first frame\n"
    "  --tick-ms MS    the movie time of one tick for timers and the clock (default: one frame)\n"
    "exit codes: 0 played, 1 the movie cannot be read or played, 2 bad arguments\n";

int runTrace(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::string movie;
  std::optional<std::int64_t> frames, ticks, tick_ms;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option in last place has no value to take, so it falls through and is reported as an
    // unexpected argument. When an option is repeated, the later value wins.
    if ((a == "--frames" || a == "--ticks" || a == "--tick-ms") && i + 1 < args.size()) {
      std::int64_t n = 0;
      if (!parseNumber(args[++i], n)) {
        err << kName << a << " needs a number from 0 to " << kMaxTicks << "\n" << UsageLine(kTraceHelp);
        return 2;
      }
      (a == "--frames" ? frames : a == "--ticks" ? ticks : tick_ms) = n;
    } else if (movie.empty() && !a.starts_with("--")) {
      movie = a;
    } else {
      err << kName << "unexpected argument \"" << a << "\"\n" << UsageLine(kTraceHelp);
      return 2;
    }
  }
  // Equal has_value() results mean both counts or neither were given. A tick length is accepted
  // only together with --ticks.
  if (movie.empty() || frames.has_value() == ticks.has_value() || (tick_ms && !ticks)) {
    err << kName << "give one movie and either --frames or --ticks\n" << UsageLine(kTraceHelp);
    return 2;
  }
  try {
    swf::Player player;
    // The handlers and the clock step are set before SetMovie, so they are already in place while
    // the movie loads.
    player.SetTraceHandler([&out](const std::string& line) { out << line << '\n'; });
    player.SetLogHandler([&err](const std::string& line) { err << kName << line << '\n'; });
    if (tick_ms) player.SetClockStepMs(static_cast<double>(*tick_ms));
    player.SetMovie(movie);
    if (player.ReadyState() != swf::Player::kReadyStateComplete) {
      err << kName << movie << ": cannot read the movie: " << player.LoadError() << "\n";
      return 1;
    }
    // Loading already shows the first frame, so --frames 5 needs 4 ticks while --ticks 5 plays 5.
    // The test keeps --frames 0 from going negative; it plays no ticks, like --frames 1.
    const std::int64_t count = frames ? (*frames > 0 ? *frames - 1 : 0) : *ticks;
    for (std::int64_t n = 0; n < count; ++n) player.Tick();
  } catch (const std::exception& e) {
    // Pushes out the lines traced so far before the error is written, so that they come first when
    // both streams share a console.
    out.flush();
    err << kName << movie << ": " << e.what() << "\n";
    return 1;
  }
  out.flush();
  return 0;
}

}  // namespace tarnwick::cli
