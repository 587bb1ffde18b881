#include "Colorcrypt2.h"

#include "vcl/SysUtils.h"
#include "vcl/Unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "Colorcrypt2ColourModel.h"
#include "Colorcrypt2Tables.h"

using colour_model::Triple;
using colour_model::luvToXyz;
using colour_model::rgbOfXyz;
using colour_model::throwInvalidOperation;
using colour_model::xyzOfFractions;
using colour_model::xyzToLuv;

// The scramble runs on integers. Its text form (Dec2Bin, diffuseString, Bin2Dec)
// defines it: a word triple is a 60-character binary text, w0's bit 19 at
// position 1 and w2's bit 0 at position 60, and each pass of the stir moves the
// characters by stirPermutation. Here the XOR rounds collapse into one key per
// word and side, and the five passes into one permutation of the bits of a
// 60-bit integer. A permutation of bits carries XOR over, so each direction is
// the XOR of table entries built at compile time, with the keys of both sides
// folded into one constant: encoding takes one entry for each 10-bit field of
// the packed words (integer part and thousandths of each coordinate), decoding
// one for each character of the code, read straight from the text.

namespace {

constexpr int wordBits = 20;
constexpr int stirBits = 3 * wordBits;
constexpr std::uint32_t wordMask = (1u << wordBits) - 1;

// A word holds two fields of 10 bits: the integer part above the thousandths.
constexpr int fieldBits = 10;
constexpr std::uint32_t fieldMask = (1u << fieldBits) - 1;
constexpr int fieldCount = 6;

constexpr int symbolBits = 5;
constexpr int symbolCount = 12;
constexpr std::size_t codeLength = 14;

// The three words as one 60-bit value, w0 in the high bits: bit 59 is the
// first character of the stir's text.
constexpr std::uint64_t join(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2)
{
    return std::uint64_t{w0} << 40 | std::uint64_t{w1} << 20 | w2;
}

constexpr int wordShift(int k) { return 40 - wordBits * k; }

constexpr std::uint32_t wordOf(std::uint64_t joined, int k)
{
    return static_cast<std::uint32_t>(joined >> wordShift(k)) & wordMask;
}

// Field f of the joined value: the integer part of word f / 2 for even f, its
// thousandths for odd f.
constexpr int fieldShift(int field) { return wordShift(field / 2) + (field % 2 == 0 ? fieldBits : 0); }

// Symbol p of the code (0-11, dashes left out): bits 5i of word k, p = 4k + i.
constexpr int symbolShift(int p) { return wordShift(p / 4) + symbolBits * (p % 4); }

// The 32 XOR rounds on each side of the stir, as one key each.
struct MixKeys {
    std::uint64_t beforeStir = 0;
    std::uint64_t afterStir = 0;
};

constexpr MixKeys buildMixKeys()
{
    std::uint32_t before[3] = {0, 0, 0}, after[3] = {0, 0, 0};
    for (std::size_t r = 0; r < 32; ++r)
        for (std::size_t k = 0; k < 3; ++k) {
            before[k] ^= mixTable[(r + k) % mixTable.size()];
            after[k] ^= mixTable[(2 * r + k) % mixTable.size()];
        }
    return {join(before[0], before[1], before[2]), join(after[0], after[1], after[2])};
}

constexpr MixKeys mixKeys = buildMixKeys();

constexpr int bitOfPosition(int position) { return stirBits - position; }

// The bit of the joined value to which the five passes (or their inverse) move each bit.
using BitTargets = std::array<int, stirBits>;

constexpr BitTargets buildBitTargets(bool inverse)
{
    BitTargets target{};
    for (int i = 1; i <= stirBits; ++i) {
        int source = i; // the text position whose bit the five passes bring to position i
        for (int pass = 0; pass < stirPasses; ++pass)
            source = stirPermutation[static_cast<std::size_t>(source - 1)];
        const int from = bitOfPosition(source), to = bitOfPosition(i);
        target[static_cast<std::size_t>(inverse ? to : from)] = inverse ? from : to;
    }
    return target;
}

// Moves every bit of a value to its target, one at a time: for building tables.
constexpr std::uint64_t moveBits(std::uint64_t value, const BitTargets& target)
{
    std::uint64_t result = 0;
    for (int bit = 0; bit < stirBits; ++bit)
        if (value >> bit & 1)
            result |= std::uint64_t{1} << target[static_cast<std::size_t>(bit)];
    return result;
}

constexpr BitTargets stirTargets = buildBitTargets(false);
constexpr BitTargets unStirTargets = buildBitTargets(true);

// For each field and each of its values, the stirred bits it gives.
using FieldTables = std::array<std::array<std::uint64_t, 1u << fieldBits>, fieldCount>;

constexpr FieldTables buildStirredFields()
{
    FieldTables tables{};
    for (int field = 0; field < fieldCount; ++field)
        for (std::uint64_t value = 0; value <= fieldMask; ++value)
            tables[static_cast<std::size_t>(field)][value] = moveBits(value << fieldShift(field), stirTargets);
    return tables;
}

constexpr FieldTables stirredFields = buildStirredFields();

// Encryption is stir(words ^ before) ^ after = stir(words) ^ encryptionKey.
constexpr std::uint64_t encryptionKey = moveBits(mixKeys.beforeStir, stirTargets) ^ mixKeys.afterStir;

inline std::uint64_t stirredField(int field, std::uint32_t value)
{
    return stirredFields[static_cast<std::size_t>(field)][value];
}

// One table entry for each field, the sum unrolled.
template <int... field>
std::uint64_t stirFields(std::uint64_t joined, std::integer_sequence<int, field...>)
{
    return (stirredField(field, static_cast<std::uint32_t>(joined >> fieldShift(field)) & fieldMask) ^ ...);
}

inline std::uint64_t stir(std::uint64_t joined)
{
    return stirFields(joined, std::make_integer_sequence<int, fieldCount>());
}

inline std::uint64_t encrypt(std::uint64_t joined) { return stir(joined) ^ encryptionKey; }

// Value of each character as a KRV symbol, -1 for a character that is none.
constexpr std::array<std::int8_t, 256> buildSymbolValues()
{
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 32; ++i)
        values[static_cast<unsigned char>(krvAlphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}

constexpr std::array<std::int8_t, 256> symbolValues = buildSymbolValues();

// Each character as the normalisation reads it: ASCII letters upper-cased, and
// I, Z, S, O read as the digits they resemble.
constexpr std::array<unsigned char, 256> buildNormalisedCharacters()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        int n = static_cast<unsigned char>(UpCase(static_cast<char>(c)));
        n = n == 'I' ? '1' : n == 'Z' ? '2' : n == 'S' ? '5' : n == 'O' ? '0' : n;
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(n);
    }
    return table;
}

constexpr std::array<unsigned char, 256> normalisedCharacters = buildNormalisedCharacters();

// Marks a character that is no symbol once normalised; the unstirred bits use
// the low 60 bits only.
constexpr std::uint64_t notASymbol = std::uint64_t{1} << 63;

// For each symbol position and each character there, the unstirred bits the
// normalised symbol gives, or notASymbol. The bits of different positions never
// overlap, so the entries of a code combine by OR and keep any mark.
using CharacterTables = std::array<std::array<std::uint64_t, 256>, symbolCount>;

constexpr CharacterTables buildUnstirredCharacters()
{
    CharacterTables tables{};
    for (int p = 0; p < symbolCount; ++p)
        for (int c = 0; c < 256; ++c) {
            const int value = symbolValues[normalisedCharacters[static_cast<std::size_t>(c)]];
            tables[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] =
                value < 0 ? notASymbol : moveBits(static_cast<std::uint64_t>(value) << symbolShift(p), unStirTargets);
        }
    return tables;
}

constexpr CharacterTables unstirredCharacters = buildUnstirredCharacters();

// Decryption is unstir(words ^ after) ^ before = unstir(words) ^ decryptionKey.
constexpr std::uint64_t decryptionKey = moveBits(mixKeys.afterStir, unStirTargets) ^ mixKeys.beforeStir;

inline std::uint64_t unstirredCharacter(int p, unsigned char character)
{
    return unstirredCharacters[static_cast<std::size_t>(p)][character];
}

// The general inverse (the stir members) reads the symbols of the words
// through the same tables.
template <int... p>
std::uint64_t unstirSymbols(std::uint64_t joined, std::integer_sequence<int, p...>)
{
    return (unstirredCharacter(p, static_cast<unsigned char>(krvAlphabet[joined >> symbolShift(p) & 0x1F])) | ...);
}

inline std::uint64_t unstir(std::uint64_t joined)
{
    return unstirSymbols(joined, std::make_integer_sequence<int, symbolCount>());
}

inline std::uint64_t decrypt(std::uint64_t joined) { return unstir(joined) ^ decryptionKey; }

// The unstirred bits of the twelve symbols of a text, p + p / 4 stepping past
// each group's dash.
template <int... p>
std::uint64_t unstirText(const unsigned char* text, std::integer_sequence<int, p...>)
{
    return (unstirredCharacter(p, text[p + p / 4]) | ...);
}

// The unscrambled words of a code that has the form of a KRV number and only
// symbols in its groups, straight from the text; false for any other text.
inline bool readWellFormedCode(const std::string& code, std::uint64_t& joined)
{
    if (code.size() != codeLength || code[4] != '-' || code[9] != '-')
        return false;
    const std::uint64_t bits = unstirText(reinterpret_cast<const unsigned char*>(code.data()),
                                          std::make_integer_sequence<int, symbolCount>());
    joined = bits ^ decryptionKey;
    return (bits & notASymbol) == 0;
}

// The code's characters are assembled in integers and stored in one piece.
static_assert(std::endian::native == std::endian::little, "the first character is the lowest byte");

// The two symbols of every 10-bit value as two characters of text, the first in the low byte.
constexpr std::array<std::uint16_t, 1u << fieldBits> buildSymbolPairs()
{
    std::array<std::uint16_t, 1u << fieldBits> pairs{};
    for (std::size_t value = 0; value <= fieldMask; ++value)
        pairs[value] = static_cast<std::uint16_t>(static_cast<unsigned char>(krvAlphabet[value & 0x1F]) |
                                                  static_cast<unsigned char>(krvAlphabet[value >> symbolBits]) << 8);
    return pairs;
}

constexpr std::array<std::uint16_t, 1u << fieldBits> symbolPairs = buildSymbolPairs();

// The four symbols of word k as four characters of text, the first in the lowest byte.
inline std::uint64_t symbolsOfWord(std::uint64_t scrambled, int k)
{
    const std::uint32_t word = wordOf(scrambled, k);
    return symbolPairs[word & fieldMask] | std::uint64_t{symbolPairs[word >> fieldBits]} << 16;
}

// The code of three scrambled words: characters 0-7 and 6-13 in two stores.
inline void writeCode(std::uint64_t scrambled, std::string& code)
{
    const std::uint64_t first = symbolsOfWord(scrambled, 0), second = symbolsOfWord(scrambled, 1),
                        third = symbolsOfWord(scrambled, 2);
    const std::uint64_t head = first | std::uint64_t{'-'} << 32 | second << 40;
    const std::uint64_t tail = second >> 8 | std::uint64_t{'-'} << 24 | third << 32;
    code.resize(codeLength);
    std::memcpy(code.data(), &head, sizeof head);
    std::memcpy(code.data() + 6, &tail, sizeof tail);
}

// Nearest integer, ties to even: one conversion in the default rounding mode.
inline long roundToEven(double value) { return std::lrint(value); }

inline int roundToInt(double value)
{
    if (!(value > INT_MIN && value < INT_MAX)) [[unlikely]]
        throwInvalidOperation();
    return static_cast<int>(roundToEven(value));
}

// The character that starts at text[pos]: all bytes of its UTF-8 sequence, or
// the one byte when no valid sequence starts there.
std::string characterAt(std::string_view text, std::size_t pos)
{
    std::size_t end = pos;
    return std::string(text.substr(pos, vcl::DecodeUtf8(text, end) ? end - pos : 1));
}

// The character as a reader can see it in a message: a blank, a control
// character or a missing symbol would leave only a gap, and a byte that is no
// whole character would make the message no valid UTF-8.
std::string visibleCharacter(const std::string& character)
{
    if (character.empty())
        return "(missing)";
    if (character == " ")
        return "\" \" (a blank)";
    const auto code = static_cast<unsigned char>(character[0]);
    if (character.size() == 1 && (code < 0x20 || code >= 0x7F))
        return Format("(character code %d)", static_cast<int>(code));
    return character;
}

KRV_ERROR_PATH void throwInvalidDigit(const std::string& character)
{
    throw EColorCryptInvalidKRVDigit(Format("the character: %s is not a valid KRV digit.", visibleCharacter(character)));
}

KRV_ERROR_PATH void throwInvalidNumber(const std::string& code)
{
    throw EColorCryptInvalidKRVNumber(Format("%s is not a valid KRV number.", vcl::ValidUtf8(code)));
}

KRV_ERROR_PATH void throwOutOfRange(const char* format, double L, double u, double v)
{
    throw EColorCryptInvalidParam(Format(format, L, u, v, luvMinimum, luvMaximum));
}

constexpr const char encodingRangeError[] =
    "LUV Parameters: %g, %g, %g are not all within the valid range of %d to %d";
constexpr const char decodingRangeError[] = "Parameters %g, %g, %g are not all within the valid range of %d to %d";

inline bool inCarriedRange(double value) { return value >= luvMinimum && value <= luvMaximum; }

inline bool inCarriedRange(double L, double u, double v)
{
    return inCarriedRange(L) && inCarriedRange(u) && inCarriedRange(v);
}

template <typename Number>
bool inRGBRange(Number value)
{
    return value >= 0 && value <= 255;
}

template <typename Number>
bool inRGBRange(Number R, Number G, Number B)
{
    return inRGBRange(R) && inRGBRange(G) && inRGBRange(B);
}

// The channel values c / 255 of every 8-bit channel, exactly as the division gives them.
const std::array<double, 256> channelFractions = [] {
    std::array<double, 256> fractions{};
    for (int c = 0; c < 256; ++c)
        fractions[static_cast<std::size_t>(c)] = c / 255.0;
    return fractions;
}();

// The thousandths t / 1000 of every 10-bit field, exactly as the division gives them.
const std::array<double, 1u << fieldBits> thousandths = [] {
    std::array<double, 1u << fieldBits> values{};
    for (std::size_t t = 0; t <= fieldMask; ++t)
        values[t] = static_cast<double>(t) / 1000.0;
    return values;
}();

inline double channelFraction(int channel)
{
    return inRGBRange(channel) ? channelFractions[static_cast<std::size_t>(channel)] : channel / 255.0;
}

// A shifted coordinate (0..1023, already range-checked) rounded to thousandths:
// n for the value n / 1000. Its word holds n div 1000 above n mod 1000 (a test
// holds this to the decimal rounding over every n).
inline std::uint32_t thousandthsOf(double shifted)
{
    return static_cast<std::uint32_t>(roundToEven(shifted * 10 * 10 * 10));
}

// The scrambled words of three coordinates n / 1000, straight from their fields.
inline std::uint64_t scrambledOfThousandths(std::uint32_t nL, std::uint32_t nu, std::uint32_t nv)
{
    return stirredField(0, nL / 1000) ^ stirredField(1, nL % 1000) ^ stirredField(2, nu / 1000) ^
           stirredField(3, nu % 1000) ^ stirredField(4, nv / 1000) ^ stirredField(5, nv % 1000) ^ encryptionKey;
}

// The code of a coordinate triple; raises the range error.
inline void encodeLuv(const Triple& luv, std::string& code)
{
    if (!inCarriedRange(luv.a, luv.b, luv.c)) [[unlikely]]
        throwOutOfRange(encodingRangeError, luv.a, luv.b, luv.c);
    writeCode(scrambledOfThousandths(thousandthsOf(luv.a + luvShift), thousandthsOf(luv.b + luvShift),
                                     thousandthsOf(luv.c + luvShift)),
              code);
}

inline double unpackShifted(std::uint32_t word)
{
    return static_cast<double>((word >> fieldBits) & fieldMask) + thousandths[word & fieldMask];
}

// The coordinates of unscrambled words; raises the range error.
inline Triple luvOfWords(std::uint64_t joined)
{
    const Triple luv = {unpackShifted(wordOf(joined, 0)) - luvShift, unpackShifted(wordOf(joined, 1)) - luvShift,
                        unpackShifted(wordOf(joined, 2)) - luvShift};
    if (!inCarriedRange(luv.a, luv.b, luv.c)) [[unlikely]]
        throwOutOfRange(decodingRangeError, luv.a, luv.b, luv.c);
    return luv;
}

} // namespace

// Inline: the callers below take the well-formed path without a call.
inline std::uint64_t TColorCrypt2::readWords(const std::string& code)
{
    std::uint64_t joined = 0;
    return readWellFormedCode(code, joined) ? joined : readWordsStepByStep(code);
}

void TColorCrypt2::LUVtoKRV(double L, double u, double v, std::string& code)
{
    try {
        encodeLuv({L, u, v}, code);
    } catch (...) {
        status = 2;
        code.clear();
        throw;
    }
}

void TColorCrypt2::KRVtoLUV(std::string code, double& L, double& u, double& v)
{
    try {
        const Triple luv = luvOfWords(readWords(code));
        L = luv.a;
        u = luv.b;
        v = luv.c;
    } catch (...) {
        status = 2;
        L = u = v = 0;
        throw;
    }
}

[[gnu::noinline, gnu::cold]] std::uint64_t TColorCrypt2::readWordsStepByStep(std::string code)
{
    VerifyKRVNumber(code);
    DeDashKRVNumber(code);
    std::uint32_t words[3] = {0, 0, 0};
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t position = 4 * k + i;
            // A misplaced dash leaves fewer than 12 symbols: the first missing one fails.
            if (position >= code.size())
                throwInvalidDigit("");
            if (symbolValues[static_cast<unsigned char>(code[position])] < 0)
                throwInvalidDigit(characterAt(code, position));
            words[k] |= static_cast<std::uint32_t>(BitPatternFromKRVDigit(code[position])) << (5 * i);
        }
    return decrypt(join(words[0], words[1], words[2]));
}

void TColorCrypt2::VerifyKRVNumber(std::string& code)
{
    for (char& c : code)
        c = static_cast<char>(normalisedCharacters[static_cast<unsigned char>(c)]);
    if (code.size() != codeLength || code[4] != '-' || code[9] != '-') [[unlikely]]
        throwInvalidNumber(code);
}

void TColorCrypt2::DeDashKRVNumber(std::string& code)
{
    code.erase(std::remove(code.begin(), code.end(), '-'), code.end());
}

void TColorCrypt2::NormalizeToUnsigned(double& L, double& u, double& v)
{
    if (!inCarriedRange(L, u, v)) [[unlikely]]
        failOutOfRange(encodingRangeError, L, u, v);
    L += luvShift;
    u += luvShift;
    v += luvShift;
}

void TColorCrypt2::NormalizeToSigned(double& L, double& u, double& v)
{
    L -= luvShift;
    u -= luvShift;
    v -= luvShift;
    if (!inCarriedRange(L, u, v)) [[unlikely]]
        failOutOfRange(decodingRangeError, L, u, v);
}

KRV_ERROR_PATH void TColorCrypt2::failOutOfRange(const char* format, double& L, double& u, double& v)
{
    const double values[3] = {L, u, v};
    status = 2;
    L = u = v = 0;
    throwOutOfRange(format, values[0], values[1], values[2]);
}

void TColorCrypt2::RoundToDecimals(double& a, double& b, double& c, std::uint8_t n)
{
    for (double* value : {&a, &b, &c}) {
        double x = *value;
        for (int i = 0; i < n; ++i)
            x *= 10;
        x = std::nearbyint(x);
        for (int i = 0; i < n; ++i)
            x /= 10;
        *value = x;
    }
}

namespace {

// Binary digits of a value, most significant first; "0" for 0.
std::string binaryDigits(std::uint32_t value)
{
    std::string bits;
    do {
        bits.insert(bits.begin(), static_cast<char>('0' + (value & 1)));
        value >>= 1;
    } while (value != 0);
    return bits;
}

KRV_ERROR_PATH void throwStirLengthError(const std::string& bits)
{
    throw EColorCryptInvalidParam(Format("%s is not a valid binary string - missing %d characters", bits,
                                         stirBits - static_cast<int>(bits.size())));
}

void checkStirLength(const std::string& bits)
{
    if (bits.size() != stirBits)
        throwStirLengthError(bits);
}

// The stir's text form writes each word in at least 20 binary digits: a wider
// word lengthens the 60-character text, which the permutation refuses. The
// text holds the words as they reach the stir, after the key of the rounds
// before it.
KRV_ERROR_PATH void throwWordTooWide(const std::uint32_t words[3], std::uint64_t keyBeforeStir)
{
    std::string bits;
    for (int k = 0; k < 3; ++k) {
        const std::string digits = binaryDigits(words[k] ^ wordOf(keyBeforeStir, k));
        bits += std::string(wordBits - std::min<std::size_t>(digits.size(), wordBits), '0') + digits;
    }
    throwStirLengthError(bits);
}

// Applies a transformation of the joined value to three words in place; the
// words must fit the stir, and stay untouched when they do not.
template <typename Transformation>
void transformWords(std::uint32_t words[3], std::uint64_t keyBeforeStir, Transformation transformation)
{
    if (((words[0] | words[1] | words[2]) & ~wordMask) != 0) [[unlikely]]
        throwWordTooWide(words, keyBeforeStir);
    const std::uint64_t result = transformation(join(words[0], words[1], words[2]));
    for (int k = 0; k < 3; ++k)
        words[k] = wordOf(result, k);
}

} // namespace

void TColorCrypt2::EncryptBitFields(std::uint32_t words[3], int /*last*/)
{
    transformWords(words, mixKeys.beforeStir, encrypt);
}

void TColorCrypt2::DecryptBitFields(std::uint32_t words[3], int /*last*/)
{
    transformWords(words, mixKeys.afterStir, decrypt);
}

void TColorCrypt2::StirBits(std::uint32_t words[3], int /*last*/)
{
    transformWords(words, 0, stir);
}

void TColorCrypt2::UnStirBits(std::uint32_t words[3], int /*last*/)
{
    transformWords(words, 0, unstir);
}

std::string TColorCrypt2::Dec2Bin(std::uint32_t value)
{
    return binaryDigits(value);
}

int TColorCrypt2::Bin2Dec(const std::string& bits)
{
    unsigned result = 0;
    for (const char c : bits) {
        if (c != '0' && c != '1') {
            status = 2;
            throw EColorCryptInvalidParam(Format("%s is not a valid binary string", bits));
        }
        result = result << 1 | static_cast<unsigned>(c - '0');
    }
    return static_cast<int>(result);
}

void TColorCrypt2::diffuseString(std::string& bits)
{
    checkStirLength(bits);
    for (int pass = 0; pass < stirPasses; ++pass) {
        const std::string old = bits;
        for (std::size_t i = 0; i < stirBits; ++i)
            bits[i] = old[stirPermutation[i] - 1u];
    }
}

void TColorCrypt2::reFuseString(std::string& bits)
{
    checkStirLength(bits);
    for (int pass = 0; pass < stirPasses; ++pass) {
        const std::string old = bits;
        for (std::size_t i = 0; i < stirBits; ++i)
            bits[stirPermutation[i] - 1u] = old[i];
    }
}

int TColorCrypt2::BitPatternFromKRVDigit(char symbol)
{
    const int value = symbolValues[static_cast<unsigned char>(symbol)];
    if (value < 0) [[unlikely]]
        throwInvalidDigit(std::string(1, symbol));
    return value;
}

char TColorCrypt2::KRVDigitFromBitPattern(int value)
{
    if (value < 0 || value > 31)
        throw EColorCryptInvalidKRVDigit(Format("%d is not within the valid range of a KRV digit (0-31)", value));
    return krvAlphabet[value];
}

inline void TColorCrypt2::encodeXYZ(double X, double Y, double Z, std::string& code)
{
    try {
        encodeLuv(xyzToLuv({X, Y, Z}), code);
    } catch (...) {
        status = 2;
        code.clear();
        throw;
    }
}

void TColorCrypt2::RGBtoKRV(double R, double G, double B, std::string& code)
{
    const Triple xyz = xyzOfFractions({R / 255, G / 255, B / 255});
    encodeXYZ(xyz.a, xyz.b, xyz.c, code);
    status = 0;
}

void TColorCrypt2::RGBtoKRV(int R, int G, int B, std::string& code)
{
    // The steps of the double form, with the 8-bit channel fractions from a table.
    const Triple xyz = xyzOfFractions({channelFraction(R), channelFraction(G), channelFraction(B)});
    encodeXYZ(xyz.a, xyz.b, xyz.c, code);
    status = inRGBRange(R, G, B) ? 0 : 1;
}

void TColorCrypt2::KRVtoRGB(std::string code, double& R, double& G, double& B)
{
    try {
        const Triple rgb = rgbOfXyz(luvToXyz(luvOfWords(readWords(code))));
        R = rgb.a;
        G = rgb.b;
        B = rgb.c;
        status = inRGBRange(R, G, B) ? 0 : 1;
    } catch (...) {
        status = 2;
        throw;
    }
}

void TColorCrypt2::KRVtoRGB(std::string code, int& R, int& G, int& B)
{
    try {
        const Triple rgb = rgbOfXyz(luvToXyz(luvOfWords(readWords(code))));
        const int red = roundToInt(rgb.a), green = roundToInt(rgb.b), blue = roundToInt(rgb.c);
        R = red;
        G = green;
        B = blue;
        status = inRGBRange(R, G, B) ? 0 : 1;
    } catch (...) {
        status = 2;
        throw;
    }
}
