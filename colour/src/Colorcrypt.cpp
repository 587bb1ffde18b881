#include "Colorcrypt.h"

#include <algorithm>
#include <string_view>

#include "vcl/SysUtils.h"

// ===========================================================================
// The format of the first-generation code.
//
// Every code ever written depends on the constants and the two seed-stepping
// rules of this section (key-table step, per-symbol step): codes are
// only readable with exactly these. Never change any of them.
// ===========================================================================
namespace {

// The 32 symbols in value order (0-31): the letters A-Z without I, O, Q and Z,
// and the digits.
constexpr char symbolTable[] = "7KX2MDR9BW4HTC0PFY6LA3VN8GSJ1EU5";

// The pair the key table is filled from.
constexpr std::int32_t keyFillStartRow = 19;
constexpr std::int32_t keyFillStartCol = 6;

// The pair every encoding and decoding starts from.
constexpr std::int32_t codeStartRow = 11;
constexpr std::int32_t codeStartCol = 27;

// Digit d becomes the symbol of value (key cell + digitMultiplier x (d + 1))
// mod 32; being odd, it gives the ten digits ten different symbols.
constexpr std::uint32_t digitMultiplier = 13;

// One pass of the position shuffle: position i of the new text takes the
// character at position positionPermutation[i] of the old one (0-based). It
// is one cycle through all nine positions; four passes send the three
// characters of each group to three different groups.
constexpr std::array<std::size_t, 9> positionPermutation = {5, 6, 8, 7, 3, 1, 2, 0, 4};
constexpr int positionPasses = 4;

} // namespace

void TColorCrypt::resetSeed()
{
    seedRow = codeStartRow;
    seedCol = codeStartCol;
}

// The pair read as one number s = row x 32 + col steps to (s x 421 + 683) mod
// 1024, a sequence of full period: the 1024 cells of the key table take the
// 1024 pairs once each.
constexpr void TColorCrypt::incrementSeedLarge(std::int32_t& row, std::int32_t& col)
{
    const std::uint32_t pair = static_cast<std::uint32_t>(row) << 5 | static_cast<std::uint32_t>(col);
    const std::uint32_t next = (pair * 421 + 683) & 1023;
    row = static_cast<std::int32_t>(next >> 5);
    col = static_cast<std::int32_t>(next & 31);
}

// Column first, then row, each from the pair and the symbol's character code;
// from any pair the 32 symbols lead to 32 different pairs.
void TColorCrypt::incrementSeedM32(char symbol)
{
    const std::uint32_t character = static_cast<unsigned char>(symbol);
    const auto row = static_cast<std::uint32_t>(seedRow);
    const auto col = static_cast<std::uint32_t>(seedCol);
    const std::uint32_t nextCol = (col * 5 + row * 3 + character + (character >> 5) * 7 + 1) & 31;
    const std::uint32_t nextRow = (row * 9 + nextCol + (character >> 2) + 23) & 31;
    seedCol = static_cast<std::int32_t>(nextCol);
    seedRow = static_cast<std::int32_t>(nextRow);
}

constexpr TColorCrypt::KeyTable TColorCrypt::fillKeyArray()
{
    KeyTable table{};
    std::int32_t row = keyFillStartRow;
    std::int32_t col = keyFillStartCol;
    for (auto& cells : table)
        for (auto& cell : cells) {
            cell = row + col; // both lie in 0-31, so this is |row + col|
            incrementSeedLarge(row, col);
        }
    return table;
}

constexpr TColorCrypt::KeyTable TColorCrypt::keyArray = TColorCrypt::fillKeyArray();

// ===========================================================================
// End of the format section.
// ===========================================================================

namespace {

constexpr std::size_t symbolCount = 32;
constexpr std::size_t blockLength = 9;

constexpr bool isSymbolTableValid()
{
    constexpr std::string_view allowed = "ABCDEFGHJKLMNPRSTUVWXY0123456789";
    const std::string_view table = symbolTable;
    if (table.size() != symbolCount)
        return false;
    for (const char symbol : allowed)
        if (std::count(table.begin(), table.end(), symbol) != 1)
            return false;
    return true;
}

constexpr bool isPositionPermutationValid()
{
    auto sorted = positionPermutation;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < blockLength; ++i)
        if (sorted[i] != i)
            return false;
    return true;
}

static_assert(isSymbolTableValid());
static_assert(isPositionPermutationValid());
static_assert(digitMultiplier % 2 == 1);
static_assert(codeStartRow >= 0 && codeStartRow < 32 && codeStartCol >= 0 && codeStartCol < 32);
static_assert(keyFillStartRow >= 0 && keyFillStartRow < 32 && keyFillStartCol >= 0 && keyFillStartCol < 32);

// The value of each character as a symbol, -1 for a character that is none.
constexpr std::array<std::int8_t, 256> buildSymbolValues()
{
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < symbolCount; ++i)
        values[static_cast<unsigned char>(symbolTable[i])] = static_cast<std::int8_t>(i);
    return values;
}

constexpr std::array<std::int8_t, 256> symbolValues = buildSymbolValues();

// The odd multiplier's inverse modulo 32.
constexpr std::uint32_t buildMultiplierInverse()
{
    std::uint32_t inverse = 1;
    while (inverse * digitMultiplier % symbolCount != 1)
        inverse += 2;
    return inverse;
}

constexpr std::uint32_t digitMultiplierInverse = buildMultiplierInverse();

// The position each character comes from after all passes of the shuffle.
constexpr std::array<std::size_t, blockLength> buildShuffleSource()
{
    std::array<std::size_t, blockLength> source{};
    for (std::size_t i = 0; i < blockLength; ++i) {
        std::size_t position = i;
        for (int pass = 0; pass < positionPasses; ++pass)
            position = positionPermutation[position];
        source[i] = position;
    }
    return source;
}

constexpr std::array<std::size_t, blockLength> shuffleSource = buildShuffleSource();

void requireBlock(const std::string& text)
{
    if (text.size() != blockLength)
        throw Exception(Format("%s is not a block of %d characters.", text, static_cast<int>(blockLength)));
}

int digitValue(char digit) { return digit >= '0' && digit <= '9' ? digit - '0' : 0; }

// The three-digit groups of a digit string, read as decimal numbers.
std::array<int, 3> groupValues(const std::string& digits)
{
    requireBlock(digits);
    std::array<int, 3> groups{};
    for (std::size_t g = 0; g < 3; ++g)
        groups[g] = 100 * digitValue(digits[3 * g]) + 10 * digitValue(digits[3 * g + 1]) + digitValue(digits[3 * g + 2]);
    return groups;
}

// A value 0-999 right-aligned in three places, padded with blanks.
void appendField(std::string& text, int value)
{
    text += value >= 100 ? static_cast<char>('0' + value / 100) : ' ';
    text += value >= 10 ? static_cast<char>('0' + value / 10 % 10) : ' ';
    text += static_cast<char>('0' + value % 10);
}

bool inRgbGamut(int R, int G, int B)
{
    const auto inside = [](int channel) { return channel >= 0 && channel <= 255; };
    return inside(R) && inside(G) && inside(B);
}

} // namespace

TColorCrypt::TColorCrypt() { resetSeed(); }

char TColorCrypt::KRVDigitEnum(int index)
{
    return index >= 0 && index < static_cast<int>(symbolCount) ? symbolTable[index] : noSymbol;
}

std::uint32_t TColorCrypt::seedKey() const
{
    return static_cast<std::uint32_t>(keyArray[static_cast<std::size_t>(seedRow)][static_cast<std::size_t>(seedCol)]);
}

char TColorCrypt::oneKRVDigit(char digit) const
{
    const auto step = digitMultiplier * static_cast<std::uint32_t>(digitValue(digit) + 1);
    return KRVDigitEnum(static_cast<int>((seedKey() + step) % symbolCount));
}

// The inverse of oneKRVDigit's mapping, solved for d instead of trying the ten
// digits: the symbol's value minus the key cell, times the inverse of the
// multiplier, is d + 1.
char TColorCrypt::oneRgbDigit(char symbol) const
{
    const int value = symbolValues[static_cast<unsigned char>(symbol)];
    if (value < 0)
        return noSymbol;
    const std::uint32_t step = (static_cast<std::uint32_t>(value) + symbolCount - seedKey() % symbolCount) % symbolCount;
    const std::uint32_t digit = step * digitMultiplierInverse % symbolCount;
    return digit >= 1 && digit <= 10 ? static_cast<char>('0' + digit - 1) : noSymbol;
}

std::string TColorCrypt::parseToString(TColor colour)
{
    std::string digits;
    appendField(digits, GetRValue(colour));
    appendField(digits, GetGValue(colour));
    appendField(digits, GetBValue(colour));
    return digits;
}

std::string TColorCrypt::parseOutOfGamutToString(int R, int G, int B)
{
    std::string digits;
    for (const int channel : {R, G, B}) {
        if (channel < -200 || channel > 799)
            throw Exception("ERROR in parseOutOfGamutToString - value is beyond allowable range.");
        appendField(digits, channel < 0 ? channel + 1000 : channel);
    }
    return digits;
}

bool TColorCrypt::parseToColor(const std::string& digits, TColor& colour)
{
    const auto [R, G, B] = groupValues(digits);
    if (!inRgbGamut(R, G, B))
        return false;
    colour = RGBToColor(R, G, B);
    return true;
}

void TColorCrypt::parseTo_OOG_RGB(const std::string& digits, int& R, int& G, int& B)
{
    const auto groups = groupValues(digits);
    R = groups[0];
    G = groups[1];
    B = groups[2];
}

void TColorCrypt::diffuseString(std::string& block)
{
    requireBlock(block);
    const std::string old = block;
    for (std::size_t i = 0; i < blockLength; ++i)
        block[i] = old[shuffleSource[i]];
}

void TColorCrypt::reFuseString(std::string& block)
{
    requireBlock(block);
    const std::string old = block;
    for (std::size_t i = 0; i < blockLength; ++i)
        block[shuffleSource[i]] = old[i];
}

void TColorCrypt::encodeDigitString(std::string digits, std::string& code)
{
    resetSeed();
    diffuseString(digits);
    std::string symbols = digits;
    for (char& symbol : symbols) {
        symbol = oneKRVDigit(symbol);
        incrementSeedM32(symbol);
    }
    diffuseString(symbols);
    const char text[] = {symbols[0], symbols[1], symbols[2], '-', symbols[3], symbols[4], symbols[5], '-',
                         symbols[6], symbols[7], symbols[8]};
    code.assign(text, sizeof text);
}

bool TColorCrypt::RGBtoKRV(std::string& code, TColor colour)
{
    encodeDigitString(parseToString(colour), code);
    status = 0;
    return true;
}

// Channels inside 0-255 are written exactly as the colour form writes them,
// so this one path serves both.
bool TColorCrypt::RGBtoKRV(std::string& code, int R, int G, int B) { return OutOfRGBGamutToKRV(code, R, G, B); }

bool TColorCrypt::OutOfRGBGamutToKRV(std::string& code, int R, int G, int B)
{
    status = 2; // stays when a channel is beyond the range
    encodeDigitString(parseOutOfGamutToString(R, G, B), code);
    status = inRgbGamut(R, G, B) ? 0 : 1;
    return true;
}

bool TColorCrypt::RGBtoKRV(std::string& code, const std::string& decimal)
{
    return RGBtoKRV(code, static_cast<TColor>(StrToIntDef(decimal, 0)));
}

bool TColorCrypt::decodeDigits(const std::string& normalised, std::string& digits)
{
    const auto isExcluded = [](char c) { return c == 'I' || c == 'O' || c == 'Q' || c == 'Z'; };
    if (normalised.size() != 11 || normalised[3] != '-' || normalised[7] != '-' ||
        std::any_of(normalised.begin(), normalised.end(), isExcluded))
        return false;
    std::string symbols = normalised;
    symbols.erase(std::remove(symbols.begin(), symbols.end(), '-'), symbols.end());
    // A further "-" among the symbols leaves too few of them.
    if (symbols.size() != blockLength)
        return false;
    resetSeed();
    reFuseString(symbols);
    digits.clear();
    for (const char symbol : symbols) {
        const char digit = oneRgbDigit(symbol);
        if (digit == noSymbol)
            return false;
        digits += digit;
        incrementSeedM32(symbol);
    }
    reFuseString(digits);
    return true;
}

bool TColorCrypt::KRVtoRGB(const std::string& code, TColor& colour)
{
    const std::string normalised = UpperCase(code);
    std::string digits;
    TColor decoded = 0;
    if (decodeDigits(normalised, digits) && parseToColor(digits, decoded)) {
        // The acceptance rule of the code: the colour encodes to the same text.
        std::string reencoded;
        RGBtoKRV(reencoded, decoded);
        if (reencoded == normalised) {
            colour = decoded;
            status = 0;
            return true;
        }
    }
    colour = 0;
    status = 2;
    return false;
}

bool TColorCrypt::KRVtoRGB(const std::string& code, int& R, int& G, int& B)
{
    std::string digits;
    if (!decodeDigits(UpperCase(code), digits)) {
        R = G = B = 0;
        status = 2;
        return false;
    }
    parseTo_OOG_RGB(digits, R, G, B);
    status = inRgbGamut(R, G, B) ? 0 : 1;
    for (int* channel : {&R, &G, &B})
        if (*channel >= 800)
            *channel -= 1000;
    return true;
}
