/*
 * Turns the arguments of the convert command into conversion settings in two stages.
 * ParseConvertArgs works on the argument list alone: plain flags set their fields directly,
 * options with a value go through ApplyOption, and other words are collected as inputs.
 * ResolveConvertArgs runs once a movie's frame count and size are known and fills in the frame
 * range, capture mode and output size, using defaults where an option was not given. Both return
 * an empty string on success and otherwise a message for the user. They stop at the first problem,
 * which can leave the settings partly filled.
 */
#include "cli/convert_args.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

#include "cli/output_size.h"

namespace tarnwick::cli {

// The defaults for --step, --count, --start, --end and --size are set in ResolveConvertArgs, and
// the upper limit of --jpeg-quality in ApplyOption, so a change there has to be repeated in this
// text.
const char* const kConvertUsage =
    "usage: tarnwick-cli convert MOVIE.swf|FOLDER ... [options]   (--opt=value and --opt value both work)\n"
    "several movies (each takes the options below, with its own size, frames and folder):\n"
    "  a folder gives its *.swf files (any case); --to-folder keeps their sub-folders\n"
    "  --recursive             take the movies of the folders' sub-folders too\n"
    "  --jobs N                movies converted at a time (default the number of cores)\n"
    "  --report FILE           one JSON line per movie: input, outputs, pictures, bytes,\n"
    "                          seconds, status, message\n"
    "  --skip-existing         leave out a movie whose pictures all exist (to resume a run)\n"
    "work area and sampling:\n"
    "  --start N               first frame, 0-based (default 0)\n"
    "  --end N                 last frame, 0-based (default the movie's last)\n"
    "  --step K                movie frames per picture (default 1)\n"
    "  --count N               timed capture: N pictures, one every 60 ms of movie time\n"
    "                          (default for a movie of one frame: 30)\n"
    "pictures:\n"
    "  --size WxH              output size (default the movie's size)\n"
    "  --filter smooth|sharpen|sawtooth   resampling filter (default sharpen)\n"
    "  --effect NAME           none, black/white, grayscale, emboss, invert, blur, sharpen,\n"
    "                          noise, brighten, red, green, blue (default none)\n"
    "destination and format:\n"
    "  --to-folder DIR         write into DIR (default the movie's folder)\n"
    "  --format gif|still-gif|jpg|bmp|tga|tif|pcx|png|ico   (default gif: one animation)\n"
    "  --delay SECONDS         animation delay per picture (default 0.1)\n"
    "  --no-loop               play the animation once\n"
    "  --optimize              write the animation losslessly smaller\n"
    "  --quality general|good|best   animation colours (default good)\n"
    "  --jpeg-quality Q        1 to 100 (default 80)\n"
    "  --colors bw|bw-dither|16|256|24   bmp: all; tga, tif: bw, 256, 24; ico: 16, 256, 24\n"
    "                          (default 24, ico 256)\n"
    "  --tga-rle               run-length compressed TGA\n"
    "  --tiff-compression none|lzw|jpeg|zip   (default none)\n"
    "  --ico-size 16|32|64     (default 32)\n"
    "  --transparent-color RRGGBB   ico: this colour becomes transparent\n"
    "  --overwrite ask|all|none     existing files: ask (on a terminal, one movie at a\n"
    "                          time; otherwise kept), replace all, or keep all (default ask)\n"
    "Ctrl-C stops after the pictures being written; an animation cut short is not kept.\n"
    "exit codes: 0 done, 1 some pictures or movies failed or the run was stopped,\n"
    "            2 bad arguments, 3 refused (a single movie): the movie, the folder or\n"
    "            the settings do not allow the run\n";

namespace {

using conversion::ConversionOptions;
using conversion::OutputFormat;

constexpr int kMaxJobs = 256;

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 0x7F can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Comparing ptr with end refuses trailing text such as "12x". A leading minus is accepted for
  // signed types, so the callers check the range themselves.
  return !text.empty() && ec == std::errc() && ptr == end;
}

template <typename T>
bool Pick(const std::map<std::string, T>& choices, const std::string& text, T& value) {
  // The text is lowered before the lookup, so the keys of each map have to be in lower case.
  // Without a match the value keeps what it held.
  const auto it = choices.find(Lower(text));
  if (it == choices.end()) return false;
  value = it->second;
  return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  // The npos test has to come first, since the substr calls rely on a real position. "640x480"
  // splits into 640 and 480, while "640x480x2" fails because "480x2" is not a number. Width may
  // already be written when height fails, so the caller uses both only on success.
  return x != std::string::npos && ParseNumber(text.substr(0, x), width) &&
         ParseNumber(text.substr(x + 1), height) && width > 0 && height > 0;
}

bool ParseColor(const std::string& text, Rgb& color) {
  std::string_view hex = text;
  if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
  std::uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  // The length test demands all six digits, so the short form "F80" is refused although it parses
  // as a number.
  if (hex.size() != 6 || ec != std::errc() || ptr != hex.data() + hex.size()) return false;
  // FF8000 gives 0xFF from the shift by 16, 0x80 from the low byte after the shift by 8, and 0x00
  // from the low byte itself.
  color = Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value)};
  return true;
}

const std::map<std::string, OutputFormat> kFormats = {
    {"gif", OutputFormat::AnimatedGif}, {"still-gif", OutputFormat::StillGif}, {"jpg", OutputFormat::Jpeg},
    {"jpeg", OutputFormat::Jpeg},       {"bmp", OutputFormat::Bmp},            {"tga", OutputFormat::Tga},
    {"tif", OutputFormat::Tiff},        {"tiff", OutputFormat::Tiff},          {"pcx", OutputFormat::Pcx},
    {"png", OutputFormat::Png},         {"ico", OutputFormat::Ico}};

// Matching ignores case, but the spelling stored in the options is the one listed here:
// "black/white" becomes "Black/White". "none" is handled apart in ApplyOption and is therefore not
// in this list.
const std::array<std::string_view, 11> kEffects = {"Black/White", "GrayScale", "Emboss", "Invert",
                                                   "Blur",        "Sharpen",   "Noise",  "Brighten",
                                                   "Red",         "Green",     "Blue"};

// Applies --colors to the option of the chosen format; false when the format
// has no such choice.
bool ApplyColors(const std::string& colors, ConversionOptions& options) {
  using imaging::BmpColors;
  using imaging::ColorChoice;
  using imaging::IconColors;
  imaging::StillOptions& still = options.still;
  switch (options.format) {
    case OutputFormat::Bmp:
      return Pick<BmpColors>({{"bw", BmpColors::BlackWhite},
                              {"bw-dither", BmpColors::BlackWhiteDithered},
                              {"16", BmpColors::Colors16},
                              {"256", BmpColors::Colors256},
                              {"24", BmpColors::TrueColor}},
                             colors, still.bmpColors);
    // TGA and TIFF share their choices but keep separate fields, and only the field of the chosen
    // format changes. "16" is refused here although BMP and ICO accept it.
    case OutputFormat::Tga:
    case OutputFormat::Tiff:
      return Pick<ColorChoice>(
          {{"bw", ColorChoice::Monochrome}, {"256", ColorChoice::Colors256}, {"24", ColorChoice::TrueColor}},
          colors, options.format == OutputFormat::Tga ? still.tgaColors : still.tiffColors);
    case OutputFormat::Ico:
      return Pick<IconColors>(
          {{"16", IconColors::Colors16}, {"256", IconColors::Colors256}, {"24", IconColors::TrueColor}},
          colors, still.icoColors);
    default:
      return false;
  }
}

// Handles one option with its value; empty on success.
std::string ApplyOption(const std::string& name, const std::string& value, ConvertArgs& parsed,
                        std::string& colors) {
  ConversionOptions& options = parsed.options;
  // Builds messages such as: --step needs a number of 1 or more, not "0".
  const auto bad = [&](std::string_view wanted) { return name + " needs " + std::string(wanted) + ", not \"" + value + "\""; };
  if (name == "--start" || name == "--end") {
    std::int64_t frame = 0;
    // Only the lower bound can be checked here, because the movie's length is not known yet;
    // ResolveConvertArgs checks the upper one.
    if (!ParseNumber(value, frame) || frame < 0) return bad("a frame number of 0 or more");
    (name == "--start" ? parsed.start : parsed.end) = frame;
  } else if (name == "--step") {
    double step = 0;
    // The negated comparison also refuses NaN, which from_chars reads from "nan" and which would
    // pass a test for step < 1. isfinite refuses "inf". Fractions such as 1.5 are allowed.
    if (!ParseNumber(value, step) || !(step >= 1) || !std::isfinite(step)) return bad("a number of 1 or more");
    parsed.step = step;
  } else if (name == "--count") {
    int count = 0;
    if (!ParseNumber(value, count) || count < 1) return bad("a number of 1 or more");
    parsed.count = count;
  } else if (name == "--size") {
    int width = 0, height = 0;
    if (!ParseSize(value, width, height)) return bad("WxH with both above 0");
    // Both numbers are positive by now; this asks for further objections to the size as a whole.
    if (std::string problem = SizeProblem(width, height); !problem.empty()) return name + " " + problem;
    parsed.width = width;
    parsed.height = height;
  } else if (name == "--filter") {
    using imaging::ResampleFilter;
    if (!Pick<ResampleFilter>({{"smooth", ResampleFilter::Smooth},
                               {"sharpen", ResampleFilter::Sharpen},
                               {"sawtooth", ResampleFilter::Sawtooth}},
                              value, options.filter))
      return bad("smooth, sharpen or sawtooth");
  } else if (name == "--effect") {
    const std::string wanted = Lower(value);
    if (wanted == "none") {
      options.effect = "None";
    } else {
      auto it = std::find_if(kEffects.begin(), kEffects.end(), [&](std::string_view e) { return Lower(e) == wanted; });
      if (it == kEffects.end()) return bad("an effect name (see --help)");
      options.effect = std::string(*it);
    }
  } else if (name == "--to-folder") {
    if (value.empty()) return bad("a folder");
    // Naming a folder also switches the destination, so the two fields have to be set together.
    options.destination = conversion::Destination::Folder;
    options.folder = value;
  } else if (name == "--format") {
    if (!Pick(kFormats, value, options.format)) return bad("gif, still-gif, jpg, bmp, tga, tif, pcx, png or ico");
  } else if (name == "--delay") {
    double seconds = 0;
    if (!ParseNumber(value, seconds) || !(seconds >= 0)) return bad("a number of seconds");
    // The parsed number serves only as a check; the options receive the text as typed.
    options.gif.delay_text = value;
  } else if (name == "--quality") {
    using conversion::GifQuality;
    if (!Pick<GifQuality>({{"general", GifQuality::General}, {"good", GifQuality::Good}, {"best", GifQuality::Best}},
                          value, options.gif.quality))
      return bad("general, good or best");
  } else if (name == "--jpeg-quality") {
    int quality = 0;
    if (!ParseNumber(value, quality) || quality < 1 || quality > 100) return bad("a number from 1 to 100");
    options.still.jpegQuality = quality;
  } else if (name == "--colors") {
    // Stored unchecked, since a --format further along may still change which choices exist. When
    // the option is repeated, the last value counts.
    colors = value;
  } else if (name == "--tiff-compression") {
    using imaging::TiffCompression;
    if (!Pick<TiffCompression>({{"none", TiffCompression::None},
                                {"lzw", TiffCompression::Lzw},
                                {"jpeg", TiffCompression::Jpeg},
                                {"zip", TiffCompression::Zip}},
                               value, options.still.tiffCompression))
      return bad("none, lzw, jpeg or zip");
  } else if (name == "--ico-size") {
    if (value != "16" && value != "32" && value != "64") return bad("16, 32 or 64");
    // stoi cannot throw here, because only the three texts compared above get this far.
    options.still.icoSize = std::stoi(value);
  } else if (name == "--transparent-color") {
    if (!ParseColor(value, options.still.icoTransparentColor)) return bad("a colour as RRGGBB");
    // Giving a colour is what turns transparency on; there is no separate switch for it.
    options.still.icoTransparent = true;
  } else if (name == "--jobs") {
    int jobs = 0;
    if (!ParseNumber(value, jobs) || jobs < 1 || jobs > kMaxJobs) return bad("a number from 1 to " + std::to_string(kMaxJobs));
    parsed.jobs = jobs;
  } else if (name == "--report") {
    if (value.empty()) return bad("a file");
    parsed.report = value;
  } else if (name == "--overwrite") {
    if (!Pick<OverwritePolicy>({{"ask", OverwritePolicy::Ask}, {"all", OverwritePolicy::All}, {"none", OverwritePolicy::None}},
                               value, parsed.overwrite))
      return bad("ask, all or none");
  } else {
    return "unknown option \"" + name + "\"";
  }
  return {};
}

}  // namespace

std::string ParseConvertArgs(std::span<const std::string> args, ConvertArgs& parsed) {
  std::string colors;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Parsing ends here with an empty string, as on success, but the checks after the loop have
    // not run and inputs may be empty. The caller therefore has to test parsed.help before using
    // the rest.
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      return {};
    }
    // The flags are compared whole and take no value: "--no-loop=1" matches none of them, reaches
    // ApplyOption and is refused as an unknown option. A new flag belongs above the general "--"
    // branch, which would otherwise take the next argument as its value.
    if (arg == "--no-loop") {
      parsed.options.gif.cycle = false;
    } else if (arg == "--optimize") {
      parsed.options.gif.optimize = true;
    } else if (arg == "--tga-rle") {
      parsed.options.still.tgaCompression = true;
    } else if (arg == "--recursive") {
      parsed.recursive = true;
    } else if (arg == "--skip-existing") {
      parsed.skip_existing = true;
    } else if (arg.starts_with("--")) {
      const auto equals = arg.find('=');
      // Without an equals sign find returns npos, and substr then yields the whole argument as the
      // name.
      std::string name = arg.substr(0, equals), value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so "--start -1" is refused for its
        // range and not read as two options. Advancing i keeps the loop from seeing the value
        // again as an input.
        value = args[++i];
      } else {
        return name + " needs a value";
      }
      if (std::string problem = ApplyOption(name, value, parsed, colors); !problem.empty()) return problem;
    } else if (!arg.empty() && arg[0] != '-') {
      parsed.inputs.push_back(arg);
    } else {
      return "unexpected argument \"" + arg + "\"";
    }
  }
  if (parsed.inputs.empty()) return "a movie or a folder is needed";
  // ResolveConvertArgs reads movie and not inputs, so for several movies this field has to name
  // the one being resolved.
  parsed.movie = parsed.inputs.front();
  // The two choose different capture modes, stepping by frames or timed capture, so one would
  // silently override the other.
  if (parsed.step && parsed.count) return "give --step or --count, not both";
  // Has to wait until the loop is over, when the format is final: "--colors 16 --format bmp" works
  // in either order.
  if (!colors.empty() && !ApplyColors(colors, parsed.options))
    return "--colors \"" + colors + "\" is not a choice of this format (see --help)";
  return {};
}

std::string ResolveConvertArgs(ConvertArgs& parsed, std::int64_t movie_frames, int movie_width,
                               int movie_height) {
  // Reads the optional settings without changing them and overwrites the fields it derives, so the
  // same parsed arguments can be resolved again for another movie.
  ConversionOptions& options = parsed.options;
  options.movie_path = parsed.movie;
  options.movie_width = movie_width;
  options.movie_height = movie_height;
  // Frames count from 0, so 120 frames end at 119. The maximum keeps a movie that reports no
  // frames at frame 0 and not at -1.
  options.last_frame = std::max<std::int64_t>(0, movie_frames - 1);
  options.start_frame = parsed.start.value_or(0);
  options.end_frame = parsed.end.value_or(options.last_frame);
  // With 120 frames, "--end 120" is refused and "--end 119" is the highest accepted.
  if (options.end_frame > options.last_frame)
    return "--end " + std::to_string(options.end_frame) + " is beyond the last frame, " +
           std::to_string(options.last_frame);
  // Also catches a start past the movie: the end is at most the last frame by now, so "--start
  // 200" on 120 frames compares 200 with 119.
  if (options.start_frame > options.end_frame) return "--start is after --end";
  // A movie of one frame opens in timed capture, as the main window does.
  options.manual = parsed.count.has_value() || (!parsed.step && movie_frames <= 1);
  options.manual_count = parsed.count.value_or(30);
  options.frames_per_capture = parsed.step.value_or(1);
  // --size sets width and height together, so the result is either the requested size or the
  // movie's, not a mix of both.
  options.output_width = parsed.width.value_or(movie_width);
  options.output_height = parsed.height.value_or(movie_height);
  return {};
}

}  // namespace tarnwick::cli
