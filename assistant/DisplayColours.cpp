/*
 * Converts display colours to KRV codes and back: gamma is removed before RGB2KRV and added after
 * KRV2RGB, and the codec's result is passed through.
 */
#include "DisplayColours.h"

#include "ColorConversion.h"

bool CodeOfDisplayColour(TColor colour, std::string& code)
{
    int R, G, B;
    TColorConversion::Color2RGB(colour, R, G, B);
    TColorConversion::removeGammaRGB(R, G, B);
    return TColorConversion::RGB2KRV(RGBToColor(R, G, B), code);
}

bool DisplayColourOfCode(const std::string& code, TColor& colour)
{
    TColor decoded = 0;
    const bool inGamut = TColorConversion::KRV2RGB(code, decoded);
    int R, G, B;
    TColorConversion::Color2RGB(decoded, R, G, B);
    TColorConversion::addGammaRGB(R, G, B);
    colour = RGBToColor(R, G, B);
    return inGamut;
}
