// Decoding of the bitmap tags' image data into 32-bit pictures (straight
// alpha). Every decoder refuses pictures of more than `max_pixels` pixels
// before allocating them, and throws ParseError for data it cannot read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/picture.h"
#include "swf/byte_reader.h"

namespace tarnwick::swf {

// The largest bitmap a movie may hold, as in the Flash Player (2^24 pixels).
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;

// JPEG, PNG or GIF data as found in DefineBitsJPEG2/3/4. `jpeg_tables` (from
// a JPEGTables tag) precede JPEG data that lacks its own tables (DefineBits).
Picture decodeImageData(std::span<const std::uint8_t> data,
                        std::span<const std::uint8_t> jpeg_tables, std::int64_t max_pixels);
// Sets the alpha of `picture` from the zlib-compressed alpha plane of
// DefineBitsJPEG3/4 (one byte per pixel) and turns the JPEG's colours, which
// are premultiplied by that alpha, into straight ones; a plane that is short
// or corrupt leaves the picture opaque.
void applyAlphaPlane(Picture& picture, std::span<const std::uint8_t> compressed_alpha);
// The body of DefineBitsLossless (version 1) or DefineBitsLossless2
// (version 2) after the character id.
Picture decodeLossless(ByteReader& in, int version, std::int64_t max_pixels);

}  // namespace tarnwick::swf
