/*
 * Chooses the output for a run by its format; only the animation needs a file name up front, as
 * stills receive theirs with each Add.
 */
#include "conversion/picture_output.h"

#include "conversion/animation_output.h"
#include "conversion/still_output.h"

namespace tarnwick::conversion {

std::unique_ptr<PictureOutput> MakePictureOutput(const ConversionOptions& options,
                                                 const std::string& file_name,
                                                 imaging::SaveParams& save_params) {
  if (options.format == OutputFormat::AnimatedGif) return MakeAnimationOutput(options, file_name);
  return MakeStillOutput(options, save_params);
}

}  // namespace tarnwick::conversion
