// Every picture of a run written as a still file of its own.
#pragma once

#include <memory>

#include "conversion/conversion_options.h"
#include "conversion/picture_output.h"
#include "imaging/save_params.h"

namespace tarnwick::conversion {

std::unique_ptr<PictureOutput> MakeStillOutput(const ConversionOptions& options,
                                               imaging::SaveParams& save_params);

}  // namespace tarnwick::conversion
