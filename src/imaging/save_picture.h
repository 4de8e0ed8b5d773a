// Writing a picture in one still format with the current save parameters.
#pragma once

#include <filesystem>

#include "imaging/save_params.h"
#include "imaging/still_format.h"
#include "picture/picture.h"

namespace tarnwick::imaging {

// Writes `picture` to `file` in `format`, reducing it to the depth the
// parameters ask for where the format has a choice:
//   Jpeg, Jp2, J2k, Ppm   full colour (Jpeg with quality and, when
//                         exifPresent, the EXIF Make/Model/Software)
//   Bmp, Os2Bmp, Tga, Tiff, Pxm   the depth of bitsPerSample x samplesPerPixel
//   Png, Gif              that depth, true colour giving RGB PNG and a
//                         256-colour GIF
//   Pcx, Dcx              always 8 bits with a 256-colour palette
//   Pgm, Pbm              grey, black and white
//   Ico                   every leading icon image with a width above 0,
//                         scaled from the picture; alpha 0 is transparent
// The file is replaced only once it is complete; on any failure it stays as
// it was and WriteError names the file and the cause.
void SavePicture(const Picture& picture, const SaveParams& params, StillFormat format,
                 const std::filesystem::path& file);

}  // namespace tarnwick::imaging
