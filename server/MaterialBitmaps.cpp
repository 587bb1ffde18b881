/*
 * Paints each material's square sample picture from a table of colour ranges and a surface
 * pattern, and saves it as a BMP. For every pixel MaterialImage takes the hue from the column, the
 * brightness from the row and the saturation from a band repeated four times across. It multiplies
 * the brightness by surfaceShade's pattern for the material's surface and converts the HSB result
 * to RGB. The patterns come from hashNoise and valueNoise, which depend only on the coordinates
 * and fixed seeds, so every run gives the same picture.
 */
#include "MaterialBitmaps.h"

#include "ColorConversion.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

namespace sampledb {

namespace {

enum class Surface { Smooth, OrangePeel, Grain, Rubbery, Glass, Grout, Speckle, Courses, Blocks, Sand };

// The colours a material comes in: hue across the picture (in turns),
// brightness down it, saturation from left to right within its range.
struct MaterialLook {
    double hueFrom, hueTo;
    double saturationFrom, saturationTo;
    double brightnessFrom, brightnessTo;
    Surface surface;
};

// Indexed by materialID, so the entries must stay in ID order. brightnessFrom, the top row's
// brightness, is above brightnessTo in every entry, so every picture darkens downwards.
constexpr std::array<MaterialLook, materialCount> looks = {{
    {0.00, 1.00, 0.15, 0.85, 0.95, 0.30, Surface::Smooth},     // Paint (North America)
    {0.00, 1.00, 0.20, 0.75, 0.90, 0.35, Surface::OrangePeel}, // Paint (Europe)
    {0.03, 0.12, 0.45, 0.85, 0.80, 0.20, Surface::Grain},      // Stain
    {0.05, 0.60, 0.00, 0.20, 0.98, 0.45, Surface::Rubbery},    // Caulk/Sealant
    {0.40, 0.70, 0.10, 0.55, 0.75, 0.15, Surface::Glass},      // Spandrel Glass
    {0.08, 0.16, 0.00, 0.18, 1.00, 0.80, Surface::Grout},      // Tile Grout (white)
    {0.55, 0.65, 0.00, 0.10, 0.70, 0.30, Surface::Grout},      // Tile Grout (grey)
    {0.08, 0.14, 0.00, 0.15, 0.80, 0.40, Surface::Speckle},    // Concrete
    {0.00, 0.08, 0.35, 0.80, 0.75, 0.25, Surface::Courses},    // Roof Tile
    {0.00, 0.12, 0.10, 0.60, 0.75, 0.25, Surface::Blocks},     // Pavers
    {0.07, 0.13, 0.10, 0.40, 0.90, 0.45, Surface::Sand},       // Mortar
}};

// A value in [0, 1) for a point of the grid, the same on every run.
double hashNoise(int x, int y, int seed)
{
    // Unsigned 32-bit arithmetic wraps modulo 2^32, so the products mix the three inputs without
    // undefined overflow, and negative coordinates convert by wrapping too.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u
                      + static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits divided by 2^24 give a value from 0 up to, but not including, 1.
    return static_cast<double>(h & 0xFFFFFF) / 16777216.0;
}

// Smoothly interpolated noise on a grid of cells of the given size.
double valueNoise(double x, double y, int cell, int seed)
{
    const double fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    // The curve 3t^2 - 2t^3 flattens the blend at each grid point, so the noise has no creases. At
    // x = 4.5 with cell 3, fx = 1.5, ix = 1 and sx = 0.5, which lies halfway between grid points 1
    // and 2.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top = hashNoise(ix, iy, seed) * (1 - sx) + hashNoise(ix + 1, iy, seed) * sx;
    const double bottom = hashNoise(ix, iy + 1, seed) * (1 - sx) + hashNoise(ix + 1, iy + 1, seed) * sx;
    return top * (1 - sy) + bottom * sy;
}

// How much lighter (> 1) or darker (< 1) the surface is at a point.
double surfaceShade(Surface surface, int x, int y)
{
    constexpr double pi = std::numbers::pi;
    switch (surface) {
    case Surface::Smooth:
        return 1.0;
    case Surface::OrangePeel:
        return 0.96 + 0.08 * valueNoise(x, y, 3, 1);
    case Surface::Grain: {
        const double ring = std::sin((y + 6 * valueNoise(x, y, 24, 2)) * pi / 5);
        return 0.88 + 0.10 * ring + 0.06 * valueNoise(x, y, 2, 3);
    }
    case Surface::Rubbery:
        return 0.95 + 0.07 * valueNoise(x, y, 16, 4);
    case Surface::Glass:
        // The eighth power of the sine is near zero except close to its peak, where x + y nears
        // 256. This draws one narrow band, up to 0.3 lighter, from the lower left corner to the
        // upper right.
        return 0.85 + 0.3 * std::pow(std::sin((x + y) * pi / 512), 8);
    case Surface::Grout:
        return 0.94 + 0.06 * hashNoise(x, y, 5) - ((x % 32 < 2 || y % 32 < 2) ? 0.12 : 0.0);
    case Surface::Speckle:
        // About 3 in 100 pixels, those whose hash exceeds 0.97, get a fleck 0.25 darker.
        return 0.88 + 0.12 * valueNoise(x, y, 4, 6) + (hashNoise(x, y, 7) > 0.97 ? -0.25 : 0.0);
    case Surface::Courses: {
        const int row = y / 32;
        // Rows are 32 pixels high and every odd row is shifted by 16, so the tiles lie in
        // staggered courses. The sine brightens each tile towards its middle, and rows 29 to 31 of
        // each course are 0.2 darker, forming its lower edge.
        const double along = std::fmod(x + (row % 2) * 16.0, 32.0) / 32.0;
        return 0.78 + 0.25 * std::sin(along * pi) - (y % 32 > 28 ? 0.2 : 0.0);
    }
    case Surface::Blocks: {
        const int row = y / 24;
        // Blocks are 48 by 24 pixels with joints 2 pixels wide, and the vertical joints of odd
        // rows are shifted by 24; joints are a flat 0.6.
        const bool joint = y % 24 < 2 || (x + (row % 2) * 24) % 48 < 2;
        return joint ? 0.6 : 0.9 + 0.1 * valueNoise(x, y, 6, 8);
    }
    case Surface::Sand:
        return 0.85 + 0.2 * hashNoise(x, y, 9);
    }
    return 1.0;
}

double mix(double from, double to, double t)
{
    return from + (to - from) * t;
}

} // namespace

QImage MaterialImage(int materialID)
{
    if (materialID < 0 || materialID >= materialCount)
        throw std::out_of_range("no material " + std::to_string(materialID));
    const MaterialLook& look = looks[static_cast<std::size_t>(materialID)];
    QImage image(materialSize, materialSize, QImage::Format_RGB888);
    // 96 dots per inch, so that the file is the same in every process.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    for (int y = 0; y < materialSize; ++y) {
        auto* line = image.scanLine(y);
        for (int x = 0; x < materialSize; ++x) {
            const double across = x / double(materialSize - 1), down = y / double(materialSize - 1);
            // Adding 1 before fmod keeps the hue in [0, 1): a hue of 1.0 at the right edge wraps
            // to 0.
            const double hue = std::fmod(mix(look.hueFrom, look.hueTo, across) + 1.0, 1.0);
            // Multiplying by 4 repeats the saturation range in four bands; at x = 64, across ≈
            // 0.251, so the band starts again near saturationFrom.
            const double saturation = mix(look.saturationFrom, look.saturationTo, std::fmod(across * 4, 1.0));
            // Shades above 1, such as Glass's 1.15, can lift the product past 1, so it is clamped
            // into [0, 1].
            const double brightness = std::clamp(
                mix(look.brightnessFrom, look.brightnessTo, down) * surfaceShade(look.surface, x, y), 0.0, 1.0);
            int r = 0, g = 0, b = 0;
            TColorConversion::HSB2RGB(hue, saturation, brightness, r, g, b);
            // Format_RGB888 stores three bytes per pixel in red, green, blue order, so pixel x
            // starts at byte 3x of its line.
            line[3 * x] = static_cast<uchar>(r);
            line[3 * x + 1] = static_cast<uchar>(g);
            line[3 * x + 2] = static_cast<uchar>(b);
        }
    }
    return image;
}

QByteArray MaterialBitmapFile(int materialID)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    // An ID out of range raises std::out_of_range from MaterialImage before anything is written.
    if (!MaterialImage(materialID).save(&buffer, "BMP"))
        throw std::runtime_error("cannot write the bitmap of material " + std::to_string(materialID));
    return file;
}

} // namespace sampledb
