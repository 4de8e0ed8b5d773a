// The characters of a movie's dictionary, fully decoded: shapes, morph
// shapes, bitmaps, fonts, static and edit texts, buttons, sprites and videos.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "picture/picture.h"
#include "swf/filters.h"
#include "swf/geometry.h"
#include "swf/shape.h"
#include "swf/timeline_tags.h"
#include "swf/video_stream.h"

namespace tarnwick::swf {

// DefineBits (with JPEGTables), DefineBitsJPEG2/3/4, DefineBitsLossless 1/2.
// `picture` is 32 bits per pixel, straight alpha.
struct Bitmap {
  std::uint16_t id = 0;
  Picture picture;
  // A colour-mapped lossless bitmap of a version 5 or 6 movie: Flash draws
  // it one pixel down and to the right.
  bool drawn_shifted = false;
};

struct Glyph {
  std::vector<ShapeRecord> records;  // in EM-square units (Font::em_square)
  std::uint16_t code = 0;            // the character it draws (from the code table)
  std::int16_t advance = 0;          // layout fonts only
  std::optional<Rect> bounds;        // layout fonts only
};

struct KerningPair {
  std::uint16_t left = 0;
  std::uint16_t right = 0;
  std::int16_t adjustment = 0;
};

// DefineFont 1-3, completed by DefineFontInfo 1-2.
struct Font {
  std::uint16_t id = 0;
  int version = 1;
  std::string name;
  bool bold = false;
  bool italic = false;
  bool small_text = false;
  bool shift_jis = false;
  bool ansi = false;
  bool wide_codes = false;
  std::uint8_t language = 0;
  // Glyph coordinates span this many units per EM: 1024 for DefineFont 1/2,
  // 20480 for DefineFont3.
  int em_square = 1024;
  std::vector<Glyph> glyphs;
  bool has_layout = false;
  std::int16_t ascent = 0;
  std::int16_t descent = 0;
  std::int16_t leading = 0;
  std::vector<KerningPair> kerning;
};

struct GlyphEntry {
  std::uint32_t index = 0;  // into Font::glyphs
  std::int32_t advance = 0;  // twips to the next glyph
};

// One run of glyphs with the style in force. Style fields that the file
// leaves out carry over from the record before, and x continues where the
// previous run ended, so every record is complete.
struct TextRecord {
  std::uint16_t font_id = 0;
  Rgba color;
  std::int32_t x = 0;  // pen position of the first glyph, twips
  std::int32_t y = 0;  // baseline, twips
  std::uint16_t height = 0;  // twips
  std::vector<GlyphEntry> glyphs;
};

// DefineText 1-2 (version 2 has colours with alpha).
struct Text {
  std::uint16_t id = 0;
  int version = 1;
  Rect bounds;
  Matrix matrix;
  std::vector<TextRecord> records;
};

enum class TextAlign : std::uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct EditText {
  std::uint16_t id = 0;
  Rect bounds;
  bool word_wrap = false;
  bool multiline = false;
  bool password = false;
  bool read_only = false;
  bool auto_size = false;
  bool no_select = false;
  bool border = false;
  bool was_static = false;
  bool html = false;
  bool use_outlines = false;  // draw with the embedded glyphs of font_id
  std::optional<std::uint16_t> font_id;
  std::string font_class;
  std::uint16_t height = 0;  // twips
  std::optional<Rgba> color;
  std::optional<std::uint16_t> max_length;
  TextAlign align = TextAlign::Left;
  std::uint16_t left_margin = 0, right_margin = 0;
  std::int16_t indent = 0;  // the file says unsigned; Flash reads it signed
  std::int16_t leading = 0;
  std::string variable_name;
  std::string initial_text;
  // CSMTextSettings, when the movie has them for this field.
  bool advanced_anti_alias = false;
  std::uint8_t grid_fit = 1;  // 0 none, 1 pixel, 2 subpixel
  float thickness = 0, sharpness = 0;
};

struct ButtonRecord {
  bool up = false, over = false, down = false, hit_test = false;
  std::uint16_t character_id = 0;
  std::uint16_t depth = 0;
  Matrix matrix;
  ColorTransform color_transform;  // DefineButton2
  std::vector<Filter> filters;
  BlendMode blend_mode = BlendMode::Normal;
};

struct ButtonAction {
  std::uint16_t conditions = 0;  // DefineButton2 condition flags; 0x0008 (release) for DefineButton
  ActionBlock actions;
};

// DefineButton 1-2. A movie that nobody clicks shows the `up` state.
struct Button {
  std::uint16_t id = 0;
  int version = 1;
  bool track_as_menu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonAction> actions;
};

// DefineSprite: a timeline of its own.
struct Sprite {
  std::uint16_t id = 0;
  std::uint16_t frame_count = 0;  // as declared
  std::vector<Frame> frames;      // as read; frames past these are empty
  bool complete = false;          // its tags end with ShowFrame and End: it loops
  std::uint32_t byte_length = 0;  // of its tags as stored

  // Frames of the sprite's timeline: the declared count, or the frames read
  // when none is declared; at least one.
  std::uint32_t frameCount() const;
};

using Character = std::variant<Shape, MorphShape, Bitmap, Font, Text, EditText, Button, Sprite, VideoStream>;

}  // namespace tarnwick::swf
