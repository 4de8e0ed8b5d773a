#include "cli/frame_command.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>

#include "cli/png_file.h"
#include "swf/player.h"
#include "swf/render/render.h"

// Fontconfig, which Cairo uses for system fonts, keeps its configuration
// until the process ends; sanitizer builds are told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace tarnwick::cli {
namespace {

constexpr const char* kUsage =
    "usage: tarnwick-cli frame MOVIE.swf (--frame N | --ticks N) [--size WxH] "
    "[--quality low|medium|high] -o OUT.png\n";

struct FrameArgs {
  std::string movie;
  std::optional<std::int32_t> frame;
  std::optional<std::int32_t> ticks;
  int width = 0, height = 0;  // 0: the stage size
  swf::render::Quality quality = swf::render::Quality::High;
  std::string output;
};

bool parseInt(const std::string& text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool parseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  std::int32_t a = 0, b = 0;
  if (!parseInt(text.substr(0, x), a) || !parseInt(text.substr(x + 1), b) || a <= 0 || b <= 0) return false;
  w = a;
  h = b;
  return true;
}

// Empty on success, otherwise what is wrong.
std::string parseArgs(std::span<const std::string> args, FrameArgs& parsed) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if ((a == "--frame" || a == "--ticks") && has_value) {
      std::int32_t n = 0;
      if (!parseInt(args[++i], n) || n < 0) return a + " needs a number of 0 or more";
      (a == "--frame" ? parsed.frame : parsed.ticks) = n;
    } else if (a == "--size" && has_value) {
      if (!parseSize(args[++i], parsed.width, parsed.height)) return "--size needs WxH";
    } else if (a == "--quality" && has_value) {
      if (!swf::render::parseQuality(args[++i], parsed.quality)) return "--quality is low, medium or high";
    } else if (a == "-o" && has_value) {
      parsed.output = args[++i];
    } else if (!a.empty() && a[0] != '-' && parsed.movie.empty()) {
      parsed.movie = a;
    } else {
      return "unexpected argument \"" + a + "\"";
    }
  }
  if (parsed.movie.empty() || parsed.output.empty()) return "a movie and -o OUT.png are needed";
  if (parsed.frame.has_value() == parsed.ticks.has_value()) return "give one of --frame and --ticks";
  return {};
}

}  // namespace

int runFrame(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  FrameArgs parsed;
  if (const std::string problem = parseArgs(args, parsed); !problem.empty()) {
    err << "tarnwick-cli frame: " << problem << "\n" << kUsage;
    return 2;
  }
  swf::Player player;
  player.SetMovie(parsed.movie);
  if (player.ReadyState() != swf::Player::kReadyStateComplete) {
    err << "tarnwick-cli frame: " << parsed.movie << ": " << player.LoadError() << "\n";
    return 1;
  }
  if (parsed.frame) {
    player.GotoFrame(*parsed.frame);
    player.StopPlay();
  } else {
    for (std::int32_t i = 0; i < *parsed.ticks; ++i) player.Tick();
  }
  const swf::Rect stage = player.stageRect();
  const int width = parsed.width > 0 ? parsed.width : std::max(1, stage.width() / 20);
  const int height = parsed.height > 0 ? parsed.height : std::max(1, stage.height() / 20);
  Picture picture;
  swf::render::render(player, picture, width, height, {parsed.quality, swf::render::PixelFormat::Bgr24});
  std::string error;
  if (!writePng(parsed.output, picture, error)) {
    err << "tarnwick-cli frame: " << error << "\n";
    return 1;
  }
  out << parsed.output << ": frame " << player.CurrentFrame() << ", " << width << " x " << height << "\n";
  return 0;
}

}  // namespace tarnwick::cli
