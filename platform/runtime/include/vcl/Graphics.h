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

// Colours the framework names.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clSilver = 0xC0C0C0;
// No colour: what a pixel outside a picture reads as (all bits set).
inline constexpr TColor clNone = -1;

// A point in client coordinates: x to the right, y downwards.
struct TPoint {
    int X = 0;
    int Y = 0;

    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle whose right and bottom edges lie just outside it: it holds the
// pixels Left .. Right - 1 and Top .. Bottom - 1.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }

    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};
