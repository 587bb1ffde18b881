// The two scramble tables of the KRV number. They are constants of the system:
// every code ever written depends on them, so they never change.
#pragma once

#include <array>
#include <cstdint>

// XOR keys of the mixing rounds: non-zero, pairwise distinct, below 2^20.
inline constexpr std::array<std::uint32_t, 21> mixTable = {
    0x2F2CA, 0xB71A5, 0x8776E, 0xA0AAB, 0x9F975, 0xF435B, 0xE0D22,
    0x9A9ED, 0xD6700, 0x45AA8, 0x2C1BC, 0x9C135, 0xE4F00, 0xAE59E,
    0x25311, 0x4DB7D, 0x92651, 0xEA6F0, 0x50799, 0x3D6AE, 0x7FF73,
};

// One pass of the 60-bit stir: position i (1-based) of the new text takes the
// character at position stirPermutation[i - 1] of the old one.
inline constexpr std::array<std::uint8_t, 60> stirPermutation = {
    45, 40, 20, 43, 44, 41, 39, 47, 28, 6,  19, 14, 21, 1,  46, 31, 56, 50, 7,  8,
    5,  10, 42, 48, 38, 29, 37, 55, 27, 58, 57, 60, 4,  15, 32, 9,  53, 17, 30, 35,
    12, 51, 24, 18, 52, 33, 26, 54, 34, 22, 23, 16, 2,  3,  11, 49, 25, 13, 36, 59,
};

// Passes of the stir in each direction.
inline constexpr int stirPasses = 5;
