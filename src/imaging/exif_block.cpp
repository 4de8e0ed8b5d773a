/*
 * Builds an EXIF block in memory with libexif and returns it as bytes. The ExifData tree first
 * gets its options, data type and byte order, because exif_data_fix then adds the mandatory tags
 * according to them. The caller's non-empty strings go into the first directory, the picture size
 * and colour space into the EXIF directory, and the finished tree is serialised and copied into a
 * vector. ExifDataPtr drops the tree on return and on an exception alike.
 */
#include "imaging/exif_block.h"

#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace tarnwick::imaging {
namespace {

struct ExifDataDeleter {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataDeleter>;

// Creates (or finds) the tag in the directory and initialises it to its default.
ExifEntry* Entry(ExifData* data, ExifIfd ifd, ExifTag tag) {
  ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
  if (entry != nullptr) return entry;
  entry = exif_entry_new();
  if (entry == nullptr) throw std::bad_alloc();
  // The entry joins the directory before it is initialised, because exif_entry_initialize finds
  // the byte order through the entry's parents and does nothing without them.
  exif_content_add_entry(data->ifd[ifd], entry);
  exif_entry_initialize(entry, tag);
  exif_entry_unref(entry);  // the directory holds it now
  return entry;
}

// Fills the entry by hand, since the length depends on the text. Components and size both count
// the terminating NUL, so a text of 3 characters is stored as 4 bytes.
void SetAscii(ExifData* data, ExifTag tag, const std::string& text) {
  ExifEntry* entry = exif_entry_new();
  if (entry == nullptr) throw std::bad_alloc();
  ExifMem* mem = exif_mem_new_default();
  // The buffer comes from libexif's default allocator because the entry takes it over and frees it
  // through that same allocator.
  auto* bytes = static_cast<unsigned char*>(exif_mem_alloc(mem, static_cast<ExifLong>(text.size() + 1)));
  exif_mem_unref(mem);
  if (bytes == nullptr) {
    exif_entry_unref(entry);
    throw std::bad_alloc();
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  entry->tag = tag;
  entry->format = EXIF_FORMAT_ASCII;
  entry->components = text.size() + 1;
  entry->size = static_cast<unsigned int>(text.size() + 1);
  entry->data = bytes;
  exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
  exif_entry_unref(entry);
}

// Pixel dimensions may be SHORT or LONG; write the value in the entry's own format.
void SetNumber(ExifEntry* entry, ExifByteOrder order, unsigned value) {
  if (entry->format == EXIF_FORMAT_SHORT) {
    exif_set_short(entry->data, order, static_cast<ExifShort>(value));
  } else {
    exif_set_long(entry->data, order, static_cast<ExifLong>(value));
  }
}

}  // namespace

std::vector<std::uint8_t> BuildExifBlock(const ExifTags& tags, int width, int height) {
  ExifDataPtr data(exif_data_new());
  if (!data) throw std::bad_alloc();
  exif_data_set_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_data_type(data.get(), EXIF_DATA_TYPE_COMPRESSED);
  exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_INTEL);
  exif_data_fix(data.get());

  if (!tags.make.empty()) SetAscii(data.get(), EXIF_TAG_MAKE, tags.make);
  if (!tags.model.empty()) SetAscii(data.get(), EXIF_TAG_MODEL, tags.model);
  if (!tags.software.empty()) SetAscii(data.get(), EXIF_TAG_SOFTWARE, tags.software);
  // exif_data_fix fills these with 0 and "uncalibrated"; record the truth.
  const ExifByteOrder order = exif_data_get_byte_order(data.get());
  SetNumber(Entry(data.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION), order, static_cast<unsigned>(width));
  SetNumber(Entry(data.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION), order, static_cast<unsigned>(height));
  SetNumber(Entry(data.get(), EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE), order, 1);  // sRGB

  unsigned char* saved = nullptr;
  unsigned int size = 0;
  exif_data_save_data(data.get(), &saved, &size);
  if (saved == nullptr) throw std::runtime_error("libexif could not build the EXIF block");
  std::vector<std::uint8_t> block(saved, saved + size);
  // The saved buffer belongs to the caller and comes from malloc under the default allocator,
  // hence free and not delete.
  std::free(saved);
  return block;
}

}  // namespace tarnwick::imaging
