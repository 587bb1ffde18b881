/*
 * Tests the older codec TColorCrypt, which turns a colour into an 11-character code of three
 * hyphen-joined three-symbol groups. It works through a nine-character text of three-character
 * fields, one per channel. That text is shuffled and mapped digit by digit to symbols, through
 * state set by resetSeed and moved by incrementSeedM32. Status starts at 2 and stays 2 after a
 * failure. It is 0 for channels in 0 to 255 and 1 for channels outside that range, which are
 * written as shifted fields. The tests pin stored codes, reject malformed text, accept lower case
 * and round-trip a dense sample of colours.
 */
#include "Colorcrypt.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <tuple>

#include "vcl/SysUtils.h"

namespace {

struct Channels {
    int R;
    int G;
    int B;
};

bool operator==(const Channels& a, const Channels& b) { return std::tie(a.R, a.G, a.B) == std::tie(b.R, b.G, b.B); }

std::ostream& operator<<(std::ostream& out, const Channels& c)
{
    return out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}

// EXPECT inside the helper lets a failed encode mark whichever test called it.
std::string encode(const Channels& c)
{
    TColorCrypt codec;
    std::string code;
    EXPECT_TRUE(codec.RGBtoKRV(code, c.R, c.G, c.B));
    return code;
}

// The channel decoder's result, status and channels.
struct ChannelDecoding {
    bool ok;
    int status;
    Channels channels;
};

ChannelDecoding decodeChannels(const std::string& code)
{
    TColorCrypt codec;
    // The channels start at -7 so the checks can show whether the decoder wrote them. A rejected
    // text must leave all three at 0.
    Channels c{-7, -7, -7};
    const bool ok = codec.KRVtoRGB(code, c.R, c.G, c.B);
    return {ok, codec.status, c};
}

// These codes are stored in users' files: they must never change.
struct PinnedCode {
    Channels colour;
    const char* code;
    int status;
};

// The last two entries have channels outside 0 to 255 and carry status 1.
const PinnedCode pinnedCodes[] = {
    {{0, 0, 0}, "SF2-7HV-GX1", 0},
    {{255, 255, 255}, "HCC-BN5-G7E", 0},
    {{5, 10, 200}, "F61-AC6-DFE", 0},
    {{255, 0, 0}, "EYJ-995-L2E", 0},
    {{128, 64, 32}, "TPU-ED5-5YM", 0},
    {{-5, 300, 0}, "EN4-93A-96E", 1},
    {{256, 799, -1}, "Y05-VS9-784", 1},
};

TEST(ColorcryptTest, NewCodecHasConvertedNothing)
{
    EXPECT_EQ(TColorCrypt().status, 2);
}

TEST(ColorcryptTest, EncodesFixedColoursToTheirStoredCodes)
{
    for (const auto& pinned : pinnedCodes) {
        TColorCrypt codec;
        std::string code;
        EXPECT_TRUE(codec.RGBtoKRV(code, pinned.colour.R, pinned.colour.G, pinned.colour.B));
        EXPECT_EQ(code, pinned.code) << pinned.colour;
        EXPECT_EQ(codec.status, pinned.status) << pinned.colour;
    }
}

TEST(ColorcryptTest, ChannelDecoderReadsStoredCodes)
{
    for (const auto& pinned : pinnedCodes) {
        const auto decoded = decodeChannels(pinned.code);
        EXPECT_TRUE(decoded.ok) << pinned.code;
        EXPECT_EQ(decoded.status, pinned.status) << pinned.code;
        EXPECT_EQ(decoded.channels, pinned.colour) << pinned.code;
    }
}

TEST(ColorcryptTest, ColourFormEncodesLikeTheChannelForm)
{
    TColorCrypt codec;
    std::string code;
    EXPECT_TRUE(codec.RGBtoKRV(code, RGBToColor(5, 10, 200)));
    EXPECT_EQ(code, "F61-AC6-DFE");
    EXPECT_EQ(codec.status, 0);
}

TEST(ColorcryptTest, RejectsTextsThatAreNoCode)
{
    const char* const texts[] = {
        "",
        "SF2-7HV-GX",   // 10 characters
        "SF2-7HV-GX1A", // 12 characters
        "SF27-HV-GX1",  // hyphen misplaced
        "SF2-7HVG-X1",
        "SF2 7HV-GX1",  // blank instead of hyphen
        "SF2-7-V-GX1",  // a third hyphen among the symbols
        "SO2-7HV-GX1",  // excluded letters, either case
        "SF2-QHV-GX1",
        "SF2-7HV-GXI",
        "ZF2-7HV-GX1",
        "So2-7hv-gx1",
        "sf2-7hq-gx1",
        "sf2-7hv-gxi",
        "sf2-7hv-zx1",
        "SF2-7H#-GX1",  // no symbol
        "SF2-7H -GX1",
        "SF2-7HV-GX7",  // symbols that no digit string gives
        "7F2-7HV-GX1",
    };
    for (const std::string text : texts) {
        TColorCrypt codec;
        TColor colour = 0x123456;
        std::string unused;
        // A conversion succeeds first, so the checked status of 2 comes from the failed decode and
        // not from a new codec.
        codec.RGBtoKRV(unused, 0); // a conversion that succeeded before
        EXPECT_FALSE(codec.KRVtoRGB(text, colour)) << text;
        // A rejected text sets the colour to 0, not to its previous value.
        EXPECT_EQ(colour, 0) << text;
        EXPECT_EQ(codec.status, 2) << text;

        const auto decoded = decodeChannels(text);
        EXPECT_FALSE(decoded.ok) << text;
        EXPECT_EQ(decoded.status, 2) << text;
        EXPECT_EQ(decoded.channels, (Channels{0, 0, 0})) << text;
    }
}

TEST(ColorcryptTest, LowerCaseDecodesLikeUpperCase)
{
    for (const std::string code : {"tpu-ed5-5ym", "Tpu-Ed5-5yM"}) {
        TColorCrypt codec;
        TColor colour = 0;
        EXPECT_TRUE(codec.KRVtoRGB(code, colour)) << code;
        EXPECT_EQ(colour, RGBToColor(128, 64, 32)) << code;
        EXPECT_EQ(codec.status, 0);
        EXPECT_EQ(decodeChannels(code).channels, (Channels{128, 64, 32})) << code;
    }
}

// Every eleventh colour value: all values of each channel in many combinations.
TEST(ColorcryptTest, EveryColourOfADenseSampleSurvivesTheRoundTrip)
{
    // The bitset is indexed by character code. The expected count of 33 is the 32 symbols plus the
    // hyphen.
    std::bitset<128> symbolsUsed;
    for (TColor colour = 0; colour <= 0xFFFFFF; colour += 11) {
        TColorCrypt encoder;
        std::string code;
        encoder.RGBtoKRV(code, colour);

        TColorCrypt decoder;
        TColor decoded = -1;
        ASSERT_TRUE(decoder.KRVtoRGB(code, decoded)) << code;
        ASSERT_EQ(decoded, colour) << code;
        ASSERT_EQ(decoder.status, 0) << code;
        for (const char symbol : code)
            symbolsUsed.set(static_cast<unsigned char>(symbol));
    }
    EXPECT_EQ(symbolsUsed.count(), 33u) << "all 32 symbols and the hyphen";
}

TEST(ColorcryptTest, ChannelDecoderReturnsEncodedChannels)
{
    for (const Channels c : {Channels{0, 0, 0}, Channels{9, 10, 99}, Channels{100, 199, 255}, Channels{-200, 799, 255},
                             Channels{-1, -10, -100}, Channels{256, 500, 0}}) {
        const auto decoded = decodeChannels(encode(c));
        EXPECT_TRUE(decoded.ok) << c;
        EXPECT_EQ(decoded.channels, c);
    }
}

TEST(ColorcryptTest, BlankPaddingEncodesLikeZeroPadding)
{
    // Each channel is right-aligned in three characters and padded with blanks. The encoder gives
    // a zero-padded text the same code as the blank-padded one.
    EXPECT_EQ(TColorCrypt::parseToString(RGBToColor(5, 10, 200)), "  5 10200");
    TColorCrypt codec;
    std::string zeroPadded;
    codec.encodeDigitString("005010200", zeroPadded);
    EXPECT_EQ(zeroPadded, encode({5, 10, 200}));
}

TEST(ColorcryptTest, BlankAndZeroGiveTheSameSymbolAtEveryPairOfAWalk)
{
    TColorCrypt codec;
    codec.resetSeed();
    for (int step = 0; step < 4000; ++step) {
        // A blank and '0' must give the same symbol at every step of the walk. This is what makes
        // the two kinds of padding encode alike.
        ASSERT_EQ(codec.oneKRVDigit(' '), codec.oneKRVDigit('0'));
        codec.incrementSeedM32(TColorCrypt::KRVDigitEnum(step * 7 % 32));
    }
}

// The decoder's digit lookup is the first digit whose symbol matches.
TEST(ColorcryptTest, SymbolToDigitInvertsDigitToSymbolAtEveryPairOfAWalk)
{
    TColorCrypt codec;
    codec.resetSeed();
    for (int step = 0; step < 4000; ++step) {
        for (int value = 0; value < 32; ++value) {
            const char symbol = TColorCrypt::KRVDigitEnum(value);
            char expected = TColorCrypt::noSymbol;
            // The scan runs from '9' down to '0', so the last assignment leaves the lowest
            // matching digit. The decoder must return exactly that digit.
            for (char digit = '9'; digit >= '0'; --digit)
                if (codec.oneKRVDigit(digit) == symbol)
                    expected = digit;
            ASSERT_EQ(codec.oneRgbDigit(symbol), expected) << "step " << step << " symbol " << symbol;
        }
        codec.incrementSeedM32(TColorCrypt::KRVDigitEnum(step * 13 % 31));
    }
    // 'O' and the hyphen are not symbols, so both give noSymbol.
    EXPECT_EQ(codec.oneRgbDigit('O'), TColorCrypt::noSymbol);
    EXPECT_EQ(codec.oneRgbDigit('-'), TColorCrypt::noSymbol);
}

TEST(ColorcryptTest, SymbolTableHasNoValueOutside0To31)
{
    EXPECT_EQ(TColorCrypt::KRVDigitEnum(-1), TColorCrypt::noSymbol);
    EXPECT_EQ(TColorCrypt::KRVDigitEnum(32), TColorCrypt::noSymbol);
}

TEST(ColorcryptTest, OutOfGamutColourEncodesThroughShiftedFields)
{
    // A negative channel is written as 1000 plus its value, so -5 becomes "995", and a value of
    // 300 is kept as it is.
    EXPECT_EQ(TColorCrypt::parseOutOfGamutToString(-5, 300, 0), "995300  0");
    TColorCrypt codec;
    std::string code;
    EXPECT_TRUE(codec.OutOfRGBGamutToKRV(code, -5, 300, 0));
    EXPECT_EQ(codec.status, 1);
    EXPECT_EQ(code, "EN4-93A-96E");
    // Channels inside 0 to 255 take the same code through this path as through the normal one,
    // with status 0.
    EXPECT_TRUE(codec.OutOfRGBGamutToKRV(code, 5, 10, 200));
    EXPECT_EQ(codec.status, 0);
    EXPECT_EQ(code, "F61-AC6-DFE");
}

TEST(ColorcryptTest, ColourDecoderRejectsCodesOfChannelsBeyond0To255)
{
    // The colour form rejects codes whose channels lie outside 0 to 255, which the channel form
    // reads with status 1.
    for (const char* code : {"EN4-93A-96E", "Y05-VS9-784"}) {
        TColorCrypt codec;
        TColor colour = 0x123456;
        EXPECT_FALSE(codec.KRVtoRGB(code, colour)) << code;
        EXPECT_EQ(colour, 0);
        EXPECT_EQ(codec.status, 2);
    }
}

TEST(ColorcryptTest, ChannelsBeyondMinus200To799RaiseAndWriteNoCode)
{
    // -201 and 800 lie just outside the -200 to 799 range that the shifted fields can hold. Unlike
    // the LUV codec, this one leaves the caller's code unchanged.
    for (const Channels c : {Channels{-201, 0, 0}, Channels{800, 0, 0}, Channels{0, -201, 0}, Channels{0, 0, 800}}) {
        TColorCrypt codec;
        std::string code = "kept";
        try {
            codec.RGBtoKRV(code, c.R, c.G, c.B);
            ADD_FAILURE() << c << " encoded";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), "ERROR in parseOutOfGamutToString - value is beyond allowable range.");
        }
        EXPECT_EQ(code, "kept");
        EXPECT_EQ(codec.status, 2);
    }
}

TEST(ColorcryptTest, DecimalTextIsReadAsAColourValue)
{
    const auto encodeText = [](const std::string& text) {
        TColorCrypt codec;
        std::string code;
        EXPECT_TRUE(codec.RGBtoKRV(code, text));
        EXPECT_EQ(codec.status, 0);
        return code;
    };
    // 200*65536 + 10*256 + 5 = 13109765, which is the TColor of (5, 10, 200).
    EXPECT_EQ(encodeText("13109765"), "F61-AC6-DFE"); // (5, 10, 200)
    EXPECT_EQ(encodeText("$FF"), "EYJ-995-L2E");
    // An empty text and "red" both encode as black with status 0.
    EXPECT_EQ(encodeText(""), "SF2-7HV-GX1");
    EXPECT_EQ(encodeText("red"), "SF2-7HV-GX1");
}

TEST(ColorcryptTest, ShuffleOfNineCharactersIsUndoneByItsInverse)
{
    std::string block = "123456789";
    TColorCrypt::diffuseString(block);
    EXPECT_NE(block, "123456789");
    TColorCrypt::reFuseString(block);
    EXPECT_EQ(block, "123456789");

    std::string shortBlock = "12345678";
    // A block shorter than nine characters makes both the shuffle and its inverse throw.
    EXPECT_THROW(TColorCrypt::diffuseString(shortBlock), Exception);
    EXPECT_THROW(TColorCrypt::reFuseString(shortBlock), Exception);
}

} // namespace
