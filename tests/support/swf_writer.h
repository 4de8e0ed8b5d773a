// Builds SWF movies in code, tag by tag, so that a test shows exactly what
// it feeds the reader and the player.
//
//   tarnwick::swf_writer::MovieWriter movie;          // 550 x 400, 24 fps
//   movie.defineRectangle(1, {0, 0, 2000, 2000}, {255, 0, 0, 255});
//   movie.place(1, 1);
//   movie.showFrame();
//   std::vector<std::uint8_t> file = movie.bytes();   // or bytes(Compression::Zlib)
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "swf/geometry.h"

namespace tarnwick::swf_writer {

// Little-endian bytes and most-significant-first bit fields.
class BitWriter {
 public:
  void u8(std::uint32_t v);
  void u16(std::uint32_t v);
  void u32(std::uint32_t v);
  void bytes(const std::vector<std::uint8_t>& data);
  void string(const std::string& s);  // NUL-terminated
  void ub(std::uint32_t value, int bits);
  void sb(std::int32_t value, int bits);
  void align();

  void rect(const swf::Rect& r);
  void matrix(const swf::Matrix& m);
  void colorTransform(const swf::ColorTransform& cx, bool with_alpha);
  void rgb(const swf::Rgba& c);
  void rgba(const swf::Rgba& c);

  // Bits needed for a signed value.
  static int signedBits(std::int32_t value);

  const std::vector<std::uint8_t>& data() { align(); return data_; }

 private:
  std::vector<std::uint8_t> data_;
  int bit_pos_ = 0;  // bits used in the last byte; 0 when aligned
};

// One tag record: code, length and body.
std::vector<std::uint8_t> tagRecord(std::uint16_t code, const std::vector<std::uint8_t>& body,
                                    bool long_form = false);

struct Placement {
  std::optional<std::uint16_t> character_id;
  std::optional<swf::Matrix> matrix;
  std::optional<swf::ColorTransform> color_transform;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clip_depth;
  bool move = false;
  std::optional<std::uint8_t> blend_mode;  // makes it a PlaceObject3
  std::optional<bool> visible;             // makes it a PlaceObject3
  bool cache_as_bitmap = false;            // makes it a PlaceObject3
};

// The control tags of a timeline: the main movie or a sprite.
class TimelineWriter {
 public:
  void place(std::uint16_t depth, std::uint16_t character_id);
  void place(std::uint16_t depth, const Placement& placement);
  // Places `character_id` with an instance name.
  void placeNamed(std::uint16_t depth, std::uint16_t character_id, const std::string& name);
  void placeObject1(std::uint16_t depth, std::uint16_t character_id, const swf::Matrix& matrix);
  void move(std::uint16_t depth, const swf::Matrix& matrix);
  void remove(std::uint16_t depth);
  void showFrame();
  void frameLabel(const std::string& label);
  void doAction(const std::vector<std::uint8_t>& code);
  // VideoFrame: `data` is the frame as the stream's codec reads it.
  void videoFrame(std::uint16_t stream_id, std::uint16_t number, const std::vector<std::uint8_t>& data);
  void tag(std::uint16_t code, const std::vector<std::uint8_t>& body);
  void end();

  int frames() const { return frames_; }
  const std::vector<std::uint8_t>& tags() const { return tags_; }

 protected:
  std::vector<std::uint8_t> tags_;
  int frames_ = 0;
};

enum class Compression { None, Zlib, Lzma };

// A glyph of a DefineFont3 font: a filled box in EM units (20480 a square).
struct FontGlyph {
  std::uint16_t code = 0;
  swf::Rect box;
  std::int16_t advance = 0;
};

struct FontKerning {
  std::uint16_t left = 0, right = 0;
  std::int16_t adjustment = 0;
};

struct EditTextSpec {
  swf::Rect bounds;
  std::uint16_t font_id = 0;
  std::uint16_t height = 240;  // twips
  swf::Rgba color{0, 0, 0, 255};
  std::string text;
  bool html = false;
  bool outlines = true;  // draw with the embedded glyphs
  bool border = false;
};

class MovieWriter : public TimelineWriter {
 public:
  explicit MovieWriter(int version = 10, swf::Rect frame = {0, 0, 11000, 8000}, double frame_rate = 24.0);

  void background(const swf::Rgba& color);
  // A rectangle filled with one colour (DefineShape, or DefineShape3 when the
  // colour is not opaque).
  void defineRectangle(std::uint16_t id, const swf::Rect& rect, const swf::Rgba& color);
  // A one-frame sprite `sprite_id` showing the rectangle `shape_id` (both defined here).
  void defineRectangleClip(std::uint16_t sprite_id, std::uint16_t shape_id, const swf::Rect& rect,
                           const swf::Rgba& color);
  // The outline of a rectangle: a line `line_width` twips wide, no fill.
  void defineOutlinedRectangle(std::uint16_t id, const swf::Rect& rect, std::uint16_t line_width,
                               const swf::Rgba& color);
  // DefineShape: a rectangle filled with a clipped bitmap, mapped by
  // `bitmap_matrix` (bitmap pixels to twips).
  void defineBitmapRectangle(std::uint16_t id, const swf::Rect& rect, std::uint16_t bitmap_id,
                             const swf::Matrix& bitmap_matrix, bool smoothed);
  // DefineFont3 with layout (no descent or leading).
  void defineFont3(std::uint16_t id, const std::string& name, const std::vector<FontGlyph>& glyphs,
                   std::int16_t ascent, const std::vector<FontKerning>& kerning = {});
  // DefineEditText: read only, not selectable.
  void defineEditText(std::uint16_t id, const EditTextSpec& spec);
  // DefineSprite with the tags of `sprite` (an End tag is added).
  void defineSprite(std::uint16_t id, const TimelineWriter& sprite);
  // DefineVideoStream; `flags` holds the deblocking (bits 1-3) and smoothing
  // (bit 0) settings.
  void defineVideoStream(std::uint16_t id, std::uint16_t frame_count, std::uint16_t width, std::uint16_t height,
                         std::uint8_t codec, std::uint8_t flags = 0);
  // DefineButton2 showing `character_id` in the states given by `states`
  // (bit 0 up, 1 over, 2 down, 3 hit test).
  void defineButton(std::uint16_t id, std::uint16_t character_id, std::uint8_t states);
  // DefineBitsLossless2 (32-bit, straight alpha given, premultiplied in the
  // file) from rows of 0xAARRGGBB pixels.
  void defineBitsLossless2(std::uint16_t id, int width, const std::vector<std::uint32_t>& argb);
  // DefineBitsLossless (version 1) or DefineBitsLossless2 (version 2) of
  // any format: `raw` is the data before compression, colour table first.
  void defineBitsLossless(std::uint16_t id, int version, int format, int width, int height,
                          const std::vector<std::uint8_t>& raw, int palette_entries = 0);
  // DefineBitsJPEG2 (or DefineBitsJPEG3 with an alpha plane) of an RGB image.
  void defineBitsJpeg(std::uint16_t id, int width, int height, const std::vector<std::uint8_t>& rgb,
                      const std::vector<std::uint8_t>& alpha = {});

  // JPEGTables with the tables of an RGB image, and DefineBits with the
  // image coded without them.
  void defineBitsWithTables(std::uint16_t id, int width, int height, const std::vector<std::uint8_t>& rgb);

  // Header frame count; by default the number of ShowFrame tags written.
  void declareFrameCount(std::uint16_t count) { declared_frames_ = count; }

  std::vector<std::uint8_t> bytes(Compression compression = Compression::None) const;
  void writeFile(const std::filesystem::path& path, Compression compression = Compression::None) const;

 private:
  int version_;
  swf::Rect frame_;
  double frame_rate_;
  std::optional<std::uint16_t> declared_frames_;
};

// A baseline JPEG of an RGB image (quality 90).
std::vector<std::uint8_t> encodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace tarnwick::swf_writer
