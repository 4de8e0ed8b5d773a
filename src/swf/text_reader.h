// Reading of fonts (DefineFont 1-3, DefineFontInfo 1-2) and texts
// (DefineText 1-2, DefineEditText).
#pragma once

#include "swf/byte_reader.h"
#include "swf/characters.h"

namespace tarnwick::swf {

Font readFont1(ByteReader& in);
// DefineFont2 (version 2) or DefineFont3 (version 3).
Font readFont2(ByteReader& in, int version);
// DefineFontInfo (version 1) or DefineFontInfo2 (version 2) after the font
// id: fills in the name, the style flags and the glyphs' codes.
void applyFontInfo(ByteReader& in, int version, Font& font);
Text readText(ByteReader& in, int version);
EditText readEditText(ByteReader& in);

}  // namespace tarnwick::swf
