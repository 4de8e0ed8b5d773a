/*
 * Builds movies in memory, reads them back with Movie::fromBytes and compares the result with what
 * was written. MovieWriter supplies well-formed files, and raw tags or hand-made bytes supply the
 * odd ones. Two kinds of failure are kept apart: a file that cannot be opened as a movie throws
 * LoadError, while damage inside a readable movie leaves a warning and the remaining tags still
 * load. Characters are then looked up by id and type, and a null result means that no such
 * character was kept.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "support/swf_writer.h"
#include "swf/movie.h"

namespace tarnwick::swf {
namespace {

using swf_writer::Compression;
using swf_writer::MovieWriter;
using swf_writer::TimelineWriter;
using Bytes = std::vector<std::uint8_t>;

// Matches a part of the text, so a test pins the telling words of a warning and not its full
// wording.
bool hasWarning(const Movie& movie, const std::string& text) {
  for (const auto& w : movie.warnings()) {
    if (w.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(MovieReader, ReadsTheHeaderOfEveryCompression) {
  for (const Compression compression : {Compression::None, Compression::Zlib, Compression::Lzma}) {
    // The rate 12.5 has a fraction on purpose: a reader that kept just the whole part of the 8.8
    // fixed-point value would return 12.
    MovieWriter writer(13, {0, 0, 6000, 4000}, 12.5);
    writer.background({0x10, 0x20, 0x30, 255});
    writer.defineRectangle(1, {0, 0, 200, 200}, {255, 0, 0, 255});
    writer.place(1, 1);
    writer.showFrame();
    writer.showFrame();
    const auto movie = Movie::fromBytes(writer.bytes(compression));
    const MovieHeader& h = movie->header();
    EXPECT_EQ(h.signature, compression == Compression::None ? "FWS" : compression == Compression::Zlib ? "CWS" : "ZWS");
    EXPECT_EQ(h.version, 13);
    EXPECT_EQ(h.frame_size, (Rect{0, 0, 6000, 4000}));
    EXPECT_DOUBLE_EQ(h.frameRate(), 12.5);
    EXPECT_EQ(h.frame_count, 2);
    EXPECT_EQ(movie->frameCount(), 2u);
    EXPECT_EQ(movie->showFrameCount(), 2u);
    EXPECT_TRUE(movie->hasEndTag());
    EXPECT_EQ(movie->backgroundColor(), (Rgba{0x10, 0x20, 0x30, 255}));
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(movie->warnings().empty()) << movie->warnings().front();
  }
}

TEST(MovieReader, RefusesWhatIsNotAPlayableMovie) {
  const Bytes good = MovieWriter().bytes();
  Bytes lzma_cut = MovieWriter().bytes(Compression::Lzma);
  // A ZWS file has 8 header bytes, a 4-byte packed length and 5 bytes of LZMA properties. Fourteen
  // bytes therefore end inside the properties, before any packed data.
  lzma_cut.resize(14);
  Bytes zlib_garbage = {'C', 'W', 'S', 10, 100, 0, 0, 0};
  // 0xEE cannot open a zlib stream, whose first byte must have 8 in its low four bits, so
  // inflating fails at once.
  zlib_garbage.insert(zlib_garbage.end(), 40, 0xEE);
  const struct {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "too short"},
      {"seven bytes", {'F', 'W', 'S', 10, 0, 0, 0}, "too short"},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not an SWF"},
      {"header cut", Bytes(good.begin(), good.begin() + 9), "header"},
      {"corrupt zlib", zlib_garbage, "corrupt"},
      {"LZMA cut in its header", lzma_cut, "LZMA"},
  };
  for (const auto& c : cases) {
    try {
      Movie::fromBytes(c.bytes);
      // Reached only if fromBytes returned. An exception of another type is not caught below and
      // fails the test as well, so the reader has to turn its inner errors into LoadError.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(MovieReader, DecodesShapesWithStylesAndEdges) {
  MovieWriter writer;
  writer.defineRectangle(7, {100, 200, 1100, 700}, {1, 2, 3, 128});
  const auto movie = Movie::fromBytes(writer.bytes());
  const Shape* shape = movie->find<Shape>(7);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->version, 3);  // translucent colour: DefineShape3
  EXPECT_EQ(shape->bounds, (Rect{100, 200, 1100, 700}));
  ASSERT_EQ(shape->styles.fills.size(), 1u);
  EXPECT_EQ(shape->styles.fills[0].type, FillType::Solid);
  EXPECT_EQ(shape->styles.fills[0].color, (Rgba{1, 2, 3, 128}));
  // One style change that also moves the pen, then the four sides of the rectangle.
  ASSERT_EQ(shape->records.size(), 5u);
  const auto& start = std::get<StyleChangeRecord>(shape->records[0]);
  // The optional is compared without being dereferenced, so a missing move fails the check and
  // does no harm.
  EXPECT_EQ(start.move_x, 100);
  EXPECT_EQ(start.move_y, 200);
  EXPECT_EQ(start.fill_style0, 1u);
  EXPECT_FALSE(start.fill_style1.has_value());
  // Edges hold offsets from the pen, not positions. Adding up all four must lead back to the
  // starting corner (100, 200), or the outline would not be closed.
  std::int32_t x = 100, y = 200;
  for (std::size_t i = 1; i < 5; ++i) {
    const auto& edge = std::get<StraightEdgeRecord>(shape->records[i]);
    x += edge.dx;
    y += edge.dy;
  }
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(std::get<StraightEdgeRecord>(shape->records[2]).dy, 500);
}

TEST(MovieReader, DecodesBitmapsToStraightAlpha) {
  MovieWriter writer;
  // Colours are given as 0xAARRGGBB with straight alpha, in row order: opaque red, half-clear
  // green, then a fully clear pixel and a faint blue one.
  writer.defineBitsLossless2(1, 2, {0xFFFF0000, 0x80008000, 0x00000000, 0x400000FF});
  std::vector<std::uint8_t> rgb(16 * 8 * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 50;
  writer.defineBitsJpeg(2, 16, 8, rgb);
  writer.defineBitsJpeg(3, 16, 8, rgb, std::vector<std::uint8_t>(16 * 8, 77));
  writer.defineBitsWithTables(4, 16, 8, rgb);
  const auto movie = Movie::fromBytes(writer.bytes());

  const Bitmap* lossless = movie->find<Bitmap>(1);
  ASSERT_NE(lossless, nullptr);
  const Picture& p = lossless->picture;
  ASSERT_EQ(p.bitsPerPixel(), 32);
  ASSERT_EQ(p.width(), 2);
  ASSERT_EQ(p.height(), 2);
  // Points at the four bytes B, G, R, A of a pixel inside the picture, so the movie has to stay
  // alive while the pointer is used.
  auto pixel = [&](const Picture& pic, int x, int y) { return &pic.row(y)[static_cast<std::size_t>(x) * 4]; };
  EXPECT_EQ(std::vector<int>(pixel(p, 0, 0), pixel(p, 0, 0) + 4), (std::vector<int>{0, 0, 255, 255}));
  // 0x80 green at alpha 0x80: premultiplied 0x40 in the file, 0x80 again here (within rounding).
  EXPECT_NEAR(pixel(p, 1, 0)[1], 0x80, 2);
  EXPECT_EQ(pixel(p, 1, 0)[3], 0x80);
  EXPECT_EQ(pixel(p, 0, 1)[3], 0);
  // At alpha 0x40 a stored colour step is worth about four steps once divided out again, hence the
  // wider tolerance than for the green pixel.
  EXPECT_NEAR(pixel(p, 1, 1)[0], 0xFF, 4);

  for (const std::uint16_t id : {2, 3, 4}) {
    const Bitmap* jpeg = movie->find<Bitmap>(id);
    ASSERT_NE(jpeg, nullptr) << id;
    ASSERT_EQ(jpeg->picture.width(), 16);
    ASSERT_EQ(jpeg->picture.height(), 8);
    const std::uint8_t* px = pixel(jpeg->picture, 5, 5);
    // The JPEG's colours count as premultiplied by the alpha plane.
    const int a = id == 3 ? 77 : 255;
    // Undoes the premultiplying with rounding and a cap. At alpha 77 the blue 50 becomes (12750 +
    // 38) / 77 = 166, while 100 would become 331 and stops at 255.
    auto straight = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
    // Dividing by alpha enlarges the JPEG's own loss by the same factor: 6 levels when opaque,
    // about 19.9 at alpha 77.
    const double tolerance = 6.0 * 255 / a;
    EXPECT_NEAR(px[2], straight(200), tolerance);
    EXPECT_NEAR(px[1], straight(100), tolerance);
    EXPECT_NEAR(px[0], straight(50), tolerance);
    EXPECT_EQ(px[3], a);
  }
}

// B, G, R, A of one pixel of a 32-bit picture.
std::vector<int> bgra(const Picture& p, int x, int y) {
  // x counts pixels and has to be below the width, since the row is indexed by bytes at four per
  // pixel.
  const auto row = p.row(y);
  return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
}

TEST(MovieReader, DecodesEveryLosslessFormat) {
  MovieWriter writer;
  // 8-bit indexed, 3 pixels wide: rows padded to 4 bytes; index 2 is past the table.
  writer.defineBitsLossless(1, 1, 3, 3, 2, {10, 20, 30, 40, 50, 60, 0, 1, 2, 0, 1, 1, 0, 0}, 2);
  // With alpha the table entries take four bytes, R, G, B, A. Two entries fill 8 bytes, and the
  // row 0, 1, 1 is followed by one byte of padding.
  writer.defineBitsLossless(2, 2, 3, 3, 1, {10, 20, 30, 255, 0, 0, 0, 0, 0, 1, 1, 0}, 2);
  // 15-bit: red and white, rows padded to 4 bytes.
  writer.defineBitsLossless(3, 1, 4, 1, 2, {0x7C, 0x00, 0, 0, 0x7F, 0xFF, 0, 0});
  // 24-bit with a pad byte first.
  writer.defineBitsLossless(4, 1, 5, 1, 1, {0, 1, 2, 3});
  const auto movie = Movie::fromBytes(writer.bytes());
  // Has to stay ahead of the lookups below, which dereference find() directly: a tag that was
  // skipped would leave a null there, and its warning stops the test here first.
  ASSERT_TRUE(movie->warnings().empty()) << movie->warnings().front();
  const Picture& indexed = movie->find<Bitmap>(1)->picture;
  EXPECT_EQ(bgra(indexed, 0, 0), (std::vector<int>{30, 20, 10, 255}));
  EXPECT_EQ(bgra(indexed, 1, 0), (std::vector<int>{60, 50, 40, 255}));
  EXPECT_EQ(bgra(indexed, 1, 1), (std::vector<int>{60, 50, 40, 255}));
  EXPECT_EQ(bgra(indexed, 2, 1), (std::vector<int>{30, 20, 10, 255}));
  const Picture& indexed_alpha = movie->find<Bitmap>(2)->picture;
  EXPECT_EQ(bgra(indexed_alpha, 0, 0), (std::vector<int>{30, 20, 10, 255}));
  EXPECT_EQ(bgra(indexed_alpha, 1, 0)[3], 0);
  // 0x7C00 has all five red bits set, and 31 must widen to a full 255, not to 31 * 8 = 248.
  EXPECT_EQ(bgra(movie->find<Bitmap>(3)->picture, 0, 0), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(bgra(movie->find<Bitmap>(3)->picture, 0, 1), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(bgra(movie->find<Bitmap>(4)->picture, 0, 0), (std::vector<int>{3, 2, 1, 255}));
}

TEST(MovieReader, DecodesPngAndGifInsideJpegTags) {
  // A 2 x 1 GIF: red, then the transparent second colour.
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 255,
                     0x21, 0xF9, 4, 1, 0, 0, 1, 0, 0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x44, 0x0A, 0, 0x3B};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  const std::uint8_t pixels[] = {0, 255, 0, 255, 0, 0, 255, 64};
  png_alloc_size_t size = 0;
  // This is a macro that takes the image and size by name, not by address. It yields an upper size
  // for the buffer, and the write below sets the real length, to which the buffer is then cut.
  ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr));
  Bytes png(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr));
  png.resize(size);

  MovieWriter writer;
  // The body opens with the character id, low byte first, and the image file follows with no JPEG
  // data around it.
  Bytes body = {1, 0};
  body.insert(body.end(), gif.begin(), gif.end());
  writer.tag(21, body);
  body = {2, 0};
  body.insert(body.end(), png.begin(), png.end());
  writer.tag(21, body);
  const auto movie = Movie::fromBytes(writer.bytes());
  ASSERT_TRUE(movie->warnings().empty()) << movie->warnings().front();
  const Picture& from_gif = movie->find<Bitmap>(1)->picture;
  EXPECT_EQ(bgra(from_gif, 0, 0), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(bgra(from_gif, 1, 0)[3], 0);
  const Picture& from_png = movie->find<Bitmap>(2)->picture;
  EXPECT_EQ(bgra(from_png, 0, 0), (std::vector<int>{0, 255, 0, 255}));
  // The blue stays 255 at alpha 64. PNG colours are already straight, so dividing them by alpha,
  // as for a JPEG with an alpha plane, would be wrong here.
  EXPECT_EQ(bgra(from_png, 1, 0), (std::vector<int>{255, 0, 0, 64}));
}

TEST(MovieReader, KeepsSpriteTimelinesAndCountsNestedTags) {
  TimelineWriter sprite;
  sprite.place(1, 1);
  sprite.showFrame();
  sprite.remove(1);
  sprite.frameLabel("gone");
  sprite.showFrame();
  MovieWriter writer;
  writer.defineRectangle(1, {0, 0, 100, 100}, {0, 0, 0, 255});
  writer.defineSprite(2, sprite);
  writer.place(1, 2);
  writer.showFrame();
  const auto movie = Movie::fromBytes(writer.bytes());
  const Sprite* s = movie->find<Sprite>(2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->frameCount(), 2u);
  ASSERT_EQ(s->frames.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<PlaceObject>(s->frames[0].tags.at(0)));
  EXPECT_TRUE(std::holds_alternative<RemoveObject>(s->frames[1].tags.at(0)));
  // A label is kept in the frame's own list, apart from its tags, and belongs to the frame that
  // the next ShowFrame closes.
  EXPECT_EQ(s->frames[1].labels, std::vector<std::string>{"gone"});
  EXPECT_EQ(movie->tagCounts().at(1), 3u);   // ShowFrame: 2 nested + 1
  EXPECT_EQ(movie->tagCounts().at(0), 2u);   // End: sprite and movie
  EXPECT_EQ(movie->showFrameCount(), 1u);
}

TEST(MovieReader, SkipsDamagedTagsAndKeepsTheRest) {
  MovieWriter writer;
  // 0xFF opens the bounds with a field width of 31 bits. Four such fields plus the 5-bit width
  // need 17 bytes, and one is there.
  writer.tag(2, {0x01, 0x00, 0xFF});  // DefineShape cut inside its bounds
  // At four bytes a pixel this would take 4,294,705,156 bytes, so the size has to be refused
  // before a buffer is made for it.
  writer.tag(36, {0x05, 0x00, 5, 0xFF, 0x7F, 0xFF, 0x7F, 0x78, 0x9C});  // 32767 x 32767 bitmap
  writer.tag(20, {0x06, 0x00, 5, 4, 0, 4, 0, 'n', 'o', 't', 'z'});  // not zlib
  writer.defineRectangle(3, {0, 0, 100, 100}, {0, 0, 0, 255});
  writer.defineRectangle(3, {0, 0, 50, 50}, {0, 0, 0, 255});  // id taken
  writer.place(1, 3);
  writer.showFrame();
  Bytes bytes = writer.bytes();
  // A last tag claiming more bytes than the file has.
  bytes.resize(bytes.size() - 2);
  // The two bytes just cut off are the End tag, which would have closed the movie first. A length
  // of 100 needs the long form with 6 header bytes, so 14 of the 100 body bytes are present.
  const Bytes past_end = swf_writer::tagRecord(2, Bytes(100, 0));
  bytes.insert(bytes.end(), past_end.begin(), past_end.begin() + 20);

  const auto movie = Movie::fromBytes(bytes);
  EXPECT_EQ(movie->find<Shape>(1), nullptr);
  EXPECT_EQ(movie->find<Bitmap>(5), nullptr);
  EXPECT_EQ(movie->find<Bitmap>(6), nullptr);
  ASSERT_NE(movie->find<Shape>(3), nullptr);
  // The first definition of an id wins; 50 here would mean that the later rectangle had replaced
  // it.
  EXPECT_EQ(movie->find<Shape>(3)->bounds.xmax, 100);
  EXPECT_TRUE(hasWarning(*movie, "DefineShape skipped"));
  EXPECT_TRUE(hasWarning(*movie, "too large"));
  EXPECT_TRUE(hasWarning(*movie, "DefineBitsLossless skipped"));
  EXPECT_TRUE(hasWarning(*movie, "defined twice"));
  EXPECT_TRUE(hasWarning(*movie, "runs past the end"));
  EXPECT_EQ(movie->frames().size(), 1u);
}

TEST(MovieReader, BoundsWhatACompressedBombMayClaim) {
  // 80 MB of zeros in a few hundred kilobytes.
  z_stream z{};
  deflateInit(&z, 1);
  Bytes packed(1 << 20);
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  const Bytes zeros(1 << 20, 0);
  Bytes body = {0x00, 0x00, 0x0C, 0x01, 0x00};  // empty stage, 12 fps, 1 frame
  // Padded to the size of the zero block, so one avail_in serves both. The zeros after the header
  // read as End tags.
  body.resize(1 << 20, 0);
  for (int i = 0; i < 80; ++i) {
    // zlib declares next_in without const by default, but deflate only reads from it, so the cast
    // changes nothing in the blocks.
    z.next_in = const_cast<Bytef*>(i == 0 ? body.data() : zeros.data());
    z.avail_in = static_cast<uInt>(zeros.size());
    deflate(&z, i == 79 ? Z_FINISH : Z_NO_FLUSH);
  }
  // avail_out is the space left over, so the difference is what deflate wrote. The one output
  // buffer is enough because zeros pack so tightly.
  packed.resize(packed.size() - z.avail_out);
  deflateEnd(&z);
  Bytes file = {'C', 'W', 'S', 10, 0xFF, 0xFF, 0xFF, 0xFF};
  file.insert(file.end(), packed.begin(), packed.end());
  const auto movie = Movie::fromBytes(file);
  EXPECT_TRUE(hasWarning(*movie, "exceeds the limit"));
  EXPECT_EQ(movie->frameCount(), 1u);
}

}  // namespace
}  // namespace tarnwick::swf
