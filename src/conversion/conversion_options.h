// Everything a conversion run reads, as plain values: the movie, the work
// area and sampling of the main window, and the destination, format and
// format options of the conversion dialog.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/output_format.h"
#include "picture/picture.h"

namespace tarnwick::conversion {

enum class Destination { MovieFolder, Folder };

enum class GifQuality { General, Good, Best };

// Colour choices of the still formats; each format offers a subset:
// BMP all five, TGA and TIFF BlackWhite/Colors256/TrueColor,
// ICO Colors16/Colors256/TrueColor.
enum class StillColors { BlackWhite, BlackWhiteDithered, Colors16, Colors256, TrueColor };

enum class TiffCompression { None, Lzw, Jpeg, Zip };

struct GifOptions {
  std::string delay_text = "0.1";  // seconds, as typed
  bool cycle = true;               // loop forever
  GifQuality quality = GifQuality::Good;
};

struct BmpOptions {
  StillColors colors = StillColors::TrueColor;
};

struct TgaOptions {
  bool compressed = false;
  StillColors colors = StillColors::TrueColor;
};

struct TiffOptions {
  TiffCompression compression = TiffCompression::None;
  StillColors colors = StillColors::TrueColor;
};

struct IcoOptions {
  bool transparent = false;
  Rgb transparent_color{255, 255, 255};
  int size = 32;  // 16, 32 or 64
  StillColors colors = StillColors::Colors256;
};

struct ConversionOptions {
  // The movie.
  std::string movie_path;
  int movie_width = 0;
  int movie_height = 0;

  // Work area (0-based frames) and sampling.
  std::int64_t start_frame = 0;
  std::int64_t end_frame = 0;
  std::int64_t last_frame = 0;       // total frames - 1
  double frames_per_capture = 1;     // automatic mode: movie frames per picture
  double manual_count = 30;          // manual mode: pictures taken while playing
  bool manual = false;

  // Output size and look.
  int output_width = 0;
  int output_height = 0;
  int filter_index = 1;              // 0 smooth, 1 sharpen, 2 sawtooth
  std::string effect = "None";

  // Destination and format.
  Destination destination = Destination::MovieFolder;
  std::string folder;                // used with Destination::Folder
  OutputFormat format = OutputFormat::AnimatedGif;

  GifOptions gif;
  int jpeg_quality = 80;
  BmpOptions bmp;
  TgaOptions tga;
  TiffOptions tiff;
  IcoOptions ico;
};

}  // namespace tarnwick::conversion
