#pragma once
// The effects of the panel's buttons, by tag: the texts written to the main
// window's choice caption and understood by imaging::ApplyEffect.

#include <array>

namespace tarnwick::app {

inline constexpr std::array<const char*, 12> kEffectNames = {
    "None",   "Black/White", "GrayScale", "Emboss", "Invert", "Blur",
    "Sharpen", "Noise",      "Brighten",  "Red",    "Green",  "Blue"};

}  // namespace tarnwick::app
