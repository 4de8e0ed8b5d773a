// Reading a whole movie: the file header, the body (inflated when
// compressed) and every tag, into an immutable Movie.
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "swf/bitmap_decoder.h"
#include "swf/byte_reader.h"
#include "swf/display_tag_reader.h"
#include "swf/inflate.h"
#include "swf/movie.h"
#include "swf/shape_reader.h"
#include "swf/text_reader.h"
#include "swf/video_reader.h"

namespace tarnwick::swf {
namespace {

// Bounds on what one file may claim.
constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
// Shared by all bitmaps of one movie: 67,108,864 pixels in total, counted down in
// bitmap_pixels_left_. The limit for a single image, kMaxBitmapPixels, applies besides.
constexpr std::int64_t kMaxTotalBitmapPixels = std::int64_t{1} << 26;
constexpr std::size_t kMaxWarnings = 64;
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

// Frames of one timeline as its tags come in.
struct TimelineBuilder {
  std::vector<Frame> frames;
  Frame pending;
  bool ended = false;  // an End tag closed the tags

  // The last tag before End was a ShowFrame.
  bool complete() const { return ended && pending.tags.empty() && pending.labels.empty(); }

  void showFrame() {
    frames.push_back(std::move(pending));
    pending = Frame{};
  }
  // Tags after the last ShowFrame still make up a frame.
  std::vector<Frame> finish() {
    if (!pending.tags.empty() || !pending.labels.empty()) showFrame();
    // The frames are moved out and the pending frame is empty by now, so complete() must be asked
    // before finish().
    return std::move(frames);
  }
};

}  // namespace

// Builds one Movie from one file and is then thrown away. readFile handles the header and
// compression, readTags splits the body into tags, and readTag and readDefinition act on each
// code. A ParseError thrown for a tag ends in readTags as a warning, while a LoadError from
// readFile gives up the whole movie.
class MovieReader {
 public:
  static std::shared_ptr<const Movie> read(std::span<const std::uint8_t> file) {
    MovieReader reader;
    reader.readFile(file);
    return std::shared_ptr<const Movie>(new Movie(std::move(reader.movie_)));
  }

 private:
  void readFile(std::span<const std::uint8_t> file);
  void readTags(ByteReader& in, TimelineBuilder& timeline, bool in_sprite);
  void readTag(std::uint16_t code, ByteReader& tag, TimelineBuilder& timeline, bool in_sprite);
  void readDefinition(std::uint16_t code, ByteReader& tag);
  void readBitmap(std::uint16_t code, ByteReader& tag);
  void define(std::uint16_t id, Character character);
  void warn(std::string message);

  Movie movie_;
  // Filled from tag 8 and passed along when a tag 6 bitmap is decoded, so they serve only bitmaps
  // that come later in the file.
  std::vector<std::uint8_t> jpeg_tables_;
  std::int64_t bitmap_pixels_left_ = kMaxTotalBitmapPixels;
};

void MovieReader::warn(std::string message) {
  // After 64 warnings one closing line is added; the size is then 65, both tests fail and later
  // messages are dropped.
  if (movie_.warnings_.size() < kMaxWarnings) {
    movie_.warnings_.push_back(std::move(message));
  } else if (movie_.warnings_.size() == kMaxWarnings) {
    movie_.warnings_.push_back("further damaged tags not listed");
  }
}

void MovieReader::readFile(std::span<const std::uint8_t> file) {
  if (file.size() < 8) throw LoadError("file too short to be an SWF movie");
  MovieHeader& h = movie_.header_;
  h.signature.assign(file.begin(), file.begin() + 3);
  if (h.signature != "FWS" && h.signature != "CWS" && h.signature != "ZWS") {
    throw LoadError("not an SWF movie (no FWS, CWS or ZWS signature)");
  }
  h.version = file[3];
  h.file_length = std::uint32_t{file[4]} | (std::uint32_t{file[5]} << 8) |
                  (std::uint32_t{file[6]} << 16) | (std::uint32_t{file[7]} << 24);
  h.stored_length = file.size();

  // Owns the unpacked bytes that `body` and the reader over it look at, so it has to live until
  // the tags are read.
  std::vector<std::uint8_t> inflated;
  std::span<const std::uint8_t> body = file.subspan(8);
  std::string body_error;
  if (h.signature == "CWS") {
    Inflated z = inflateZlib(body, kMaxBodyBytes);
    inflated = std::move(z.bytes);
    body_error = z.error;
    body = inflated;
  } else if (h.signature == "ZWS") {
    // 4 bytes of compressed length, then the LZMA properties and data.
    if (body.size() < 4 + 5) throw LoadError("LZMA header truncated");
    // The declared length counts the 8 header bytes, which the unpacked body lacks; a value below
    // 8 gives 0 instead of wrapping round.
    const std::uint64_t size = h.file_length >= 8 ? h.file_length - 8 : 0;
    Inflated z = inflateLzma(body.subspan(4), size, kMaxBodyBytes);
    inflated = std::move(z.bytes);
    body_error = z.error;
    body = inflated;
  }
  // A broken stream is only a warning here: whatever was unpacked is still read, and the load
  // fails only if the movie header cannot be read from it.
  if (!body_error.empty()) warn("body: " + body_error);

  ByteReader in(body);
  try {
    h.frame_size = in.rect();
    h.frame_rate_raw = in.u16();
    h.frame_count = in.u16();
  } catch (const ParseError&) {
    throw LoadError(body_error.empty() ? "movie header truncated" : "movie header unreadable: " + body_error);
  }

  TimelineBuilder root;
  readTags(in, root, false);
  movie_.frames_ = root.finish();
}

// Reads tags until an End tag or until the data runs out. A sprite's tags come back here through
// readTag with in_sprite set, one level deep, since readTag ignores sprites inside sprites.
void MovieReader::readTags(ByteReader& in, TimelineBuilder& timeline, bool in_sprite) {
  while (!in.atEnd()) {
    if (in.remaining() < 2) {
      warn("tag header truncated");
      return;
    }
    const std::uint16_t head = in.u16();
    // The upper ten bits are the code and the lower six the length: 0x0043 is code 1 with 3 bytes.
    // A length of 0x3F means that a 32-bit length follows.
    const std::uint16_t code = head >> 6;
    std::size_t length = head & 0x3F;
    if (length == 0x3F) {
      if (in.remaining() < 4) {
        warn("tag header truncated");
        return;
      }
      length = in.u32();
    }
    if (length > in.remaining()) {
      warn(tagName(code) + " runs past the end of the data");
      length = in.remaining();
    }
    // Counted before the tag is read, so damaged and ignored tags are included;
    // usesActionScript3() relies on this.
    ++movie_.tag_counts_[code];
    // Each tag gets a reader over its own bytes. However much of it is read, and even if reading
    // it throws, `in` already stands at the next tag.
    ByteReader tag(in.bytes(length));
    if (code == 0) {
      timeline.ended = true;
      if (!in_sprite) movie_.has_end_ = true;
      return;
    }
    try {
      readTag(code, tag, timeline, in_sprite);
    } catch (const std::bad_alloc&) {
      // std::bad_alloc is also a std::exception; without this clause, running out of memory would
      // be noted as a damaged tag.
      throw;
    } catch (const std::exception& e) {
      warn(tagName(code) + " skipped: " + e.what());
    }
  }
}

// Tags that a sprite's timeline may hold are handled in the first switch, the others only for the
// main timeline. Display tags, scripts and labels gather in the pending frame until ShowFrame
// closes it.
void MovieReader::readTag(std::uint16_t code, ByteReader& tag, TimelineBuilder& timeline, bool in_sprite) {
  switch (code) {
    case 1:
      timeline.showFrame();
      if (!in_sprite) ++movie_.show_frames_;
      return;
    case 4: timeline.pending.tags.emplace_back(readPlaceObject(tag, 1)); return;
    case 26: timeline.pending.tags.emplace_back(readPlaceObject(tag, 2, movie_.header_.version)); return;
    case 70: timeline.pending.tags.emplace_back(readPlaceObject(tag, 3, movie_.header_.version)); return;
    case 5: timeline.pending.tags.emplace_back(readRemoveObject(tag, 1)); return;
    case 28: timeline.pending.tags.emplace_back(readRemoveObject(tag, 2)); return;
    case 12: {
      auto code_bytes = tag.rest();
      timeline.pending.tags.emplace_back(ActionBlock{{code_bytes.begin(), code_bytes.end()}, std::nullopt});
      return;
    }
    case 43: timeline.pending.labels.push_back(tag.string()); return;
    case 61: {  // frames of a video may sit in a sprite's timeline too
      const std::uint16_t id = tag.u16();
      const auto it = movie_.dictionary_.find(id);
      VideoStream* stream = it != movie_.dictionary_.end() ? std::get_if<VideoStream>(&it->second) : nullptr;
      if (!stream) throw ParseError("no video stream " + std::to_string(id));
      addVideoFrame(tag, *stream);
      return;
    }
    default: break;
  }
  // Definitions and movie-wide tags belong to the main timeline only.
  if (in_sprite) return;
  switch (code) {
    case 59: {
      const std::uint16_t sprite = tag.u16();
      auto code_bytes = tag.rest();
      timeline.pending.tags.emplace_back(ActionBlock{{code_bytes.begin(), code_bytes.end()}, sprite});
      return;
    }
    case 56:
      for (std::uint16_t n = tag.u16(); n > 0; --n) {
        const std::uint16_t id = tag.u16();
        // show_frames_ counts the ShowFrame tags so far, which is the 0-based index of the frame
        // being built: after two of them the export belongs to frame 2.
        movie_.exports_.push_back({tag.string(), id, movie_.show_frames_});
      }
      return;
    case 9:
      if (!movie_.background_) movie_.background_ = tag.rgb();
      return;
    case 69: {
      const std::uint8_t flags = tag.u8();
      FileAttributes a;
      a.use_direct_blit = flags & 0x40;
      a.use_gpu = flags & 0x20;
      a.has_metadata = flags & 0x10;
      a.action_script3 = flags & 0x08;
      a.use_network = flags & 0x01;
      movie_.attributes_ = a;
      return;
    }
    case 8:
      if (jpeg_tables_.empty()) {
        auto bytes = tag.rest();
        jpeg_tables_.assign(bytes.begin(), bytes.end());
      }
      return;
    case 39: {
      Sprite sprite;
      sprite.id = tag.u16();
      sprite.frame_count = tag.u16();
      sprite.byte_length = static_cast<std::uint32_t>(tag.remaining());
      TimelineBuilder frames;
      readTags(tag, frames, true);
      sprite.complete = frames.complete();
      sprite.frames = frames.finish();
      define(sprite.id, std::move(sprite));
      return;
    }
    default: readDefinition(code, tag); return;
  }
}

void MovieReader::readDefinition(std::uint16_t code, ByteReader& tag) {
  switch (code) {
    case 2: { Shape s = readShape(tag, 1); define(s.id, std::move(s)); return; }
    case 22: { Shape s = readShape(tag, 2); define(s.id, std::move(s)); return; }
    case 32: { Shape s = readShape(tag, 3); define(s.id, std::move(s)); return; }
    case 83: { Shape s = readShape(tag, 4); define(s.id, std::move(s)); return; }
    case 46: { MorphShape m = readMorphShape(tag, 1); define(m.id, std::move(m)); return; }
    case 84: { MorphShape m = readMorphShape(tag, 2); define(m.id, std::move(m)); return; }
    case 10: { Font f = readFont1(tag); define(f.id, std::move(f)); return; }
    case 48: { Font f = readFont2(tag, 2); define(f.id, std::move(f)); return; }
    case 75: { Font f = readFont2(tag, 3); define(f.id, std::move(f)); return; }
    case 13:
    case 62: {
      const std::uint16_t id = tag.u16();
      const auto it = movie_.dictionary_.find(id);
      Font* font = it != movie_.dictionary_.end() ? std::get_if<Font>(&it->second) : nullptr;
      if (!font) throw ParseError("no font " + std::to_string(id));
      // Worked on as a copy, so that a damaged tag that throws half way leaves the stored font as
      // it was.
      Font updated = *font;
      applyFontInfo(tag, code == 13 ? 1 : 2, updated);
      *font = std::move(updated);
      return;
    }
    case 11: { Text t = readText(tag, 1); define(t.id, std::move(t)); return; }
    case 33: { Text t = readText(tag, 2); define(t.id, std::move(t)); return; }
    case 37: { EditText t = readEditText(tag); define(t.id, std::move(t)); return; }
    case 74: {  // CSMTextSettings
      const std::uint16_t id = tag.u16();
      const std::uint8_t flags = tag.u8();
      const float thickness = tag.f32();
      const float sharpness = tag.f32();
      // The whole tag is read before the lookup, so a short one throws before the field changes.
      // An id without a text field is passed over silently, unlike a missing font above.
      const auto it = movie_.dictionary_.find(id);
      if (EditText* field = it != movie_.dictionary_.end() ? std::get_if<EditText>(&it->second) : nullptr) {
        field->advanced_anti_alias = (flags >> 6) == 1;
        // Three bits can hold 0 to 7, and anything above 2 counts as 2: flags 0x58 gives 3 here,
        // stored as 2, and 1 in the top two bits.
        field->grid_fit = std::min<std::uint8_t>((flags >> 3) & 7, 2);
        field->thickness = thickness;
        field->sharpness = sharpness;
      }
      return;
    }
    case 7: { Button b = readButton(tag, 1); define(b.id, std::move(b)); return; }
    case 34: { Button b = readButton(tag, 2); define(b.id, std::move(b)); return; }
    case 6: case 21: case 35: case 90: case 20: case 36: readBitmap(code, tag); return;
    case 60: { VideoStream v = readVideoStream(tag); define(v.id, std::move(v)); return; }
    default: return;  // sounds, metadata, ActionScript 3: not drawn
  }
}

void MovieReader::readBitmap(std::uint16_t code, ByteReader& tag) {
  Bitmap bitmap;
  bitmap.id = tag.u16();
  // Checked before decoding, as define() would refuse the id only after the work was done and the
  // pixels were charged.
  if (movie_.dictionary_.contains(bitmap.id)) throw ParseError("character id defined twice");
  const std::int64_t max_pixels = std::min(kMaxBitmapPixels, bitmap_pixels_left_);
  if (code == 20 || code == 36) {
    const int version = movie_.header_.version;
    // Peeks at the first byte through a copy of the reader, so decodeLossless still starts on it.
    bitmap.drawn_shifted = (version == 5 || version == 6) && !tag.atEnd() && ByteReader(tag).u8() == 3;
    bitmap.picture = decodeLossless(tag, code == 20 ? 1 : 2, max_pixels);
  } else if (code == 6 || code == 21) {
    bitmap.picture = decodeImageData(tag.rest(), code == 6 ? std::span<const std::uint8_t>(jpeg_tables_)
                                                           : std::span<const std::uint8_t>(), max_pixels);
  } else {
    const std::uint32_t image_size = tag.u32();
    if (code == 90) tag.u16();  // deblocking filter strength
    auto image = tag.bytes(std::min<std::size_t>(image_size, tag.remaining()));
    bitmap.picture = decodeImageData(image, {}, max_pixels);
    // Only JPEG data, which starts with 0xFF, takes the separate alpha plane stored after the
    // image; for other formats those bytes are left unread.
    const bool jpeg = image.size() >= 2 && image[0] == 0xFF;
    if (jpeg && !tag.atEnd()) applyAlphaPlane(bitmap.picture, tag.rest());
  }
  // Widened first so that the product cannot overflow int. A first picture of 4000 by 3000 leaves
  // 55,108,864 of the budget; a decode that throws costs nothing.
  bitmap_pixels_left_ -= std::int64_t{bitmap.picture.width()} * bitmap.picture.height();
  define(bitmap.id, std::move(bitmap));
}

void MovieReader::define(std::uint16_t id, Character character) {
  // try_emplace keeps the character already there, so the first definition of an id stands and the
  // later tag ends as a warning.
  if (!movie_.dictionary_.try_emplace(id, std::move(character)).second) {
    throw ParseError("character id " + std::to_string(id) + " defined twice");
  }
}

std::shared_ptr<const Movie> Movie::fromBytes(std::span<const std::uint8_t> bytes) {
  return MovieReader::read(bytes);
}

std::shared_ptr<const Movie> Movie::fromFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw LoadError("cannot open " + path.string());
  std::vector<std::uint8_t> bytes;
  char chunk[65536];
  // A last, short read fails, yet gcount() still holds its bytes: 150,000 bytes arrive as 65,536,
  // 65,536 and 18,928. The next read gets none and ends the loop.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (bytes.size() > kMaxFileBytes) throw LoadError("file too large: " + path.string());
  }
  return fromBytes(bytes);
}

const Character* Movie::character(std::uint16_t id) const {
  const auto it = dictionary_.find(id);
  return it != dictionary_.end() ? &it->second : nullptr;
}

std::uint32_t Movie::frameCount() const {
  if (header_.frame_count > 0) return header_.frame_count;
  // At least 1 even for a movie without frames, which Player::GotoFrame needs for its upper bound
  // of TotalFrames() - 1.
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(frames_.size()));
}

bool Movie::usesActionScript3() const {
  return (attributes_ && attributes_->action_script3) || tag_counts_.contains(72) ||
         tag_counts_.contains(82);
}

std::uint32_t Sprite::frameCount() const {
  if (frame_count > 0) return frame_count;
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(frames.size()));
}

}  // namespace tarnwick::swf
