// The first-generation KRV number: an 11-character code (three groups of three
// symbols joined by "-") that carries a colour's decimal RGB values under a
// keyed symbol substitution. Today it is only read, to bring old codes forward;
// the encoder stays because the colour decoder accepts a code only when
// re-encoding the decoded colour gives the same text back.
//
// The nine decimal digits of R, G and B (each right-aligned in three places)
// are shuffled, each digit becomes a symbol chosen by a key cell that a seed
// pair walks to (the pair steps with every symbol written or read), and the
// nine symbols are shuffled again.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vcl/Graphics.h"

class TColorCrypt {
public:
    // 0: the last conversion succeeded inside RGB 0-255; 1: it succeeded
    // outside; 2: it failed, or nothing has been converted yet.
    std::uint8_t status = 2;

    TColorCrypt();

    // Decoding never raises: a text that is no code gives false, status 2 and
    // zeroed outputs. The colour form accepts only codes of colours in RGB
    // 0-255; the channel form also returns out-of-gamut channels (-200 to 799,
    // status 1).
    bool KRVtoRGB(const std::string& code, TColor& colour);
    bool KRVtoRGB(const std::string& code, int& R, int& G, int& B);

    // Encoding. The channel forms take -200 to 799 per channel (status 1 when
    // any lies outside 0-255) and raise Exception beyond; the code is then not
    // written. The decimal form reads a colour value written as an integer
    // (a text that is none counts as black).
    bool RGBtoKRV(std::string& code, TColor colour);
    bool RGBtoKRV(std::string& code, int R, int G, int B);
    bool OutOfRGBGamutToKRV(std::string& code, int R, int G, int B);
    bool RGBtoKRV(std::string& code, const std::string& decimal);

    // The steps of the codec. A digit string and a symbol block are texts of
    // nine characters; the block operations raise Exception for any other length.
    void resetSeed();
    void incrementSeedM32(char symbol);
    // The symbol of a digit at the current seed pair (a blank or any other
    // non-digit counts as 0), and back: noSymbol when no digit gives the symbol.
    char oneKRVDigit(char digit) const;
    char oneRgbDigit(char symbol) const;
    // The symbol of a value 0-31, noSymbol for any other value.
    static char KRVDigitEnum(int index);
    static std::string parseToString(TColor colour);
    // Negative channels are written as their value plus 1000 (800-999).
    static std::string parseOutOfGamutToString(int R, int G, int B);
    // False when a group exceeds 255 (colour is then not written).
    static bool parseToColor(const std::string& digits, TColor& colour);
    static void parseTo_OOG_RGB(const std::string& digits, int& R, int& G, int& B);
    static void diffuseString(std::string& block);
    static void reFuseString(std::string& block);
    // Shuffle, substitute and shuffle a digit string into a code.
    void encodeDigitString(std::string digits, std::string& code);

    static constexpr char noSymbol = '~';

private:
    using KeyTable = std::array<std::array<std::int32_t, 32>, 32>;

    static constexpr void incrementSeedLarge(std::int32_t& row, std::int32_t& col);
    static constexpr KeyTable fillKeyArray();
    // The same for every object: built once, at compile time.
    static const KeyTable keyArray;

    // The key cell the seed pair selects.
    std::uint32_t seedKey() const;

    // Checks the form of an upper-cased text and decodes it into its digit string.
    bool decodeDigits(const std::string& normalised, std::string& digits);

    // The seed pair: both lie in 0-31 and select a cell of keyArray.
    std::int32_t seedRow = 0;
    std::int32_t seedCol = 0;
};
