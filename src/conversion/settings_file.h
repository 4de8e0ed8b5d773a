// The conversion dialog's remembered choices: section "Setup" of the INI file
// "Setup.ini" with the keys "OutputDir", "OutputOption" and "OutputFormat",
// and "OptimizeGif", which only the user sets in the file.
#pragma once

#include <filesystem>
#include <string>

#include "conversion/conversion_options.h"

namespace tarnwick::conversion {

inline constexpr char kSettingsFileName[] = "Setup.ini";

struct DialogSettings {
  std::string output_dir;
  Destination destination = Destination::MovieFolder;
  OutputFormat format = OutputFormat::AnimatedGif;
  // "OptimizeGif=1": animated GIFs are written losslessly smaller
  // (GifOptions::optimize). Read only: writing keeps the line as it stands.
  bool optimize_gif = false;
};

// Reads the settings; a missing or unreadable file or key gives the default.
// "OutputOption" other than "0" means Destination::Folder; an "OutputFormat"
// that is not a whole number from 0 to 8 reads as 0.
DialogSettings ReadDialogSettings(const std::filesystem::path& file);

// Writes the three dialog keys into the file, keeping every other line, through a
// temporary file renamed over the old one. Throws std::runtime_error naming
// the file when it cannot be written, std::invalid_argument for a folder text
// with a line break (an INI value cannot hold one).
void WriteDialogSettings(const std::filesystem::path& file, const DialogSettings& settings);

}  // namespace tarnwick::conversion
