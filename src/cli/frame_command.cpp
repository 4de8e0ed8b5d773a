/*
 * Draws one frame of a movie into a PNG file. The arguments are checked completely before the
 * movie is loaded; the player is then brought to the wanted point, either by a jump to a frame or
 * by a number of ticks, and its picture is rendered and written. Bad arguments give exit code 2,
 * while a movie or picture that fails gives 1, whether the failure is returned or thrown.
 */
#include "cli/frame_command.h"

#include <charconv>
#include <exception>
#include <optional>
#include <ostream>

#include "cli/help_text.h"
#include "cli/output_size.h"
#include "cli/png_file.h"
#include "swf/player.h"
#include "swf/render/render.h"

// Fontconfig, which Cairo uses for system fonts, keeps its configuration
// until the process ends; sanitizer builds are told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace tarnwick::cli {
namespace {

struct FrameArgs {
  std::string movie;
  // Optional, because 0 is a valid value for both and must differ from an option not given.
  std::optional<std::int32_t> frame;
  std::optional<std::int32_t> ticks;
  int width = 0, height = 0;  // 0: the stage size
  swf::render::Quality quality = swf::render::Quality::High;
  std::string output;
};

// The whole text must be the number: "12" is taken, while "12a", an empty text and a value beyond
// 32 bits are refused.
bool parseInt(const std::string& text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" fails because "480x2" is
// not a number. The outputs are written only when both sides are good.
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
      // The name a refers to the option's own element, so it still names the option after i has
      // moved on to the value.
      if (!parseInt(args[++i], n) || n < 0) return a + " needs a number of 0 or more";
      (a == "--frame" ? parsed.frame : parsed.ticks) = n;
    } else if (a == "--size" && has_value) {
      if (!parseSize(args[++i], parsed.width, parsed.height)) return "--size needs WxH with both above 0";
      if (std::string problem = SizeProblem(parsed.width, parsed.height); !problem.empty()) return "--size " + problem;
    } else if (a == "--quality" && has_value) {
      if (!swf::render::parseQuality(args[++i], parsed.quality)) return "--quality is low, medium or high";
    } else if (a == "-o" && has_value) {
      parsed.output = args[++i];
    } else if (!a.empty() && a[0] != '-' && parsed.movie.empty()) {
      parsed.movie = a;
    } else {
      // Also reached by a second movie and by an option that stands last without its value.
      return "unexpected argument \"" + a + "\"";
    }
  }
  if (parsed.movie.empty() || parsed.output.empty()) return "a movie and -o OUT.png are needed";
  // The two are equal when both are given and when neither is, so one test refuses both cases.
  // After it exactly one of them is set, which drawFrame relies on.
  if (parsed.frame.has_value() == parsed.ticks.has_value()) return "give one of --frame and --ticks";
  return {};
}

// Loads, plays and draws the frame and writes it; returns the exit code.
// Throws what the engine throws for a movie it cannot handle.
int drawFrame(const FrameArgs& parsed, std::ostream& out, std::ostream& err) {
  const std::string name = "tarnwick-cli frame: " + parsed.movie + ": ";
  swf::Player player;
  player.SetMovie(parsed.movie);
  if (player.ReadyState() != swf::Player::kReadyStateComplete) {
    err << name << player.LoadError() << "\n";
    return 1;
  }
  int width = parsed.width, height = parsed.height;
  // parseSize accepts only sides above 0, so a width of 0 means that no size was given and the
  // height need not be tested.
  if (width == 0) {
    const swf::Rect stage = player.stageRect();
    // Checked before the stage's sides are narrowed to int below.
    if (const std::string problem = StageProblem(stage); !problem.empty()) {
      err << name << problem << "\n";
      return 1;
    }
    width = static_cast<int>(StagePixels(stage.xmin, stage.xmax));
    height = static_cast<int>(StagePixels(stage.ymin, stage.ymax));
  }
  if (parsed.frame) {
    player.GotoFrame(*parsed.frame);
    player.StopPlay();
  } else {
    // With 0 ticks the loop does nothing and the movie is drawn as it stands after loading.
    for (std::int32_t i = 0; i < *parsed.ticks; ++i) player.Tick();
  }
  Picture picture;
  swf::render::render(player, picture, width, height, {parsed.quality, swf::render::PixelFormat::Bgr24});
  std::string error;
  if (!writePng(parsed.output, picture, error)) {
    err << "tarnwick-cli frame: " << error << "\n";
    return 1;
  }
  // The frame is asked from the player, so a run by ticks also tells where playback arrived.
  out << parsed.output << ": frame " << player.CurrentFrame() << ", " << width << " x " << height << "\n";
  return 0;
}

}  // namespace

// The first line break ends the usage line, which is where UsageLine cuts the text for error
// messages.
const char* const kFrameHelp =
    "usage: tarnwick-cli frame MOVIE.swf (--frame N | --ticks N) [--size WxH] "
    "[--quality low|medium|high] -o OUT.png\n"
    "One frame of a movie, drawn as the converter sees it, written as a PNG picture.\n"
    "  --frame N       frame N, 0-based, as if the movie had played from its start\n"
    "  --ticks N       the movie after N ticks of playback from its start\n"
    "  --size WxH      picture size (default the movie's stage in whole pixels; needed for a\n"
    "                  movie whose stage is too small or too large to draw)\n"
    "  --quality Q     low, medium or high (default high)\n"
    "  -o OUT.png      the picture; a file already there is replaced once the new one is complete\n"
    "exit codes: 0 written, 1 the movie cannot be read or drawn or the picture cannot be written,\n"
    "            2 bad arguments\n";

int runFrame(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  FrameArgs parsed;
  if (const std::string problem = parseArgs(args, parsed); !problem.empty()) {
    err << "tarnwick-cli frame: " << problem << "\n" << UsageLine(kFrameHelp);
    return 2;
  }
  // Exceptions from loading, playing or drawing end here and become exit code 1 with the movie's
  // name in the message.
  try {
    return drawFrame(parsed, out, err);
  } catch (const std::exception& e) {
    err << "tarnwick-cli frame: " << parsed.movie << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace tarnwick::cli
