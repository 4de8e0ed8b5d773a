/*
 * Builds SWF movies in memory, from single bits up to the finished file. BitWriter packs the
 * fields, and a define or placement method fills one and passes its bytes to tag, which puts a
 * header before them and appends the record to the timeline. A sprite is a separate TimelineWriter
 * that must be filled before defineSprite copies it in. MovieWriter::bytes sets the file header
 * before the collected tags, closes them and compresses what follows the first eight bytes. Ids
 * are written as given, so the caller keeps them distinct and defines a character before placing
 * it.
 */
#include "support/swf_writer.h"

#include <jpeglib.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tarnwick::swf_writer {

void BitWriter::u8(std::uint32_t v) {
  // Aligning first keeps a whole byte from landing inside a half-filled one. Only the low eight
  // bits are kept, which u16 and u32 rely on when they pass values unmasked.
  align();
  data_.push_back(static_cast<std::uint8_t>(v));
}

void BitWriter::u16(std::uint32_t v) {
  u8(v);
  u8(v >> 8);
}

void BitWriter::u32(std::uint32_t v) {
  u16(v);
  u16(v >> 16);
}

void BitWriter::bytes(const std::vector<std::uint8_t>& data) {
  align();
  data_.insert(data_.end(), data.begin(), data.end());
}

void BitWriter::string(const std::string& s) {
  align();
  data_.insert(data_.end(), s.begin(), s.end());
  data_.push_back(0);
}

void BitWriter::ub(std::uint32_t value, int bits) {
  // Bits go in from the most significant down. bit_pos_ counts the bits used in the last byte, and
  // 0 means the next bit opens a new one. On an empty writer ub(5, 3) leaves the byte 0xA0 and
  // bit_pos_ at 3; a width of 0 writes nothing.
  for (int i = bits - 1; i >= 0; --i) {
    if (bit_pos_ == 0) data_.push_back(0);
    if ((value >> i) & 1u) data_.back() |= static_cast<std::uint8_t>(0x80 >> bit_pos_);
    bit_pos_ = (bit_pos_ + 1) % 8;
  }
}

// ub takes the low bits of the two's complement form, so the width must be at least
// signedBits(value) or the sign is lost.
void BitWriter::sb(std::int32_t value, int bits) { ub(static_cast<std::uint32_t>(value), bits); }

// No padding is needed, because ub opens each byte as 0 and the unused bits stay that way.
void BitWriter::align() { bit_pos_ = 0; }

int BitWriter::signedBits(std::int32_t value) {
  // Finds the smallest two's complement width that holds the value: 0 and -1 need 1 bit, 1 needs
  // 2, 255 and -256 need 9.
  int bits = 1;
  while (bits < 32 && (value < -(std::int64_t{1} << (bits - 1)) || value >= (std::int64_t{1} << (bits - 1)))) ++bits;
  return bits;
}

void BitWriter::rect(const swf::Rect& r) {
  align();
  // The four coordinates share one width, stored in five bits, so none may need more than 31. For
  // 0 to 11000 by 0 to 8000 the width is 15, and the 65 bits fill nine bytes.
  const int n = std::max({signedBits(r.xmin), signedBits(r.xmax), signedBits(r.ymin), signedBits(r.ymax)});
  ub(static_cast<std::uint32_t>(n), 5);
  sb(r.xmin, n);
  sb(r.xmax, n);
  sb(r.ymin, n);
  sb(r.ymax, n);
  align();
}

void BitWriter::matrix(const swf::Matrix& m) {
  align();
  // 16.16 fixed point: 1.5 becomes 98304, which takes 18 bits. The five-bit width field limits the
  // values to magnitudes below 16384.
  auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); };
  // A reader takes a left-out scale as 1, so the pair is written only if either differs, and then
  // both are.
  const bool scale = m.a != 1.0 || m.d != 1.0;
  ub(scale, 1);
  if (scale) {
    const int n = std::max(signedBits(fixed(m.a)), signedBits(fixed(m.d)));
    ub(static_cast<std::uint32_t>(n), 5);
    sb(fixed(m.a), n);
    sb(fixed(m.d), n);
  }
  const bool rotate = m.b != 0.0 || m.c != 0.0;
  ub(rotate, 1);
  if (rotate) {
    const int n = std::max(signedBits(fixed(m.b)), signedBits(fixed(m.c)));
    ub(static_cast<std::uint32_t>(n), 5);
    sb(fixed(m.b), n);
    sb(fixed(m.c), n);
  }
  const auto tx = static_cast<std::int32_t>(std::lround(m.tx));
  const auto ty = static_cast<std::int32_t>(std::lround(m.ty));
  // With no translation the width is 0 and the two sb calls write nothing, so an identity matrix
  // is seven zero bits, one byte in all.
  const int n = (tx == 0 && ty == 0) ? 0 : std::max(signedBits(tx), signedBits(ty));
  ub(static_cast<std::uint32_t>(n), 5);
  sb(tx, n);
  sb(ty, n);
  align();
}

void BitWriter::colorTransform(const swf::ColorTransform& cx, bool with_alpha) {
  align();
  // 8.8 fixed point: 1.0 becomes 256, which takes 10 bits. The width field has four bits, so
  // multipliers must stay below 64.
  auto mult = [](double v) { return static_cast<std::int32_t>(std::lround(v * 256.0)); };
  auto add = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  const std::int32_t values[8] = {mult(cx.r_mult), mult(cx.g_mult), mult(cx.b_mult), mult(cx.a_mult),
                                  add(cx.r_add),   add(cx.g_add),   add(cx.b_add),   add(cx.a_add)};
  int n = 1;
  // The width covers all eight values even when alpha is left out, which can make the fields wider
  // than needed but still readable.
  for (const std::int32_t v : values) n = std::max(n, signedBits(v));
  ub(1, 1);  // has add
  ub(1, 1);  // has mult
  ub(static_cast<std::uint32_t>(n), 4);
  // Alpha sits at index 3 and 7, so stopping one short in each loop leaves it out.
  for (int i = 0; i < (with_alpha ? 4 : 3); ++i) sb(values[i], n);
  for (int i = 4; i < (with_alpha ? 8 : 7); ++i) sb(values[i], n);
  align();
}

void BitWriter::rgb(const swf::Rgba& c) {
  u8(c.r);
  u8(c.g);
  u8(c.b);
}

void BitWriter::rgba(const swf::Rgba& c) {
  rgb(c);
  u8(c.a);
}

std::vector<std::uint8_t> tagRecord(std::uint16_t code, const std::vector<std::uint8_t>& body, bool long_form) {
  BitWriter w;
  if (body.size() < 0x3F && !long_form) {
    // The low six bits hold the length and the rest the code: code 2 with 10 bytes gives 0x008A.
    // The length 0x3F is reserved to announce a 32-bit length, so bodies of 63 bytes or more take
    // the other branch, as do short ones when long_form asks for it.
    w.u16(static_cast<std::uint32_t>(code << 6) | static_cast<std::uint32_t>(body.size()));
  } else {
    w.u16(static_cast<std::uint32_t>(code << 6) | 0x3F);
    w.u32(static_cast<std::uint32_t>(body.size()));
  }
  w.bytes(body);
  return w.data();
}

void TimelineWriter::tag(std::uint16_t code, const std::vector<std::uint8_t>& body) {
  const auto record = tagRecord(code, body);
  tags_.insert(tags_.end(), record.begin(), record.end());
}

void TimelineWriter::videoFrame(std::uint16_t stream_id, std::uint16_t number,
                                const std::vector<std::uint8_t>& data) {
  BitWriter w;
  w.u16(stream_id);
  w.u16(number);
  w.bytes(data);
  tag(61, w.data());
}

void TimelineWriter::place(std::uint16_t depth, std::uint16_t character_id) {
  Placement p;
  p.character_id = character_id;
  place(depth, p);
}

void TimelineWriter::placeNamed(std::uint16_t depth, std::uint16_t character_id, const std::string& name) {
  Placement p;
  p.character_id = character_id;
  p.name = name;
  place(depth, p);
}

void TimelineWriter::place(std::uint16_t depth, const Placement& p) {
  // Blend mode, visibility and bitmap caching exist only in tag 70, which has a second flag byte.
  // Other placements use tag 26, so v3 must decide both that byte and the tag code.
  const bool v3 = p.blend_mode.has_value() || p.visible.has_value() || p.cache_as_bitmap;
  BitWriter w;
  std::uint32_t flags = 0;
  if (p.move) flags |= 0x01;
  if (p.character_id) flags |= 0x02;
  if (p.matrix) flags |= 0x04;
  if (p.color_transform) flags |= 0x08;
  if (p.ratio) flags |= 0x10;
  if (p.name) flags |= 0x20;
  if (p.clip_depth) flags |= 0x40;
  w.u8(flags);
  if (v3) w.u8((p.blend_mode ? 0x02 : 0) | (p.cache_as_bitmap ? 0x04 : 0) | (p.visible ? 0x20 : 0));
  // The fields carry no markers of their own: a reader finds them by the flags and this fixed
  // order. A new field needs its flag and its write under the same condition.
  w.u16(depth);
  if (p.character_id) w.u16(*p.character_id);
  if (p.matrix) w.matrix(*p.matrix);
  if (p.color_transform) w.colorTransform(*p.color_transform, true);
  if (p.ratio) w.u16(*p.ratio);
  if (p.name) w.string(*p.name);
  if (p.clip_depth) w.u16(*p.clip_depth);
  if (p.blend_mode) w.u8(*p.blend_mode);
  if (p.cache_as_bitmap) w.u8(1);
  if (p.visible) w.u8(*p.visible ? 1 : 0);
  tag(v3 ? 70 : 26, w.data());
}

void TimelineWriter::placeObject1(std::uint16_t depth, std::uint16_t character_id, const swf::Matrix& matrix) {
  BitWriter w;
  // This older tag has no flags and puts the character before the depth, the reverse of place.
  w.u16(character_id);
  w.u16(depth);
  w.matrix(matrix);
  tag(4, w.data());
}

void TimelineWriter::move(std::uint16_t depth, const swf::Matrix& matrix) {
  Placement p;
  // The move flag without a character id changes the object already at this depth instead of
  // placing a new one.
  p.move = true;
  p.matrix = matrix;
  place(depth, p);
}

void TimelineWriter::remove(std::uint16_t depth) {
  BitWriter w;
  w.u16(depth);
  tag(28, w.data());
}

void TimelineWriter::showFrame() {
  tag(1, {});
  // The count must follow the tags, since it goes into the sprite's or the file's header.
  ++frames_;
}

void TimelineWriter::frameLabel(const std::string& label) {
  BitWriter w;
  w.string(label);
  tag(43, w.data());
}

// The code must already end with its closing 0, as ActionWriter::bytes gives it.
void TimelineWriter::doAction(const std::vector<std::uint8_t>& code) { tag(12, code); }

void TimelineWriter::end() { tag(0, {}); }

MovieWriter::MovieWriter(int version, swf::Rect frame, double frame_rate)
    : version_(version), frame_(frame), frame_rate_(frame_rate) {}

void MovieWriter::background(const swf::Rgba& color) {
  BitWriter w;
  w.rgb(color);
  tag(9, w.data());
}

namespace {

// The records of a rectangle filled with fill style 1 (of one), after the
// style arrays.
// Four edges around `r`, filled with fill style 1 or, for an outline, drawn
// with line style 1.
void rectangleRecords(BitWriter& w, const swf::Rect& r, bool outline = false) {
  // There is only one style, so one index bit is enough, and the unused kind gets no bits at all.
  w.ub(outline ? 0 : 1, 4);  // fill bits
  w.ub(outline ? 1 : 0, 4);  // line bits
  // Move to the top left corner with the style, then four edges.
  w.ub(0, 1);
  // 0x01 announces the move, 0x02 a fill style and 0x08 a line style; the style index written
  // after the move must match the bit set here.
  w.ub(0x01 | (outline ? 0x08 : 0x02), 5);
  const int n = std::max(BitWriter::signedBits(r.xmin), BitWriter::signedBits(r.ymin));
  w.ub(static_cast<std::uint32_t>(n), 5);
  w.sb(r.xmin, n);
  w.sb(r.ymin, n);
  w.ub(1, 1);  // fill style 0 or line style
  // Each pair is relative to the end of the edge before, and together they sum to zero, so the
  // path closes. A 100 by 50 rectangle gives (100, 0), (0, 50), (-100, 0), (0, -50).
  const std::int32_t edges[4][2] = {{r.width(), 0}, {0, r.height()}, {-r.width(), 0}, {0, -r.height()}};
  for (const auto& e : edges) {
    // The width is stored less two in four bits, hence the minimum of 2 and a limit of 17 bits for
    // an edge. An edge of 100 needs 8 bits and stores 6.
    const int bits = std::max({BitWriter::signedBits(e[0]), BitWriter::signedBits(e[1]), 2});
    w.ub(1, 1);  // edge
    w.ub(1, 1);  // straight
    w.ub(static_cast<std::uint32_t>(bits - 2), 4);
    // A general line carries both deltas even when one is 0, so no flag for horizontal or vertical
    // is written.
    w.ub(1, 1);  // general line
    w.sb(e[0], bits);
    w.sb(e[1], bits);
  }
  w.ub(0, 6);  // end of shape
}

}  // namespace

void MovieWriter::defineRectangle(std::uint16_t id, const swf::Rect& r, const swf::Rgba& color) {
  // Tag 2 reads three colour bytes and tag 32 reads four, so this one flag must pick both the
  // colour form and the tag.
  const bool alpha = color.a != 255;
  BitWriter w;
  w.u16(id);
  w.rect(r);
  w.u8(1);  // fill styles
  w.u8(0x00);
  alpha ? w.rgba(color) : w.rgb(color);
  w.u8(0);  // line styles
  rectangleRecords(w, r);
  tag(alpha ? 32 : 2, w.data());
}

void MovieWriter::defineOutlinedRectangle(std::uint16_t id, const swf::Rect& r, std::uint16_t line_width,
                                          const swf::Rgba& color) {
  BitWriter w;
  w.u16(id);
  // The line is centred on the path and reaches half its width outside; the bounds allow the full
  // width. With xmin 100 and a width of 20 they start at 80 while the line starts at 90.
  w.rect({r.xmin - line_width, r.ymin - line_width, r.xmax + line_width, r.ymax + line_width});
  w.u8(0);  // fill styles
  w.u8(1);  // line styles
  w.u16(line_width);
  w.rgb(color);
  rectangleRecords(w, r, true);
  tag(2, w.data());
}

void MovieWriter::defineBitmapRectangle(std::uint16_t id, const swf::Rect& r, std::uint16_t bitmap_id,
                                        const swf::Matrix& bitmap_matrix, bool smoothed) {
  BitWriter w;
  w.u16(id);
  w.rect(r);
  w.u8(1);  // fill styles
  // 0x41 is drawn smoothed and 0x43 is not. The matrix that follows maps bitmap pixels to twips,
  // so a scale of 20 shows the bitmap at its natural size.
  w.u8(smoothed ? 0x41 : 0x43);  // clipped bitmap
  w.u16(bitmap_id);
  w.matrix(bitmap_matrix);
  w.u8(0);  // line styles
  rectangleRecords(w, r);
  tag(2, w.data());
}

void MovieWriter::defineFont3(std::uint16_t id, const std::string& name, const std::vector<FontGlyph>& glyphs,
                              std::int16_t ascent, const std::vector<FontKerning>& kerning) {
  // The shapes are built first because the offset table stands before them and needs their sizes.
  std::vector<std::vector<std::uint8_t>> shapes;
  for (const FontGlyph& g : glyphs) {
    BitWriter shape;
    rectangleRecords(shape, g.box);
    shapes.push_back(shape.data());
  }
  BitWriter w;
  w.u16(id);
  w.u8(0x80 | 0x08 | 0x04);  // layout, wide offsets, wide codes
  w.u8(0);                   // language
  // The length takes one byte, so the name may have at most 255 bytes.
  w.u8(static_cast<std::uint32_t>(name.size()));
  for (char c : name) w.u8(static_cast<unsigned char>(c));
  w.u16(static_cast<std::uint32_t>(glyphs.size()));
  // Offsets count from the start of the table itself, which has one entry for each glyph and one
  // for the code table. With two glyphs the first shape is at 12, and if it takes 15 bytes the
  // second is at 27.
  std::uint32_t offset = static_cast<std::uint32_t>(4 * (glyphs.size() + 1));
  for (const auto& shape : shapes) {
    w.u32(offset);
    offset += static_cast<std::uint32_t>(shape.size());
  }
  w.u32(offset);  // the code table
  for (const auto& shape : shapes) w.bytes(shape);
  // Codes, advances and boxes follow the order of the shapes, since a reader pairs them by index.
  for (const FontGlyph& g : glyphs) w.u16(g.code);
  w.u16(static_cast<std::uint16_t>(ascent));
  w.u16(0);  // descent
  w.u16(0);  // leading
  for (const FontGlyph& g : glyphs) w.u16(static_cast<std::uint16_t>(g.advance));
  for (const FontGlyph& g : glyphs) w.rect(g.box);
  w.u16(static_cast<std::uint32_t>(kerning.size()));
  for (const FontKerning& k : kerning) {
    w.u16(k.left);
    w.u16(k.right);
    w.u16(static_cast<std::uint16_t>(k.adjustment));
  }
  tag(75, w.data());
}

void MovieWriter::defineEditText(std::uint16_t id, const EditTextSpec& spec) {
  BitWriter w;
  w.u16(id);
  w.rect(spec.bounds);
  // These flags promise fields further down: the font its id and height, the colour its four
  // bytes, the text the last string. Flag and field must change together.
  w.u8(0x80 | 0x08 | 0x04 | 0x01);  // text, read only, colour, font
  w.u8(0x10 | (spec.border ? 0x08 : 0) | (spec.html ? 0x02 : 0) | (spec.outlines ? 0x01 : 0));  // no select
  w.u16(spec.font_id);
  w.u16(spec.height);
  w.rgba(spec.color);
  w.string("");  // variable name
  w.string(spec.text);
  tag(37, w.data());
}

void MovieWriter::defineRectangleClip(std::uint16_t sprite_id, std::uint16_t shape_id, const swf::Rect& rect,
                                      const swf::Rgba& color) {
  // The shape comes first, so that it is already defined when the sprite's timeline places it.
  defineRectangle(shape_id, rect, color);
  TimelineWriter sprite;
  sprite.place(1, shape_id);
  sprite.showFrame();
  defineSprite(sprite_id, sprite);
}

void MovieWriter::defineSprite(std::uint16_t id, const TimelineWriter& sprite) {
  BitWriter w;
  w.u16(id);
  w.u16(static_cast<std::uint32_t>(sprite.frames()));
  w.bytes(sprite.tags());
  // Code 0 with length 0 closes the sprite's tags, so the sprite needs no end() of its own.
  w.u16(0);  // End
  tag(39, w.data());
}

void MovieWriter::defineVideoStream(std::uint16_t id, std::uint16_t frame_count, std::uint16_t width,
                                    std::uint16_t height, std::uint8_t codec, std::uint8_t flags) {
  BitWriter w;
  w.u16(id);
  w.u16(frame_count);
  w.u16(width);
  w.u16(height);
  w.u8(flags);
  w.u8(codec);
  tag(60, w.data());
}

void MovieWriter::defineButton(std::uint16_t id, std::uint16_t character_id, std::uint8_t states) {
  BitWriter w;
  w.u16(id);
  w.u8(0);   // flags
  w.u16(0);  // no actions
  // The low four bits choose the states that show the character. Higher bits would announce
  // further fields in the record, which are not written here.
  w.u8(states & 0x0F);
  w.u16(character_id);
  w.u16(1);  // depth
  w.matrix({});
  w.colorTransform({}, true);
  w.u8(0);  // end of records
  tag(34, w.data());
}

void MovieWriter::defineBitsLossless2(std::uint16_t id, int width, const std::vector<std::uint32_t>& argb) {
  // width must not be 0 and must divide the number of pixels, or the last row is cut off.
  const int height = static_cast<int>(argb.size()) / width;
  std::vector<std::uint8_t> raw;
  for (const std::uint32_t p : argb) {
    const std::uint32_t a = p >> 24;
    raw.push_back(static_cast<std::uint8_t>(a));
    // The format stores colours already multiplied by alpha, rounded down here: alpha 128 and red
    // 200 store 200 * 128 / 255 = 100.
    for (int shift : {16, 8, 0}) raw.push_back(static_cast<std::uint8_t>(((p >> shift) & 0xFF) * a / 255));
  }
  // compressBound gives the worst case, so the buffer is large enough; compress then sets size to
  // the bytes really used, and the resize drops the rest.
  uLongf size = compressBound(raw.size());
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), raw.size());
  packed.resize(size);
  BitWriter w;
  w.u16(id);
  w.u8(5);
  w.u16(static_cast<std::uint32_t>(width));
  w.u16(static_cast<std::uint32_t>(height));
  w.bytes(packed);
  tag(36, w.data());
}

void MovieWriter::defineBitsLossless(std::uint16_t id, int version, int format, int width, int height,
                                     const std::vector<std::uint8_t>& raw, int palette_entries) {
  uLongf size = compressBound(raw.size());
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), raw.size());
  packed.resize(size);
  BitWriter w;
  w.u16(id);
  w.u8(static_cast<std::uint32_t>(format));
  w.u16(static_cast<std::uint32_t>(width));
  w.u16(static_cast<std::uint32_t>(height));
  // Only the palette format has this field. Storing the count less one lets 256 entries fit in a
  // byte. The palette itself and any row padding must already be in raw.
  if (format == 3) w.u8(static_cast<std::uint32_t>(palette_entries - 1));
  w.bytes(packed);
  tag(version == 2 ? 36 : 20, w.data());
}

void MovieWriter::defineBitsJpeg(std::uint16_t id, int width, int height, const std::vector<std::uint8_t>& rgb,
                                 const std::vector<std::uint8_t>& alpha) {
  const std::vector<std::uint8_t> jpeg = encodeJpeg(width, height, rgb);
  BitWriter w;
  w.u16(id);
  if (alpha.empty()) {
    w.bytes(jpeg);
    tag(21, w.data());
    return;
  }
  // The JPEG length tells a reader where the packed alpha begins; tag 21 has no alpha and so does
  // without it.
  w.u32(static_cast<std::uint32_t>(jpeg.size()));
  w.bytes(jpeg);
  uLongf size = compressBound(alpha.size());
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, alpha.data(), alpha.size());
  packed.resize(size);
  w.bytes(packed);
  tag(35, w.data());
}

void MovieWriter::defineBitsWithTables(std::uint16_t id, int width, int height,
                                       const std::vector<std::uint8_t>& rgb) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  // Each run gives libjpeg a fresh memory target. libjpeg allocates the buffer and sets the
  // pointer and size when the output is finished, so they are read only after write() and the
  // buffer is freed here.
  auto capture = [&](auto write) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    write();
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
  };
  const auto tables = capture([&] { jpeg_write_tables(&cinfo); });
  const auto image = capture([&] {
    // With the tables suppressed here and FALSE passed to the start call, the image leaves out the
    // tables captured before it.
    jpeg_suppress_tables(&cinfo, TRUE);
    jpeg_start_compress(&cinfo, FALSE);
    while (cinfo.next_scanline < cinfo.image_height) {
      // Three bytes per pixel, so rgb must hold width * height * 3 bytes.
      JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(cinfo.next_scanline) * width * 3);
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
  });
  jpeg_destroy_compress(&cinfo);
  // The image cannot be decoded alone, so its tables are put in the movie ahead of it.
  tag(8, tables);
  BitWriter w;
  w.u16(id);
  w.bytes(image);
  tag(6, w.data());
}

std::vector<std::uint8_t> MovieWriter::bytes(Compression compression) const {
  BitWriter body;
  body.rect(frame_);
  // 8.8 fixed point: 12.5 frames per second becomes 3200, stored as 80 0C.
  body.u16(static_cast<std::uint32_t>(std::lround(frame_rate_ * 256.0)));
  // A declared count replaces the number of showFrame calls, so a movie's header can disagree with
  // its tags.
  body.u16(declared_frames_ ? *declared_frames_ : static_cast<std::uint32_t>(frames_));
  body.bytes(tags_);
  body.u16(0);  // End
  const std::vector<std::uint8_t>& plain = body.data();

  BitWriter file;
  file.bytes({static_cast<std::uint8_t>(compression == Compression::Zlib   ? 'C'
                                        : compression == Compression::Lzma ? 'Z'
                                                                           : 'F'),
              'W', 'S', static_cast<std::uint8_t>(version_)});
  // The length is that of the uncompressed file, with 8 for the signature, version and this field,
  // so it is the same for each compression.
  file.u32(static_cast<std::uint32_t>(plain.size() + 8));
  if (compression == Compression::None) {
    file.bytes(plain);
  } else if (compression == Compression::Zlib) {
    uLongf size = compressBound(plain.size());
    std::vector<std::uint8_t> packed(size);
    compress(packed.data(), &size, plain.data(), plain.size());
    packed.resize(size);
    file.bytes(packed);
  } else {
    // lzma_alone output is 5 property bytes, an 8-byte size, then the data;
    // the file keeps the properties and data behind a 4-byte length.
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&z, &options) != LZMA_OK) throw std::runtime_error("lzma encoder");
    // Nothing enlarges this buffer during the loop, so it leaves room for data that grows when
    // packed.
    std::vector<std::uint8_t> packed(plain.size() + plain.size() / 2 + 1024);
    z.next_in = plain.data();
    z.avail_in = plain.size();
    z.next_out = packed.data();
    z.avail_out = packed.size();
    while (lzma_code(&z, LZMA_FINISH) == LZMA_OK) {
    }
    packed.resize(packed.size() - z.avail_out);
    lzma_end(&z);
    // 13 is the 5 property bytes and the 8-byte size, so the length counts the compressed data
    // alone: 113 packed bytes store 100. The copies below skip the size for the same reason.
    file.u32(static_cast<std::uint32_t>(packed.size() - 13));
    file.bytes(std::vector<std::uint8_t>(packed.begin(), packed.begin() + 5));
    file.bytes(std::vector<std::uint8_t>(packed.begin() + 13, packed.end()));
  }
  return file.data();
}

void MovieWriter::writeFile(const std::filesystem::path& path, Compression compression) const {
  const auto data = bytes(compression);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // A file that could not be opened leaves the stream failed, so this check covers that case too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> encodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The standard handler ends the process on a libjpeg error, so no error path follows.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  // TRUE writes the tables into the stream, so the result can be decoded by itself.
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(cinfo.next_scanline) * width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer belongs to the caller and outlives the compressor, so it is copied and freed after
  // the destroy call.
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace tarnwick::swf_writer
