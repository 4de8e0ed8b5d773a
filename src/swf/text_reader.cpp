/*
 * Decodes SWF font and text tags into plain structs. Fields are taken strictly in stream order, so
 * a skipped or swapped read shifts everything behind it. The font readers collect the offset table
 * first and pass it to one helper that cuts out the glyph shapes; codes, advances and bounds are
 * then written into that same glyph vector by index. applyFontInfo completes a font whose glyphs
 * are already there, since the length of that vector tells it how many codes to read.
 */
#include "swf/text_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "swf/shape_reader.h"

namespace tarnwick::swf {
namespace {

// The length byte counts trailing NULs too, and these are stripped: length 6 with "Arial" and a
// NUL gives "Arial".
std::string fontName(ByteReader& in) {
  const std::size_t length = in.u8();
  auto bytes = in.bytes(length);
  std::string name(bytes.begin(), bytes.end());
  while (!name.empty() && name.back() == '\0') name.pop_back();
  return name;
}

// Glyph shapes addressed by an offset table that starts at `table_start`.
void readGlyphShapes(ByteReader& in, std::size_t table_start, const std::vector<std::uint32_t>& offsets,
                     std::size_t shapes_end, Font& font) {
  // The end may be computed from an offset in the tag, so it is clamped to the data before any
  // span is cut.
  const std::size_t end = std::min(shapes_end, in.data().size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t begin = table_start + offsets[i];
    // A glyph ends where the next one begins. With offsets 10 and 25 the first shape takes 15
    // bytes, and the last one runs up to the end.
    const std::size_t stop = i + 1 < offsets.size() ? table_start + offsets[i + 1] : end;
    Glyph glyph;
    // An empty or out-of-range shape still yields a glyph without records, because codes and
    // advances are matched to glyphs by index.
    if (begin < stop && stop <= end) {
      ByteReader shape(in.data().subspan(begin, stop - begin));
      glyph.records = readShapeWithoutStyles(shape, 1);
    }
    font.glyphs.push_back(std::move(glyph));
  }
}

}  // namespace

Font readFont1(ByteReader& in) {
  Font font;
  font.id = in.u16();
  const std::size_t table_start = in.position();
  const std::uint16_t first = in.u16();
  // The first offset doubles as the table's size in bytes: 10 means five 16-bit entries, of which
  // four are still to be read.
  std::vector<std::uint32_t> offsets{first};
  for (std::size_t i = 1; i < first / 2u; ++i) offsets.push_back(in.u16());
  readGlyphShapes(in, table_start, offsets, in.data().size(), font);
  return font;
}

Font readFont2(ByteReader& in, int version) {
  Font font;
  font.version = version;
  font.em_square = version == 3 ? 20480 : 1024;
  font.id = in.u16();
  const std::uint8_t flags = in.u8();
  font.has_layout = flags & 0x80;
  font.shift_jis = flags & 0x40;
  font.small_text = flags & 0x20;
  font.ansi = flags & 0x10;
  const bool wide_offsets = flags & 0x08;
  font.wide_codes = flags & 0x04;
  font.italic = flags & 0x02;
  font.bold = flags & 0x01;
  font.language = in.u8();
  font.name = fontName(in);
  const std::uint16_t count = in.u16();
  const std::size_t table_start = in.position();
  std::vector<std::uint32_t> offsets;
  for (std::uint16_t i = 0; i < count; ++i) offsets.push_back(wide_offsets ? in.u32() : in.u16());
  const std::uint32_t code_table = count > 0 || in.remaining() > 0 ? (wide_offsets ? in.u32() : in.u16()) : 0;
  readGlyphShapes(in, table_start, offsets, table_start + code_table, font);
  // The shapes were read through readers of their own, so this one still stands behind the offset
  // table and has to jump over them.
  if (count > 0) in.seek(table_start + code_table);
  for (Glyph& glyph : font.glyphs) glyph.code = font.wide_codes ? in.u16() : in.u8();
  if (!font.has_layout) return font;
  font.ascent = in.s16();
  font.descent = in.s16();
  font.leading = in.s16();
  // The layout is stored in columns, all advances and then all bounds, so these two loops cannot
  // be merged.
  for (Glyph& glyph : font.glyphs) glyph.advance = in.s16();
  for (Glyph& glyph : font.glyphs) glyph.bounds = in.rect();
  const std::uint16_t kerning = in.u16();
  for (std::uint16_t i = 0; i < kerning; ++i) {
    KerningPair pair;
    pair.left = font.wide_codes ? in.u16() : in.u8();
    pair.right = font.wide_codes ? in.u16() : in.u8();
    pair.adjustment = in.s16();
    font.kerning.push_back(pair);
  }
  return font;
}

void applyFontInfo(ByteReader& in, int version, Font& font) {
  font.name = fontName(in);
  // The bits are laid out differently from those in readFont2: 0x10 means shift_jis here and ansi
  // there.
  const std::uint8_t flags = in.u8();
  font.small_text = flags & 0x20;
  font.shift_jis = flags & 0x10;
  font.ansi = flags & 0x08;
  font.italic = flags & 0x04;
  font.bold = flags & 0x02;
  font.wide_codes = (flags & 0x01) || version == 2;
  if (version == 2) font.language = in.u8();
  for (Glyph& glyph : font.glyphs) glyph.code = font.wide_codes ? in.u16() : in.u8();
}

Text readText(ByteReader& in, int version) {
  Text text;
  text.version = version;
  text.id = in.u16();
  text.bounds = in.rect();
  text.matrix = in.matrix();
  const int glyph_bits = in.u8();
  const int advance_bits = in.u8();
  if (glyph_bits > 32 || advance_bits > 32) throw ParseError("bad glyph field widths");
  TextRecord style;
  for (;;) {
    const std::uint8_t flags = in.u8();
    if (flags == 0) break;
    // A record starts from the style the previous one left, and its flags say which parts are
    // replaced.
    TextRecord record = style;
    record.glyphs.clear();
    if (flags & 0x08) record.font_id = in.u16();
    if (flags & 0x04) record.color = version == 2 ? in.rgba() : in.rgb();
    if (flags & 0x01) record.x = in.s16();
    if (flags & 0x02) record.y = in.s16();
    // The height shares its flag with the font id but is stored after the colour and the offsets.
    if (flags & 0x08) record.height = in.u16();
    const std::uint8_t count = in.u8();
    std::int32_t pen = record.x;
    for (int i = 0; i < count; ++i) {
      GlyphEntry entry;
      entry.index = in.ub(glyph_bits);
      entry.advance = in.sb(advance_bits);
      pen += entry.advance;
      record.glyphs.push_back(entry);
    }
    // Glyph entries are bit-packed, while the next record starts on a whole byte.
    in.align();
    style = record;
    // A record without its own x continues where this one ended: x 100 with advances 50 and 60
    // gives 210.
    style.x = pen;
    text.records.push_back(std::move(record));
  }
  return text;
}

EditText readEditText(ByteReader& in) {
  EditText t;
  t.id = in.u16();
  t.bounds = in.rect();
  const std::uint8_t f1 = in.u8();
  const std::uint8_t f2 = in.u8();
  const bool has_text = f1 & 0x80;
  t.word_wrap = f1 & 0x40;
  t.multiline = f1 & 0x20;
  t.password = f1 & 0x10;
  t.read_only = f1 & 0x08;
  const bool has_color = f1 & 0x04;
  const bool has_max_length = f1 & 0x02;
  const bool has_font = f1 & 0x01;
  const bool has_font_class = f2 & 0x80;
  t.auto_size = f2 & 0x40;
  const bool has_layout = f2 & 0x20;
  t.no_select = f2 & 0x10;
  t.border = f2 & 0x08;
  t.was_static = f2 & 0x04;
  t.html = f2 & 0x02;
  t.use_outlines = f2 & 0x01;
  if (has_font) t.font_id = in.u16();
  if (has_font_class) t.font_class = in.string();
  if (has_font || has_font_class) t.height = in.u16();
  if (has_color) t.color = in.rgba();
  if (has_max_length) t.max_length = in.u16();
  if (has_layout) {
    const std::uint8_t align = in.u8();
    t.align = static_cast<TextAlign>(align <= 3 ? align : 0);
    t.left_margin = in.u16();
    t.right_margin = in.u16();
    t.indent = in.s16();
    t.leading = in.s16();
  }
  t.variable_name = in.string();
  if (has_text) t.initial_text = in.string();
  return t;
}

}  // namespace tarnwick::swf
