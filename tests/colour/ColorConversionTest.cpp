/*
 * Pins down TColorConversion's conversions as they behave: HSB, HTML values and texts, CMYK, CIE
 * L*a*b*, gamma removal and KRV codes. Most conversions are run in both the integer-channel form
 * and the packed TColor form. Expected values record where results are truncated, wrapped, left
 * unclamped or clamped, and which inputs leave the outputs untouched. The KRV tests pair the
 * conversions with the TColorCrypt2 codec, which makes codes directly from L*u*v*, and with the
 * exceptions the decoder raises. Helpers in the anonymous namespace unpack a packed colour and run
 * a display colour through its code and back.
 */
#include "ColorConversion.h"

#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Colorcrypt2.h"

namespace {

using RGB = std::array<int, 3>;
using TC = TColorConversion;

// Unpacks a packed colour so that packed results can be compared with the integer cases.
RGB channels(TColor colour)
{
    RGB rgb;
    TC::Color2RGB(colour, rgb[0], rgb[1], rgb[2]);
    return rgb;
}

// The KRV number of a colour and the colour of a KRV number, by the gamma convention.
std::string codeOfDisplayColour(RGB rgb)
{
    // The channels are copied by value, so removing gamma here leaves the caller's colour
    // unchanged.
    TC::removeGammaRGB(rgb[0], rgb[1], rgb[2]);
    std::string code;
    // EXPECT_TRUE lets the sweep over all 256 values go on and report every failure.
    EXPECT_TRUE(TC::RGB2KRV(rgb[0], rgb[1], rgb[2], code));
    return code;
}

RGB displayColourOfCode(const std::string& code)
{
    RGB rgb{};
    EXPECT_TRUE(TC::KRV2RGB(code, rgb[0], rgb[1], rgb[2])) << code;
    TC::addGammaRGB(rgb[0], rgb[1], rgb[2]);
    return rgb;
}

} // namespace

// Channels are truncated, not rounded. For example, half a sector (0.5/6) gives 255 * 0.5 = 127.5,
// stored as 127. For -0.1, the fraction is -0.6, so green is 255 * -0.6 = -153, and the integer
// form keeps that value.
TEST(ColorConversionHSB, HSB2RGBFollowsTheSixSectors)
{
    struct Case {
        double H, S, Bri;
        RGB expected;
    };
    const Case cases[] = {
        {0, 1, 1, {255, 0, 0}},
        {0.5, 1, 1, {0, 255, 255}},
        {0.7, 0, 0.5, {127, 127, 127}},
        {0, 0.5, 0.8, {204, 102, 102}},
        {0.5 / 6, 1, 1, {255, 127, 0}},
        {1.5 / 6, 1, 1, {127, 255, 0}},
        {2.5 / 6, 1, 1, {0, 255, 127}},
        {3.5 / 6, 1, 1, {0, 127, 255}},
        {4.5 / 6, 1, 1, {127, 0, 255}},
        {5.5 / 6, 1, 1, {255, 0, 127}},
        {1.25, 1, 1, {127, 255, 0}}, // wraps like 0.25
        {-0.1, 1, 1, {255, -153, 0}}, // sector 0 with a negative fraction, unclamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "H " << c.H << " S " << c.S << " B " << c.Bri);
        RGB rgb{};
        TC::HSB2RGB(c.H, c.S, c.Bri, rgb[0], rgb[1], rgb[2]);
        EXPECT_EQ(rgb, c.expected);
    }
}

// The starting colour (1,2,3) is overwritten whenever a hue is written. For -0.1, the packed form
// clamps the -153 seen in the integer case to 0.
TEST(ColorConversionHSB, ColourFormReadsTheColourAndClampsWhatItComputes)
{
    TColor colour = RGBToColor(1, 2, 3);
    TC::HSB2RGB(0.5, 1, 1, colour);
    EXPECT_EQ(colour, RGBToColor(0, 255, 255));

    TC::HSB2RGB(-0.1, 1, 1, colour);
    EXPECT_EQ(colour, RGBToColor(255, 0, 0));

    // A hue below -1/6 writes nothing: the integers and the colour stay as they were.
    RGB rgb{1, 2, 3};
    TC::HSB2RGB(-0.2, 1, 1, rgb[0], rgb[1], rgb[2]);
    EXPECT_EQ(rgb, (RGB{1, 2, 3}));
    const TColor noColour = static_cast<TColor>(0xFF010203u); // bits above blue are kept too
    colour = noColour;
    TC::HSB2RGB(-0.2, 1, 1, colour);
    EXPECT_EQ(colour, noColour);
}

// Worked example for (100,50,25): max 100 and min 25 give S = 75/100 = 0.75 and Bri = 100/255. In
// red's sector the hue is (50-25)/75/6 = 1/18.
TEST(ColorConversionHSB, RGB2HSB)
{
    struct Case {
        RGB rgb;
        double H, S, Bri;
    };
    const Case cases[] = {
        {{255, 0, 0}, 0, 1, 1},
        {{0, 255, 0}, 1.0 / 3, 1, 1},
        {{0, 0, 255}, 2.0 / 3, 1, 1},
        {{0, 0, 0}, 0, 0, 0},
        {{128, 128, 128}, 0, 0, 128.0 / 255},
        {{255, 128, 0}, (1 - 127.0 / 255) / 6, 1, 1},
        {{255, 0, 128}, 1 + (127.0 / 255 - 1) / 6, 1, 1}, // a negative hue moves up by one turn
        {{100, 50, 25}, (1 - 50.0 / 75) / 6, 0.75, 100.0 / 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb[0] << ", " << c.rgb[1] << ", " << c.rgb[2]);
        double H, S, Bri;
        TC::RGB2HSB(c.rgb[0], c.rgb[1], c.rgb[2], H, S, Bri);
        EXPECT_NEAR(H, c.H, 1e-12);
        EXPECT_NEAR(S, c.S, 1e-12);
        EXPECT_NEAR(Bri, c.Bri, 1e-12);
    }
}

TEST(ColorConversionHSB, ColourFormIgnoresBitsAboveBlue)
{
    double H, S, Bri;
    // The top byte 0x80 is dropped, which leaves pure red: hue 0 with full saturation and
    // brightness.
    TC::RGB2HSB(static_cast<TColor>(0x800000FF), H, S, Bri);
    EXPECT_EQ(H, 0);
    EXPECT_EQ(S, 1);
    EXPECT_EQ(Bri, 1);
}

// Each case must agree across the integer and text results and across the channel and packed
// inputs. The text is six upper-case hex digits with leading zeros kept.
TEST(ColorConversionHTML, ToValueAndText)
{
    struct Case {
        RGB rgb;
        unsigned long value;
        const char* text;
    };
    const Case cases[] = {
        {{255, 128, 0}, 0xFF8000, "FF8000"},
        {{1, 2, 3}, 0x010203, "010203"},
        {{0, 0, 0}, 0, "000000"},
        {{256, -1, 0x1AB}, 0x00FFAB, "00FFAB"}, // low 8 bits of each channel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned long value = 0;
        std::string text;
        TC::RGB2HTML(c.rgb[0], c.rgb[1], c.rgb[2], value);
        TC::RGB2HTML(c.rgb[0], c.rgb[1], c.rgb[2], text);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, c.text);

        const TColor colour = RGBToColor(c.rgb[0], c.rgb[1], c.rgb[2]);
        TC::RGB2HTML(colour, value);
        TC::RGB2HTML(colour, text);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, c.text);
    }
}

TEST(ColorConversionHTML, FromValueIgnoresBitsAbove23)
{
    RGB rgb{};
    // The top byte 0xAB is dropped; 0x12, 0x34 and 0x56 become red, green and blue.
    TC::HTML2RGB(0xAB123456ul, rgb[0], rgb[1], rgb[2]);
    EXPECT_EQ(rgb, (RGB{0x12, 0x34, 0x56}));

    TColor colour = 0;
    TC::HTML2RGB(0xFF8000ul, colour);
    EXPECT_EQ(colour, RGBToColor(255, 128, 0));
}

// "123456" is read as decimal, 0x01E240, giving 1, 226, 64. Leading spaces are accepted, but a
// trailing space makes the whole text unreadable. The starting 9s show that an unreadable text
// sets all channels to 0 instead of leaving them as they were.
TEST(ColorConversionHTML, FromTextReadsAnInteger)
{
    struct Case {
        const char* text;
        RGB expected;
    };
    const Case cases[] = {
        {"0xFF8000", {255, 128, 0}},
        {"$ff8000", {255, 128, 0}},
        {"0X0000ff", {0, 0, 255}},
        {"  0xFF", {0, 0, 255}},
        {"123456", {1, 226, 64}}, // decimal
        {"0x1FF8000", {255, 128, 0}}, // bits above 23 ignored
        {"-1", {255, 255, 255}}, // the low 32 bits of -1
        {"FF8000", {0, 0, 0}}, // bare hex digits are no number
        {"zz", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"0xFF8000 ", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RGB rgb{9, 9, 9};
        TC::HTML2RGB(std::string(c.text), rgb[0], rgb[1], rgb[2]);
        EXPECT_EQ(rgb, c.expected);

        TColor colour = RGBToColor(9, 9, 9);
        TC::HTML2RGB(std::string(c.text), colour);
        EXPECT_EQ(channels(colour), c.expected);
    }
}

// Worked example for (51,102,204): K = 100 - 204*100/255 = 20. Each ink is its channel's
// complement less K, not divided by 1 - K, so C = 80 - 20 = 60 and M = 60 - 20 = 40.
TEST(ColorConversionCMYK, RGB2CMYK)
{
    struct Case {
        RGB rgb;
        float C, M, Y, K;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0, 100},
        {{255, 255, 255}, 0, 0, 0, 0},
        {{255, 128, 0}, 0, 100 - 12800 / 255.0f, 100, 0},
        {{51, 102, 204}, 60, 40, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb[0] << ", " << c.rgb[1] << ", " << c.rgb[2]);
        float C, M, Y, K;
        TC::RGB2CMYK(c.rgb[0], c.rgb[1], c.rgb[2], C, M, Y, K);
        EXPECT_NEAR(C, c.C, 1e-4);
        EXPECT_NEAR(M, c.M, 1e-4);
        EXPECT_NEAR(Y, c.Y, 1e-4);
        EXPECT_NEAR(K, c.K, 1e-4);

        // The packed form is checked on K alone.
        TC::RGB2CMYK(RGBToColor(c.rgb[0], c.rgb[1], c.rgb[2]), C, M, Y, K);
        EXPECT_NEAR(K, c.K, 1e-4);
    }
}

// Truncation toward zero again: C = 50 gives 255 * 0.5 = 127.5, stored as 127. C = 150 gives
// -127.5, stored as -127, and M = -20 gives 306. The packed form clamps these to 0 and 255.
TEST(ColorConversionCMYK, CMYK2RGB)
{
    struct Case {
        float C, M, Y, K;
        RGB expected;
        RGB packed; // the colour form clamps what the integer form leaves as computed
    };
    const Case cases[] = {
        {0, 0, 0, 100, {0, 0, 0}, {0, 0, 0}},
        {0, 0, 0, 0, {255, 255, 255}, {255, 255, 255}},
        {50, 0, 100, 0, {127, 255, 0}, {127, 255, 0}},
        {0, 49.8039169f, 100, 0, {255, 128, 0}, {255, 128, 0}},
        {150, -20, 0, 0, {-127, 306, 255}, {0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.C << ", " << c.M << ", " << c.Y << ", " << c.K);
        RGB rgb{};
        TC::CMYK2RGB(c.C, c.M, c.Y, c.K, rgb[0], rgb[1], rgb[2]);
        EXPECT_EQ(rgb, c.expected);

        TColor colour = 0;
        TC::CMYK2RGB(c.C, c.M, c.Y, c.K, colour);
        EXPECT_EQ(channels(colour), c.packed);
    }
}

TEST(ColorConversionLab, RGB2Lab)
{
    float L, a, b;
    // Black must give exactly zero in all three values, with no tolerance.
    TC::RGB2Lab(0, 0, 0, L, a, b);
    EXPECT_EQ(L, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    // The threshold meets Y on its 0-100 scale: the darkest grey gets a negative L*.
    TC::RGB2Lab(1, 1, 1, L, a, b);
    EXPECT_NEAR(L, -8.2, 0.01);

    // The reference white is the codec's, not the matrix's: white is not neutral.
    struct Case {
        RGB rgb;
        float L, a, b;
    };
    const Case cases[] = {
        {{255, 255, 255}, 100.000f, 0.404f, -0.974f},
        {{255, 0, 0}, 53.241f, 80.400f, 66.948f},
        {{0, 0, 255}, 32.296f, 79.419f, -108.792f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb[0] << ", " << c.rgb[1] << ", " << c.rgb[2]);
        TC::RGB2Lab(RGBToColor(c.rgb[0], c.rgb[1], c.rgb[2]), L, a, b);
        EXPECT_NEAR(L, c.L, 0.001);
        EXPECT_NEAR(a, c.a, 0.001);
        EXPECT_NEAR(b, c.b, 0.001);
    }
}

// By L* = 116 f - 16, an L* of -16 makes f zero and gives black. An L* of 0 leaves f = 16/116,
// which, cubed with no linear segment below it, stays above zero and comes out as 8.
TEST(ColorConversionLab, Lab2RGBHasNoLinearSegment)
{
    struct Case {
        float L, a, b;
        RGB expected;
    };
    const Case cases[] = {
        {0, 0, 0, {8, 8, 8}},
        {-16, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.L);
        RGB rgb{};
        TC::Lab2RGB(c.L, c.a, c.b, rgb[0], rgb[1], rgb[2]);
        EXPECT_EQ(rgb, c.expected);
        // Starting from -1 shows that the packed form writes all three channels.
        TColor colour = -1;
        TC::Lab2RGB(c.L, c.a, c.b, colour);
        EXPECT_EQ(channels(colour), c.expected);
    }
}

TEST(ColorConversionLab, OutOfGamutChannelsAreClamped)
{
    // A saturated red beyond the display: red above 255 and green below 0 are computed.
    RGB rgb{};
    TC::Lab2RGB(50, 100, 0, rgb[0], rgb[1], rgb[2]);
    // Only red and green are checked; blue is not constrained.
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
}

// Steps of 17 give 16 values per channel, from 0 to 255 inclusive: 4096 colours, of which 4095 are
// checked.
TEST(ColorConversionLab, RoundTripLosesAtMostOneStep)
{
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17) {
                if (r == 0 && g == 0 && b == 0)
                    continue; // black comes back as (8, 8, 8)
                float L, A, B;
                TC::RGB2Lab(r, g, b, L, A, B);
                RGB rgb{};
                TC::Lab2RGB(L, A, B, rgb[0], rgb[1], rgb[2]);
                EXPECT_LE(std::abs(rgb[0] - r), 1) << r << ", " << g << ", " << b;
                EXPECT_LE(std::abs(rgb[1] - g), 1) << r << ", " << g << ", " << b;
                EXPECT_LE(std::abs(rgb[2] - b), 1) << r << ", " << g << ", " << b;
            }
}

TEST(ColorConversionGamma, RemoveAndAddWorkOnEachChannel)
{
    struct Case {
        RGB in, removed;
    };
    // Removing gamma and then adding it back returns 128 → 63 → 128 exactly. In the dark, 10 → 1 →
    // 8 shows how low values move.
    const Case removals[] = {
        {{0, 10, 128}, {0, 1, 63}},
        {{255, 11, 6}, {255, 1, 0}}, // 10 and 11 sit either side of the threshold
    };
    for (const Case& c : removals) {
        RGB rgb = c.in;
        TC::removeGammaRGB(rgb[0], rgb[1], rgb[2]);
        EXPECT_EQ(rgb, c.removed);
    }
    const Case additions[] = {
        {{1, 63, 128}, {8, 128, 183}},
        {{255, 0, 2}, {255, 0, 16}},
    };
    for (const Case& c : additions) {
        RGB rgb = c.in;
        TC::addGammaRGB(rgb[0], rgb[1], rgb[2]);
        // The removed field holds the expected result with gamma added here.
        EXPECT_EQ(rgb, c.removed);
    }
}

TEST(ColorConversionGamma, DisplayColourSurvivesTheTripThroughItsCode)
{
    // Removing gamma merges neighbouring dark values, so the colour that comes
    // back may be darker or lighter by a few steps there; its code is the same.
    for (int v = 0; v < 256; ++v) {
        // Red and blue sweep every value in opposite directions, while green scatters by multiples
        // of 7.
        const RGB start{v, (v * 7) % 256, 255 - v};
        SCOPED_TRACE(testing::Message() << start[0] << ", " << start[1] << ", " << start[2]);
        const std::string code = codeOfDisplayColour(start);
        const RGB back = displayColourOfCode(code);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(std::abs(back[k] - start[k]), 6);
            // From 131 upward a channel must come back exactly. Below that, it may differ by up to
            // 6 steps, as long as it still encodes to the same code.
            if (start[k] >= 131) {
                EXPECT_EQ(back[k], start[k]);
            }
        }
        EXPECT_EQ(codeOfDisplayColour(back), code);
    }
}

TEST(ColorConversionKRV, ColourAndCodeRoundTrip)
{
    const TColor colour = RGBToColor(10, 200, 30);
    std::string code;
    ASSERT_TRUE(TC::RGB2KRV(colour, code));
    // Fourteen characters, the same length as the well-formed code whose shortened, respaced and
    // altered forms the malformed cases use.
    EXPECT_EQ(code.size(), 14u);

    TColor back = 0;
    EXPECT_TRUE(TC::KRV2RGB(code, back));
    EXPECT_EQ(back, colour);

    RGB rgb{};
    EXPECT_TRUE(TC::KRV2RGB(code, rgb[0], rgb[1], rgb[2]));
    EXPECT_EQ(rgb, (RGB{10, 200, 30}));
}

TEST(ColorConversionKRV, RGB2KRVKeepsTheLowEightBits)
{
    std::string black, wrapped;
    ASSERT_TRUE(TC::RGB2KRV(0, 0, 0, black));
    // 256 keeps only its low eight bits, 0, so the code equals that of black.
    EXPECT_TRUE(TC::RGB2KRV(256, 0, 0, wrapped));
    EXPECT_EQ(wrapped, black);
}

TEST(ColorConversionKRV, MalformedTextsRaiseAndTouchNothing)
{
    struct Case {
        const char* code;
        bool wrongForm; // else a foreign character
    };
    const Case cases[] = {
        {"ABCD-EFGH-JKL", true},
        {"", true},
        {"ABCD EFGH-JKLM", true},
        {"ABCD-EF#H-JKLM", false},
    };
    // Length or separator errors raise EColorCryptInvalidKRVNumber, and a foreign character raises
    // EColorCryptInvalidKRVDigit. In every case both outputs keep 1, 2, 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TColor colour = RGBToColor(1, 2, 3);
        RGB rgb{1, 2, 3};
        if (c.wrongForm) {
            EXPECT_THROW(TC::KRV2RGB(c.code, colour), EColorCryptInvalidKRVNumber);
            EXPECT_THROW(TC::KRV2RGB(c.code, rgb[0], rgb[1], rgb[2]), EColorCryptInvalidKRVNumber);
        } else {
            EXPECT_THROW(TC::KRV2RGB(c.code, colour), EColorCryptInvalidKRVDigit);
            EXPECT_THROW(TC::KRV2RGB(c.code, rgb[0], rgb[1], rgb[2]), EColorCryptInvalidKRVDigit);
        }
        EXPECT_EQ(colour, RGBToColor(1, 2, 3));
        EXPECT_EQ(rgb, (RGB{1, 2, 3}));
    }
}

TEST(ColorConversionKRV, CodeOutsideTheCarriedRangeGivesBlack)
{
    // The packed words of L* = 785.001 (just beyond the range), u* = v* = 0: no
    // encoder writes this code, but it has the form of one.
    const std::string code = "THHA-2P56-QXEE";

    TColor colour = RGBToColor(1, 2, 3);
    // A well-formed code outside the range returns false and writes black, unlike malformed text,
    // which throws and writes nothing.
    EXPECT_FALSE(TC::KRV2RGB(code, colour));
    EXPECT_EQ(colour, 0);

    RGB rgb{1, 2, 3};
    EXPECT_FALSE(TC::KRV2RGB(code, rgb[0], rgb[1], rgb[2]));
    EXPECT_EQ(rgb, (RGB{0, 0, 0}));
}

// An out-of-gamut code returns false but still writes a colour. The comments give the channels
// before limiting, and the results are not plain per-channel clamping: (341,-25,-8) comes back as
// (255,222,224).
TEST(ColorConversionKRV, OutOfGamutCodeGivesTheClosestDisplayableColour)
{
    struct Case {
        double L, u, v;
        RGB closest;
    };
    const Case cases[] = {
        {53.241, 250, 36.914, {255, 222, 224}}, // redder than display red: (341, -25, -8)
        {60, -200, 50, {0, 198, 131}},          // (-193, 154, 38)
        {53.241, 600, 36.914, {255, 255, 255}}, // (743, -141, -43): red beyond twice the maximum
        {700, 0, 0, {255, 255, 255}},           // super-white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.L << ", " << c.u << ", " << c.v);
        TColorCrypt2 codec;
        std::string code;
        // Encoding straight from L*u*v* builds codes that no RGB colour would produce.
        codec.LUVtoKRV(c.L, c.u, c.v, code);

        TColor colour = 0;
        EXPECT_FALSE(TC::KRV2RGB(code, colour));
        EXPECT_EQ(channels(colour), c.closest);

        RGB rgb{};
        EXPECT_FALSE(TC::KRV2RGB(code, rgb[0], rgb[1], rgb[2]));
        EXPECT_EQ(rgb, c.closest);
    }
}

TEST(ColorConversionKRV, FloatingPointErrorsOfTheCodecPass)
{
    // v* = -13 L* v'n up to the last decimal: v' is almost 0, so the decoded
    // channels lie far beyond the integer range.
    TColorCrypt2 codec;
    std::string code;
    codec.LUVtoKRV(37.827, 0, -230.903, code);
    TColor colour = RGBToColor(1, 2, 3);
    // The decoder's floating-point failure reaches the caller as EInvalidOp, and the colour stays
    // as it was.
    EXPECT_THROW(TC::KRV2RGB(code, colour), EInvalidOp);
    EXPECT_EQ(colour, RGBToColor(1, 2, 3));
}
