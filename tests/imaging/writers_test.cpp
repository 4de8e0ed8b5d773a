// Every writer's output, read back by independent readers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <tiffio.h>

#include "file_readers.h"
#include "imaging/bmp_writer.h"
#include "imaging/dcx_writer.h"
#include "imaging/ico_writer.h"
#include "imaging/jp2_writer.h"
#include "imaging/jpeg_writer.h"
#include "imaging/pcx_writer.h"
#include "imaging/png_writer.h"
#include "imaging/pnm_writer.h"
#include "imaging/replacing_file.h"
#include "imaging/tga_writer.h"
#include "imaging/tiff_writer.h"

namespace tarnwick::imaging {
namespace {

using testing::DecodeWithFfmpeg;
using testing::DecodeWithImageMagick;
using testing::Identify;
using testing::LargestDifference;
using testing::Quote;
using testing::RunTool;
using testing::ScratchFolder;

// At 24 bits a row has 37 * 3 = 111 bytes, which BMP pads to 112; at 1 bit, 37 pixels fill four
// bytes and five bits of a fifth.
constexpr int kWidth = 37;  // odd, so rows need padding in every format
constexpr int kHeight = 21;

// Builds a palette picture of the given depth. The colour count may be lower than the depth
// allows, as with 200 colours at 8 bits, which shows how writers fill up a table.
Picture Indexed(int bits, int colours) {
  Picture p(kWidth, kHeight, bits);
  std::vector<Rgb> palette;
  for (int i = 0; i < colours; ++i) {
    // The casts wrap values above 255, for example 199 * 5 = 995 to 227. Entries still differ from
    // one another because 255 - i is unique for each i below 256.
    palette.push_back({static_cast<std::uint8_t>(i * 97 % 256), static_cast<std::uint8_t>(i * 5),
                       static_cast<std::uint8_t>(255 - i)});
  }
  // Bilevel formats such as PBM store no palette, so a 1-bit picture can come back exactly only
  // when index 0 is black and index 1 white.
  if (bits == 1) palette = {{0, 0, 0}, {255, 255, 255}};
  p.setPalette(palette);
  for (int y = 0; y < kHeight; ++y) {
    // Neighbouring pixels share an index in pairs, and each row shifts the pattern by three. The
    // remainder keeps the index inside the palette: x = 36, y = 20 gives 18 + 60 = 78, which is 14
    // with 16 colours.
    for (int x = 0; x < kWidth; ++x) p.setIndex(x, y, (x / 2 + y * 3) % static_cast<int>(palette.size()));
  }
  return p;
}

// Takes 24 or 32 bits; the pixel offset and the alpha branch are written for these two depths.
Picture TrueColour(int bits) {
  Picture p(kWidth, kHeight, bits);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // x * bits / 8 is the byte offset of the pixel: 3 * x at 24 bits and 4 * x at 32.
      auto* px = &p.row(y)[static_cast<std::size_t>(x * bits / 8)];
      // The largest values, 36 * 7 = 252 and 20 * 12 = 240, still fit a byte, so both gradients
      // run without a wrap.
      px[0] = static_cast<std::uint8_t>(x * 7);
      px[1] = static_cast<std::uint8_t>(y * 12);
      px[2] = static_cast<std::uint8_t>((x < 10) ? 200 : 40);  // flat runs for RLE
      // The first five columns are fully transparent yet keep their colours, so a writer that
      // drops or alters alpha shows up in the comparison.
      if (bits == 32) px[3] = static_cast<std::uint8_t>(x < 5 ? 0 : 255);
    }
  }
  return p;
}

using Writer = std::function<void(std::FILE*, const Picture&)>;

// One writer run. The file name does double duty: its extension chooses the extra checks in the
// test body, and the whole name becomes the test's name.
struct Case {
  std::string file;
  Picture picture;
  Writer write;
  std::map<std::string, std::string> identify;  // field -> expected start of value
  // Zero demands an exact round trip. 255 accepts any difference and suits the greymap, which
  // loses its colour, and the quality 30 JPEG; for these the reported properties are what counts.
  int tolerance = 0;                             // largest channel difference after decoding
};

// Five source pictures cover the depths 1, 4, 8, 24 and 32, and each row keeps its own copy of
// one.
std::vector<Case> Cases() {
  const Picture mono = Indexed(1, 2), sixteen = Indexed(4, 16), many = Indexed(8, 200);
  const Picture rgb = TrueColour(24), rgba = TrueColour(32);
  // These helpers turn a writer with an option into the common Writer signature. The inner lambda
  // captures the option by value, because it is called long after the helper has returned.
  auto tiff = [](TiffCompression c) { return [c](std::FILE* f, const Picture& p) { WriteTiff(f, p, {c, 90}); }; };
  auto tga = [](bool rle) { return [rle](std::FILE* f, const Picture& p) { WriteTga(f, p, {rle}); }; };
  auto bmp = [](bool os2) { return [os2](std::FILE* f, const Picture& p) { WriteBmp(f, p, {os2}); }; };
  auto pnm = [](PnmKind k) { return [k](std::FILE* f, const Picture& p) { WritePnm(f, p, k); }; };
  // Some expectations differ from what was asked for. TIFF uses JPEG for the 24-bit picture, while
  // the 1-bit and 8-bit ones asked for JPEG come out as LZW. Palettes are filled up, so 200
  // colours are reported as 256 entries. PNG and PCX carry 256 entries even for a 1-bit picture.
  return {
      {"1.bmp", mono, bmp(false), {{"Format", "BMP3"}, {"Type", "Bilevel"}, {"Colormap entries", "2"}}},
      {"4.bmp", sixteen, bmp(false), {{"Format", "BMP3"}, {"Depth", "4"}, {"Colormap entries", "16"}}},
      {"8.bmp", many, bmp(false), {{"Format", "BMP3"}, {"Type", "Palette"}, {"Colormap entries", "256"}}},
      {"24.bmp", rgb, bmp(false), {{"Format", "BMP3"}, {"Type", "TrueColor"}}},
      {"os2-1.bmp", mono, bmp(true), {{"Format", "BMP2"}, {"Colormap entries", "2"}}},
      {"os2-8.bmp", many, bmp(true), {{"Format", "BMP2"}, {"Colormap entries", "256"}}},
      {"os2-24.bmp", rgb, bmp(true), {{"Format", "BMP2"}, {"Type", "TrueColor"}}},
      {"mono.tga", mono, tga(false), {{"Format", "TGA"}, {"Colorspace", "Gray"}, {"Compression", "None"}}},
      {"mono-rle.tga", mono, tga(true), {{"Colorspace", "Gray"}, {"Compression", "RLE"}}},
      {"8.tga", many, tga(false), {{"Type", "Palette"}, {"Colormap entries", "256"}, {"Compression", "None"}}},
      {"8-rle.tga", many, tga(true), {{"Colormap entries", "256"}, {"Compression", "RLE"}}},
      {"4-rle.tga", sixteen, tga(true), {{"Colormap entries", "16"}, {"Compression", "RLE"}}},
      {"24.tga", rgb, tga(false), {{"Type", "TrueColor"}, {"Compression", "None"}}},
      {"24-rle.tga", rgb, tga(true), {{"Type", "TrueColor"}, {"Compression", "RLE"}}},
      {"mono.tif", mono, tiff(TiffCompression::None), {{"Type", "Bilevel"}, {"Compression", "None"}}},
      {"mono-lzw.tif", mono, tiff(TiffCompression::Lzw), {{"Type", "Bilevel"}, {"Compression", "LZW"}}},
      {"mono-zip.tif", mono, tiff(TiffCompression::Zip), {{"Type", "Bilevel"}, {"Compression", "Zip"}}},
      {"mono-jpeg.tif", mono, tiff(TiffCompression::Jpeg), {{"Type", "Bilevel"}, {"Compression", "LZW"}}},
      {"4-zip.tif", sixteen, tiff(TiffCompression::Zip), {{"Depth", "4"}, {"Colormap entries", "16"}}},
      {"8.tif", many, tiff(TiffCompression::None), {{"Type", "Palette"}, {"Colormap entries", "256"}}},
      {"8-lzw.tif", many, tiff(TiffCompression::Lzw), {{"Colormap entries", "256"}, {"Compression", "LZW"}}},
      {"8-jpeg.tif", many, tiff(TiffCompression::Jpeg), {{"Colormap entries", "256"}, {"Compression", "LZW"}}},
      {"24.tif", rgb, tiff(TiffCompression::None), {{"Type", "TrueColor"}, {"Compression", "None"}}},
      {"24-lzw.tif", rgb, tiff(TiffCompression::Lzw), {{"Type", "TrueColor"}, {"Compression", "LZW"}}},
      {"24-zip.tif", rgb, tiff(TiffCompression::Zip), {{"Type", "TrueColor"}, {"Compression", "Zip"}}},
      {"24-jpeg.tif", rgb, tiff(TiffCompression::Jpeg), {{"Compression", "JPEG"}}, 40},
      {"32.tif", rgba, tiff(TiffCompression::Lzw), {{"Type", "TrueColorAlpha"}}},
      {"8.pcx", many, WritePcx, {{"Format", "PCX"}, {"Colormap entries", "256"}}},
      {"1.pcx", mono, WritePcx, {{"Format", "PCX"}, {"Colormap entries", "256"}}},
      {"4.dcx", sixteen, WriteDcx, {{"Format", "DCX"}, {"Colormap entries", "256"}}},
      {"8.png", many, WritePng, {{"png:IHDR.color_type", "3"}, {"png:PLTE.number_colors", "256"}}},
      {"1.png", mono, WritePng, {{"png:IHDR.color_type", "3"}, {"png:PLTE.number_colors", "256"}}},
      {"24.png", rgb, WritePng, {{"png:IHDR.color_type", "2"}}},
      {"32.png", rgba, WritePng, {{"png:IHDR.color_type", "6"}}},
      {"1.pbm", mono, pnm(PnmKind::Bitmap), {{"Format", "PBM"}}},
      {"24.pgm", rgb, pnm(PnmKind::Greymap), {{"Format", "PGM"}}, 255},
      {"8.ppm", many, pnm(PnmKind::Pixmap), {{"Format", "PPM"}}},
      {"1.pxm", mono, pnm(PnmKind::Anymap), {{"Format", "PBM"}}},
      {"24.pxm", rgb, pnm(PnmKind::Anymap), {{"Format", "PPM"}}},
      {"24.jp2", rgb, [](std::FILE* f, const Picture& p) { WriteJpeg2000(f, p, Jpeg2000Container::Jp2); },
       {{"Format", "JP2"}}},
      {"8.j2k", many, [](std::FILE* f, const Picture& p) { WriteJpeg2000(f, p, Jpeg2000Container::J2k); },
       {{"Format", "J2K"}}},
      {"24.jpg", rgb, [](std::FILE* f, const Picture& p) { WriteJpeg(f, p, {95, std::nullopt}); },
       {{"Format", "JPEG"}, {"Quality", "95"}}, 40},
      {"8.jpg", many, [](std::FILE* f, const Picture& p) { WriteJpeg(f, p, {30, std::nullopt}); },
       {{"Format", "JPEG"}, {"Quality", "30"}, {"Type", "TrueColor"}}, 255},
  };
}

// Test names already say which case failed; print that, not the bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.file; }

class Writers : public ::testing::TestWithParam<Case> {};

// Writes one case through a ReplacingFile, then lets several unrelated programs read the result,
// so that a mistake shared by a writer and one reader does not pass unnoticed.
TEST_P(Writers, OutputOpensWithTheAskedForProperties) {
  const Case& c = GetParam();
  ScratchFolder folder;
  const auto file = folder / c.file;
  {
    // The inner block ends the life of the ReplacingFile before any reader opens the path.
    ReplacingFile out(file);
    c.write(out.stream(), c.picture);
    out.Commit();
  }
  const auto fields = Identify(file);
  // Compared in full, unlike the fields below: the size must match and the image offset must be
  // zero.
  EXPECT_EQ(fields.at("Geometry"), "37x21+0+0");
  for (const auto& [key, value] : c.identify) {
    // A missing field ends the test here with its name, before at() can throw.
    ASSERT_TRUE(fields.count(key)) << "identify shows no " << key;
    EXPECT_EQ(fields.at(key).substr(0, value.size()), value) << key;
  }
  // Lossless formats give back every pixel; lossy ones stay close.
  EXPECT_LE(LargestDifference(c.picture, DecodeWithImageMagick(file)), c.tolerance);
  // A second decoder for the formats FFmpeg reads.
  const std::string ext = file.extension().string();
  // Only exact cases go to FFmpeg, because two decoders of a lossy format may round differently.
  // The .dcx and .pxm files are left to ImageMagick.
  if (c.tolerance == 0 && ext != ".dcx" && ext != ".pxm") {
    EXPECT_EQ(LargestDifference(c.picture, DecodeWithFfmpeg(file, kWidth, kHeight)), 0) << "FFmpeg";
  }
  // With -D, tiffinfo also reads and decompresses the image data instead of stopping at the tags.
  if (file.extension() == ".tif") RunTool(std::string("tiffinfo -D ") + Quote(file));
  // pngfix walks through the chunks and the compressed stream, a stricter look at the structure
  // than decoding the pixels.
  if (file.extension() == ".png") RunTool(std::string("pngfix ") + Quote(file));
  // OpenJPEG's own tool decodes both kinds, the .jp2 container and the bare .j2k codestream; it
  // takes the output format from the .ppm extension.
  if (file.extension() == ".jp2" || file.extension() == ".j2k") {
    RunTool(std::string("opj_decompress -i ") + Quote(file) + " -o " + Quote(folder / "decoded.ppm"));
  }
}

// GoogleTest accepts letters, digits and underscores in a parameter name, so "24-rle.tga" becomes
// "24_rle_tga". Two files that differ just in punctuation would end up with the same name.
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  std::string name = param.param.file;
  for (char& ch : name) {
    // isalnum is undefined for negative values, hence the cast to unsigned char.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(AllFormats, Writers, ::testing::ValuesIn(Cases()), CaseName);

TEST(JpegWriter, ExifBlockCarriesMakeModelSoftware) {
  ScratchFolder folder;
  const auto file = folder / "exif.jpg";
  {
    ReplacingFile out(file);
    WriteJpeg(out.stream(), TrueColour(24), {80, ExifTags{"Kel", "Vantry Digital Studio", "Tarnwick"}});
    out.Commit();
  }
  // The width is not among the tags passed in; the writer has to take the 37 from the picture.
  const std::string tags = RunTool(std::string("exiftool -s -s -s -Make -Model -Software -ExifImageWidth ") + Quote(file));
  EXPECT_EQ(tags, "Kel\nVantry Digital Studio\nTarnwick\n37\n");
  // exiftool's validation answers "OK" when it has no warning about the structure of the metadata.
  EXPECT_EQ(RunTool(std::string("exiftool -validate -warning -s -s -s ") + Quote(file)), "OK\n");
}

// The quantisation tables (DQT segment) of JPEG data.
std::vector<std::uint8_t> QuantisationTables(const std::vector<std::uint8_t>& jpeg) {
  // Looks for the marker FF DB. The bound leaves room for the two length bytes that follow it.
  for (std::size_t i = 0; i + 4 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDB) {
      // The length is stored high byte first and counts its own two bytes but not the marker. With
      // 00 43, which is 67, the segment ends at i + 2 + 67 and the result has 69 bytes.
      const std::size_t length = static_cast<std::size_t>(jpeg[i + 2] << 8 | jpeg[i + 3]);
      return {jpeg.begin() + static_cast<std::ptrdiff_t>(i), jpeg.begin() + static_cast<std::ptrdiff_t>(i + 2 + length)};
    }
  }
  // An empty result means that no table was found, so a caller comparing two results must rule
  // that out first.
  return {};
}

// Returns the whole stream from its start. The rewind is needed because the writer leaves the
// position at the end, and C requires a repositioning between writing and reading the same stream.
std::vector<std::uint8_t> FileBytes(std::FILE* f) {
  std::vector<std::uint8_t> bytes;
  std::rewind(f);
  // c is an int so that the byte 0xFF stays distinct from EOF.
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  return bytes;
}

// Checks the colour model through tiffinfo and the quality through the quantisation tables, as
// TIFF has no tag that records the quality as a number.
TEST(TiffWriter, JpegCompressionIsYCbCrWithTheAskedQuality) {
  ScratchFolder folder;
  const auto file = folder / "ycbcr.tif";
  {
    ReplacingFile out(file);
    WriteTiff(out.stream(), TrueColour(24), {TiffCompression::Jpeg, 90});
    out.Commit();
  }
  const std::string info = RunTool(std::string("tiffinfo ") + Quote(file));
  EXPECT_NE(info.find("Compression Scheme: JPEG"), std::string::npos) << info;
  EXPECT_NE(info.find("Photometric Interpretation: YCbCr"), std::string::npos) << info;

  // libtiff's own reader: the tables are those libjpeg makes for quality 90.
  TIFF* tif = TIFFOpen(file.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  std::uint32_t count = 0;
  void* tables = nullptr;
  // This tag holds a short JPEG stream with the shared tables. libtiff hands back a pointer into
  // its own memory, valid while the file is open.
  ASSERT_EQ(TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &tables), 1);
  const auto* begin = static_cast<const std::uint8_t*>(tables);
  // Copies the tables out before TIFFClose releases the memory behind them.
  const auto in_tiff = QuantisationTables({begin, begin + count});
  TIFFClose(tif);
  std::FILE* reference = std::tmpfile();
  ASSERT_NE(reference, nullptr);
  // A plain JPEG of the same quality serves as the reference; its quantisation tables depend on
  // the quality and not on the pixels.
  WriteJpeg(reference, TrueColour(24), {90, std::nullopt});
  const auto at_90 = QuantisationTables(FileBytes(reference));
  std::fclose(reference);
  // Without this check two empty results would count as equal.
  ASSERT_FALSE(at_90.empty());
  EXPECT_EQ(in_tiff, at_90);
}

// Covers the two ways an icon marks transparent pixels: the alpha channel of a 32-bit image and
// the separate 1-bit mask of a 4-bit one.
TEST(IcoWriter, AlphaAndMaskMakeTransparentPixels) {
  ScratchFolder folder;
  Picture colours(32, 32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      auto* px = &colours.row(y)[4 * static_cast<std::size_t>(x)];
      px[0] = static_cast<std::uint8_t>(x * 8);
      px[1] = 90;
      px[2] = static_cast<std::uint8_t>(y * 8);
      // Columns 0 to 15 are opaque and 16 to 31 transparent.
      px[3] = x < 16 ? 255 : 0;
    }
  }
  Picture small(16, 16, 4);
  small.setPalette({{255, 0, 0}, {0, 0, 255}});
  Picture mask(16, 16, 1);
  for (int x = 0; x < 16; ++x) {
    // Row 3 becomes blue, index 1, while the other rows stay at index 0, red.
    small.setIndex(x, 3, 1);
    mask.setIndex(x, 0, 1);  // top row transparent
  }
  // The first image comes with an empty mask and relies on its alpha; the second has no alpha and
  // needs the mask.
  const IconImage images[] = {{colours, {}}, {small, mask}};
  const auto file = folder / "two.ico";
  {
    ReplacingFile out(file);
    WriteIco(out.stream(), images);
    out.Commit();
  }
  // Shows both images in the order given. The first depth reads 8 because it is per channel, the
  // second 4 because it is the size of a palette index.
  EXPECT_EQ(RunTool(std::string("/usr/bin/identify -format '%wx%h %z;' ") + Quote(file)), "32x32 8;16x16 4;");
  const Picture big = DecodeWithImageMagick(file);
  // Byte 4 * 3 + 3 is the alpha of column 3 in the opaque half; column 20 lies in the transparent
  // one.
  EXPECT_EQ(big.row(5)[4 * 3 + 3], 255);
  EXPECT_EQ(big.row(5)[4 * 20 + 3], 0);
  EXPECT_EQ(big.colorAt(3, 5), colours.colorAt(3, 5));
  // The argument 1 selects the second image, counting from zero.
  const Picture second = DecodeWithImageMagick(file, 1);
  // Row 0 was set in the mask and reads as alpha 0; row 1 was not and reads as 255.
  EXPECT_EQ(second.row(0)[4 * 7 + 3], 0);
  EXPECT_EQ(second.row(1)[4 * 7 + 3], 255);
  EXPECT_EQ(second.colorAt(7, 3), (Rgb{0, 0, 255}));
  EXPECT_EQ(second.colorAt(7, 4), (Rgb{255, 0, 0}));

  std::FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  // An icon directory stores each side in one byte, with 0 standing for 256, so 300 cannot be
  // expressed.
  const IconImage too_big[] = {{Picture(300, 300, 32), {}}};
  // The size is fine here; the depth of 24 bits alone causes the refusal.
  const IconImage not_icon_depth[] = {{Picture(16, 16, 24), {}}};
  EXPECT_THROW(WriteIco(sink, too_big), std::invalid_argument);
  EXPECT_THROW(WriteIco(sink, not_icon_depth), std::invalid_argument);
  std::fclose(sink);
}

}  // namespace
}  // namespace tarnwick::imaging
