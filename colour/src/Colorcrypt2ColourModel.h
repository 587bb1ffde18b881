// The colour model under the second-generation KRV number: RGB (BT.709, D65)
// to XYZ to L*u*v* and back, shared by the codec and the conversion members;
// inline, so that the codec's paths take it without a call.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "vcl/SysUtils.h"

// Error paths stay out of line, away from the arithmetic.
#define KRV_ERROR_PATH [[noreturn, gnu::noinline, gnu::cold]]

namespace colour_model {

// The platform's floating-point errors, raised where its arithmetic would trap.
KRV_ERROR_PATH inline void throwDivisionError(double dividend)
{
    if (dividend == 0 || std::isnan(dividend))
        throw EInvalidOp();
    throw EZeroDivide();
}

KRV_ERROR_PATH inline void throwInvalidOperation()
{
    throw EInvalidOp();
}

inline double divide(double dividend, double divisor)
{
    if (divisor == 0) [[unlikely]]
        throwDivisionError(dividend);
    return dividend / divisor;
}

// The real cube root, for the lightness of every colour that can have a code,
// from the basic operations alone, so that no code depends on how a C library
// approximates it: a guess read off the exponent bits (within 4 %), two Halley
// steps (each triples the correct digits) and a last one in correction form
// (within an ulp). Values far outside that range take the library's root.
inline double cubeRoot(double value)
{
    if (value < 0) [[unlikely]]
        throwInvalidOperation();
    if (!(value >= 0x1p-500 && value <= 0x1p500)) [[unlikely]]
        return std::cbrt(value);
    double t = std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) / 3 + 0x2A9F7893782DA1CEull);
    for (int step = 0; step < 2; ++step) {
        const double cube = t * t * t;
        t = t * (cube + 2 * value) / (2 * cube + value);
    }
    const double cube = t * t * t;
    return t + t * (value - cube) / (2 * cube + value);
}

// RGB (BT.709 primaries, D65) to XYZ and back.
inline constexpr double rgbToXyz[3][3] = {
    {0.412453, 0.357580, 0.180423},
    {0.212671, 0.715160, 0.072169},
    {0.019334, 0.119193, 0.950227},
};
inline constexpr double xyzToRgb[3][3] = {
    {3.240479, -1.537150, -0.498535},
    {-0.969256, 1.875992, 0.041556},
    {0.055648, -0.204043, 1.057311},
};

// Reference white of the L*u*v* step.
inline constexpr double whiteX = 0.948153581382067;
inline constexpr double whiteZ = 1.07300828576719;
inline constexpr double whiteUPrime = 4 * whiteX / (whiteX + 15 + 3 * whiteZ);
inline constexpr double whiteVPrime = 9 / (whiteX + 15 + 3 * whiteZ);

inline constexpr double kappa = 903.3;
inline constexpr double epsilonY = 0.008856;
inline constexpr double epsilonL = 7.9996248;

struct Triple {
    double a, b, c;
};

inline Triple multiply(const double (&matrix)[3][3], const Triple& in, double scale)
{
    const auto dot = [&](const double (&row)[3]) { return (row[0] * in.a + row[1] * in.b + row[2] * in.c) * scale; };
    return {dot(matrix[0]), dot(matrix[1]), dot(matrix[2])};
}

// Channels on the 0-1 scale to XYZ (0-100).
inline Triple xyzOfFractions(const Triple& rgb) { return multiply(rgbToXyz, rgb, 100); }

// XYZ (0-100) to channels on the 0-255 scale.
inline Triple rgbOfXyz(const Triple& xyz) { return multiply(xyzToRgb, {xyz.a / 100, xyz.b / 100, xyz.c / 100}, 255); }

inline Triple xyzToLuv(const Triple& xyz)
{
    if (xyz.a == 0 && xyz.b == 0 && xyz.c == 0)
        return {0, 0, 0};
    const double X = xyz.a / 100, Y = xyz.b / 100, Z = xyz.c / 100;
    const double denominator = X + 15 * Y + 3 * Z;
    const double uPrime = divide(4 * X, denominator);
    const double vPrime = divide(9 * Y, denominator);
    const double c = cubeRoot(Y);
    const double L = Y <= epsilonY ? kappa * Y : 116 * c - 16;
    return {L, 13 * L * (uPrime - whiteUPrime), 13 * L * (vPrime - whiteVPrime)};
}

inline double luvToPrime(double a, double L, double n) { return L == 0 ? 0 : a / (13 * L) + n; }

inline double primeDenominator(double uPrime, double vPrime)
{
    const double d = 18 * uPrime - 48 * vPrime + 36;
    return d == 0 ? d + 0.0001 : d;
}

inline Triple luvToXyz(const Triple& luv)
{
    const double L = luv.a;
    if (L == 0)
        return {0, 0, 0};
    double Y;
    if (L < epsilonL) {
        Y = L / kappa;
    } else {
        const double f = (L + 16) / 116;
        Y = f * f * f;
    }
    const double uPrime = luvToPrime(luv.b, L, whiteUPrime);
    const double vPrime = luvToPrime(luv.c, L, whiteVPrime);
    const double d = primeDenominator(uPrime, vPrime);
    const double x = 27 * uPrime / d;
    const double y = 12 * vPrime / d;
    const double X = divide(x, y) * Y;
    double threeU = 3 * uPrime;
    if (threeU == 0)
        threeU += 0.00001;
    const double Z = 4 * X / threeU - X / 3 - 5 * Y;
    return {X * 100, Y * 100, Z * 100};
}

} // namespace colour_model
