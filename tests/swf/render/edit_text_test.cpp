// Edit texts: where embedded glyphs land, and the border.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "first_frame.h"
#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/render/render.h"

// Fontconfig, which Cairo uses for system fonts, keeps its configuration
// until the process ends; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace tarnwick::swf::render {
namespace {

using swf_writer::ActionWriter;
using swf_writer::EditTextSpec;
using swf_writer::FontGlyph;
using swf_writer::MovieWriter;
using swf_writer::Placement;

// Glyphs 'a' and 'b': boxes 1024 EM units wide and a whole EM tall standing
// on the baseline, with an advance of 2145 units; kerning takes 614 units
// (6 twips, 3 px, cut down as well) off "ab". At a height of 200 twips a box
// is 10 twips wide and an advance 20.95 twips. The field is drawn ten times larger (a twip of the field is
// half a pixel), so glyph k starts at 20 + 10 k px when advances are cut
// down to whole twips; the boxes span y 20..120 px.
Picture renderField(const std::string& text, bool html, const std::vector<std::uint8_t>& script = {}) {
  MovieWriter w(10, {0, 0, 2000, 3000});
  w.defineFont3(1, "Boxes",
                {FontGlyph{'a', {0, -20480, 1024, 0}, 2145}, FontGlyph{'b', {0, -20480, 1024, 0}, 2145}}, 20480,
                {{'a', 'b', -614}});
  EditTextSpec spec;
  spec.bounds = {0, 0, 1000, 300};
  spec.font_id = 1;
  spec.height = 200;
  spec.text = text;
  spec.html = html;
  w.defineEditText(2, spec);
  Placement field;
  field.character_id = 2;
  field.matrix = Matrix{10, 0, 0, 10, 0, 0};
  field.name = "field";
  w.place(1, field);
  if (!script.empty()) w.doAction(script);
  w.showFrame();
  return renderFirstFrame(w.bytes(), 100, 150, {Quality::Low});
}

bool ink(const Picture& p, int x) { return p.colorAt(x, 70).r < 128; }

TEST(EditText, GlyphAdvancesAreWholeTwipsCutDown) {
  const Picture p = renderField("aaaaa", false);
  EXPECT_TRUE(ink(p, 20));
  EXPECT_FALSE(ink(p, 25));
  // The fifth glyph: 60..65 px (exact advances would put it at 61.9..66.9).
  EXPECT_FALSE(ink(p, 59));
  EXPECT_TRUE(ink(p, 60));
  EXPECT_TRUE(ink(p, 64));
  EXPECT_FALSE(ink(p, 65));
}

TEST(EditText, KerningPairsApplyWhereHtmlAsksForThem) {
  struct Case {
    const char* text;
    bool html;
    int b_left;  // px
  };
  const Case cases[] = {
      {"<p><font kerning=\"1\">ab</font></p>", true, 27},
      {"<p><font kerning=\"0\">ab</font></p>", true, 30},
      {"<p>ab</p>", true, 30},
      {"ab", false, 30},
  };
  for (const Case& c : cases) {
    const Picture p = renderField(c.text, c.html);
    EXPECT_FALSE(ink(p, c.b_left - 1)) << c.text;
    EXPECT_TRUE(ink(p, c.b_left)) << c.text;
    EXPECT_TRUE(ink(p, c.b_left + 4)) << c.text;
    EXPECT_FALSE(ink(p, c.b_left + 5)) << c.text;
  }
}

// A script's text, formats and background replace what the tag holds.
TEST(EditText, ShowsWhatScriptsMadeOfIt) {
  ActionWriter w;
  auto set = [&](const char* name, auto push) {
    w.pushString("field").raw(0x1C).pushString(name);
    push();
    w.raw(0x4F);
  };
  set("text", [&] { w.pushString("ab"); });
  set("background", [&] { w.raw(0x96, {5, 1}); });
  set("backgroundColor", [&] { w.pushInteger(0xFF0000); });
  // field.setTextFormat(1, 2, tf) with tf.color = 0x0000FF: the "b" turns blue.
  w.pushString("tf").pushInteger(0).pushString("TextFormat").raw(0x40).raw(0x1D);
  w.pushString("tf").raw(0x1C).pushString("color").pushInteger(0x0000FF).raw(0x4F);
  w.pushString("tf").raw(0x1C).pushInteger(2).pushInteger(1).pushInteger(3).pushString("field").raw(0x1C);
  w.pushString("setTextFormat").raw(0x52).raw(0x17);
  const Picture p = renderField("aaaaa", false, w.bytes());
  EXPECT_TRUE(ink(p, 20));                      // "a" stays black
  EXPECT_EQ(p.colorAt(32, 70).b, 255);          // "b" is blue
  EXPECT_EQ(p.colorAt(32, 70).r, 0);
  EXPECT_EQ(p.colorAt(42, 70).r, 255);          // no third glyph: background
  EXPECT_EQ(p.colorAt(42, 70).g, 0);
  EXPECT_EQ(p.colorAt(95, 140).r, 255);
}

// A field of 0..100 twips placed at x = `tx` twips: Flash puts the border on
// the nearest pixels (device text rounds halves to even); it leaves out the
// bottom right corner pixel, except around embedded text at high quality.
TEST(EditText, BorderLandsOnWholePixels) {
  struct Case {
    bool outlines;
    Quality quality;
    double tx;
    int left;  // px; the right column is 5 further
    bool corner;
  };
  const Case cases[] = {
      {false, Quality::Low, 19, 1, false},  {false, Quality::High, 19, 1, false},
      {false, Quality::High, 10, 0, false}, {false, Quality::High, 30, 2, false},
      {true, Quality::Low, 19, 1, false},   {true, Quality::High, 19, 1, true},
  };
  for (const Case& c : cases) {
    MovieWriter w(10, {0, 0, 200, 200});
    EditTextSpec spec;
    spec.bounds = {0, 0, 100, 100};
    spec.outlines = c.outlines;
    spec.border = true;
    w.defineEditText(1, spec);
    Placement field;
    field.character_id = 1;
    field.matrix = Matrix{1, 0, 0, 1, c.tx, 0};
    w.place(1, field);
    w.showFrame();
    Player player;
    player.LoadBytes(w.bytes(), "border.swf");
    ASSERT_EQ(player.ReadyState(), Player::kReadyStateComplete) << player.LoadError();
    Picture p;
    render(player, p, 10, 10, {c.quality});
    const int l = c.left, r = c.left + 5;
    const std::string name = std::string(c.outlines ? "embedded" : "device") +
                             (c.quality == Quality::Low ? " low " : " high ") + std::to_string(c.tx);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(p.colorAt(l + i, 0).r, 0) << name << ": top " << i;
      EXPECT_EQ(p.colorAt(l, i).r, 0) << name << ": left " << i;
      EXPECT_EQ(p.colorAt(r, i).r, 0) << name << ": right " << i;
      EXPECT_EQ(p.colorAt(l + i, 5).r, 0) << name << ": bottom " << i;
    }
    EXPECT_EQ(p.colorAt(r, 5).r, c.corner ? 0 : 255) << name;
    EXPECT_EQ(p.colorAt(l + 2, 2).r, 255) << name;
    EXPECT_EQ(p.colorAt(r + 1, 2).r, 255) << name;
    if (l > 0) {
      EXPECT_EQ(p.colorAt(l - 1, 2).r, 255) << name;
    }
  }
}

// A field of 0..100 twips (5 px) with a border and a background, placed by
// `matrix` on a 20 x 20 pixel stage; `script` runs on the first frame.
Picture renderBox(bool outlines, const Matrix& matrix, Quality quality, const ActionWriter& script = {}) {
  MovieWriter w(10, {0, 0, 400, 400});
  EditTextSpec spec;
  spec.bounds = {0, 0, 100, 100};
  spec.outlines = outlines;
  spec.border = true;
  w.defineEditText(1, spec);
  Placement field;
  field.character_id = 1;
  field.matrix = matrix;
  field.name = "field";
  w.place(1, field);
  if (!script.bytes().empty()) w.doAction(script.bytes());
  w.showFrame();
  return renderFirstFrame(w.bytes(), 20, 20, {quality});
}

// Fields of device text are drawn upright between the device positions of
// their top-left and bottom-right corners, and not at all when those are
// the wrong way round (mirrored or turned fields).
TEST(EditText, DeviceTextFieldsAreDrawnUpright) {
  for (const Matrix& m : {Matrix{-1, 0, 0, 1, 200, 40}, Matrix{1, 0, 0, -1, 40, 200}, Matrix{-1, 0, 0, -1, 200, 200}}) {
    const Picture p = renderBox(false, m, Quality::High);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) ASSERT_EQ(p.colorAt(x, y).r, 255) << m.a << " " << m.d << " at " << x << "," << y;
    }
  }
  // Sheared by x += y: the corners land on (2, 2) and (12, 7) px.
  const Picture p = renderBox(false, Matrix{1, 0, 1, 1, 40, 40}, Quality::High);
  EXPECT_EQ(p.colorAt(2, 6).r, 0);   // left border, where a sheared one would be at x = 6
  EXPECT_EQ(p.colorAt(12, 3).r, 0);  // right border
  EXPECT_EQ(p.colorAt(7, 2).r, 0);   // top
  EXPECT_EQ(p.colorAt(7, 7).r, 0);   // bottom
  EXPECT_EQ(p.colorAt(13, 4).r, 255);
}

// A background without a border covers whole pixels from the top-left
// border pixel up to, not including, the bottom-right one.
TEST(EditText, BackgroundCoversWholePixels) {
  ActionWriter script;
  script.pushString("field").raw(0x1C).pushString("border").raw(0x96, {5, 0}).raw(0x4F);
  script.pushString("field").raw(0x1C).pushString("backgroundColor").pushInteger(0xFF0000).raw(0x4F);
  for (const bool outlines : {false, true}) {
    const Picture p = renderBox(outlines, Matrix{1, 0, 0, 1, 40, 40}, Quality::High, script);
    for (int i = 2; i < 7; ++i) {
      EXPECT_EQ(p.colorAt(i, 4), (Rgb{255, 0, 0})) << outlines << " column " << i;
      EXPECT_EQ(p.colorAt(4, i), (Rgb{255, 0, 0})) << outlines << " row " << i;
    }
    for (const int edge : {1, 7}) {
      EXPECT_EQ(p.colorAt(edge, 4), (Rgb{255, 255, 255})) << outlines << " column " << edge;
      EXPECT_EQ(p.colorAt(4, edge), (Rgb{255, 255, 255})) << outlines << " row " << edge;
    }
  }
}

// Device text is drawn opaque whatever its alpha; embedded text fades.
TEST(EditText, OnlyEmbeddedTextTakesAlpha) {
  ActionWriter script;
  script.pushString("field").raw(0x1C).pushString("_alpha").pushInteger(0).raw(0x4F);
  EXPECT_EQ(renderBox(false, Matrix{1, 0, 0, 1, 40, 40}, Quality::High, script).colorAt(2, 4), (Rgb{0, 0, 0}));
  EXPECT_FALSE(ink(renderField("a", false, script.bytes()), 20));
}

// Device text in a font of the Vera family: DejaVu glyphs, hinted so that
// stems fill whole pixels, at whole-pixel advances.
TEST(EditText, DeviceTextIsHintedToWholePixels) {
  MovieWriter w(10, {0, 0, 2000, 400});
  w.defineFont3(1, "Bitstream Vera Sans", {}, 0);
  EditTextSpec spec;
  spec.bounds = {0, 0, 2000, 400};
  spec.font_id = 1;
  spec.outlines = false;
  spec.text = "lmmmm";
  w.defineEditText(2, spec);
  Placement field;
  field.character_id = 2;
  field.matrix = Matrix{1, 0, 0, 1, 7, 0};  // a third of a pixel to the right
  w.place(1, field);
  w.showFrame();
  const Picture p = renderFirstFrame(w.bytes(), 100, 20, {Quality::High});
  auto column = [&](int x) {
    int darkest = 255;
    for (int y = 0; y < 20; ++y) darkest = std::min<int>(darkest, p.colorAt(x, y).r);
    return darkest;
  };
  int stem = 0;
  while (stem < 100 && column(stem) > 128) ++stem;
  EXPECT_EQ(column(stem), 0);  // the "l" stem is one black column
  EXPECT_EQ(column(stem + 1), 255);
  // The m's repeat every 11 pixels (Liberation Sans would place them 10 apart).
  int first_m = stem + 1;
  while (first_m < 100 && column(first_m) == 255) ++first_m;
  for (int x = first_m; x < first_m + 22; ++x) EXPECT_EQ(column(x), column(x + 11)) << x;
}

}  // namespace
}  // namespace tarnwick::swf::render
