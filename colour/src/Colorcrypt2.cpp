#include "Colorcrypt2.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>

#include "Colorcrypt2Tables.h"

// The scramble runs on integers. Its text form (Dec2Bin, diffuseString, Bin2Dec)
// defines it: a word triple is a 60-character binary text, w0's bit 19 at
// position 1 and w2's bit 0 at position 60, and each pass of the stir moves the
// characters by stirPermutation. Here the XOR rounds collapse into one key per
// word and side, the five passes into one permutation of the bits of a 60-bit
// integer, applied one byte at a time through tables built at compile time.

// Error paths stay out of line, away from the arithmetic.
#define KRV_ERROR_PATH [[noreturn, gnu::noinline, gnu::cold]]

namespace {

constexpr int wordBits = 20;
constexpr int stirBits = 3 * wordBits;
constexpr std::uint32_t wordMask = (1u << wordBits) - 1;

// The three words as one 60-bit value, w0 in the high bits: bit 59 is the
// first character of the stir's text.
constexpr std::uint64_t join(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2)
{
    return std::uint64_t{w0} << 40 | std::uint64_t{w1} << 20 | w2;
}

constexpr std::uint32_t wordOf(std::uint64_t joined, int k)
{
    return static_cast<std::uint32_t>(joined >> (40 - 20 * k)) & wordMask;
}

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

// Text position (1-based) of the bit that the five passes bring to position i.
constexpr std::array<int, stirBits + 1> buildStirSource()
{
    std::array<int, stirBits + 1> source{};
    for (int i = 1; i <= stirBits; ++i) {
        int position = i;
        for (int pass = 0; pass < stirPasses; ++pass)
            position = stirPermutation[static_cast<std::size_t>(position - 1)];
        source[static_cast<std::size_t>(i)] = position;
    }
    return source;
}

// For each byte of the 60-bit integer, the bits each of its 256 values sets
// in the result.
using BytePermutation = std::array<std::array<std::uint64_t, 256>, 8>;

constexpr int bitOfPosition(int position) { return stirBits - position; }

constexpr BytePermutation buildBytePermutation(bool inverse)
{
    const auto source = buildStirSource();
    std::array<int, stirBits> targetOfBit{};
    for (int i = 1; i <= stirBits; ++i) {
        const int from = bitOfPosition(source[static_cast<std::size_t>(i)]);
        const int to = bitOfPosition(i);
        if (inverse)
            targetOfBit[static_cast<std::size_t>(to)] = from;
        else
            targetOfBit[static_cast<std::size_t>(from)] = to;
    }
    BytePermutation table{};
    for (int byte = 0; byte < 8; ++byte)
        for (int value = 0; value < 256; ++value)
            for (int bit = 0; bit < 8; ++bit) {
                const int index = byte * 8 + bit;
                if (index < stirBits && (value >> bit & 1))
                    table[static_cast<std::size_t>(byte)][static_cast<std::size_t>(value)] |=
                        std::uint64_t{1} << targetOfBit[static_cast<std::size_t>(index)];
            }
    return table;
}

constexpr BytePermutation stirTable = buildBytePermutation(false);
constexpr BytePermutation unStirTable = buildBytePermutation(true);

inline std::uint64_t permute(std::uint64_t joined, const BytePermutation& table)
{
    std::uint64_t result = 0;
    for (std::size_t byte = 0; byte < 8; ++byte)
        result |= table[byte][(joined >> (8 * byte)) & 0xFF];
    return result;
}

inline std::uint64_t encrypt(std::uint64_t joined)
{
    return permute(joined ^ mixKeys.beforeStir, stirTable) ^ mixKeys.afterStir;
}

inline std::uint64_t decrypt(std::uint64_t joined)
{
    return permute(joined ^ mixKeys.afterStir, unStirTable) ^ mixKeys.beforeStir;
}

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
        int n = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        n = n == 'I' ? '1' : n == 'Z' ? '2' : n == 'S' ? '5' : n == 'O' ? '0' : n;
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(n);
    }
    return table;
}

constexpr std::array<unsigned char, 256> normalisedCharacters = buildNormalisedCharacters();

// Value of each character as a symbol once normalised, -1 for a character that is none.
constexpr std::array<std::int8_t, 256> buildNormalisedSymbolValues()
{
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[static_cast<std::size_t>(c)] = symbolValues[normalisedCharacters[static_cast<std::size_t>(c)]];
    return values;
}

constexpr std::array<std::int8_t, 256> normalisedSymbolValues = buildNormalisedSymbolValues();

// Reads the scrambled words of a code that has the form of a KRV number and
// only symbols in its groups, straight from the text; false for any other text.
inline bool readWellFormedCode(const std::string& code, std::uint64_t& joined)
{
    if (code.size() != 14 || code[4] != '-' || code[9] != '-')
        return false;
    int invalid = 0;
    std::uint32_t words[3];
    for (std::size_t k = 0; k < 3; ++k) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const int value = normalisedSymbolValues[static_cast<unsigned char>(code[5 * k + i])];
            invalid |= value;
            word |= static_cast<std::uint32_t>(value & 31) << (5 * i);
        }
        words[k] = word;
    }
    joined = join(words[0], words[1], words[2]);
    return invalid >= 0;
}

// Rounds to the nearest integer, ties to even, for |value| < 2^51: adding and
// taking away 2^52 leaves the rounding to the hardware's default mode.
inline double roundBounded(double value)
{
    constexpr double shift = 4503599627370496.0; // 2^52
    return value >= 0 ? (value + shift) - shift : -((-value + shift) - shift);
}

// The platform's floating-point errors, raised where its arithmetic would trap.
KRV_ERROR_PATH void throwDivisionError(double dividend)
{
    if (dividend == 0 || std::isnan(dividend))
        throw EInvalidOp();
    throw EZeroDivide();
}

KRV_ERROR_PATH void throwInvalidOperation()
{
    throw EInvalidOp();
}

inline double divide(double dividend, double divisor)
{
    if (divisor == 0) [[unlikely]]
        throwDivisionError(dividend);
    return dividend / divisor;
}

// The real cube root, for the lightness of every colour that can have a code,
// from the basic operations alone, so that no code depends on how a C library
// approximates it: a guess read off the exponent bits (within 4 %), two Halley
// steps (each triples the correct digits) and a last one in correction form
// (within an ulp). Values far outside that range take the library's root.
inline double cubeRoot(double value)
{
    if (value < 0) [[unlikely]]
        throwInvalidOperation();
    if (!(value >= 0x1p-500 && value <= 0x1p500)) [[unlikely]]
        return std::cbrt(value);
    double t = std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) / 3 + 0x2A9F7893782DA1CEull);
    for (int step = 0; step < 2; ++step) {
        const double cube = t * t * t;
        t = t * (cube + 2 * value) / (2 * cube + value);
    }
    const double cube = t * t * t;
    return t + t * (value - cube) / (2 * cube + value);
}

inline int roundToInt(double value)
{
    if (!(value > INT_MIN && value < INT_MAX)) [[unlikely]]
        throwInvalidOperation();
    return static_cast<int>(roundBounded(value));
}

KRV_ERROR_PATH void throwInvalidDigit(const std::string& character)
{
    throw EColorCryptInvalidKRVDigit(Format("the character: %s is not a valid KRV digit.", character));
}

KRV_ERROR_PATH void throwInvalidNumber(const std::string& code)
{
    throw EColorCryptInvalidKRVNumber(Format("%s is not a valid KRV number.", code));
}

inline bool inCarriedRange(double value) { return value >= luvMinimum && value <= luvMaximum; }

inline bool inRGBRange(double value) { return value >= 0 && value <= 255; }

// RGB (BT.709 primaries, D65) to XYZ and back.
constexpr double rgbToXyz[3][3] = {
    {0.412453, 0.357580, 0.180423},
    {0.212671, 0.715160, 0.072169},
    {0.019334, 0.119193, 0.950227},
};
constexpr double xyzToRgb[3][3] = {
    {3.240479, -1.537150, -0.498535},
    {-0.969256, 1.875992, 0.041556},
    {0.055648, -0.204043, 1.057311},
};

// Reference white of the L*u*v* step.
constexpr double whiteX = 0.948153581382067;
constexpr double whiteZ = 1.07300828576719;
constexpr double whiteUPrime = 4 * whiteX / (whiteX + 15 + 3 * whiteZ);
constexpr double whiteVPrime = 9 / (whiteX + 15 + 3 * whiteZ);

constexpr double kappa = 903.3;
constexpr double epsilonY = 0.008856;
constexpr double epsilonL = 7.9996248;

constexpr int gamutRounds = 20;

// A channel the gamut mapping can work with: no value at all counts as 0 and
// an infinite one as the largest finite value of its sign.
inline double boundedChannel(double channel)
{
    if (std::isnan(channel))
        return 0;
    return std::clamp(channel, -DBL_MAX, DBL_MAX);
}

struct Triple {
    double a, b, c;
};

inline Triple multiply(const double (&matrix)[3][3], const Triple& in, double scale)
{
    const auto dot = [&](const double (&row)[3]) { return (row[0] * in.a + row[1] * in.b + row[2] * in.c) * scale; };
    return {dot(matrix[0]), dot(matrix[1]), dot(matrix[2])};
}

// The channel values c / 255 of every 8-bit channel, exactly as the division gives them.
const std::array<double, 256> channelFractions = [] {
    std::array<double, 256> fractions{};
    for (int c = 0; c < 256; ++c)
        fractions[static_cast<std::size_t>(c)] = c / 255.0;
    return fractions;
}();

// The thousandths t / 1000 of every 10-bit field, exactly as the division gives them.
const std::array<double, 1024> thousandths = [] {
    std::array<double, 1024> values{};
    for (int t = 0; t < 1024; ++t)
        values[static_cast<std::size_t>(t)] = t / 1000.0;
    return values;
}();

inline double channelFraction(int channel)
{
    return channel >= 0 && channel <= 255 ? channelFractions[static_cast<std::size_t>(channel)] : channel / 255.0;
}

inline Triple xyzToLuv(Triple xyz)
{
    if (xyz.a == 0 && xyz.b == 0 && xyz.c == 0)
        return {0, 0, 0};
    const double X = xyz.a / 100, Y = xyz.b / 100, Z = xyz.c / 100;
    const double denominator = X + 15 * Y + 3 * Z;
    const double uPrime = divide(4 * X, denominator);
    const double vPrime = divide(9 * Y, denominator);
    const double c = cubeRoot(Y);
    const double L = Y <= epsilonY ? kappa * Y : 116 * c - 16;
    return {L, 13 * L * (uPrime - whiteUPrime), 13 * L * (vPrime - whiteVPrime)};
}

inline double luvToPrime(double a, double L, double n) { return L == 0 ? 0 : a / (13 * L) + n; }

inline double primeDenominator(double uPrime, double vPrime)
{
    const double d = 18 * uPrime - 48 * vPrime + 36;
    return d == 0 ? d + 0.0001 : d;
}

inline Triple luvToXyz(Triple luv)
{
    const double L = luv.a;
    if (L == 0)
        return {0, 0, 0};
    double Y;
    if (L < epsilonL) {
        Y = L / kappa;
    } else {
        const double f = (L + 16) / 116;
        Y = f * f * f;
    }
    const double uPrime = luvToPrime(luv.b, L, whiteUPrime);
    const double vPrime = luvToPrime(luv.c, L, whiteVPrime);
    const double d = primeDenominator(uPrime, vPrime);
    const double x = 27 * uPrime / d;
    const double y = 12 * vPrime / d;
    const double X = divide(x, y) * Y;
    double threeU = 3 * uPrime;
    if (threeU == 0)
        threeU += 0.00001;
    const double Z = 4 * X / threeU - X / 3 - 5 * Y;
    return {X * 100, Y * 100, Z * 100};
}

// Shifted coordinate (0..1023, already range-checked) to its 20-bit word. The
// value rounded to three decimals is n / 1000 for n = the rounded value times
// 1000, so its integer field is n div 1000 and its thousandths field n mod 1000
// (a test holds this to the decimal rounding over every n).
inline std::uint32_t packShifted(double shifted)
{
    const auto n = static_cast<std::uint32_t>(roundBounded(shifted * 10 * 10 * 10));
    return (n / 1000) << 10 | n % 1000;
}

inline double unpackShifted(std::uint32_t word)
{
    return static_cast<double>((word >> 10) & 0x3FF) + thousandths[word & 0x3FF];
}

} // namespace

void TColorCrypt2::LUVtoKRV(double L, double u, double v, std::string& code)
{
    try {
        NormalizeToUnsigned(L, u, v);
        const std::uint64_t scrambled = encrypt(join(packShifted(L), packShifted(u), packShifted(v)));
        code.resize(14);
        char* text = code.data();
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t word = wordOf(scrambled, k);
            for (int i = 0; i < 4; ++i)
                text[k * 5 + i] = krvAlphabet[word >> (5 * i) & 0x1F];
        }
        text[4] = text[9] = '-';
    } catch (...) {
        status = 2;
        code.clear();
        throw;
    }
}

void TColorCrypt2::KRVtoLUV(std::string code, double& L, double& u, double& v)
{
    try {
        std::uint64_t scrambled = 0;
        if (!readWellFormedCode(code, scrambled)) [[unlikely]] {
            std::uint32_t words[3] = {0, 0, 0};
            readWordsStepByStep(code, words);
            scrambled = join(words[0], words[1], words[2]);
        }
        const std::uint64_t joined = decrypt(scrambled);
        double values[3] = {unpackShifted(wordOf(joined, 0)), unpackShifted(wordOf(joined, 1)),
                            unpackShifted(wordOf(joined, 2))};
        NormalizeToSigned(values[0], values[1], values[2]);
        L = values[0];
        u = values[1];
        v = values[2];
    } catch (...) {
        status = 2;
        L = u = v = 0;
        throw;
    }
}

void TColorCrypt2::readWordsStepByStep(std::string code, std::uint32_t (&words)[3])
{
    VerifyKRVNumber(code);
    DeDashKRVNumber(code);
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t position = 4 * k + i;
            // A misplaced dash leaves fewer than 12 symbols: the first missing one fails.
            if (position >= code.size())
                throwInvalidDigit("");
            words[k] |= static_cast<std::uint32_t>(BitPatternFromKRVDigit(code[position])) << (5 * i);
        }
}

void TColorCrypt2::VerifyKRVNumber(std::string& code)
{
    for (char& c : code)
        c = static_cast<char>(normalisedCharacters[static_cast<unsigned char>(c)]);
    if (code.size() != 14 || code[4] != '-' || code[9] != '-') [[unlikely]]
        throwInvalidNumber(code);
}

void TColorCrypt2::DeDashKRVNumber(std::string& code)
{
    code.erase(std::remove(code.begin(), code.end(), '-'), code.end());
}

void TColorCrypt2::NormalizeToUnsigned(double& L, double& u, double& v)
{
    if (!inCarriedRange(L) || !inCarriedRange(u) || !inCarriedRange(v)) [[unlikely]]
        failOutOfRange("LUV Parameters: %g, %g, %g are not all within the valid range of %d to %d", L, u, v);
    L += luvShift;
    u += luvShift;
    v += luvShift;
}

void TColorCrypt2::NormalizeToSigned(double& L, double& u, double& v)
{
    L -= luvShift;
    u -= luvShift;
    v -= luvShift;
    if (!inCarriedRange(L) || !inCarriedRange(u) || !inCarriedRange(v)) [[unlikely]]
        failOutOfRange("Parameters %g, %g, %g are not all within the valid range of %d to %d", L, u, v);
}

KRV_ERROR_PATH void TColorCrypt2::failOutOfRange(const char* format, double& L, double& u, double& v)
{
    const std::string message = Format(format, L, u, v, luvMinimum, luvMaximum);
    status = 2;
    L = u = v = 0;
    throw EColorCryptInvalidParam(message);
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
    transformWords(words, 0, [](std::uint64_t joined) { return permute(joined, stirTable); });
}

void TColorCrypt2::UnStirBits(std::uint32_t words[3], int /*last*/)
{
    transformWords(words, 0, [](std::uint64_t joined) { return permute(joined, unStirTable); });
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

namespace {

void checkStirLength(const std::string& bits)
{
    if (bits.size() != stirBits)
        throwStirLengthError(bits);
}

} // namespace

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

void TColorCrypt2::ConvertRGBtoXYZ(double R, double G, double B, double& X, double& Y, double& Z)
{
    scratch1 = R / 255;
    scratch2 = G / 255;
    scratch3 = B / 255;
    const Triple xyz = multiply(rgbToXyz, {scratch1, scratch2, scratch3}, 100);
    X = xyz.a;
    Y = xyz.b;
    Z = xyz.c;
}

void TColorCrypt2::ConvertXYZtoRGB(double X, double Y, double Z, double& R, double& G, double& B)
{
    scratch1 = X / 100;
    scratch2 = Y / 100;
    scratch3 = Z / 100;
    const Triple rgb = multiply(xyzToRgb, {scratch1, scratch2, scratch3}, 255);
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

void TColorCrypt2::encodeXYZ(double X, double Y, double Z, std::string& code)
{
    try {
        const Triple luv = xyzToLuv({X, Y, Z});
        LUVtoKRV(luv.a, luv.b, luv.c, code);
    } catch (...) {
        status = 2;
        code.clear();
        throw;
    }
}

void TColorCrypt2::RGBtoKRV(double R, double G, double B, std::string& code)
{
    double X, Y, Z;
    ConvertRGBtoXYZ(R, G, B, X, Y, Z);
    encodeXYZ(X, Y, Z, code);
    status = 0;
}

void TColorCrypt2::RGBtoKRV(int R, int G, int B, std::string& code)
{
    // The steps of the double form, with the 8-bit channel fractions from a table.
    scratch1 = channelFraction(R);
    scratch2 = channelFraction(G);
    scratch3 = channelFraction(B);
    const Triple xyz = multiply(rgbToXyz, {scratch1, scratch2, scratch3}, 100);
    encodeXYZ(xyz.a, xyz.b, xyz.c, code);
    status = inRGBRange(R) && inRGBRange(G) && inRGBRange(B) ? 0 : 1;
}

void TColorCrypt2::KRVtoRGB(std::string code, double& R, double& G, double& B)
{
    try {
        double L, u, v;
        KRVtoLUV(std::move(code), L, u, v);
        const Triple xyz = luvToXyz({L, u, v});
        ConvertXYZtoRGB(xyz.a, xyz.b, xyz.c, R, G, B);
        status = inRGBRange(R) && inRGBRange(G) && inRGBRange(B) ? 0 : 1;
    } catch (...) {
        status = 2;
        throw;
    }
}

void TColorCrypt2::KRVtoRGB(std::string code, int& R, int& G, int& B)
{
    double r, g, b;
    KRVtoRGB(std::move(code), r, g, b);
    try {
        const int red = roundToInt(r), green = roundToInt(g), blue = roundToInt(b);
        R = red;
        G = green;
        B = blue;
    } catch (...) {
        status = 2;
        throw;
    }
    status = inRGBRange(R) && inRGBRange(G) && inRGBRange(B) ? 0 : 1;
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
