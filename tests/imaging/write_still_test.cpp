// WriteStill and SavePicture: the format options reach the file, read back
// by independent readers; failures leave the old file alone.
#include "imaging/write_still.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "file_readers.h"
#include "imaging/replacing_file.h"
#include "imaging/save_picture.h"

namespace tarnwick::imaging {
namespace {

using testing::DecodeWithImageMagick;
using testing::Identify;
using testing::Quote;
using testing::RunTool;
using testing::ScratchFolder;

// 48 x 32, far more than 256 colours, with a white block at the left.
Picture Scene() {
  // At 24 bits a pixel takes three bytes, so pixel x of a row starts at byte 3 * x.
  Picture p(48, 32, 24);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) {
      auto* px = &p.row(y)[3 * static_cast<std::size_t>(x)];
      // Columns 0 to 11 are a quarter of the 48 columns. The transparency test relies on this
      // share when the picture is scaled to icon size.
      const bool white = x < 12;
      // The products stay inside a byte, since 47 * 5 = 235 and 31 * 8 = 248. Each non-white pixel
      // therefore has its own pair of first two bytes, which gives 36 * 32 = 1152 colours besides
      // white.
      px[0] = white ? 255 : static_cast<std::uint8_t>(x * 5);
      px[1] = white ? 255 : static_cast<std::uint8_t>(y * 8);
      // x * y reaches 47 * 31 = 1457, so the mask keeps the low byte, here 177.
      px[2] = white ? 255 : static_cast<std::uint8_t>((x * y) & 0xFF);
    }
  }
  return p;
}

// One level in all three channels gives a neutral grey. The 40 x 40 size fixes the total of 1600
// pixels that the dithering test computes with.
Picture Grey(std::uint8_t v) {
  Picture p(40, 40, 24);
  for (auto& b : p.bytes()) b = v;
  return p;
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened comes back as
// an empty string, so check the size before indexing into the result.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One row of the format table: the options handed to WriteStill and what an independent reader
// must then report. The name becomes part of the test's name, so it has to be unique and free of
// punctuation.
struct Case {
  std::string name;
  std::string extension;
  StillOptions options;
  std::map<std::string, std::string> identify;  // field -> expected start of value
  // Zero means there is no icon directory to check; the icon rows set 4, 8 or 32.
  int icon_bits = 0;                             // bit count in the icon directory
};

// Starts from the default options and lets the callback change a few of them, so a table row
// spells out just what differs and also tests the defaults of the fields it leaves alone.
StillOptions With(std::function<void(StillOptions&)> set) {
  StillOptions o;
  set(o);
  return o;
}

// Rows with a plain StillOptions{} pin the defaults: 24-bit BMP, uncompressed 24-bit TIFF and a 32
// x 32 icon of 8 bits. Changing a default in StillOptions therefore breaks these rows even when
// the writers still work.
std::vector<Case> Cases() {
  return {
      {"JpegQuality", "jpg", With([](auto& o) { o.jpegQuality = 55; }), {{"Quality", "55"}, {"exif:Make", "Kel"}}},
      {"Bmp16", "bmp", With([](auto& o) { o.bmpColors = BmpColors::Colors16; }),
       {{"Depth", "4"}, {"Colormap entries", "16"}}},
      {"Bmp256", "bmp", With([](auto& o) { o.bmpColors = BmpColors::Colors256; }), {{"Colormap entries", "256"}}},
      {"Bmp24", "bmp", StillOptions{}, {{"Type", "TrueColor"}}},
      {"BmpBlackWhite", "bmp", With([](auto& o) { o.bmpColors = BmpColors::BlackWhite; }),
       {{"Type", "Bilevel"}, {"Colormap entries", "2"}}},
      {"BmpBlackWhiteDithered", "bmp", With([](auto& o) { o.bmpColors = BmpColors::BlackWhiteDithered; }),
       {{"Type", "Bilevel"}, {"Colormap entries", "2"}}},
      {"TgaMonoRle", "tga", With([](auto& o) { o.tgaColors = ColorChoice::Monochrome; o.tgaCompression = true; }),
       {{"Colorspace", "Gray"}, {"Compression", "RLE"}}},
      {"Tga256", "tga", With([](auto& o) { o.tgaColors = ColorChoice::Colors256; }),
       {{"Colormap entries", "256"}, {"Compression", "None"}}},
      {"Tga24Rle", "tga", With([](auto& o) { o.tgaCompression = true; }),
       {{"Type", "TrueColor"}, {"Compression", "RLE"}}},
      {"TifMonoZip", "tif",
       With([](auto& o) { o.tiffColors = ColorChoice::Monochrome; o.tiffCompression = TiffCompression::Zip; }),
       {{"Type", "Bilevel"}, {"Compression", "Zip"}}},
      {"Tif256Lzw", "tif",
       With([](auto& o) { o.tiffColors = ColorChoice::Colors256; o.tiffCompression = TiffCompression::Lzw; }),
       {{"Colormap entries", "256"}, {"Compression", "LZW"}}},
      {"Tif24Jpeg", "tif", With([](auto& o) { o.tiffCompression = TiffCompression::Jpeg; }),
       {{"Compression", "JPEG"}}},
      {"Tif24None", "tif", StillOptions{}, {{"Type", "TrueColor"}, {"Compression", "None"}}},
      {"Pcx", "pcx", StillOptions{}, {{"Format", "PCX"}, {"Colormap entries", "256"}}},
      {"Png", "png", StillOptions{}, {{"png:IHDR.color_type", "3"}, {"png:PLTE.number_colors", "256"}}},
      {"Gif", "gif", StillOptions{}, {{"Format", "GIF"}, {"Type", "Palette"}}},
      {"Ico16Colour", "ico",
       With([](auto& o) { o.icoSize = 16; o.icoColors = IconColors::Colors16; }),
       {{"Geometry", "16x16"}, {"Depth", "4"}}, 4},
      {"Ico32By256", "ico", StillOptions{}, {{"Geometry", "32x32"}, {"Type", "Palette"}}, 8},
      {"Ico64TrueColour", "ico",
       With([](auto& o) { o.icoSize = 64; o.icoColors = IconColors::TrueColor; }),
       {{"Geometry", "64x64"}, {"Type", "TrueColor"}}, 32},
  };
}

// Test names already say which case failed; print that, not the bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WriteStillFormats : public ::testing::TestWithParam<Case> {};

// Writes the scene with one row's options, then compares the properties identify reads from the
// file with the row's expectations.
TEST_P(WriteStillFormats, FileHasTheOptionsAskedFor) {
  const Case& c = GetParam();
  ScratchFolder folder;
  const auto file = folder / ("picture." + c.extension);
  // The picture must be a fresh, writable one for each case, because WriteStill converts it in
  // place to the depth the format needs.
  Picture frame = Scene();
  SaveParams params;
  WriteStill(frame, params, c.extension, c.options, file);
  const auto fields = Identify(file);
  for (const auto& [key, value] : c.identify) {
    // Stops here when the field is missing, since at() on the next line would throw instead of
    // telling which field it was.
    ASSERT_TRUE(fields.count(key)) << "identify shows no " << key;
    // Compares the beginning only, because identify adds details after the value: a Geometry of
    // "16x16" has to match "16x16+0+0".
    EXPECT_EQ(fields.at(key).substr(0, value.size()), value) << key;
  }
  // An icon file starts with a 6-byte header followed by 16-byte directory entries. The bit count
  // sits 6 bytes into an entry, so for the first one it is at byte 6 + 6 = 12, low byte first.
  if (c.icon_bits != 0) {
    const std::string bytes = Contents(file);
    ASSERT_GT(bytes.size(), 14u);
    // The cast keeps a byte above 127 from turning negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]), c.icon_bits);
  }
  // A single image, and no temporary file left behind.
  EXPECT_EQ(RunTool(std::string("/usr/bin/identify -format '%n\\n' ") + Quote(file) + " | head -1"), "1\n");
  // The folder began empty, so a count of one means it holds the picture and nothing else.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Options, WriteStillFormats, ::testing::ValuesIn(Cases()), CaseName);

// Two calls share one SaveParams, which shows that it carries state: the first call fills the
// empty Exif fields, and the second must respect a Make that is already set.
TEST(WriteStill, JpegFillsExifOnlyWhileMakeIsEmpty) {
  ScratchFolder folder;
  SaveParams params;
  // These leftovers contradict the 24-bit frame. The JPEG has to follow the picture, which the
  // Type check further down confirms.
  params.bitsPerSample = 4;  // left over from a 16-colour BMP run
  params.samplesPerPixel = 1;
  Picture frame = Scene();
  WriteStill(frame, params, "jpg", {}, folder / "a.jpg");
  EXPECT_EQ(params.exifMake, "Kel");
  EXPECT_EQ(params.exifModel, "Vantry Digital Studio");
  EXPECT_EQ(params.exifSoftware, "Tarnwick");
  EXPECT_TRUE(params.exifPresent);
  // With -s given three times exiftool prints bare values, one per line, in the order of the tags
  // asked for.
  EXPECT_EQ(RunTool(std::string("exiftool -s -s -s -Make -Model -Software ") + Quote(folder / "a.jpg")),
            "Kel\nVantry Digital Studio\nTarnwick\n");
  // Still full colour after the 16-colour parameters.
  EXPECT_EQ(Identify(folder / "a.jpg").at("Type"), "TrueColor");

  // Make is no longer empty, so the next call must leave it as it is and write it to b.jpg.
  params.exifMake = "Other";
  WriteStill(frame, params, "jpg", {}, folder / "b.jpg");
  EXPECT_EQ(RunTool(std::string("exiftool -s -s -s -Make ") + Quote(folder / "b.jpg")), "Other\n");
}

TEST(WriteStill, TiffJpegUsesQuality90WhateverTheSliderSays) {
  ScratchFolder folder;
  SaveParams params;
  Picture frame = Scene();
  StillOptions options;
  // A value far from both 90 and 80, so it would show at once if it reached either field checked
  // below.
  options.jpegQuality = 10;
  options.tiffCompression = TiffCompression::Jpeg;
  WriteStill(frame, params, "tif", options, folder / "a.tif");
  EXPECT_EQ(params.tiffJpegQuality, 90);
  EXPECT_EQ(params.jpegQuality, 80);
}

TEST(WriteStill, BlackWhiteIsSolidAndDitheringMakesAPattern) {
  ScratchFolder folder;
  // The explicit std::pair in the first element fixes the type of the list, which lets the second
  // be written as bare braces.
  for (auto [colours, expect_pattern] :
       {std::pair{BmpColors::BlackWhite, false}, {BmpColors::BlackWhiteDithered, true}}) {
    // Needs a new grey picture on each turn, as the previous one was reduced to 1 bit by the
    // write.
    Picture frame = Grey(100);
    SaveParams params;
    StillOptions options;
    options.bmpColors = colours;
    WriteStill(frame, params, "bmp", options, folder / "bw.bmp");
    // The working picture itself became 1 bit.
    EXPECT_EQ(frame.bitsPerPixel(), 1);
    EXPECT_EQ(params.bitsPerSample, 1);
    const Picture read = DecodeWithImageMagick(folder / "bw.bmp");
    int white = 0;
    for (int y = 0; y < read.height(); ++y) {
      for (int x = 0; x < read.width(); ++x) {
        const Rgb c = read.colorAt(x, y);
        // With pure black and pure white as the sole colours, looking at the red channel is enough
        // to count white pixels.
        ASSERT_TRUE(c == (Rgb{0, 0, 0}) || c == (Rgb{255, 255, 255}));
        white += c.r == 255;
      }
    }
    // 1600 * 100 / 255 is 627 in whole numbers, so with the margin of 80 between 547 and 707 white
    // pixels pass.
    if (expect_pattern) {
      // Grey 100 is about 39 % white once diffused.
      EXPECT_NEAR(white, 1600 * 100 / 255, 80);
    } else {
      // Grey 100 lies below the middle of the range, so without diffusion each pixel falls to
      // black.
      EXPECT_EQ(white, 0);
    }
  }
}

TEST(WriteStill, IconSwatchColourBecomesTransparent) {
  ScratchFolder folder;
  Picture frame = Scene();
  SaveParams params;
  StillOptions options;
  options.icoSize = 64;
  options.icoColors = IconColors::TrueColor;
  options.icoTransparent = true;
  options.icoTransparentColor = {255, 255, 255};
  WriteStill(frame, params, "ico", options, folder / "a.ico");
  // Transparency is stored as alpha, so the working picture has grown from 24 to 32 bits.
  EXPECT_EQ(frame.bitsPerPixel(), 32);
  const Picture icon = DecodeWithImageMagick(folder / "a.ico");
  // The fixed column 50 below exists only if the icon really is 64 wide, hence the ASSERT.
  ASSERT_EQ(icon.width(), 64);
  // The white block covers the left quarter of the picture.
  EXPECT_EQ(icon.row(30)[4 * 3 + 3], 0);
  EXPECT_EQ(icon.row(30)[4 * 50 + 3], 255);
}

TEST(WriteStill, PngAndPcxAlwaysCarry256Colours) {
  ScratchFolder folder;
  for (const char* extension : {"png", "pcx"}) {
    // The two sources come from opposite sides: one single colour, whose table must still be
    // filled up to 256 entries, and over a thousand colours, which must be reduced.
    for (const Picture& source : {Grey(77), Scene()}) {
      // Elements of the braced list are const, while WriteStill needs a picture it may change.
      Picture frame = source;
      SaveParams params;
      const auto file = folder / (std::string("a.") + extension);
      WriteStill(frame, params, extension, {}, file);
      EXPECT_EQ(Identify(file).at("Colormap entries"), "256") << extension;
    }
  }
}

TEST(WriteStill, StillGifIsOneImageOfAtMost256Colours) {
  ScratchFolder folder;
  Picture frame = Scene();
  SaveParams params;
  WriteStill(frame, params, "gif", {}, folder / "a.gif");
  const std::string info = RunTool(std::string("gifsicle --info ") + Quote(folder / "a.gif"));
  EXPECT_NE(info.find("1 image"), std::string::npos) << info;
  EXPECT_NE(info.find("48x32"), std::string::npos) << info;
  // The picture holds more than 256 colours; the file at most 256.
  const int colours = std::stoi(RunTool(std::string("/usr/bin/identify -format '%k' ") + Quote(folder / "a.gif")));
  // More than 16 colours rules out a reduction to a 16-colour palette.
  EXPECT_GT(colours, 16);
  EXPECT_LE(colours, 256);
}

TEST(SavePicture, CaptureFormatsAreWhatTheirExtensionsName) {
  ScratchFolder folder;
  // SavePicture takes the picture and parameters as const, unlike WriteStill, so one scene serves
  // every format in the loop.
  const Picture frame = Scene();
  const SaveParams params;  // 24 bits, as at start
  // Pxm picks its kind from the picture; this one is in colour, so PPM is expected.
  for (auto [format, file, expected] : {
           std::tuple{StillFormat::Os2Bmp, "a.bmp", "BMP2"}, {StillFormat::Ppm, "a.ppm", "PPM"},
           {StillFormat::Pgm, "a.pgm", "PGM"}, {StillFormat::Pbm, "a.pbm", "PBM"}, {StillFormat::Pxm, "a.pxm", "PPM"},
           {StillFormat::Jp2, "a.jp2", "JP2"}, {StillFormat::J2k, "a.j2k", "J2K"}, {StillFormat::Dcx, "a.dcx", "DCX"},
           {StillFormat::Tiff, "a.tif", "TIFF"}, {StillFormat::Png, "b.png", "PNG"}}) {
    SavePicture(frame, params, format, folder / file);
    EXPECT_EQ(Identify(folder / file).at("Format").substr(0, std::string(expected).size()), expected) << file;
  }
  // The initial icon entry: one 64 x 64 image of 8 bits.
  SavePicture(frame, params, StillFormat::Ico, folder / "a.ico");
  // The format prints one "size depth;" group per image, so the exact comparison also proves that
  // there is just one.
  EXPECT_EQ(RunTool(std::string("/usr/bin/identify -format '%wx%h %z;' ") + Quote(folder / "a.ico")), "64x64 8;");
}

TEST(SavePicture, FailedWriteKeepsTheOldFileAndNamesIt) {
  ScratchFolder folder;
  const auto file = folder / "kept.jpg";
  { std::ofstream(file) << "old contents"; }
  SaveParams params;
  params.jpegQuality = 0;  // the JPEG writer refuses it after the file was opened
  try {
    SavePicture(Scene(), params, StillFormat::Jpeg, file);
    FAIL() << "no error";
  } catch (const WriteError& e) {
    // The message must hold both the path and the writer's own reason, so that a user learns which
    // file failed and why.
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("quality"), std::string::npos) << e.what();
  }
  // The old bytes survive although writing had begun, and the next check shows that the unfinished
  // file is gone too.
  EXPECT_EQ(Contents(file), "old contents");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

  // Failures of other kinds arrive as the same WriteError: a folder that does not exist here, a
  // picture of zero width next.
  EXPECT_THROW(SavePicture(Scene(), {}, StillFormat::Png, folder / "missing" / "a.png"), WriteError);
  EXPECT_THROW(SavePicture(Picture(0, 3, 24), {}, StillFormat::Png, folder / "empty.png"), WriteError);
  Picture frame = Scene();
  SaveParams kept;
  EXPECT_THROW(WriteStill(frame, kept, "xyz", {}, folder / "a.xyz"), WriteError);
  // SavePicture can write PPM, but WriteStill does not accept it as an extension and rejects it
  // like the unknown "xyz".
  EXPECT_THROW(WriteStill(frame, kept, "ppm", {}, folder / "a.ppm"), WriteError);
}

TEST(SavePicture, ReplacesAnExistingFileWhole) {
  ScratchFolder folder;
  const auto file = folder / "a.bmp";
  { std::ofstream(file) << std::string(100000, 'x'); }
  SavePicture(Scene(), {}, StillFormat::Bmp, file);
  // 14 and 40 bytes of headers plus 32 rows of 48 * 3 = 144 bytes make 4662. A row of 144 bytes is
  // a multiple of four and needs no padding. Any tail left from the 100000 old bytes would make
  // the size larger.
  EXPECT_EQ(std::filesystem::file_size(file), 14u + 40u + 48u * 3u * 32u);

  // A new file gets the rights any newly created file gets, not a private
  // temporary file's.
  SavePicture(Scene(), {}, StillFormat::Bmp, folder / "new.bmp");
  { std::ofstream(folder / "plain"); }
  // Comparing with an ordinary new file keeps the test independent of the umask it runs under.
  EXPECT_EQ(std::filesystem::status(folder / "new.bmp").permissions(),
            std::filesystem::status(folder / "plain").permissions());
  // A replaced file keeps its own.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Writes over the file whose rights were just narrowed; they must not fall back to those of a
  // new file.
  SavePicture(Scene(), {}, StillFormat::Bmp, file);
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace tarnwick::imaging
