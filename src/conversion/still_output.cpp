/*
 * Writes each picture to a file of its own as soon as Add receives it, so nothing is collected and
 * Finish has no work left.
 */
#include "conversion/still_output.h"

#include <string_view>

#include "imaging/write_still.h"

namespace tarnwick::conversion {
namespace {

class StillOutput : public PictureOutput {
 public:
  StillOutput(const ConversionOptions& options, imaging::SaveParams& save_params)
      : extension_(OutputExtension(options.format)),
        options_(options.still),
        save_params_(save_params) {}

  bool Add(Picture& picture, const std::string& file_name) override {
    imaging::WriteStill(picture, save_params_, extension_, options_, file_name);
    return true;
  }

  std::optional<std::string> Finish(ConversionHost&) override { return std::nullopt; }

 private:
  // A view that owns no characters, so the text behind it must outlive this object.
  std::string_view extension_;
  imaging::StillOptions options_;
  // The caller's object, not a copy, so it must outlive this one.
  imaging::SaveParams& save_params_;
};

}  // namespace

std::unique_ptr<PictureOutput> MakeStillOutput(const ConversionOptions& options,
                                               imaging::SaveParams& save_params) {
  return std::make_unique<StillOutput>(options, save_params);
}

}  // namespace tarnwick::conversion
