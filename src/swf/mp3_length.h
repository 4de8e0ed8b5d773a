// How long an MP3 file plays: the MPEG audio layer III frames after any
// ID3v2 tag, counted sample by sample.
#pragma once

#include <optional>
#include <string_view>

namespace tarnwick::swf {

// Milliseconds of audio in `bytes`; nullopt when no frame is found. Bytes
// between frames that do not start one (damage, trailing tags) are skipped.
std::optional<double> mp3LengthMs(std::string_view bytes);

}  // namespace tarnwick::swf
