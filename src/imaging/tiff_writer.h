// Tagged Image File Format (.tif) through libtiff.
#pragma once

#include <cstdio>

#include "picture/picture.h"

namespace tarnwick::imaging {

enum class TiffCompression { None, Lzw, Jpeg, Zip };

struct TiffOptions {
  TiffCompression compression = TiffCompression::None;
  int jpegQuality = 80;  // for TiffCompression::Jpeg
};

// 1-bit pictures become bilevel images (0 black), 4- and 8-bit pictures
// palette images, 24-bit pictures RGB (JPEG: YCbCr), 32-bit RGB with
// unassociated alpha. JPEG compression applies to full colour only; an
// indexed picture asked for it is compressed with LZW instead, which keeps
// its colours. ZIP is Deflate under the Adobe code. Throws
// std::runtime_error with libtiff's message when writing fails.
void WriteTiff(std::FILE* out, const Picture& picture, const TiffOptions& options = {});

}  // namespace tarnwick::imaging
