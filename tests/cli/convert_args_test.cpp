// Parsing `tarnwick-cli convert` options, and the values they leave to the movie.
#include "cli/convert_args.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarnwick::cli {
namespace {

using conversion::OutputFormat;

// Puts "movie.swf" in front of the arguments, so a case lists only what it is about. The result is
// the problem found, and an empty text means that the arguments were accepted.
std::string Parse(const std::vector<std::string>& args, ConvertArgs& parsed) {
  std::vector<std::string> all = {"movie.swf"};
  all.insert(all.end(), args.begin(), args.end());
  return ParseConvertArgs(all, parsed);
}

// `holds` looks at the parsed result. The rows give it lambdas with an `auto&` parameter, which
// here becomes a const ConvertArgs, so a check cannot change what it looks at.
struct GoodCase {
  std::vector<std::string> args;
  std::function<bool(const ConvertArgs&)> holds;
};

TEST(ConvertArgs, EveryOptionTakesItsValueInBothForms) {
  // The rows mix "--option value" with "--option=value". Effects match in either case but are
  // stored in one spelling, so "GRAYSCALE" gives "GrayScale". The --colors value lands in the
  // field of the chosen format, and FF8000 is read as pairs of hex digits: FF is 255, 80 is 128
  // and 00 is 0.
  const std::vector<GoodCase> cases = {
      {{"--start", "3"}, [](auto& a) { return a.start == 3; }},
      {{"--end=7"}, [](auto& a) { return a.end == 7; }},
      {{"--step", "2.5"}, [](auto& a) { return a.step == 2.5; }},
      {{"--count=12"}, [](auto& a) { return a.count == 12; }},
      {{"--size", "64x48"}, [](auto& a) { return a.width == 64 && a.height == 48; }},
      {{"--filter=Smooth"}, [](auto& a) { return a.options.filter == imaging::ResampleFilter::Smooth; }},
      {{"--effect", "black/white"}, [](auto& a) { return a.options.effect == "Black/White"; }},
      {{"--effect=GRAYSCALE"}, [](auto& a) { return a.options.effect == "GrayScale"; }},
      {{"--effect", "none"}, [](auto& a) { return a.options.effect == "None"; }},
      {{"--to-folder", "out dir"},
       [](auto& a) { return a.options.destination == conversion::Destination::Folder && a.options.folder == "out dir"; }},
      {{"--format=tif"}, [](auto& a) { return a.options.format == OutputFormat::Tiff; }},
      {{"--format", "still-gif"}, [](auto& a) { return a.options.format == OutputFormat::StillGif; }},
      {{"--delay", "0.25"}, [](auto& a) { return a.options.gif.delay_text == "0.25"; }},
      {{"--no-loop"}, [](auto& a) { return !a.options.gif.cycle; }},
      {{"--quality=best"}, [](auto& a) { return a.options.gif.quality == conversion::GifQuality::Best; }},
      {{"--jpeg-quality", "55"}, [](auto& a) { return a.options.still.jpegQuality == 55; }},
      {{"--format", "bmp", "--colors", "bw-dither"},
       [](auto& a) { return a.options.still.bmpColors == imaging::BmpColors::BlackWhiteDithered; }},
      // --colors before --format still goes to that format.
      {{"--colors=bw", "--format=tga"}, [](auto& a) { return a.options.still.tgaColors == imaging::ColorChoice::Monochrome; }},
      {{"--format", "ico", "--colors", "16"}, [](auto& a) { return a.options.still.icoColors == imaging::IconColors::Colors16; }},
      {{"--tga-rle"}, [](auto& a) { return a.options.still.tgaCompression; }},
      {{"--tiff-compression", "lzw"}, [](auto& a) { return a.options.still.tiffCompression == imaging::TiffCompression::Lzw; }},
      {{"--ico-size=64"}, [](auto& a) { return a.options.still.icoSize == 64; }},
      {{"--transparent-color", "FF8000"},
       [](auto& a) { return a.options.still.icoTransparent && a.options.still.icoTransparentColor == Rgb{255, 128, 0}; }},
      {{"--overwrite=none"}, [](auto& a) { return a.overwrite == OverwritePolicy::None; }},
      {{"--help"}, [](auto& a) { return a.help; }},
      {{"--jobs=3", "--recursive"}, [](auto& a) { return a.jobs == 3 && a.recursive; }},
      {{"--report", "r.jsonl", "--skip-existing"}, [](auto& a) { return a.report == "r.jsonl" && a.skip_existing; }},
      {{"more.swf", "folder"},
       [](auto& a) { return a.inputs == std::vector<std::string>{"movie.swf", "more.swf", "folder"} && a.movie == "movie.swf"; }},
  };
  for (const GoodCase& c : cases) {
    // A new object for each row, so a value set by one cannot satisfy the check of the next.
    ConvertArgs parsed;
    // The first argument labels a failure, so each row needs at least one.
    EXPECT_EQ(Parse(c.args, parsed), "") << c.args[0];
    EXPECT_TRUE(c.holds(parsed)) << c.args[0];
  }
}

TEST(ConvertArgs, BadValuesAreRefusedWithTheOptionNamed) {
  // Several rows sit just outside a limit: --jpeg-quality 101, --count 0, --jobs 0. Others hold
  // values that are fine alone but not together, such as --step with --count, or "bw" for an icon.
  const std::vector<std::vector<std::string>> cases = {
      {"--start", "-1"},         {"--end=x"},          {"--step", "0.5"},         {"--count", "0"},
      {"--size", "0x10"},        {"--size=64"},        {"--filter", "bilinear"},  {"--effect=sepia"},
      {"--format", "webp"},      {"--delay", "-1"},    {"--quality=ultra"},       {"--jpeg-quality", "101"},
      {"--tiff-compression=rle"}, {"--ico-size", "48"}, {"--transparent-color=red"}, {"--overwrite", "maybe"},
      {"--to-folder="},          {"--colors", "256"},  // the animated GIF has no colour choice
      {"--format", "ico", "--colors", "bw"},           {"--bogus", "1"},
      {"--start"},               {"--step", "2", "--count", "3"},
      {"--jobs", "0"},           {"--jobs=many"},      {"--report="},
  };
  for (const auto& args : cases) {
    ConvertArgs parsed;
    const std::string problem = Parse(args, parsed);
    EXPECT_NE(problem, "") << args[0];
    // Cuts "--end=x" down to "--end". Without an equals sign find gives npos, and substr keeps the
    // whole argument.
    const std::string option = args[0].substr(0, args[0].find('='));
    // Rows that begin with --step or --format can fail because of a later option, as in "--format
    // ico --colors bw", and the message may then name that one. For these rows it is enough that
    // there is a message.
    if (option != "--step" && option != "--format") {
      EXPECT_NE(problem.find(option), std::string::npos) << problem;
    }
  }
  ConvertArgs parsed;
  // Calls the parser directly, because Parse would add the movie that must be absent here.
  EXPECT_NE(ParseConvertArgs(std::vector<std::string>{"--format", "gif"}, parsed), "");  // no movie
}

// Parsing knows nothing of the movie; ResolveConvertArgs gets its frame count, width and height
// afterwards and fills in what the arguments left open.
TEST(ConvertArgs, UnsetValuesTakeTheMoviesOwn) {
  ConvertArgs parsed;
  ASSERT_EQ(Parse({}, parsed), "");
  // 40 frames are numbered from 0, so both end_frame and last_frame must become 39; the size of
  // 400 x 300 becomes the output size.
  ASSERT_EQ(ResolveConvertArgs(parsed, 40, 400, 300), "");
  const conversion::ConversionOptions& o = parsed.options;
  EXPECT_EQ(o.movie_path, "movie.swf");
  EXPECT_EQ(o.start_frame, 0);
  EXPECT_EQ(o.end_frame, 39);
  EXPECT_EQ(o.last_frame, 39);
  EXPECT_FALSE(o.manual);
  EXPECT_EQ(o.frames_per_capture, 1);
  EXPECT_EQ(o.output_width, 400);
  EXPECT_EQ(o.output_height, 300);
  EXPECT_EQ(o.filter, imaging::ResampleFilter::Sharpen);
  EXPECT_EQ(o.destination, conversion::Destination::MovieFolder);
  EXPECT_EQ(o.format, OutputFormat::AnimatedGif);
  EXPECT_EQ(o.gif.quality, conversion::GifQuality::Good);

  // A movie of one frame opens in timed capture of 30 pictures.
  ConvertArgs still;
  ASSERT_EQ(Parse({}, still), "");
  // The same empty arguments with a frame count of 1 must switch to manual capture, so the default
  // depends on the movie and cannot be settled while parsing.
  ASSERT_EQ(ResolveConvertArgs(still, 1, 10, 10), "");
  EXPECT_TRUE(still.options.manual);
  EXPECT_EQ(still.options.manual_count, 30);
}

TEST(ConvertArgs, TheWorkAreaMustLieInTheMovie) {
  // Frame 40 is one past the last frame of a 40-frame movie, which is 39. In the other case both
  // frames exist, but the start of 9 lies after the end of 8.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--end", "40"}, {"--start", "9", "--end", "8"}}) {
    ConvertArgs parsed;
    // Both cases must get through parsing, so that the refusal below is known to come from
    // ResolveConvertArgs.
    ASSERT_EQ(Parse(args, parsed), "");
    EXPECT_NE(ResolveConvertArgs(parsed, 40, 400, 300), "") << args[0];
  }
}

}  // namespace
}  // namespace tarnwick::cli
