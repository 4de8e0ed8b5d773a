// Everything a conversion run reads, as plain values: the movie, the work
// area and sampling of the main window, and the destination, format and
// format options of the conversion dialog.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/output_format.h"
#include "imaging/resample.h"
#include "imaging/write_still.h"

namespace tarnwick::conversion {

enum class Destination { MovieFolder, Folder };

enum class GifQuality { General, Good, Best };

struct GifOptions {
  std::string delay_text = "0.1";  // seconds, as typed
  bool cycle = true;               // loop forever
  GifQuality quality = GifQuality::Good;
  bool optimize = false;           // rewrite the animation losslessly smaller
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
  int manual_count = 30;             // manual mode: pictures taken while playing
  bool manual = false;

  // Output size and look.
  int output_width = 0;
  int output_height = 0;
  imaging::ResampleFilter filter = imaging::ResampleFilter::Sharpen;
  std::string effect = "None";       // an effect name of imaging::ApplyEffect

  // Destination and format.
  Destination destination = Destination::MovieFolder;
  std::string folder;                // used with Destination::Folder
  OutputFormat format = OutputFormat::AnimatedGif;

  GifOptions gif;
  imaging::StillOptions still;       // JPEG, BMP, TGA, TIFF and ICO options
};

}  // namespace tarnwick::conversion
