#include "Colorcrypt2.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Colorcrypt2ColourModel.h"

using colour_model::Triple;
using colour_model::luvToPrime;
using colour_model::luvToXyz;
using colour_model::primeDenominator;
using colour_model::rgbOfXyz;
using colour_model::xyzOfFractions;
using colour_model::xyzToLuv;

namespace {

constexpr int gamutRounds = 20;

// A channel the gamut mapping can work with: no value at all counts as 0 and
// an infinite one as the largest finite value of its sign.
inline double boundedChannel(double channel)
{
    if (std::isnan(channel))
        return 0;
    return std::clamp(channel, -DBL_MAX, DBL_MAX);
}

} // namespace

void TColorCrypt2::ConvertRGBtoXYZ(double R, double G, double B, double& X, double& Y, double& Z)
{
    const Triple xyz = xyzOfFractions({R / 255, G / 255, B / 255});
    X = xyz.a;
    Y = xyz.b;
    Z = xyz.c;
}

void TColorCrypt2::ConvertXYZtoRGB(double X, double Y, double Z, double& R, double& G, double& B)
{
    const Triple rgb = rgbOfXyz({X, Y, Z});
    R = rgb.a;
    G = rgb.b;
    B = rgb.c;
}

void TColorCrypt2::ConvertXYZtoLuv(double X, double Y, double Z, double& L, double& u, double& v)
{
    L = u = v = 0;
    const Triple luv = xyzToLuv({X, Y, Z});
    L = luv.a;
    u = luv.b;
    v = luv.c;
}

void TColorCrypt2::ConvertLuvtoXYZ(double L, double u, double v, double& X, double& Y, double& Z)
{
    const Triple xyz = luvToXyz({L, u, v});
    X = xyz.a;
    Y = xyz.b;
    Z = xyz.c;
}

double TColorCrypt2::LuvtoPrime(double a, double L, double n)
{
    return luvToPrime(a, L, n);
}

double TColorCrypt2::Primetox(double uPrime, double vPrime)
{
    return 27 * uPrime / primeDenominator(uPrime, vPrime);
}

double TColorCrypt2::Primetoy(double uPrime, double vPrime)
{
    return 12 * vPrime / primeDenominator(uPrime, vPrime);
}

void TColorCrypt2::FindClosestInGamutColor(int R, int G, int B, TColor& colour)
{
    colour = RGBtoColor(R, G, B);
}

TColor TColorCrypt2::RGBtoColor(double R, double G, double B)
{
    double channels[3] = {boundedChannel(R), boundedChannel(G), boundedChannel(B)};
    for (int round = 0; round < gamutRounds; ++round) {
        const double smallest = std::min({channels[0], channels[1], channels[2]});
        double largest = std::max({channels[0], channels[1], channels[2]});
        if (smallest >= 0 && largest <= 255)
            break;
        if (smallest < 0) {
            // Scale about white so that the smallest channel lands on 0.
            const double k = 255 / (255 - smallest);
            for (double& c : channels)
                c = (c - 255) * k + 255;
            largest = std::max({channels[0], channels[1], channels[2]});
        }
        if (largest > 255) {
            // Move every channel toward 255 by the excess fraction. An excess of
            // 255 or more moves them all the way: beyond that the colour would
            // turn inside out past white.
            const double k = (largest - 255) / 255;
            for (double& c : channels)
                c = k < 1 ? c + (255 - c) * k : 255;
        }
    }
    int packed[3];
    for (int i = 0; i < 3; ++i)
        packed[i] = static_cast<int>(std::nearbyint(std::clamp(channels[i], 0.0, 255.0)));
    return RGBToColor(packed[0], packed[1], packed[2]);
}
