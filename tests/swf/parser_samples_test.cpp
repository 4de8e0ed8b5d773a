// Single-tag samples of the corpus (parser/tags) whose parsed values are
// published beside them: each is wrapped in a movie and read, and the fields
// a renderer uses are compared with those values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/swf_writer.h"
#include "swf/byte_reader.h"
#include "swf/movie.h"

namespace tarnwick::swf {
namespace {

namespace fs = std::filesystem;

// The build must define TARNWICK_CORPUS_DIR as a string. Tests that need the corpus folders beside
// this one go through parent_path(), so moving this path moves them too.
const fs::path kTags = fs::path(TARNWICK_CORPUS_DIR) / "parser" / "tags";

// A file that cannot be opened gives an empty vector and no error, which is why movieOf checks for
// emptiness.
std::vector<std::uint8_t> sample(const std::string& name) {
  std::ifstream in(kTags / name / "input.bytes", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A movie holding the given tag records (in order), then one frame.
std::shared_ptr<const Movie> movieOf(const std::vector<std::string>& names, int version = 10) {
  // The samples are complete tag records with their own headers, so they can be joined as they
  // are. Order counts: a tag that adds to an earlier character has to be named after it.
  std::vector<std::uint8_t> tags;
  for (const auto& name : names) {
    const auto bytes = sample(name);
    EXPECT_FALSE(bytes.empty()) << name;
    tags.insert(tags.end(), bytes.begin(), bytes.end());
  }
  // Frame size, rate, frame count and tags, as they stand after the 8 fixed bytes of an SWF. The
  // rate is 8.8 fixed point, so 24 << 8 is 24.0 frames a second. A tag header holds the code above
  // 6 bits of length, which makes ShowFrame 1 << 6 and End 0.
  swf_writer::BitWriter body;
  body.rect({0, 0, 11000, 8000});
  body.u16(24 << 8);
  body.u16(1);
  body.bytes(tags);
  body.u16(1 << 6);  // ShowFrame
  body.u16(0);
  // The four length bytes stay zero. The reader has to accept that without a warning, since the
  // loop below would report one.
  std::vector<std::uint8_t> file = {'F', 'W', 'S', static_cast<std::uint8_t>(version), 0, 0, 0, 0};
  const auto& b = body.data();
  file.insert(file.end(), b.begin(), b.end());
  auto movie = Movie::fromBytes(file);
  // A warning counts as a failure here, so a sample that is skipped or half read cannot pass
  // unnoticed. The failure is the non-fatal kind because the fatal macros need a function that
  // returns void.
  for (const auto& w : movie->warnings()) ADD_FAILURE() << names.back() << ": " << w;
  return movie;
}

// Counts straight and curved edges alike by leaving out the style changes, which draw nothing
// themselves.
std::size_t edges(const std::vector<ShapeRecord>& records) {
  std::size_t n = 0;
  for (const auto& r : records) n += !std::holds_alternative<StyleChangeRecord>(r);
  return n;
}

class ParserSamples : public ::testing::Test {
 protected:
  // Skipping in SetUp keeps the test body from running, so a checkout without the corpus reports
  // skipped tests and not failed ones.
  void SetUp() override {
    if (!fs::is_directory(kTags)) GTEST_SKIP() << "no corpus at " << kTags;
  }
};

TEST_F(ParserSamples, Shapes) {
  const struct {
    const char* name;
    std::uint16_t id;
    Rect bounds;
    std::size_t fills, lines, records;
  } cases[] = {
      {"define-shape/shape1-squares", 1, {3099, 1700, 7439, 5600}, 4, 0, 27},
      {"define-shape/shape4-door", 71, {-148, -615, 156, 9}, 6, 4, 156},
  };
  for (const auto& c : cases) {
    // find() hands out a plain pointer into the movie, so the movie is held in a variable for as
    // long as the character is used.
    const auto movie = movieOf({c.name});
    const Shape* s = movie->find<Shape>(c.id);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->bounds, c.bounds) << c.name;
    EXPECT_EQ(s->styles.fills.size(), c.fills) << c.name;
    EXPECT_EQ(s->styles.lines.size(), c.lines) << c.name;
    EXPECT_EQ(s->records.size(), c.records) << c.name;
  }
  const auto door_movie = movieOf({"define-shape/shape4-door"});
  const Shape* door = door_movie->find<Shape>(71);
  ASSERT_NE(door, nullptr);
  // The edge bounds leave out the width of the strokes: here the full bounds reach 10 twips
  // further at the top and at the bottom, and the sides agree.
  EXPECT_EQ(door->edge_bounds, (Rect{-148, -605, 156, -1}));
  EXPECT_TRUE(door->uses_scaling_strokes);
}

TEST_F(ParserSamples, MorphShapes) {
  const struct {
    const char* name;
    std::uint16_t id;
    Rect start_bounds, end_bounds;
    std::size_t records;
  } cases[] = {
      {"define-morph-shape/ms1-morph-rotating-square", 1, {-1000, -1000, 1000, 1000}, {-1600, -1600, 1600, 1600}, 5},
      {"define-morph-shape/ms2-red-u", 566, {-268, -531, 272, -242}, {-268, -531, 272, -242}, 15},
  };
  for (const auto& c : cases) {
    const auto movie = movieOf({c.name});
    const MorphShape* m = movie->find<MorphShape>(c.id);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_EQ(m->start_bounds, c.start_bounds) << c.name;
    EXPECT_EQ(m->end_bounds, c.end_bounds) << c.name;
    EXPECT_EQ(m->fills.size(), 1u) << c.name;
    EXPECT_EQ(m->lines.size(), 1u) << c.name;
    EXPECT_EQ(m->start_records.size(), c.records) << c.name;
    // The two lists may differ in style changes, so just the edges are compared. Interpolation
    // pairs edges by order, and equal counts mean that no start edge is left without a partner.
    EXPECT_EQ(edges(m->end_records), edges(m->start_records)) << c.name;
  }
  const auto square_movie = movieOf({"define-morph-shape/ms1-morph-rotating-square"});
  const MorphShape* square = square_movie->find<MorphShape>(1);
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->fills[0].start_color, (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(square->fills[0].end_color, (Rgba{0, 0, 255, 255}));
  // A stroke may start at width 0 and grow, so zero is a valid width and not a sign of a missing
  // style.
  EXPECT_EQ(square->lines[0].start_width, 0);
  EXPECT_EQ(square->lines[0].end_width, 1200);
}

TEST_F(ParserSamples, FontsAndTheirCodes) {
  const struct {
    const char* name;
    std::uint16_t id;
    const char* font_name;
    int em_square;
    // Codes are listed in glyph order, the order in which text refers to glyphs by index, so the
    // comparison below covers the order as well as the set.
    std::vector<std::uint16_t> codes;
  } cases[] = {
      {"define-font/df2-alba", 30, "Alba", 1024, {32, 60, 62, 78, 97, 99, 101, 105, 107, 108, 111, 114, 115, 116, 117, 118}},
      {"define-font/df3-hello-world", 1, "Times New Roman", 20480, {32, 33, 44, 72, 87, 100, 101, 108, 111, 114, 160}},
      {"define-font/df3-system-font-verdana", 3775, "Verdana", 20480, {}},
  };
  for (const auto& c : cases) {
    const auto movie = movieOf({c.name});
    const Font* f = movie->find<Font>(c.id);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->name, c.font_name);
    EXPECT_EQ(f->em_square, c.em_square);
    std::vector<std::uint16_t> codes;
    for (const auto& g : f->glyphs) codes.push_back(g.code);
    EXPECT_EQ(codes, c.codes) << c.name;
    // An empty outline is accepted only for codes 32 and 160, the space and the no-break space.
    // For another code it would mean that the glyph's shape was lost.
    for (const auto& g : f->glyphs) EXPECT_FALSE(g.records.empty() && g.code != 32 && g.code != 160) << c.name;
  }
  // DefineFont with DefineFontInfo.
  const auto movie = movieOf({"define-glyph-font/comic-sans-ms", "define-font-info/dfi1-comic-sans-ms"});
  // The first tag brings the outlines and the second the name, style flags and codes. Both carry
  // id 58, and the reader has to merge them into one font.
  const Font* f = movie->find<Font>(58);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->name, "Comic Sans MS");
  EXPECT_TRUE(f->bold);
  EXPECT_TRUE(f->shift_jis);
  std::vector<std::uint16_t> codes;
  for (const auto& g : f->glyphs) codes.push_back(g.code);
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{58, 69, 76, 82, 84, 89, 101, 108, 109, 112, 115, 118}));
}

TEST_F(ParserSamples, Texts) {
  const struct {
    const char* name;
    std::uint16_t id;
    Rect bounds;
    std::uint16_t height;
    Rgba color;
    std::int32_t x, y;
    std::size_t glyphs;
  } cases[] = {
      {"define-text/text1-hello-world", 2, {10, 78, 3710, 655}, 600, {0, 0, 255, 255}, 0, 540, 13},
      {"define-text/text2-www-free-flash-animations-com", 12, {-2757, -220, 2757, 219}, 360, {255, 255, 204, 140}, -2274, 144, 28},
  };
  for (const auto& c : cases) {
    const auto movie = movieOf({c.name});
    const Text* t = movie->find<Text>(c.id);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->bounds, c.bounds);
    ASSERT_EQ(t->records.size(), 1u) << c.name;
    const TextRecord& r = t->records[0];
    // Font 1 is not defined in this movie. The text keeps the bare id, and since movieOf fails on
    // warnings, reading such a reference must not raise one; resolving it is left for later.
    EXPECT_EQ(r.font_id, 1);
    EXPECT_EQ(r.height, c.height);
    EXPECT_EQ(r.color, c.color);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.glyphs.size(), c.glyphs);
  }
  // Lengths are in twips, twenty to a pixel: the height 180 is 9 pixels and the leading 40 is 2.
  const auto movie = movieOf({"define-dynamic-text/start"});
  const EditText* e = movie->find<EditText>(3836);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->bounds, (Rect{662, -40, 1570, 258}));
  EXPECT_TRUE(e->read_only);
  EXPECT_TRUE(e->no_select);
  EXPECT_EQ(e->font_id, 3805);
  EXPECT_EQ(e->height, 180);
  EXPECT_EQ(e->color, (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(e->align, TextAlign::Center);
  EXPECT_EQ(e->leading, 40);
  EXPECT_EQ(e->initial_text, "START");
}

TEST_F(ParserSamples, ButtonsBitmapsAndSprites) {
  for (const char* name : {"define-button/button1-state-up-reduced-height-action-play",
                           "define-button/button2-state-up-reduced-height"}) {
    const auto movie = movieOf({name});
    // Takes the first character whatever its id, because the two samples need not share one. The
    // test for an empty dictionary comes first, since begin() must not be dereferenced then, and
    // get_if gives null for a character that is not a button.
    const Button* b = movie->dictionary().empty() ? nullptr : std::get_if<Button>(&movie->dictionary().begin()->second);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_EQ(b->records.size(), 2u);
    EXPECT_TRUE(b->records[0].up);
    EXPECT_FALSE(b->records[0].hit_test);
    // One record can serve several states at once. This one covers over, down and the hit area,
    // while the record before it shows in the up state and takes no part in hit testing.
    EXPECT_TRUE(b->records[1].over && b->records[1].down && b->records[1].hit_test);
    EXPECT_EQ(b->records[0].character_id, 3755);
    // Matrix factors are 16.16 fixed point, so 23475 / 65536 is about 0.358, the vertical scale
    // that flattens the shape.
    EXPECT_NEAR(b->records[0].matrix.d, 23475 / 65536.0, 1e-9);
  }
  const auto play_movie = movieOf({"define-button/button1-state-up-reduced-height-action-play"});
  const Button* play = play_movie->find<Button>(2356);
  ASSERT_NE(play, nullptr);
  ASSERT_EQ(play->actions.size(), 1u);
  // The action bytes are kept as they were stored, the closing 0x00 included.
  EXPECT_EQ(play->actions[0].actions.code, (std::vector<std::uint8_t>{0x06, 0x00}));

  const struct {
    const char* name;
    std::uint16_t id;
    int width, height;
  } bitmaps[] = {{"define-bitmap/swfll2-heart", 3884, 19, 17}, {"define-bitmap/swfll2-short-tag", 4481, 5, 20}};
  for (const auto& c : bitmaps) {
    const auto movie = movieOf({c.name});
    const Bitmap* b = movie->find<Bitmap>(c.id);
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->picture.width(), c.width);
    EXPECT_EQ(b->picture.height(), c.height);
  }

  const auto small_movie = movieOf({"define-sprite/small-sprite-with-avm1-stop"});
  const Sprite* small = small_movie->find<Sprite>(12);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->frameCount(), 12u);
  ASSERT_EQ(small->frames.size(), 12u);
  // Tags of different kinds share one list in file order. In the last frame the removal has to
  // stay ahead of the actions, so both positions are checked.
  EXPECT_TRUE(std::holds_alternative<RemoveObject>(small->frames[11].tags.at(0)));
  EXPECT_TRUE(std::holds_alternative<ActionBlock>(small->frames[11].tags.at(1)));
}

TEST_F(ParserSamples, PlaceObjects) {
  // Returns a copy on purpose: callers pass a temporary movie that is gone once the call's
  // statement ends, and a pointer or reference into it would dangle.
  auto placed = [](const std::shared_ptr<const Movie>& movie) -> PlaceObject {
    EXPECT_FALSE(movie->frames().empty());
    // Leaves before indexing an empty list. The blank PlaceObject returned then fails the caller's
    // checks on depth and character.
    if (movie->frames().empty() || movie->frames()[0].tags.empty()) return {};
    return std::get<PlaceObject>(movie->frames()[0].tags[0]);
  };
  const PlaceObject po1 = placed(movieOf({"place-object/po1-with-color-transform"}));
  EXPECT_EQ(po1.depth, 1);
  EXPECT_EQ(po1.character_id, 42);
  ASSERT_TRUE(po1.color_transform.has_value());
  EXPECT_EQ(po1.color_transform->r_add, 175);
  // The added colour terms are signed, so -15 must not turn into a large positive number.
  EXPECT_EQ(po1.color_transform->b_add, -15);

  // Read as version 5 because the version decides part of the layout: clip event flags take 16
  // bits up to SWF 5 and 32 from SWF 6.
  const PlaceObject po2 = placed(movieOf({"place-object/po2-swf5"}, 5));
  EXPECT_EQ(po2.depth, 64);
  EXPECT_EQ(po2.character_id, 82);
  ASSERT_TRUE(po2.matrix.has_value());
  EXPECT_EQ(po2.matrix->tx, -4586);
  EXPECT_EQ(po2.matrix->ty, 2950);

  const PlaceObject po3 = placed(movieOf({"place-object/po3-update-depth-1"}));
  // A move without a character id changes what already stands at that depth, so the missing id has
  // to stay distinct from an id of 0.
  EXPECT_TRUE(po3.move);
  EXPECT_FALSE(po3.character_id.has_value());
  ASSERT_TRUE(po3.matrix.has_value());
  EXPECT_EQ(po3.matrix->a, -1.0);
  EXPECT_NEAR(po3.matrix->b, 11014 / 65536.0, 1e-9);
  ASSERT_TRUE(po3.filters.has_value());
  ASSERT_EQ(po3.filters->size(), 1u);
  const auto* m = std::get_if<ColorMatrixFilter>(&po3.filters->front());
  ASSERT_NE(m, nullptr);
  // The filter holds 4 rows of 5 numbers. Index 0 is the share of red in red, and index 18 = 3 * 5
  // + 3 is the share of alpha in alpha.
  EXPECT_FLOAT_EQ(m->matrix[0], -0.5895693898200989f);
  EXPECT_FLOAT_EQ(m->matrix[18], 1.0f);
}

// The integer after "key": in a flat JSON object.
std::int64_t field(const std::string& json, const std::string& key) {
  // Takes the first match in the text, with no space allowed between the quoted key and the colon.
  const std::size_t at = json.find("\"" + key + "\":");
  EXPECT_NE(at, std::string::npos) << key;
  // The 3 stands for two quotes and the colon: for x_min the number starts 5 + 3 = 8 characters
  // after the match. A missing key has already been reported above and gives 0.
  return at == std::string::npos ? 0 : std::strtoll(json.c_str() + at + key.size() + 3, nullptr, 10);
}

// A file that cannot be opened gives an empty string, which then shows up as missing keys in
// field().
std::string text(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Takes a full path, unlike sample(), and likewise gives an empty vector when the file cannot be
// opened.
std::vector<std::uint8_t> bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ParserSamples, BasicRecords) {
  const fs::path various = kTags.parent_path() / "various";
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(various / "rect")) {
    const auto data = bytes(entry.path() / "input.bytes");
    const std::string json = text(entry.path() / "value.json");
    ByteReader in(data);
    const Rect r = in.rect();
    // field() returns 64-bit integers, and the braces of Rect refuse to narrow them silently,
    // hence the casts.
    EXPECT_EQ(r, (Rect{static_cast<std::int32_t>(field(json, "x_min")), static_cast<std::int32_t>(field(json, "y_min")),
                       static_cast<std::int32_t>(field(json, "x_max")), static_cast<std::int32_t>(field(json, "y_max"))}))
        << entry.path();
    ++checked;
  }
  for (const auto& entry : fs::directory_iterator(various / "matrix")) {
    const auto data = bytes(entry.path() / "input.bytes");
    const std::string json = text(entry.path() / "value.json");
    ByteReader in(data);
    const Matrix m = in.matrix();
    // Exact equality is fine for these: dividing an integer of this size by a power of two loses
    // nothing in a double.
    EXPECT_EQ(m.a, field(json, "scale_x") / 65536.0) << entry.path();
    EXPECT_EQ(m.d, field(json, "scale_y") / 65536.0) << entry.path();
    EXPECT_EQ(m.b, field(json, "rotate_skew0") / 65536.0) << entry.path();
    EXPECT_EQ(m.c, field(json, "rotate_skew1") / 65536.0) << entry.path();
    EXPECT_EQ(m.tx, field(json, "translate_x")) << entry.path();
    EXPECT_EQ(m.ty, field(json, "translate_y")) << entry.path();
    ++checked;
  }
  for (const auto& entry : fs::directory_iterator(various / "color-transform-with-alpha")) {
    const auto data = bytes(entry.path() / "input.bytes");
    const std::string json = text(entry.path() / "value.json");
    ByteReader in(data);
    // The flag asks for the form with alpha. Without it the alpha terms would not be read and the
    // bits after them would be taken wrongly.
    const ColorTransform cx = in.colorTransform(true);
    // Multipliers are 8.8 fixed point, so 256 stands for 1.0, while the added terms are plain
    // integers.
    EXPECT_EQ(cx.r_mult, field(json, "red_mult") / 256.0);
    EXPECT_EQ(cx.a_mult, field(json, "alpha_mult") / 256.0);
    EXPECT_EQ(cx.g_add, field(json, "green_add"));
    EXPECT_EQ(cx.a_add, field(json, "alpha_add"));
    ++checked;
  }
  // Without a lower limit, empty folders would let the loops check nothing and the test still
  // pass.
  EXPECT_GT(checked, 10);
}

TEST_F(ParserSamples, WholeMovieHeaders) {
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(kTags.parent_path() / "movies")) {
    // field() returns the first match, so the header's values have to stand in this text before
    // any tag that uses the same keys.
    const std::string ast = text(entry.path() / "ast.json");
    const auto movie = Movie::fromFile(entry.path() / "main.swf");
    const MovieHeader& h = movie->header();
    EXPECT_EQ(h.version, field(ast, "swf_version")) << entry.path();
    EXPECT_EQ(h.frame_size.xmax, field(ast, "x_max")) << entry.path();
    EXPECT_EQ(h.frame_size.ymax, field(ast, "y_max")) << entry.path();
    // The raw 8.8 value is compared, so no fraction is lost on the way: 24 frames a second would
    // be 6144.
    EXPECT_EQ(h.frame_rate_raw, field(ast, "frame_rate")) << entry.path();
    EXPECT_EQ(h.frame_count, field(ast, "frame_count")) << entry.path();
    for (const auto& w : movie->warnings()) ADD_FAILURE() << entry.path() << ": " << w;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Damaged and odd tag bodies: read or skipped with a reason, never a crash.
TEST_F(ParserSamples, RawBodiesNeverCrash) {
  int read = 0;
  for (const auto& entry : fs::directory_iterator(kTags / "raw-body")) {
    std::ifstream in(entry.path() / "input.bytes", std::ios::binary);
    // These bytes may claim a wrong length or break off early. They go in unchanged, and unlike
    // movieOf this test lets warnings pass.
    const std::vector<std::uint8_t> tag{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    swf_writer::BitWriter body;
    body.rect({0, 0, 100, 100});
    body.u16(24 << 8);
    body.u16(1);
    body.bytes(tag);
    // ShowFrame closes the file with no End tag after it, so the reader also has to cope with tags
    // that simply stop.
    body.u16(1 << 6);
    std::vector<std::uint8_t> file = {'F', 'W', 'S', 10, 0, 0, 0, 0};
    // begin() and end() come from two calls, so data() must return a reference to the same
    // container, not a fresh copy.
    file.insert(file.end(), body.data().begin(), body.data().end());
    const auto movie = Movie::fromBytes(file);
    // The movie must load and report its one frame, whatever became of the odd tag; a thrown
    // LoadError would fail the test as well.
    EXPECT_EQ(movie->frameCount(), 1u) << entry.path();
    ++read;
  }
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace tarnwick::swf
