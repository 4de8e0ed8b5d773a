// The picture effects, chosen by name: "Black/White", "GrayScale", "Emboss",
// "Invert", "Blur", "Sharpen", "Noise", "Brighten", "Red", "Green", "Blue".
#pragma once

#include <cstdint>
#include <string_view>

#include "picture/picture.h"

namespace tarnwick::imaging {

// Applies the effect named `effect` (exact, case-sensitive) to `picture` in
// place; "None" and any other name leave it untouched. Every effect but
// "Black/White" works on 24 bits (a picture of another depth is first
// brought to 24 bits) and keeps that depth; "Black/White" reduces through a
// temporary GIF image and leaves an 8-bit picture of black (index 0) and
// white (index 1) with a 256-entry table.
void ApplyEffect(Picture& picture, std::string_view effect);

// The same with the random sequence of "Noise" fixed by `noise_seed`.
void ApplyEffect(Picture& picture, std::string_view effect, std::uint32_t noise_seed);

}  // namespace tarnwick::imaging
