// The runtime content of a text field on the display list: its text in
// format runs and the settings scripts change. Timeline edit texts start
// from their tag; the renderer draws this state instead of the tag's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "swf/characters.h"
#include "swf/script_mask.h"

namespace tarnwick::swf {
namespace avm1 {
class Object;
}

// Character formatting; an unset part is unknown (mixed over a range, or
// not given by a change).
struct TextFormat {
  std::optional<std::string> font;
  std::optional<double> size;  // points
  std::optional<std::uint32_t> color;  // 0xRRGGBB
  std::optional<bool> bold, italic, underline, bullet, kerning;
  std::optional<std::string> url, target, align, display;
  std::optional<double> left_margin, right_margin, indent, block_indent, leading, letter_spacing;
  std::optional<std::vector<double>> tab_stops;

  // Takes every part that `changes` sets.
  void apply(const TextFormat& changes);
  // Keeps only the parts equal in both.
  void intersect(const TextFormat& other);
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// A complete format for the characters up to `end` (exclusive).
struct TextRun {
  std::size_t end = 0;
  TextFormat format;
};

struct TextFieldState {
  EditText field;  // bounds, font and flags, as scripts changed them

  std::u32string text;
  std::vector<TextRun> runs;  // cover text; one empty run for empty text
  TextFormat new_format;      // for text set or typed from now on

  bool html = false;
  bool border = false;
  bool background = false;
  std::uint32_t border_color = 0x000000;
  std::uint32_t background_color = 0xFFFFFF;
  bool selectable = true;
  bool input = false;
  bool embed_fonts = false;
  bool condense_white = false;
  bool mouse_wheel = true;
  std::string auto_size = "none";
  std::string anti_alias_type = "normal";
  std::string grid_fit_type = "pixel";
  double sharpness = 0, thickness = 0;
  std::optional<int> max_chars;
  std::string restrict_chars;
  bool restrict_set = false;
  std::string variable;
  std::string html_source;  // htmlText as last set, shown until the text changes
  std::size_t selection_begin = 0, selection_end = 0;  // kept while the field is not focused
  int scroll = 1;
  int hscroll = 0;
  double auto_size_shift = 0;  // twips autoSize moved the field along its own x axis
  bool removed = false;
  MaskLinks mask_links;  // setMask, as for clips
  std::optional<std::uint32_t> tab_index;
  // The script object made for the field when a script first reaches it.
  avm1::Object* script_object = nullptr;
  avm1::Object* style_sheet = nullptr;  // the TextField.StyleSheet scripts gave it
  // A field made by a script owns the character its display object shows.
  std::shared_ptr<const Character> own_character;

  // The format every character starts with: the tag's font, size, colour and paragraph.
  static TextFormat defaultFormat(const EditText& tag, const std::string& font_name);

  // Replaces [begin, end) with `inserted` in `format`.
  void replace(std::size_t begin, std::size_t end, const std::u32string& inserted, const TextFormat& format);
  // Applies `changes` to the characters in [begin, end).
  void setFormat(std::size_t begin, std::size_t end, const TextFormat& changes);
  // What the characters in [begin, end) share; the format at `begin` for an empty range.
  TextFormat formatOf(std::size_t begin, std::size_t end) const;
  // The whole text with one format.
  void setText(const std::u32string& plain, const TextFormat& format);
  // Index of the run holding character `i` (the last run past the end).
  std::size_t runAt(std::size_t i) const;
};

// A fresh state for a field placed from its tag; `font_name` names the tag's font (empty: the default).
TextFieldState makeTextFieldState(const EditText& tag, const std::string& font_name);

}  // namespace tarnwick::swf
