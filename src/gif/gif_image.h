// The GIF picture object and its stream records (GIF87a/GIF89a writer).
//
//   TGIFImage                 header, frames, colour settings, file writing
//   TGIFHeader                logical screen and global colour table
//   TGIFSubImage              one frame: position, size, local table, indices
//   TGIFExtension             base of the extension blocks of a frame
//     TGIFGraphicControlExtension   disposal, delay, transparency (0xF9)
//     TGIFApplicationExtension      application block (0xFF)
//       TGIFAppExtNSLoop            NETSCAPE2.0 looping
//       TGIFUnknownAppExtension     any other application block
//     TGIFCommentExtension          comment block (0xFE)
//   TGIFTrailer               the closing 0x3B
//
// Frames are owned by the image, extensions by the frame in whose list they
// stand. Records are created for their owner and then added to its list.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "gif/color_map.h"
#include "gif/color_reduction.h"
#include "gif/gif_exception.h"
#include "picture/picture.h"

namespace tarnwick::gif {

class TGIFImage;
class TGIFSubImage;
class TGIFGraphicControlExtension;

enum class CodingMethod { LzwCoding };

// Process-wide default for TGIFImage::PaletteBits, read when an image is made (8 at start).
int DefaultPaletteBits();
void SetDefaultPaletteBits(int bits);

// An owned, ordered list of records that all belong to one owner; the owner of
// an item is found with ListOwner(item).
template <class Item, class Owner>
class TGIFList {
 public:
  explicit TGIFList(Owner& owner) : owner_(&owner) {}
  TGIFList(const TGIFList&) = delete;
  TGIFList& operator=(const TGIFList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  Item& operator[](int index) const {
    return *items_[static_cast<std::size_t>(CheckedIndex(index))];
  }

  // Appends an item made for this list's owner and returns it.
  template <class T>
  T& Add(std::unique_ptr<T> item) {
    if (!item) throw std::invalid_argument("null GIF record");
    if (&ListOwner(*item) != owner_) {
      throw std::invalid_argument("GIF record belongs to another owner");
    }
    T& added = *item;
    items_.push_back(std::move(item));
    return added;
  }
  // Releases the item at index.
  void Delete(int index) { items_.erase(items_.begin() + CheckedIndex(index)); }
  // Releases every item, last first.
  void Clear() {
    while (!items_.empty()) items_.pop_back();
  }

 private:
  int CheckedIndex(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("GIF list index out of range");
    return index;
  }

  Owner* owner_;
  std::vector<std::unique_ptr<Item>> items_;
};

// Base of all stream records.
class TGIFItem {
 public:
  explicit TGIFItem(TGIFImage& image) : image_(&image) {}
  virtual ~TGIFItem() = default;
  TGIFItem(const TGIFItem&) = delete;
  TGIFItem& operator=(const TGIFItem&) = delete;

  TGIFImage& Image() const { return *image_; }
  // 1 for GIF87a, 2 for GIF89a.
  virtual int VersionNeeded() const { return 1; }
  virtual void SaveToStream(std::ostream& stream) const = 0;

 protected:
  void Warning(const std::string& message) const;

 private:
  TGIFImage* image_;
};

class TGIFExtension : public TGIFItem {
 public:
  explicit TGIFExtension(TGIFSubImage& frame);
  TGIFSubImage& SubImage() const { return *frame_; }
  int VersionNeeded() const override { return 2; }
  virtual std::uint8_t ExtensionType() const = 0;

 private:
  TGIFSubImage* frame_;
};

inline TGIFSubImage& ListOwner(const TGIFExtension& extension) { return extension.SubImage(); }
using TGIFExtensionList = TGIFList<TGIFExtension, TGIFSubImage>;

class TGIFGraphicControlExtension : public TGIFExtension {
 public:
  // Becomes the frame's graphic control if the frame has none yet.
  explicit TGIFGraphicControlExtension(TGIFSubImage& frame);
  ~TGIFGraphicControlExtension() override;

  std::uint8_t ExtensionType() const override { return 0xF9; }
  void SaveToStream(std::ostream& stream) const override;

  int Disposal() const { return (packed_ >> 2) & 7; }
  void SetDisposal(int method);
  bool UserInput() const { return (packed_ & 0x02) != 0; }
  void SetUserInput(bool on);
  bool Transparent() const { return (packed_ & 0x01) != 0; }
  void SetTransparent(bool on);
  std::uint16_t DelayTime = 0;  // hundredths of a second
  int TransparentColorIndex() const { return transparent_index_; }
  // An index outside the frame's active colour table stores 0 and warns.
  void SetTransparentColorIndex(int index);

 private:
  std::uint8_t packed_ = 0;
  std::uint8_t transparent_index_ = 0;
};

class TGIFApplicationExtension : public TGIFExtension {
 public:
  using TGIFExtension::TGIFExtension;
  std::uint8_t ExtensionType() const override { return 0xFF; }
  void SaveToStream(std::ostream& stream) const override;
  // "NETSCAPE2.0": 8 bytes identifier, 3 bytes authentication code.
  virtual std::array<std::uint8_t, 11> Identifier() const = 0;

 protected:
  // The data sub-blocks after the identifier, without the terminator.
  virtual void WriteApplicationData(std::vector<std::uint8_t>& out) const = 0;
};

class TGIFAppExtNSLoop : public TGIFApplicationExtension {
 public:
  using TGIFApplicationExtension::TGIFApplicationExtension;
  std::array<std::uint8_t, 11> Identifier() const override;
  std::uint16_t LoopCount = 0;   // 0 repeats forever
  std::uint32_t BufferSize = 0;  // written only when not 0

 protected:
  void WriteApplicationData(std::vector<std::uint8_t>& out) const override;
};

// An application block this unit does not interpret; its data is kept as is.
class TGIFUnknownAppExtension : public TGIFApplicationExtension {
 public:
  TGIFUnknownAppExtension(TGIFSubImage& frame, std::array<std::uint8_t, 11> identifier,
                          std::vector<std::uint8_t> data);
  std::array<std::uint8_t, 11> Identifier() const override { return identifier_; }

 protected:
  void WriteApplicationData(std::vector<std::uint8_t>& out) const override;

 private:
  std::array<std::uint8_t, 11> identifier_;
  std::vector<std::uint8_t> data_;
};

class TGIFCommentExtension : public TGIFExtension {
 public:
  TGIFCommentExtension(TGIFSubImage& frame, std::string text);
  std::uint8_t ExtensionType() const override { return 0xFE; }
  void SaveToStream(std::ostream& stream) const override;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class TGIFHeader : public TGIFItem {
 public:
  using TGIFItem::TGIFItem;
  // "GIF87a"/"GIF89a", the logical screen descriptor and the global colour table.
  void SaveToStream(std::ostream& stream) const override;

  std::uint16_t Width = 0;
  std::uint16_t Height = 0;
  std::uint8_t BackgroundColorIndex = 0;
  std::uint8_t AspectRatio = 0;
  TGIFColorMap ColorMap;  // the global colour table
};

class TGIFSubImage : public TGIFItem {
 public:
  explicit TGIFSubImage(TGIFImage& image);
  ~TGIFSubImage() override;

  int VersionNeeded() const override;
  // Extensions, image descriptor, local table and image data.
  void SaveToStream(std::ostream& stream) const override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new size allocates fresh zero-filled pixels and grows the logical screen.
  void SetWidth(int width);
  void SetHeight(int height);
  bool Empty() const { return width_ == 0 || height_ == 0 || (pixels_.empty() && !parked_); }

  // Hands the pixels over to be kept elsewhere (a long animation keeps them
  // out of memory); the frame keeps its bounds and is not empty meanwhile,
  // but Data() is empty until the pixels are given back.
  std::vector<std::uint8_t> ParkPixels();
  void UnparkPixels(std::vector<std::uint8_t> pixels);

  // One colour index per pixel, rows from the top, Width() bytes each. The
  // size changes only with the frame's bounds.
  std::span<std::uint8_t> Data() { return pixels_; }
  std::span<const std::uint8_t> Data() const { return pixels_; }
  std::uint8_t Pixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }

  TGIFColorMap ColorMap;  // the local colour table, empty when the global one is used
  // The local table, or the global table when the local one is empty.
  const TGIFColorMap& ActiveColorMap() const;

  TGIFExtensionList& Extensions() { return extensions_; }
  const TGIFExtensionList& Extensions() const { return extensions_; }
  // The first graphic control extension created for this frame, if still alive.
  TGIFGraphicControlExtension* GraphicControlExtension() const { return graphic_control_; }
  bool Transparent() const;

  // The picture the pixels were imported from, if it still matches them.
  const std::optional<Picture>& CachedPicture() const { return cached_picture_; }
  void DropCachedPicture() { cached_picture_.reset(); }

  // Fills the frame from a picture (see TGIFImage::AppendFrame).
  void Assign(const Picture& picture);
  // No extensions, empty colour table, no pixels, size 0 x 0.
  void Clear();
  // Replaces position, size and pixels in one step (no screen growth).
  void SetBounds(int left, int top, int width, int height, std::vector<std::uint8_t> pixels);

 private:
  friend class TGIFGraphicControlExtension;
  void Import(const Picture& picture);

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  bool parked_ = false;
  std::optional<Picture> cached_picture_;
  TGIFGraphicControlExtension* graphic_control_ = nullptr;
  TGIFExtensionList extensions_;
};

inline TGIFImage& ListOwner(const TGIFSubImage& frame) { return frame.Image(); }
using TGIFImageList = TGIFList<TGIFSubImage, TGIFImage>;

class TGIFTrailer : public TGIFItem {
 public:
  using TGIFItem::TGIFItem;
  void SaveToStream(std::ostream& stream) const override;
};

// Writes a file through a temporary file in the same folder that replaces the
// target only when `write` succeeds; on failure an existing file stays untouched.
void WriteThroughTemporary(const std::filesystem::path& path,
                           const std::function<void(std::ostream&)>& write);

enum class CompactStep : unsigned {
  CropToChange = 1u << 0,
  HideUnchanged = 1u << 1,
  DropRedundant = 1u << 2,
  SortColorTables = 1u << 3,
  LimitColors = 1u << 4,
};

class CompactSteps {
 public:
  constexpr CompactSteps() = default;
  constexpr CompactSteps(std::initializer_list<CompactStep> steps) {
    for (CompactStep s : steps) bits_ |= static_cast<unsigned>(s);
  }
  static constexpr CompactSteps All() {
    return {CompactStep::CropToChange, CompactStep::HideUnchanged, CompactStep::DropRedundant,
            CompactStep::SortColorTables, CompactStep::LimitColors};
  }
  constexpr bool Contains(CompactStep step) const {
    return (bits_ & static_cast<unsigned>(step)) != 0;
  }

 private:
  unsigned bits_ = 0;
};

class TGIFImage {
 public:
  using WarningHandler = std::function<void(const std::string& message)>;
  using ProgressHandler = std::function<void(const std::string& action, int percent)>;

  TGIFImage();
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  // Colour settings used when a picture becomes a frame.
  gif::PaletteMode PaletteMode = gif::PaletteMode::PaletteWeb216;
  gif::DitherKind DitherKind = gif::DitherKind::NearestColor;
  int PaletteBits;  // DefaultPaletteBits() at creation
  gif::CodingMethod CodingMethod = gif::CodingMethod::LzwCoding;

  // Optional observers; none is installed by default.
  WarningHandler OnWarning;
  ProgressHandler OnProgress;

  TGIFHeader& Header() { return header_; }
  const TGIFHeader& Header() const { return header_; }
  TGIFColorMap& GlobalColorMap() { return header_.ColorMap; }
  const TGIFColorMap& GlobalColorMap() const { return header_.ColorMap; }

  TGIFImageList& Images() { return images_; }
  const TGIFImageList& Images() const { return images_; }
  int Count() const { return images_.Count(); }

  // Turns a picture into a new last frame (reducing pictures above 8 bits
  // with the colour settings) and returns its index.
  int AppendFrame(const Picture& picture);
  // Appends a frame made for this image as it is.
  int AppendFrame(std::unique_ptr<TGIFSubImage> frame);
  // Removes all frames and the global table, then appends the picture.
  void LoadPicture(const Picture& picture);
  // The image as one picture; nothing when there are no frames.
  std::optional<Picture> RenderPicture() const;

  // Orders colour tables by use, hides and crops unchanged areas, removes
  // frames that show nothing and blocks that carry nothing.
  void CompactFrames(CompactSteps steps, gif::PaletteMode reduction);
  // Replaces all local colour tables with one global table ordered by use.
  void BuildSharedColorTable();

  // 1 (GIF87a) or 2 (GIF89a); 0 without frames.
  int Version() const;
  // The largest bit count of the global and all local colour tables.
  int LargestColorBits() const;
  // Writes the whole GIF stream. Throws "Unsupported GIF version" without frames.
  void SaveToStream(std::ostream& stream) const;
  // Writes the file through a temporary file in the same folder that replaces
  // the target only on success; on failure an existing file stays untouched.
  void WriteToFile(const std::filesystem::path& path) const;

  void Warning(const std::string& message) const;
  void Progress(const std::string& action, int percent) const;

 private:
  void Clear();

  TGIFHeader header_;
  TGIFImageList images_;
  TGIFTrailer trailer_;
};

}  // namespace tarnwick::gif
