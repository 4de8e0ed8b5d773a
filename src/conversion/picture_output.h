// Where the pictures of a run go: one file each, or one animated GIF.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "conversion/conversion_host.h"
#include "conversion/conversion_options.h"
#include "imaging/save_params.h"
#include "picture/picture.h"

namespace tarnwick::conversion {

class PictureOutput {
 public:
  virtual ~PictureOutput() = default;

  // Uses one finished picture, which a writer may convert in place;
  // `file_name` is its name in the run. Returns false, without taking the
  // picture, when the output can hold no more. Errors go to the caller.
  virtual bool Add(Picture& picture, const std::string& file_name) = 0;

  // Writes what was collected once the pictures are done; returns the name
  // of the file written, if any.
  virtual std::optional<std::string> Finish(ConversionHost& host) = 0;
};

// The output of the run's format; `file_name` is the animated GIF's name,
// `save_params` those the still writers read and keep.
std::unique_ptr<PictureOutput> MakePictureOutput(const ConversionOptions& options,
                                                 const std::string& file_name,
                                                 imaging::SaveParams& save_params);

}  // namespace tarnwick::conversion
