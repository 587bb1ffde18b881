// The colour value of the system: red in bits 0-7, green in bits 8-15, blue in
// bits 16-23 and zero above.
#pragma once

#include <cstdint>

using TColor = std::int32_t;

// Packs three channels into a colour value, keeping the low 8 bits of each.
constexpr TColor RGBToColor(int red, int green, int blue)
{
    return static_cast<TColor>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

constexpr int GetRValue(TColor colour) { return colour & 0xFF; }
constexpr int GetGValue(TColor colour) { return (colour >> 8) & 0xFF; }
constexpr int GetBValue(TColor colour) { return (colour >> 16) & 0xFF; }
