/*
 * Builds the sample library from fixed tables of categories and links and from eight company
 * plans, each with a palette and two product-line names. MakeSampleLibrary spreads the requested
 * colours over the sixteen lines and gives each colour a name and a KRV number drawn from its
 * company's palette. It then adds one generated bitmap per material. Nothing depends on chance or
 * the clock, so equal counts give equal libraries.
 */
#include "SampleLibrary.h"

#include "ColorConversion.h"
#include "MaterialBitmaps.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace sampledb {

namespace {

// The colours a manufacturer's chart holds: a hue range (turns) with its
// saturation and brightness ranges.
struct Palette {
    double hueFrom, hueTo, saturationFrom, saturationTo, brightnessFrom, brightnessTo;
};

struct CompanyPlan {
    Company company;
    Palette palette;
    // Every company has exactly two lines, which the line count in MakeSampleLibrary relies on.
    std::array<const char*, 2> lines;
};

const std::array<CompanyPlan, 8> plans = {{
    {{1, "Harrowgate Coatings", 2}, {0.0, 1.0, 0.10, 0.70, 0.95, 0.40}, {"Interior Matt", "Interior Eggshell"}},
    {{2, "Lindqvist Farbwerk", 2}, {0.0, 1.0, 0.05, 0.55, 0.92, 0.35}, {"Innenfarbe", "Lackfarbe"}},
    {{3, "Ostrander Paint Co.", 3}, {0.0, 1.0, 0.15, 0.80, 0.90, 0.30}, {"Heritage Colours", "Coastal Colours"}},
    {{4, "Maribel Wood Finishes", 3}, {0.02, 0.12, 0.40, 0.85, 0.75, 0.20}, {"Oil Stains", "Water Stains"}},
    {{5, "Corvane Sealants", 2}, {0.05, 0.60, 0.00, 0.20, 0.98, 0.40}, {"Silicone", "Acrylic Caulk"}},
    {{6, "Tessaly Tileworks", 3}, {0.05, 0.65, 0.00, 0.25, 1.00, 0.35}, {"Sanded Grout", "Epoxy Grout"}},
    {{7, "Brackwater Masonry", 2}, {0.00, 0.12, 0.10, 0.65, 0.80, 0.25}, {"Face Brick", "Mortar Tints"}},
    {{8, "Old Mill Colours", 1}, {0.0, 1.0, 0.20, 0.60, 0.85, 0.40}, {"Classic Range", "Trade Range"}},
}};

const std::array<Category, 7> categories = {{
    {1, "Interior Paint", true},
    {2, "Exterior Paint", true},
    {3, "Wood Stains", true},
    {4, "Sealants and Caulks", true},
    {5, "Tile and Grout", true},
    {6, "Masonry", true},
    {7, "Retired Charts", false},
}};

// Pairs of CategoryID and CompanyID; a company may stand in several categories, as companies 1 and
// 3 do in categories 1 and 2.
const std::array<CategoryLink, 10> links = {{
    {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8},
}};

const std::array<const char*, 16> adjectives = {
    "Quiet",  "Morning", "Harbour", "Amber",  "Velvet", "Misty", "Golden", "Autumn",
    "Silver", "Meadow",  "Copper",  "Winter", "Sunlit", "Dusky", "Coral",  "Forest",
};
const std::array<const char*, 16> nouns = {
    "Stone", "Linen", "Sky",   "Field",  "Clay",  "Fern", "Pearl", "Harvest",
    "Slate", "Rose",  "Birch", "Lagoon", "Ember", "Moss", "Sand",  "Plum",
};

// A colour's name, different for every index below 256 and numbered beyond.
std::string colourName(int index)
{
    // 16 adjectives by 16 nouns give 256 names: the adjective follows index % 16 and the noun
    // (index / 16) % 16. Index 17 gives "Morning Linen" and index 256 gives "Quiet Stone 2".
    std::string name = std::string(adjectives[index % 16]) + ' ' + nouns[(index / 16) % 16];
    if (index >= 256)
        name += ' ' + std::to_string(index / 256 + 1);
    return name;
}

double mix(double from, double to, double t)
{
    return from + (to - from) * t;
}

// The KRV number of a display colour: gamma removed, then encoded.
std::string krvOf(int r, int g, int b)
{
    TColorConversion::removeGammaRGB(r, g, b);
    std::string code;
    if (!TColorConversion::RGB2KRV(r, g, b, code))
        throw std::runtime_error("the codec cannot encode a sample colour");
    return code;
}

// Colour i of a palette: spread over its ranges by the golden ratio, so that
// any number of colours covers the range evenly.
std::string paletteColour(const Palette& palette, int i)
{
    constexpr double golden = 0.6180339887498949;
    // Multiples of the golden ratio modulo 1 spread evenly over [0, 1) for any count. The three
    // coordinates use different steps and offsets so that hue, saturation and brightness do not
    // move together; for i = 1, t1 ≈ 0.618.
    const double t1 = std::fmod(i * golden, 1.0);
    const double t2 = std::fmod(i * golden * golden + 0.5, 1.0);
    const double t3 = std::fmod(i * 0.7548776662466927, 1.0);
    int r = 0, g = 0, b = 0;
    TColorConversion::HSB2RGB(std::fmod(mix(palette.hueFrom, palette.hueTo, t1), 1.0),
                              mix(palette.saturationFrom, palette.saturationTo, t2),
                              mix(palette.brightnessFrom, palette.brightnessTo, t3), r, g, b);
    return krvOf(r, g, b);
}

} // namespace

SampleLibrary MakeSampleLibrary(int colourCount)
{
    if (colourCount < 0)
        throw std::invalid_argument("a negative number of colours");
    SampleLibrary library;
    library.categories.assign(categories.begin(), categories.end());
    library.links.assign(links.begin(), links.end());

    const int lineCount = static_cast<int>(plans.size() * 2);
    int lineID = 0;
    int colorID = 0;
    for (const CompanyPlan& plan : plans) {
        library.companies.push_back(plan.company);
        for (const char* lineName : plan.lines) {
            ++lineID;
            library.lines.push_back({lineID, plan.company.companyID, lineName});
            const int count = colourCount / lineCount + (lineID <= colourCount % lineCount ? 1 : 0);
            for (int i = 0; i < count; ++i) {
                ++colorID;
                library.colours.push_back(
                    {colorID, lineID, paletteColour(plan.palette, colorID), colourName(colorID - 1), i + 1});
            }
        }
    }

    for (int id = 0; id < materialCount; ++id)
        library.materials.push_back(
            {id + 1, id, QDateTime(QDate(2026, 1, 5 + id), QTime(9, 0)), MaterialBitmapFile(id)});
    return library;
}

} // namespace sampledb
