// Reading of the tags that place things: PlaceObject 1-3 with their filter
// lists, RemoveObject 1-2, and DefineButton 1-2.
#pragma once

#include <vector>

#include "swf/byte_reader.h"
#include "swf/characters.h"
#include "swf/timeline_tags.h"

namespace tarnwick::swf {

PlaceObject readPlaceObject(ByteReader& in, int version, int swf_version = 6);
RemoveObject readRemoveObject(ByteReader& in, int version);
std::vector<Filter> readFilterList(ByteReader& in);
BlendMode blendMode(std::uint8_t code);
Button readButton(ByteReader& in, int version);

}  // namespace tarnwick::swf
