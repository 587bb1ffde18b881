/*
 * Converts RGB, held as separate channels or as a packed TColor, to and from HSB, CIE L*a*b*,
 * CMYK, HTML integer values and KRV codes, and adds or removes the gamma curve on 0-255 channels.
 * Most TColor overloads unpack through Color2RGB and hand over to the channel form; channel
 * results are packed through packComputed, which clamps them first. Computed reals become ints
 * through truncToInt. Each KRV conversion builds its own TColorCrypt2, so no codec state carries
 * from one call to the next.
 */
#include "ColorConversion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "Colorcrypt2.h"
#include "vcl/SysUtils.h"

namespace {

// Trunc of a computed value, saturated so that no input can overflow an int.
int truncToInt(double value)
{
    // NaN has no integer value; it counts as 0.
    if (std::isnan(value))
        return 0;
    // Clamping to the int range first keeps the cast defined, so 1e12 gives INT_MAX. Trunc drops
    // the fraction toward zero, so -0.7 gives 0.
    return static_cast<int>(Trunc(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))));
}

// A colour value computed here never wraps: each channel is clamped first.
TColor packComputed(int R, int G, int B)
{
    // A computed R of 300 packs as 255 and -4 as 0, instead of spilling into a neighbouring
    // channel.
    return RGBToColor(std::clamp(R, 0, 255), std::clamp(G, 0, 255), std::clamp(B, 0, 255));
}

// The gamma curve (exponent 2.2) on the 0-1 scale, in the precision of Real.
template <typename Real>
Real addGamma(Real linear)
{
    return linear > Real(0.00304) ? Real(1.055) * std::pow(linear, Real(1) / Real(2.2)) - Real(0.055)
                                  : Real(12.92) * linear;
}

// The threshold is a parameter because the double path (removeGammaRGB) and the single-precision
// L*a*b* path use different ones.
template <typename Real>
Real removeGamma(Real display, Real threshold)
{
    return display > threshold ? std::pow((display + Real(0.055)) / Real(1.055), Real(2.2)) : display / Real(12.92);
}

constexpr double gammaRemovalThreshold = 0.0392768;
constexpr float labGammaRemovalThreshold = 0.03928f;

// The matrices and the reference white of the L*a*b* conversion, in single precision.
constexpr float labRgbToXyz[3][3] = {
    {0.4124533f, 0.35757983f, 0.18042262f},
    {0.21267128f, 0.7151597f, 0.07216883f},
    {0.019333841f, 0.11919363f, 0.9502269f},
};
constexpr float labXyzToRgb[3][3] = {
    {3.240479f, -1.53715f, -0.498535f},
    {-0.969256f, 1.875992f, 0.041556f},
    {0.055648f, -0.204043f, 1.057311f},
};
// The Y of the reference white is 1: Lab2RGB and RGB2Lab use Y without a factor.
constexpr float labWhiteX = 0.94815356f;
constexpr float labWhiteZ = 1.0730083f;

float dot(const float (&row)[3], float a, float b, float c) { return row[0] * a + row[1] * b + row[2] * c; }

float cube(float value) { return value * value * value; }

// The integer value of an HTML text, keeping its low 32 bits; 0 for a text that is no number.
unsigned long htmlValue(const std::string& html)
{
    // A text that is no number gives 0, which HTML2RGB reads as black.
    const auto number = TryStrToInt64(html);
    return number ? static_cast<std::uint32_t>(*number) : 0;
}

// The integer form of HSB2RGB; false when the hue lies below -1/6 and nothing is written.
bool hsbToRgb(double H, double S, double Bri, int& R, int& G, int& B)
{
    // Zero saturation is grey and the hue is ignored: Bri 0.5 gives 127 in every channel.
    if (S == 0) {
        R = G = B = truncToInt(Bri * 255);
        return true;
    }
    const float saturation = static_cast<float>(S);
    const float brightness = static_cast<float>(Bri);
    const float hue = static_cast<float>(H);
    // Only the fractional part of the hue counts, times 6. Hue 1.25 gives h6 1.5, sector 1 and f
    // 0.5. Hue -0.1 gives h6 -0.6, which truncates toward zero to sector 0 with a negative f. Hue
    // -0.2 gives h6 -1.2 and sector -1, so no colour is produced.
    const float h6 = 6.0f * (hue - std::trunc(hue));
    const int sector = truncToInt(h6);
    const float f = h6 - static_cast<float>(sector);
    const float p = (1.0f - saturation) * brightness;
    const float q = (1.0f - saturation * f) * brightness;
    const float t = (1.0f - (1.0f - f) * saturation) * brightness;
    float red, green, blue;
    switch (sector) {
    case 0: red = brightness; green = t; blue = p; break;
    case 1: red = q; green = brightness; blue = p; break;
    case 2: red = p; green = brightness; blue = t; break;
    case 3: red = p; green = q; blue = brightness; break;
    case 4: red = t; green = p; blue = brightness; break;
    case 5: red = brightness; green = p; blue = q; break;
    default: return false; // a hue below -1/6
    }
    // The channels are truncated, not rounded: brightness 1 gives 255.
    R = truncToInt(red * 255.0f);
    G = truncToInt(green * 255.0f);
    B = truncToInt(blue * 255.0f);
    return true;
}

} // namespace

void TColorConversion::HSB2RGB(double H, double S, double Bri, int& R, int& G, int& B)
{
    // On failure the result is dropped, so R, G and B keep their previous values.
    hsbToRgb(H, S, Bri, R, G, B);
}

void TColorConversion::HSB2RGB(double H, double S, double Bri, TColor& colour)
{
    int R, G, B;
    // The colour is written only when a sector was found; otherwise it stays unchanged.
    if (hsbToRgb(H, S, Bri, R, G, B))
        colour = packComputed(R, G, B);
}

void TColorConversion::RGB2HSB(int R, int G, int B, double& H, double& S, double& Bri)
{
    const double largest = std::max({R, G, B});
    const double smallest = std::min({R, G, B});
    Bri = largest / 255;
    // Black and any grey have saturation 0, and their hue is set to 0.
    S = largest == 0 ? 0 : (largest - smallest) / largest;
    if (S == 0) {
        H = 0;
        return;
    }
    const double spread = largest - smallest;
    // Worked example: R 255, G 128, B 0. The spread is 255, so gc is 127/255 ≈ 0.498 and bc is 1.
    // H is 1 - 0.498 = 0.502, and 0.502/6 ≈ 0.084.
    const double rc = (largest - R) / spread;
    const double gc = (largest - G) / spread;
    const double bc = (largest - B) / spread;
    // When channels tie for the largest, red is tested first, then green.
    if (R == largest)
        H = bc - gc;
    else if (G == largest)
        H = 2 + rc - bc;
    else
        H = 4 + gc - rc;
    H /= 6;
    // Puts a negative result, such as red largest with blue above green, back into 0-1.
    if (H < 0)
        H += 1;
}

void TColorConversion::RGB2HSB(TColor colour, double& H, double& S, double& Bri)
{
    int R, G, B;
    Color2RGB(colour, R, G, B);
    RGB2HSB(R, G, B, H, S, Bri);
}

void TColorConversion::Lab2RGB(float L, float a, float b, TColor& colour)
{
    // Only the cube form is used to get back from f to X, Y and Z; no linear segment is applied
    // near black.
    const float fy = (L + 16.0f) / 116.0f;
    float X = cube(0.002f * a + fy) * labWhiteX * 100.0f;
    float Y = cube(fy) * 100.0f;
    float Z = cube(fy - 0.005f * b) * labWhiteZ * 100.0f;
    // The scale goes up to 0-100 and back down to 0-1 before the matrix and the gamma curve are
    // applied.
    X *= 0.01f;
    Y *= 0.01f;
    Z *= 0.01f;
    int channels[3];
    for (int k = 0; k < 3; ++k)
        channels[k] = truncToInt(addGamma(dot(labXyzToRgb[k], X, Y, Z)) * 255.0f);
    colour = packComputed(channels[0], channels[1], channels[2]);
}

void TColorConversion::Lab2RGB(float L, float a, float b, int& R, int& G, int& B)
{
    TColor colour;
    Lab2RGB(L, a, b, colour);
    // The channels are read back from the packed colour, so they always lie in 0-255.
    Color2RGB(colour, R, G, B);
}

void TColorConversion::RGB2Lab(int R, int G, int B, float& L, float& a, float& b)
{
    const float red = removeGamma(static_cast<float>(R) / 255.0f, labGammaRemovalThreshold);
    const float green = removeGamma(static_cast<float>(G) / 255.0f, labGammaRemovalThreshold);
    const float blue = removeGamma(static_cast<float>(B) / 255.0f, labGammaRemovalThreshold);
    const float X = dot(labRgbToXyz[0], red, green, blue) * 100.0f;
    const float Y = dot(labRgbToXyz[1], red, green, blue) * 100.0f;
    const float Z = dot(labRgbToXyz[2], red, green, blue) * 100.0f;
    // The cube root is applied over the whole range, with no linear segment for a or b.
    const float fx = std::cbrt(0.01f * X / labWhiteX);
    const float fy = std::cbrt(0.01f * Y);
    const float fz = std::cbrt(0.01f * Z / labWhiteZ);
    // The threshold meets Y on its 0-100 scale, so only black takes the linear branch.
    L = Y > 0.008856f ? 116.0f * fy - 16.0f : 903.3f * Y;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
}

void TColorConversion::RGB2Lab(TColor colour, float& L, float& a, float& b)
{
    int R, G, B;
    Color2RGB(colour, R, G, B);
    RGB2Lab(R, G, B, L, a, b);
}

void TColorConversion::CMYK2RGB(float C, float M, float Y, float K, int& R, int& G, int& B)
{
    // Inputs are percentages and K is added to each ink: C 20 with K 10 gives (1 - 0.3) x 255,
    // truncated to 178. Results below 0 are only clamped in the TColor form.
    R = truncToInt((1.0f - (C + K) * 0.01f) * 255.0f);
    G = truncToInt((1.0f - (M + K) * 0.01f) * 255.0f);
    B = truncToInt((1.0f - (Y + K) * 0.01f) * 255.0f);
}

void TColorConversion::CMYK2RGB(float C, float M, float Y, float K, TColor& colour)
{
    int R, G, B;
    CMYK2RGB(C, M, Y, K, R, G, B);
    colour = packComputed(R, G, B);
}

void TColorConversion::RGB2CMYK(int R, int G, int B, float& C, float& M, float& Y, float& K)
{
    const float cyan = (1.0f - static_cast<float>(R) / 255.0f) * 100.0f;
    const float magenta = (1.0f - static_cast<float>(G) / 255.0f) * 100.0f;
    const float yellow = (1.0f - static_cast<float>(B) / 255.0f) * 100.0f;
    // K takes the common part of the three inks. For R 51, G 102, B 204 the inks are 80, 60 and
    // 20, so K is 20, C 60, M 40 and Y 0.
    K = std::min({cyan, magenta, yellow});
    C = cyan - K;
    M = magenta - K;
    Y = yellow - K;
}

void TColorConversion::RGB2CMYK(TColor colour, float& C, float& M, float& Y, float& K)
{
    int R, G, B;
    Color2RGB(colour, R, G, B);
    RGB2CMYK(R, G, B, C, M, Y, K);
}

void TColorConversion::RGB2HTML(int R, int G, int B, unsigned long& value)
{
    // Masking keeps the low byte of each channel, so a channel of 256 contributes 0.
    value = static_cast<unsigned long>((R & 0xFF) << 16 | (G & 0xFF) << 8 | (B & 0xFF));
}

void TColorConversion::RGB2HTML(TColor colour, unsigned long& value)
{
    int R, G, B;
    Color2RGB(colour, R, G, B);
    RGB2HTML(R, G, B, value);
}

void TColorConversion::HTML2RGB(unsigned long value, int& R, int& G, int& B)
{
    R = static_cast<int>((value >> 16) & 0xFF);
    G = static_cast<int>((value >> 8) & 0xFF);
    B = static_cast<int>(value & 0xFF);
}

void TColorConversion::HTML2RGB(unsigned long value, TColor& colour)
{
    int R, G, B;
    HTML2RGB(value, R, G, B);
    colour = RGBToColor(R, G, B);
}

void TColorConversion::RGB2HTML(int R, int G, int B, std::string& html)
{
    unsigned long value;
    RGB2HTML(R, G, B, value);
    // Writes at least six lowercase hex digits, zero-padded: pure green gives "00ff00".
    html = Format("%.6x", value);
}

void TColorConversion::RGB2HTML(TColor colour, std::string& html)
{
    int R, G, B;
    Color2RGB(colour, R, G, B);
    RGB2HTML(R, G, B, html);
}

void TColorConversion::HTML2RGB(const std::string& html, int& R, int& G, int& B)
{
    HTML2RGB(htmlValue(html), R, G, B);
}

void TColorConversion::HTML2RGB(const std::string& html, TColor& colour)
{
    HTML2RGB(htmlValue(html), colour);
}

bool TColorConversion::KRV2RGB(const std::string& code, TColor& colour)
{
    TColorCrypt2 codec;
    int R, G, B;
    try {
        // Status 0 means the decoded colour lies inside 0-255; status 1 means it lies outside.
        codec.KRVtoRGB(code, R, G, B);
        if (codec.status == 0) {
            colour = RGBToColor(R, G, B);
            return true;
        }
        if (codec.status == 1) {
            // Status 1 writes the nearest displayable colour but still returns false.
            codec.FindClosestInGamutColor(R, G, B, colour);
            return false;
        }
    } catch (const EColorCryptInvalidParam&) {
        // The code holds coordinates outside the carried range: no colour at all.
        // Form and symbol errors reach the caller, whose users see their messages.
    }
    // Reached after a range error, or on status 2 when no exception was raised.
    colour = 0;
    return false;
}

bool TColorConversion::KRV2RGB(const std::string& code, int& R, int& G, int& B)
{
    // An exception from the colour form passes through before any channel is written.
    TColor colour = 0;
    const bool displayable = KRV2RGB(code, colour);
    Color2RGB(colour, R, G, B);
    return displayable;
}

bool TColorConversion::RGB2KRV(const TColor& colour, std::string& code)
{
    TColorCrypt2 codec;
    int R, G, B;
    Color2RGB(colour, R, G, B);
    try {
        // The channels go to the codec as they are, with no gamma removed here.
        codec.RGBtoKRV(R, G, B, code);
        return true;
    } catch (const EColorCryptException&) {
        return false; // the codec has emptied the code
    }
}

bool TColorConversion::RGB2KRV(const int& R, const int& G, const int& B, std::string& code)
{
    return RGB2KRV(RGBToColor(R, G, B), code);
}

void TColorConversion::Color2RGB(const TColor& colour, int& R, int& G, int& B)
{
    R = GetRValue(colour);
    G = GetGValue(colour);
    B = GetBValue(colour);
}

void TColorConversion::addGammaRGB(int& R, int& G, int& B)
{
    // Rounds half up by adding 0.5 before truncating. Channel 128 is about 0.502, which the curve
    // lifts to about 0.716; 0.716 x 255 = 182.6, plus 0.5, gives 183.
    for (int* channel : {&R, &G, &B})
        *channel = truncToInt(addGamma(*channel / 255.0) * 255 + 0.5);
}

void TColorConversion::removeGammaRGB(int& R, int& G, int& B)
{
    for (int* channel : {&R, &G, &B})
        *channel = truncToInt(removeGamma(*channel / 255.0, gammaRemovalThreshold) * 255 + 0.5);
}
