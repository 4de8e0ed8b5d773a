// Stream records: extensions, header, frames and trailer, and their blocks.
#include <algorithm>
#include <ostream>
#include <unordered_map>
#include <utility>

#include "gif/gif_image.h"
#include "gif/gif_writer.h"
#include "gif/lzw_encoder.h"

namespace tarnwick::gif {
namespace {

constexpr int kMaxDimension = 0xFFFF;

// Callers build a whole record in memory and hand it over here, so a record that throws while
// being built puts none of its own bytes in the stream.
void Put(std::ostream& stream, const std::vector<std::uint8_t>& bytes) {
  stream.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// n entries, then black up to 2^b(n).
void AppendColorTable(std::vector<std::uint8_t>& out, const TGIFColorMap& map) {
  for (const Rgb& c : map.Colors()) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
  const int padded = 1 << map.BitsPerPixel();
  // The size field can only express powers of two, so readers expect a full table. With 5 colours
  // and BitsPerPixel() 3, padded is 8 and 3 * 3 = 9 zero bytes follow.
  out.insert(out.end(), static_cast<std::size_t>(padded - map.Count()) * 3, 0);
}

}  // namespace

// ---- TGIFItem ----

void TGIFItem::Warning(const std::string& message) const { image_->Warning(message); }

// ---- extensions ----

TGIFExtension::TGIFExtension(TGIFSubImage& frame) : TGIFItem(frame.Image()), frame_(&frame) {}

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage& frame)
    : TGIFExtension(frame) {
  // The first control extension built for a frame becomes the one the frame consults; later ones
  // leave the pointer alone.
  if (frame.graphic_control_ == nullptr) frame.graphic_control_ = this;
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
  // Only the registered extension resets the pointer, so destroying another one does not detach
  // it. The frame must still be alive here.
  if (SubImage().graphic_control_ == this) SubImage().graphic_control_ = nullptr;
}

void TGIFGraphicControlExtension::SetDisposal(int method) {
  // Disposal occupies bits 2 to 4, mask 0x1C; the other flags survive. Method 2 sets 0x08, and
  // values above 7 lose their high bits.
  packed_ = static_cast<std::uint8_t>((packed_ & ~0x1C) | ((method & 7) << 2));
}

void TGIFGraphicControlExtension::SetUserInput(bool on) {
  packed_ = static_cast<std::uint8_t>(on ? (packed_ | 0x02) : (packed_ & ~0x02));
}

void TGIFGraphicControlExtension::SetTransparent(bool on) {
  packed_ = static_cast<std::uint8_t>(on ? (packed_ | 0x01) : (packed_ & ~0x01));
}

// The check runs against the colour map active at the time of the call, so colours should be in
// place first. With 16 colours, index 16 warns and becomes 0; with no colours yet, 0 to 255 is
// accepted.
void TGIFGraphicControlExtension::SetTransparentColorIndex(int index) {
  const int count = SubImage().ActiveColorMap().Count();
  if (index < 0 || index > 255 || (count > 0 && index >= count)) {
    Warning(messages::kInvalidColorIndex);
    index = 0;
  }
  transparent_index_ = static_cast<std::uint8_t>(index);
}

void TGIFGraphicControlExtension::SaveToStream(std::ostream& stream) const {
  // The length 0x04 covers the flags byte, the two delay bytes and the transparent index; the
  // final 0x00 ends the block chain.
  std::vector<std::uint8_t> out{0x21, 0xF9, 0x04, packed_};
  AppendWord(out, DelayTime);
  out.push_back(transparent_index_);
  out.push_back(0x00);
  Put(stream, out);
}

void TGIFApplicationExtension::SaveToStream(std::ostream& stream) const {
  std::vector<std::uint8_t> out{0x21, 0xFF, 0x0B};
  const auto id = Identifier();
  out.insert(out.end(), id.begin(), id.end());
  // Subclasses append complete sub-blocks with their own length bytes but no terminator, which is
  // added once below.
  WriteApplicationData(out);
  out.push_back(0x00);
  Put(stream, out);
}

std::array<std::uint8_t, 11> TGIFAppExtNSLoop::Identifier() const {
  return {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
}

void TGIFAppExtNSLoop::WriteApplicationData(std::vector<std::uint8_t>& out) const {
  // Length 3 covers the id byte 0x01 and the 16-bit loop count.
  out.insert(out.end(), {0x03, 0x01});
  AppendWord(out, LoopCount);
  if (BufferSize != 0) {
    // Length 5 covers the id byte 0x02 and a 32-bit size, low word first: 0x00012345 is written as
    // 45 23 01 00. A size of zero omits this sub-block.
    out.insert(out.end(), {0x05, 0x02});
    AppendWord(out, BufferSize & 0xFFFF);
    AppendWord(out, BufferSize >> 16);
  }
}

TGIFUnknownAppExtension::TGIFUnknownAppExtension(TGIFSubImage& frame,
                                                 std::array<std::uint8_t, 11> identifier,
                                                 std::vector<std::uint8_t> data)
    : TGIFApplicationExtension(frame), identifier_(identifier), data_(std::move(data)) {}

void TGIFUnknownAppExtension::WriteApplicationData(std::vector<std::uint8_t>& out) const {
  TGIFWriter::AppendSubBlocks(data_, out);
}

TGIFCommentExtension::TGIFCommentExtension(TGIFSubImage& frame, std::string text)
    : TGIFExtension(frame), text_(std::move(text)) {}

void TGIFCommentExtension::SaveToStream(std::ostream& stream) const {
  std::vector<std::uint8_t> out{0x21, 0xFE};
  TGIFWriter::AppendSubBlocks(
      std::span(reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()), out);
  out.push_back(0x00);
  Put(stream, out);
}

// ---- header ----

void TGIFHeader::SaveToStream(std::ostream& stream) const {
  const int version = Image().Version();
  // Thrown before any byte is written, so the stream is left untouched.
  if (version == 0) throw GIFException(messages::kUnsupportedVersion);
  std::vector<std::uint8_t> out{
      'G', 'I', 'F', '8', version == 1 ? std::uint8_t{'7'} : std::uint8_t{'9'}, 'a'};
  AppendWord(out, Width);
  AppendWord(out, Height);
  // Resolution and size fields follow the largest table of the image, as GIF89a
  // advises when there is no global table; a global table's size field must
  // describe that table, since exactly that many entries follow.
  const int bits = Image().LargestColorBits();
  // Both fields store bits minus one: 8 bits give 0x77.
  std::uint8_t packed = static_cast<std::uint8_t>((((bits - 1) & 7) << 4) | ((bits - 1) & 7));
  if (!ColorMap.Empty()) {
    // Keeps the resolution bits, sets the table flag and replaces the size. From 0x77, a global
    // table with BitsPerPixel() 2 gives 0x70 | 0x80 | 1 = 0xF1.
    packed =
        static_cast<std::uint8_t>((packed & 0x70) | 0x80 | ((ColorMap.BitsPerPixel() - 1) & 7));
    if (ColorMap.Sorted()) packed |= 0x08;
  }
  out.push_back(packed);
  out.push_back(BackgroundColorIndex);
  out.push_back(AspectRatio);
  if (!ColorMap.Empty()) AppendColorTable(out, ColorMap);
  Put(stream, out);
}

// ---- frames ----

TGIFSubImage::TGIFSubImage(TGIFImage& image) : TGIFItem(image), extensions_(*this) {}

// Extensions are destroyed while the frame's members still exist, because a control extension's
// destructor reads and resets graphic_control_.
TGIFSubImage::~TGIFSubImage() { extensions_.Clear(); }

// Returns 2 when the frame uses a sorted table or any extension, which the 87a format lacks;
// otherwise 1.
int TGIFSubImage::VersionNeeded() const {
  return (ColorMap.Sorted() || extensions_.Count() > 0) ? 2 : 1;
}

// The frame's own table wins, then the global one. If both are empty the frame's empty map is
// returned, so callers must cope with a count of 0.
const TGIFColorMap& TGIFSubImage::ActiveColorMap() const {
  if (ColorMap.Empty() && !Image().GlobalColorMap().Empty()) return Image().GlobalColorMap();
  return ColorMap;
}

bool TGIFSubImage::Transparent() const {
  return graphic_control_ != nullptr && graphic_control_->Transparent();
}

// Resizing discards the pixels and refills the frame with index 0. The logical screen grows to
// hold the frame but never shrinks here: left 10 and width 100 raise a narrower screen to 110. A
// screen width of 0 counts as unset and is filled in without warnings.
void TGIFSubImage::SetWidth(int width) {
  if (width < 0 || left_ + width > kMaxDimension) {
    throw std::out_of_range("GIF frame wider than 65535 pixels");
  }
  width_ = width;
  parked_ = false;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  TGIFHeader& screen = Image().Header();
  if (screen.Width < left_ + width_) {
    if (screen.Width >= 1) {
      Warning(messages::kWidthTooSmall);
      Warning(messages::kExceedsScreen);
    }
    screen.Width = static_cast<std::uint16_t>(left_ + width_);
  }
}

void TGIFSubImage::SetHeight(int height) {
  if (height < 0 || top_ + height > kMaxDimension) {
    throw std::out_of_range("GIF frame higher than 65535 pixels");
  }
  height_ = height;
  parked_ = false;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  TGIFHeader& screen = Image().Header();
  if (screen.Height < top_ + height_) {
    if (screen.Height >= 1) {
      Warning(messages::kHeightTooSmall);
      Warning(messages::kExceedsScreen);
    }
    screen.Height = static_cast<std::uint16_t>(top_ + height_);
  }
}

// Position, size, colours and extensions all go, so extensions attached before Assign() do not
// outlast it.
void TGIFSubImage::Clear() {
  extensions_.Clear();
  ColorMap.Clear();
  pixels_.clear();
  parked_ = false;
  left_ = top_ = width_ = height_ = 0;
  cached_picture_.reset();
}

// Everything is checked before a field changes, so a throw leaves the frame as it was. Unlike
// SetWidth() and SetHeight(), this does not enlarge the screen; colours and extensions stay.
void TGIFSubImage::SetBounds(int left, int top, int width, int height,
                             std::vector<std::uint8_t> pixels) {
  if (left < 0 || top < 0 || width < 0 || height < 0 || left + width > kMaxDimension ||
      top + height > kMaxDimension ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("GIF frame bounds do not match its pixels");
  }
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  parked_ = false;
  cached_picture_.reset();
}

// Hands the pixels to the caller but keeps width and height, against which UnparkPixels() checks
// the returned buffer. An already empty frame is not marked as parked.
std::vector<std::uint8_t> TGIFSubImage::ParkPixels() {
  cached_picture_.reset();
  parked_ = !pixels_.empty();
  return std::exchange(pixels_, {});
}

void TGIFSubImage::UnparkPixels(std::vector<std::uint8_t> pixels) {
  if (pixels.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
    throw std::invalid_argument("GIF frame bounds do not match its pixels");
  }
  pixels_ = std::move(pixels);
  parked_ = false;
}

void TGIFSubImage::Assign(const Picture& picture) {
  Clear();
  if (picture.empty()) return;
  // Height is still 0 after Clear(), so this allocates nothing; SetHeight() then creates the full
  // buffer that Import() fills.
  SetWidth(picture.width());
  SetHeight(picture.height());
  if (picture.isIndexed()) {
    cached_picture_ = picture;
  } else {
    const TGIFImage& image = Image();
    cached_picture_ =
        ReducePicture(picture, image.PaletteMode, image.DitherKind, image.PaletteBits);
  }
  Import(*cached_picture_);
}

void TGIFSubImage::Import(const Picture& picture) {
  const auto w = static_cast<std::size_t>(width_);
  const auto report = [&](int y) {
    // Reports every 32nd row: in a 64-row frame, row 32 reports 50. The division is safe from zero
    // because the row loops do not run for height 0.
    if (y % 32 == 0) Image().Progress("Converting...", y * 100 / height_);
  };
  if (picture.isIndexed()) {
    // The palette is taken over whole, so pixel indices can be copied without remapping.
    ColorMap.Assign(picture.palette());
    for (int y = 0; y < height_; ++y) {
      report(y);
      std::uint8_t* dst = pixels_.data() + static_cast<std::size_t>(y) * w;
      if (picture.bitsPerPixel() == 8) {
        std::copy_n(picture.row(y).data(), w, dst);
      } else {
        for (int x = 0; x < width_; ++x) dst[x] = static_cast<std::uint8_t>(picture.indexAt(x, y));
      }
    }
    return;
  }
  const Picture bgr = picture.toBgr24();
  std::unordered_map<std::uint32_t, std::uint8_t> seen;
  for (int y = 0; y < height_; ++y) {
    report(y);
    const std::uint8_t* src = bgr.row(y).data();
    std::uint8_t* dst = pixels_.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < width_; ++x, src += 3) {
      // Rows hold blue, green, red. Red 0x10, green 0x20, blue 0x30 give key 0x302010, and the map
      // calls ColorMap.Add() once per distinct colour.
      const std::uint32_t key = src[2] | (src[1] << 8) | (src[0] << 16);
      auto it = seen.find(key);
      if (it == seen.end()) {
        const int index = ColorMap.Add(Rgb{src[2], src[1], src[0]});
        it = seen.emplace(key, static_cast<std::uint8_t>(index)).first;
      }
      dst[x] = it->second;
    }
  }
}

void TGIFSubImage::SaveToStream(std::ostream& stream) const {
  for (int i = 0; i < extensions_.Count(); ++i) extensions_[i].SaveToStream(stream);
  // Extensions are written even for an empty frame; only the image block is left out.
  if (Empty()) return;

  std::vector<std::uint8_t> out{0x2C};
  AppendWord(out, static_cast<unsigned>(left_));
  AppendWord(out, static_cast<unsigned>(top_));
  AppendWord(out, static_cast<unsigned>(width_));
  AppendWord(out, static_cast<unsigned>(height_));
  int bits = 0;
  int limit = 0;
  if (!ColorMap.Empty()) {
    bits = ColorMap.BitsPerPixel();
    limit = ColorMap.Count();
    out.push_back(
        static_cast<std::uint8_t>(0x80 | (ColorMap.Sorted() ? 0x20 : 0) | ((bits - 1) & 7)));
    AppendColorTable(out, ColorMap);
  } else {
    // The global table's own size; the largest of all tables only when there
    // is no table for this frame at all.
    const TGIFColorMap& global = Image().GlobalColorMap();
    bits = global.Empty() ? Image().LargestColorBits() : global.BitsPerPixel();
    // The encoder rejects indices at or above limit. A global table of 5 colours gives bits 3 but
    // limit 5, so padding entries cannot be used; without any table, all 1 << bits values pass.
    limit = global.Empty() ? 1 << bits : global.Count();
    out.push_back(0x00);
  }
  // One encoder per thread: its dictionary is reused from frame to frame.
  thread_local TLZWEncoder encoder;
  encoder.Encode(out, bits, limit, pixels_, width_, height_);
  Put(stream, out);
}

// ---- trailer ----

void TGIFTrailer::SaveToStream(std::ostream& stream) const { stream.put(0x3B); }

}  // namespace tarnwick::gif
