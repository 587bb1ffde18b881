/*
 * Tests a colour codec that turns L*u*v* coordinates, or RGB channels by way of them, into
 * 14-character codes of three hyphen-joined groups and back, and pins those codes. The helpers
 * rebuild each encoding stage from the codec's own pieces. Each coordinate is shifted so that -238
 * becomes 0, then rounded to thousandths. It is then packed into one word, with the integer part
 * above ten bits of thousandths. The three words are XORed with mixTable, stirred as a
 * 60-character binary text, and written as four 5-bit symbols per word. The tests compare the
 * codec's integer path with this reference and check its error messages and status. FNV
 * fingerprints over whole result sets make any change to a code or decoded channel show.
 */
#include "Colorcrypt2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tuple>

#include "Colorcrypt2Tables.h"
#include "vcl/SysUtils.h"

namespace {

// The code a triple of packed words gives, written as the encoder writes it.
// The text of three scrambled words.
std::string textOfWords(const std::uint32_t (&words)[3])
{
    // Each word gives four symbols from its low 20 bits, lowest 5-bit field first, and any higher
    // bits are dropped. For example, a word of 33 gives the fields 1, 1, 0, 0. With the two
    // hyphens, the result is always 4+1+4+1+4 = 14 characters.
    TColorCrypt2 codec;
    std::string code;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            code += '-';
        for (int i = 0; i < 4; ++i)
            code += codec.KRVDigitFromBitPattern(static_cast<int>(words[k] >> (5 * i) & 31));
    }
    return code;
}

// This builds the code of hand-chosen packed words, including words that LUVtoKRV never produces,
// such as thousandths above 999 or values above 785. The words are encrypted on a copy, so the
// caller's array is left unchanged.
std::string codeOfWords(const std::uint32_t (&plainWords)[3])
{
    TColorCrypt2 codec;
    std::uint32_t words[3] = {plainWords[0], plainWords[1], plainWords[2]};
    codec.EncryptBitFields(words, 2);
    return textOfWords(words);
}

// A fresh codec is used for every call, so no state left by an earlier conversion reaches this
// one.
std::string encodeLuv(double L, double u, double v)
{
    TColorCrypt2 codec;
    std::string code;
    codec.LUVtoKRV(L, u, v, code);
    return code;
}

// FNV-1a over bytes: pins a large set of results in one value.
struct Fingerprint {
    // This is the 64-bit FNV offset basis. The hash depends on byte order, so the same results fed
    // in a different order give a different value.
    std::uint64_t value = 14695981039346656037u;
    void add(const void* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            value ^= static_cast<const unsigned char*>(data)[i];
            // This multiplies by the 64-bit FNV prime. Unsigned arithmetic wraps modulo 2^64.
            value *= 1099511628211u;
        }
    }
};

// The check passes only when the action throws Error, or a type derived from it, with exactly the
// given what() text. Any other exception escapes and fails the test. If nothing is thrown, FAIL()
// records the failure and returns.
template <typename Error, typename Action>
void expectError(Action action, const std::string& message)
{
    try {
        action();
        FAIL() << "no error, expected: " << message;
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), message);
    }
}

// The binary text of three words as the stir writes it: each word in at least
// 20 digits, w0 first.
std::string stirText(const std::uint32_t (&words)[3])
{
    TColorCrypt2 codec;
    std::string bits;
    for (const std::uint32_t word : words) {
        // Dec2Bin writes the fewest digits, such as "101" for 5, so each word is left-padded with
        // zeros to 20 digits. A word wider than 20 bits keeps all its digits, which makes the text
        // longer than 60 characters.
        const std::string text = codec.Dec2Bin(word);
        bits += std::string(text.size() < 20 ? 20 - text.size() : 0, '0') + text;
    }
    return bits;
}

// The stir as its text form defines it: words to a 60-character binary text,
// five passes of the permutation, back to words.
void referenceStir(std::uint32_t (&words)[3], bool inverse)
{
    TColorCrypt2 codec;
    std::string bits = stirText(words);
    if (inverse)
        codec.reFuseString(bits);
    else
        codec.diffuseString(bits);
    // Each 20-character slice is read back with its most significant digit first. The stir has
    // already thrown if the text was not exactly 60 characters long.
    for (int k = 0; k < 3; ++k)
        words[k] = static_cast<std::uint32_t>(codec.Bin2Dec(bits.substr(20 * static_cast<std::size_t>(k), 20)));
}

// There are 32 rounds, and each XORs every word with the entry at index step*r+k, wrapped by the
// table size. For example, step 2, r=3 and k=1 gives index 7 modulo the size. Because XOR undoes
// itself, the same rounds also serve for decryption.
void referenceRounds(std::uint32_t (&words)[3], int step)
{
    for (int r = 0; r < 32; ++r)
        for (int k = 0; k < 3; ++k)
            words[k] ^= mixTable[static_cast<std::size_t>(step * r + k) % mixTable.size()];
}

// Encryption runs the step-1 rounds, then the stir, then the step-2 rounds. Decryption runs the
// same stages in reverse order, using the inverse stir.
void referenceEncrypt(std::uint32_t (&words)[3])
{
    referenceRounds(words, 1);
    referenceStir(words, false);
    referenceRounds(words, 2);
}

void referenceDecrypt(std::uint32_t (&words)[3])
{
    referenceRounds(words, 2);
    referenceStir(words, true);
    referenceRounds(words, 1);
}

// The code of a coordinate triple through each step of the encoding in turn.
std::string referenceEncode(double L, double u, double v)
{
    TColorCrypt2 codec;
    // After the shift, -238 becomes 0; the black test confirms this by decoding each word to
    // 238<<10. The values are then rounded to three decimals before packing.
    codec.NormalizeToUnsigned(L, u, v);
    codec.RoundToDecimals(L, u, v, 3);
    std::uint32_t words[3];
    const double values[3] = {L, u, v};
    for (int k = 0; k < 3; ++k) {
        // The integer part, 0 to 1023 over the valid range, goes above bit 10, and the thousandths
        // fill the low ten bits. nearbyint follows the current rounding mode, which is to
        // nearest-even by default. For example, L=0 becomes 238, and the word is 238<<10.
        const double integral = std::trunc(values[k]);
        words[k] = static_cast<std::uint32_t>(integral) << 10 |
                   static_cast<std::uint32_t>(std::nearbyint(std::fabs(values[k] - integral) * 1000));
    }
    referenceEncrypt(words);
    return textOfWords(words);
}

} // namespace

TEST(KrvTables, AreValidConstants)
{
    // Stir positions are counted from 1, so index 0 of seen is never used and the array needs 61
    // entries.
    std::array<bool, 61> seen{};
    for (const auto position : stirPermutation) {
        ASSERT_GE(position, 1);
        ASSERT_LE(position, 60);
        EXPECT_FALSE(seen[position]) << int(position);
        seen[position] = true;
    }
    // Every mix entry must be nonzero, below 2^20 so that XOR keeps words within 20 bits, and
    // distinct from every other entry.
    for (std::size_t i = 0; i < mixTable.size(); ++i) {
        EXPECT_NE(mixTable[i], 0u);
        EXPECT_LT(mixTable[i], 1u << 20);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(mixTable[i], mixTable[j]);
    }
}

TEST(KrvScramble, IntegerPathMatchesTextDefinition)
{
    // A fixed seed makes every run test the same words, drawn across the full 20-bit width that
    // the stir accepts.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::uint32_t> word(0, (1u << 20) - 1);
    TColorCrypt2 codec;
    for (int n = 0; n < 20000; ++n) {
        const std::uint32_t plain[3] = {word(random), word(random), word(random)};

        std::uint32_t fast[3] = {plain[0], plain[1], plain[2]};
        std::uint32_t reference[3] = {plain[0], plain[1], plain[2]};
        codec.EncryptBitFields(fast, 2);
        referenceEncrypt(reference);
        ASSERT_EQ(std::tie(fast[0], fast[1], fast[2]), std::tie(reference[0], reference[1], reference[2]));

        // Both paths must decrypt back to the plain words. This checks the codec's integer
        // decryption and the reference decryption each as the inverse of its own encryption.
        codec.DecryptBitFields(fast, 2);
        referenceDecrypt(reference);
        ASSERT_EQ(std::tie(fast[0], fast[1], fast[2]), std::tie(plain[0], plain[1], plain[2]));
        ASSERT_EQ(std::tie(reference[0], reference[1], reference[2]), std::tie(plain[0], plain[1], plain[2]));
    }
}

// The missing count is 60 minus the length of the stir text, and it is negative when the text is
// too long. A word of 1<<20 has 21 digits, giving 61 characters and -1. 0xFFFFFFFF gives 20+20+32
// = 72 characters and -12. 1<<25 survives the rounds, because the mix entries are below 2^20, and
// gives 66 characters and -6.
TEST(KrvScramble, WordsWiderThan20BitsFailAsInTheTextForm)
{
    // The text of a wider word is longer than 20 digits, so the stir's text
    // exceeds 60 characters; the words reach the stir after the first rounds.
    using Operation = void (*)(TColorCrypt2&, std::uint32_t*);
    struct Case {
        Operation operation;
        int roundsBeforeStir; // the step of the rounds' table index, 0 for none
        std::uint32_t words[3];
        int missing;
    };
    const Case cases[] = {
        {[](TColorCrypt2& codec, std::uint32_t* words) { codec.StirBits(words, 2); }, 0, {1u << 20, 0, 0}, -1},
        {[](TColorCrypt2& codec, std::uint32_t* words) { codec.UnStirBits(words, 2); }, 0, {0, 0, 0xFFFFFFFFu}, -12},
        {[](TColorCrypt2& codec, std::uint32_t* words) { codec.EncryptBitFields(words, 2); }, 1, {5, 1u << 25, 7}, -6},
        {[](TColorCrypt2& codec, std::uint32_t* words) { codec.DecryptBitFields(words, 2); },
         2,
         {1u << 20, 1u << 20, 1u << 20},
         -3},
    };
    for (const Case& c : cases) {
        std::uint32_t atStir[3] = {c.words[0], c.words[1], c.words[2]};
        // The expected message shows the words as they reach the stir, which means after the first
        // rounds for the encrypt and decrypt cases.
        if (c.roundsBeforeStir != 0)
            referenceRounds(atStir, c.roundsBeforeStir);
        const std::string message =
            stirText(atStir) + " is not a valid binary string - missing " + std::to_string(c.missing) + " characters";

        TColorCrypt2 codec;
        std::uint32_t words[3] = {c.words[0], c.words[1], c.words[2]};
        expectError<EColorCryptInvalidParam>([&] { c.operation(codec, words); }, message);
        // After the failure, the caller's words are unchanged, even where rounds had already run
        // before the stir threw.
        EXPECT_EQ(std::tie(words[0], words[1], words[2]), std::tie(c.words[0], c.words[1], c.words[2]));
    }
}

TEST(KrvScramble, EncodingMatchesItsStepsAtEveryThousandth)
{
    // Every value the rounding can give, and values just beside each, on each coordinate.
    for (int n = 0; n <= 1023000; ++n) {
        // n runs through every thousandth from -238 (n=0) to 785 (n=1023000).
        const double x = n / 1000.0 - 238;
        // y moves just under half a thousandth away from x, up on odd n and down on even n, so
        // rounding must bring it back to x.
        const double beside = n % 2 ? x + 0.0004999 : x - 0.0004999;
        // For the first and last 500 steps y is x itself, which keeps y inside -238 to 785.
        const double y = n < 500 || n > 1022500 ? x : beside;
        ASSERT_EQ(encodeLuv(x, 12.5, y), referenceEncode(x, 12.5, y)) << n;
        // The second check varies u and v while L stays fixed at -1.25. It runs only on every
        // seventh n.
        if (n % 7 == 0) {
            ASSERT_EQ(encodeLuv(-1.25, y, x), referenceEncode(-1.25, y, x)) << n;
        }
    }
}

TEST(KrvCodes, ArePinned)
{
    // Codes already quoted in drawings and libraries: these must never change.
    const std::tuple<int, int, int, const char*> cases[] = {
        {0, 0, 0, "THGB-2PM6-QXEC"},
        {255, 255, 255, "TFE9-VP59-1YNT"},
        {255, 0, 0, "4NXQ-X9TD-8G41"},
        {18, 52, 86, "UPT5-PJWW-VWQ1"},
    };
    for (const auto& [r, g, b, expected] : cases) {
        TColorCrypt2 codec;
        std::string code;
        codec.RGBtoKRV(r, g, b, code);
        EXPECT_EQ(code, expected) << r << "," << g << "," << b;
    }
}

TEST(KrvCodes, BlackPacksTheShiftedZeroBeforeMixing)
{
    TColorCrypt2 codec;
    std::string code = encodeLuv(0, 0, 0);
    ASSERT_EQ(code.size(), 14u);
    // Removing the hyphens leaves 12 symbols, so the symbol for field i of word k sits at index
    // 4*k+i. This is the same low-field-first order that textOfWords writes.
    codec.DeDashKRVNumber(code);
    std::uint32_t words[3] = {0, 0, 0};
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < 4; ++i)
            words[k] |= static_cast<std::uint32_t>(codec.BitPatternFromKRVDigit(code[4 * k + i])) << (5 * i);
    codec.DecryptBitFields(words, 2);
    for (const auto w : words)
        EXPECT_EQ(w, 238u << 10);
}

TEST(KrvCodes, FormHasThreeGroupsOfFourSymbols)
{
    // This checks the code of a mid-range triple: hyphens at positions 4 and 9, and the other 12
    // characters drawn from krvAlphabet.
    const std::string code = encodeLuv(53.241, 174.993, 36.914);
    ASSERT_EQ(code.size(), 14u);
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i == 4 || i == 9)
            EXPECT_EQ(code[i], '-');
        else
            EXPECT_NE(std::string(krvAlphabet).find(code[i]), std::string::npos) << code;
    }
}

TEST(KrvCodes, RangeBoundsAreInclusive)
{
    for (const double bound : {-238.0, 785.0}) {
        TColorCrypt2 codec;
        std::string code;
        // Both inclusive ends must encode and decode back to exactly the same doubles.
        codec.LUVtoKRV(bound, bound, bound, code);
        double L, u, v;
        codec.KRVtoLUV(code, L, u, v);
        EXPECT_EQ(std::tie(L, u, v), std::tie(bound, bound, bound));
        // The LUV text conversions leave status as it is, and a new codec starts at 2.
        EXPECT_EQ(codec.status, 2) << "text operations leave the status of a new codec alone";
    }
}

TEST(KrvCodes, OutOfRangeCoordinatesFail)
{
    const std::tuple<double, double, double, const char*> cases[] = {
        {-238.0001, 0, 0, "LUV Parameters: -238.0001, 0, 0 are not all within the valid range of -238 to 785"},
        {0, 785.0001, 0, "LUV Parameters: 0, 785.0001, 0 are not all within the valid range of -238 to 785"},
        {1, 2, 1e20, "LUV Parameters: 1, 2, 1E20 are not all within the valid range of -238 to 785"},
        {NAN, 0, 0, "LUV Parameters: NAN, 0, 0 are not all within the valid range of -238 to 785"},
    };
    for (const auto& [L, u, v, message] : cases) {
        TColorCrypt2 codec;
        // Status is preset to 0 to show that a failed encode sets it to 2. The code is preset to a
        // non-empty text to show that it is cleared before the throw.
        codec.status = 0;
        std::string code = "previous";
        // L, u and v are copied into the capture because C++17 lambdas cannot capture structured
        // bindings. NaN is rejected in the same way as an out-of-range value.
        expectError<EColorCryptInvalidParam>([&, L = L, u = u, v = v] { codec.LUVtoKRV(L, u, v, code); }, message);
        EXPECT_EQ(code, "");
        EXPECT_EQ(codec.status, 2);
    }
}

TEST(KrvCodes, DecodingReturnsThreeDecimals)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-238, 785);
    for (int n = 0; n < 5000; ++n) {
        const double in[3] = {coordinate(random), coordinate(random), coordinate(random)};
        TColorCrypt2 codec;
        double out[3];
        codec.KRVtoLUV(encodeLuv(in[0], in[1], in[2]), out[0], out[1], out[2]);
        // The decoded value must equal the input rounded to thousandths. The 1e-9 tolerance allows
        // only for binary representation error.
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(out[k], std::nearbyint(in[k] * 1000) / 1000, 1e-9) << in[k];
    }
}

TEST(KrvCodes, ThousandthsTiesRoundToEven)
{
    // 238.0625, 238.3125 and 239.0625 are exact, and so are their thousandfold
    // products: 238062.5, 238312.5 and 239062.5 round down to the even neighbour.
    TColorCrypt2 codec;
    double L, u, v;
    codec.KRVtoLUV(encodeLuv(0.0625, 0.3125, 1.0625), L, u, v);
    EXPECT_NEAR(L, 0.062, 1e-9);
    EXPECT_NEAR(u, 0.312, 1e-9);
    EXPECT_NEAR(v, 1.062, 1e-9);

    double a = 0.25, b = 0.35, c = -0.25;
    // With one decimal, the ties 0.25 and -0.25 go to their even neighbours, 0.2 and -0.2.
    codec.RoundToDecimals(a, b, c, 1);
    EXPECT_EQ(std::tie(a, b, c), std::make_tuple(0.2, 0.4, -0.2));
}

TEST(KrvCodes, InputIsNormalisedBeforeDecoding)
{
    // Find a code that holds the digits that look like I, Z, S and O.
    std::string code;
    for (int i = 0; i < 1000 && code.find_first_of("0125") == std::string::npos; ++i)
        code = encodeLuv(i * 0.731, i * 0.173, -i * 0.211);
    ASSERT_NE(code.find_first_of("0125"), std::string::npos);

    std::string lookalike = code;
    for (char& c : lookalike)
        c = c == '1' ? 'i' : c == '2' ? 'Z' : c == '5' ? 's' : c == '0' ? 'O' : LowCase(c);

    TColorCrypt2 codec;
    double expected[3], actual[3];
    codec.KRVtoLUV(code, expected[0], expected[1], expected[2]);
    const std::string callersText = lookalike;
    // KRVtoLUV normalises its own copy. The follow-up check confirms that the caller's string is
    // left unchanged.
    codec.KRVtoLUV(lookalike, actual[0], actual[1], actual[2]);
    EXPECT_EQ(std::tie(actual[0], actual[1], actual[2]), std::tie(expected[0], expected[1], expected[2]));
    EXPECT_EQ(lookalike, callersText) << "the caller's text is not changed";

    // VerifyKRVNumber does the same normalisation in place and leaves the canonical code in the
    // string.
    codec.VerifyKRVNumber(lookalike);
    EXPECT_EQ(lookalike, code);
}

TEST(KrvCodes, MalformedTextsFail)
{
    // The message shows the text after upper-casing and the lookalike mapping: for example, "jks"
    // is shown as "JK5". A byte that does not form a UTF-8 character is shown as U+FFFD. The form
    // check counts bytes, so the 16-byte text ending in é fails as a wrong length.
    const std::pair<const char*, const char*> formErrors[] = {
        {"ABCD-EFGH-JKL", "ABCD-EFGH-JKL is not a valid KRV number."},
        {"abcd-efgh-jklmn", "ABCD-EFGH-JKLMN is not a valid KRV number."},
        {"ABCD EFGH-JKLM", "ABCD EFGH-JKLM is not a valid KRV number."},
        {"abcd-efgh-jks", "ABCD-EFGH-JK5 is not a valid KRV number."},
        {"", " is not a valid KRV number."},
        {"ABCD-EFGH-JKLMé", "ABCD-EFGH-JKLMé is not a valid KRV number."},
        {"ABCD-EFGH-JKLM\xE9", "ABCD-EFGH-JKLM\uFFFD is not a valid KRV number."},
    };
    for (const auto& [text, message] : formErrors) {
        TColorCrypt2 codec;
        double L = 1, u = 1, v = 1;
        expectError<EColorCryptInvalidKRVNumber>([&, text = text] { codec.KRVtoLUV(text, L, u, v); }, message);
        // After a form error, L, u and v are set to zero and are not left with the caller's
        // values.
        EXPECT_EQ(std::tie(L, u, v), std::make_tuple(0.0, 0.0, 0.0));
        EXPECT_EQ(codec.status, 2);
    }

    // These texts pass the form check but hold a bad symbol. The message spells out a blank, shows
    // control characters and bytes that start no character by their code, and reports a hyphen in
    // a symbol position as "(missing)". The é and 桜 texts are 14 bytes long, so they pass the
    // byte-counted form check and fail here.
    const std::pair<const char*, const char*> digitErrors[] = {
        {"ABCD-EF#H-JKLM", "the character: # is not a valid KRV digit."},
        {"ABCD-EFGH-J LM", "the character: \" \" (a blank) is not a valid KRV digit."},
        {"ABCD-EFGH-J\tLM", "the character: (character code 9) is not a valid KRV digit."},
        {"ABCD-EFGH-J-LM", "the character: (missing) is not a valid KRV digit."},
        // A letter beyond ASCII is named whole; a byte that starts no character, by its code.
        {"ABCD-EFGH-JKé", "the character: é is not a valid KRV digit."},
        {"ABCD-EFGH-J桜", "the character: 桜 is not a valid KRV digit."},
        {"ABCD-EFGH-JK\xE9L", "the character: (character code 233) is not a valid KRV digit."},
        {"ABCD-EFGH-JK\x7FL", "the character: (character code 127) is not a valid KRV digit."},
    };
    for (const auto& [text, message] : digitErrors) {
        TColorCrypt2 codec;
        double L, u, v;
        expectError<EColorCryptInvalidKRVDigit>([&, text = text] { codec.KRVtoLUV(text, L, u, v); }, message);
        EXPECT_EQ(codec.status, 2);
    }
}

TEST(KrvCodes, DecodedValuesBeyondTheRangeFail)
{
    // An integer part of 1023 with 999 thousandths decodes to 785.999, one step past the upper
    // bound. The other two words decode to 0.
    const std::string code = codeOfWords({1023u << 10 | 999u, 238u << 10, 238u << 10});
    TColorCrypt2 codec;
    codec.status = 0;
    double L = 1, u = 1, v = 1;
    expectError<EColorCryptInvalidParam>([&] { codec.KRVtoLUV(code, L, u, v); },
                                         "Parameters 785.999, 0, 0 are not all within the valid range of -238 to 785");
    EXPECT_EQ(std::tie(L, u, v), std::make_tuple(0.0, 0.0, 0.0));
    EXPECT_EQ(codec.status, 2);
}

TEST(KrvCodes, ThousandthsBeyond999AddToTheValue)
{
    // A thousandths field of 1023 is not capped at 999: 300 - 238 gives 62, and adding 1.023 gives
    // 63.023.
    const std::string code = codeOfWords({300u << 10 | 1023u, 238u << 10, 238u << 10});
    TColorCrypt2 codec;
    double L, u, v;
    codec.KRVtoLUV(code, L, u, v);
    EXPECT_NEAR(L, 63.023, 1e-9);
}

TEST(KrvSymbols, MapBothWays)
{
    TColorCrypt2 codec;
    for (int value = 0; value < 32; ++value)
        EXPECT_EQ(codec.BitPatternFromKRVDigit(codec.KRVDigitFromBitPattern(value)), value);
    // The exact-digit lookup does not map lookalikes or lower case. I, O, S, Z, a lower-case
    // letter and the hyphen all fail.
    for (const char absent : {'I', 'O', 'S', 'Z', 'a', '-'})
        expectError<EColorCryptInvalidKRVDigit>([&] { codec.BitPatternFromKRVDigit(absent); },
                                                std::string("the character: ") + absent + " is not a valid KRV digit.");
    for (const int value : {-1, 32})
        expectError<EColorCryptInvalidKRVDigit>([&] { codec.KRVDigitFromBitPattern(value); },
                                                std::to_string(value) + " is not within the valid range of a KRV digit (0-31)");
}

TEST(KrvBinaryText, ConvertsAndChecks)
{
    TColorCrypt2 codec;
    EXPECT_EQ(codec.Dec2Bin(0), "0");
    EXPECT_EQ(codec.Dec2Bin(5), "101");
    EXPECT_EQ(codec.Dec2Bin(0xFFFFF), std::string(20, '1'));
    // Binary text is read with the most significant digit first, and an empty text reads as 0.
    EXPECT_EQ(codec.Bin2Dec("0101"), 5);
    EXPECT_EQ(codec.Bin2Dec(""), 0);
    expectError<EColorCryptInvalidParam>([&] { codec.Bin2Dec("012"); }, "012 is not a valid binary string");
    // A failed conversion sets status to 2, even on a codec that has just done other work.
    EXPECT_EQ(codec.status, 2);

    std::string bits;
    // This builds a mixed 60-character pattern: '1' where i*7 is not divisible by 3.
    for (int i = 0; i < 60; ++i)
        bits += (i * 7 % 3) ? '1' : '0';
    std::string stirred = bits;
    codec.diffuseString(stirred);
    EXPECT_NE(stirred, bits);
    codec.reFuseString(stirred);
    EXPECT_EQ(stirred, bits);

    // The missing count is 60 minus the length: 59 characters give 1 and 61 characters give -1.
    std::string shortText(59, '0'), longText(61, '1');
    expectError<EColorCryptInvalidParam>([&] { codec.diffuseString(shortText); },
                                         shortText + " is not a valid binary string - missing 1 characters");
    expectError<EColorCryptInvalidParam>([&] { codec.reFuseString(longText); },
                                         longText + " is not a valid binary string - missing -1 characters");
}

TEST(KrvColours, KnownColoursGiveKnownCoordinates)
{
    const std::tuple<int, int, int, double, double, double> cases[] = {
        {0, 0, 0, 0, 0, 0},
        {255, 255, 255, 100.000, -0.040, -1.574},
        {255, 0, 0, 53.241, 174.993, 36.914},
    };
    for (const auto& [r, g, b, L, u, v] : cases) {
        TColorCrypt2 codec;
        std::string code;
        codec.RGBtoKRV(r, g, b, code);
        // A colour inside the RGB gamut encodes with status 0.
        EXPECT_EQ(codec.status, 0);
        double luv[3];
        codec.KRVtoLUV(code, luv[0], luv[1], luv[2]);
        EXPECT_NEAR(luv[0], L, 1e-9);
        EXPECT_NEAR(luv[1], u, 1e-9);
        EXPECT_NEAR(luv[2], v, 1e-9);
    }
}

TEST(KrvColours, WholeRgbCubeRoundTripsWithItsCodesPinned)
{
    // One codec is reused for all 16.7 million colours, so state left by a previous call must not
    // change any result. Codes are fingerprinted in blue, green, red loop order.
    TColorCrypt2 codec;
    std::string code;
    Fingerprint codes;
    int R, G, B;
    for (int b = 0; b < 256; ++b)
        for (int g = 0; g < 256; ++g)
            for (int r = 0; r < 256; ++r) {
                codec.RGBtoKRV(r, g, b, code);
                codes.add(code.data(), code.size());
                codec.KRVtoRGB(code, R, G, B);
                if (R != r || G != g || B != b || codec.status != 0)
                    FAIL() << r << "," << g << "," << b << " -> " << code << " -> " << R << "," << G << "," << B;
            }
    EXPECT_EQ(codes.value, 0x048cf196d9d79556u) << "a code of the cube has changed";
}

TEST(KrvColours, DecodedChannelsOfArbitraryCodesArePinned)
{
    // Codes of any words, mostly outside the gamut and some outside the carried
    // range: every channel, bit for bit, and every status.
    std::mt19937_64 random(20261216);
    TColorCrypt2 codec;
    Fingerprint decoded;
    int rangeErrors = 0;
    for (int n = 0; n < 100000; ++n) {
        // 60 random bits are split into three 20-bit words that are written straight as symbols
        // without encryption, so the decoder meets arbitrary codes. The count of range errors and
        // the fingerprint are both pinned.
        const std::uint64_t bits = random();
        const std::string code = textOfWords({static_cast<std::uint32_t>(bits & 0xFFFFF),
                                              static_cast<std::uint32_t>(bits >> 20 & 0xFFFFF),
                                              static_cast<std::uint32_t>(bits >> 40 & 0xFFFFF)});
        // rgb starts from zeros on every iteration, and the status bytes go into the fingerprint
        // as well, so any change in the status also shows.
        double rgb[3] = {0, 0, 0};
        try {
            codec.KRVtoRGB(code, rgb[0], rgb[1], rgb[2]);
        } catch (const EColorCryptInvalidParam&) {
            ++rangeErrors;
        }
        decoded.add(rgb, sizeof rgb);
        decoded.add(&codec.status, sizeof codec.status);
    }
    EXPECT_EQ(rangeErrors, 302);
    EXPECT_EQ(decoded.value, 0x0ea2313fa0cb0c80u) << "a decoded channel has changed";
}

TEST(KrvColours, IntegerDecodingJudgesTheRoundedChannels)
{
    // Some colours come back a hair outside 0-255 as doubles but inside as integers.
    bool found = false;
    // The search steps through a grid of 5 for a colour whose double decoding reports status 1.
    // The break leaves the b loop, and found stops the two outer loops.
    for (int r = 0; r < 256 && !found; r += 5)
        for (int g = 0; g < 256 && !found; g += 5)
            for (const int b : {0, 255}) {
                TColorCrypt2 codec;
                std::string code;
                codec.RGBtoKRV(r, g, b, code);
                double dr, dg, db;
                codec.KRVtoRGB(code, dr, dg, db);
                if (codec.status != 1)
                    continue;
                int ir, ig, ib;
                // The integer form judges the rounded channels. It reports status 0 and returns
                // the original channels.
                codec.KRVtoRGB(code, ir, ig, ib);
                EXPECT_EQ(codec.status, 0);
                EXPECT_EQ(std::tie(ir, ig, ib), std::tie(r, g, b));
                found = true;
                break;
            }
    EXPECT_TRUE(found);
}

TEST(KrvColours, OutOfGamutInputsEncodeWithStatusOne)
{
    TColorCrypt2 codec;
    std::string code;
    // An out-of-gamut RGB input still gives a full code, with status 1. The integer decoding gives
    // the same channels back and also reports status 1.
    codec.RGBtoKRV(300, 100, 100, code);
    EXPECT_EQ(code.size(), 14u);
    EXPECT_EQ(codec.status, 1);

    int R, G, B;
    codec.KRVtoRGB(code, R, G, B);
    EXPECT_EQ(codec.status, 1);
    EXPECT_EQ(std::tie(R, G, B), std::make_tuple(300, 100, 100));
}

TEST(KrvColours, NegativeLuminanceIsAFloatingPointError)
{
    TColorCrypt2 codec;
    std::string code = "previous";
    // Negative channels raise EInvalidOp. The code is cleared and status is set to 2.
    EXPECT_THROW(codec.RGBtoKRV(-100, -100, -100, code), EInvalidOp);
    EXPECT_EQ(code, "");
    EXPECT_EQ(codec.status, 2);
}

TEST(KrvColours, ZeroLightnessIsBlackWhateverTheChroma)
{
    TColorCrypt2 codec;
    int R = -1, G = -1, B = -1;
    // When lightness is 0, the chroma of 150 and -90 is ignored and the result is black with
    // status 0.
    codec.KRVtoRGB(encodeLuv(0, 150, -90), R, G, B);
    EXPECT_EQ(std::tie(R, G, B), std::make_tuple(0, 0, 0));
    EXPECT_EQ(codec.status, 0);
}

TEST(KrvColours, DecodingErrorsLeaveTheChannels)
{
    TColorCrypt2 codec;
    int R = 7, G = 8, B = 9;
    // Unlike KRVtoLUV, which zeroes its outputs on error, the RGB decoder leaves the caller's
    // channels unchanged.
    EXPECT_THROW(codec.KRVtoRGB("ABCD", R, G, B), EColorCryptInvalidKRVNumber);
    EXPECT_EQ(std::tie(R, G, B), std::make_tuple(7, 8, 9));
    EXPECT_EQ(codec.status, 2);
}

TEST(GamutMapping, MovesColoursIntoRange)
{
    const std::tuple<int, int, int, TColor> cases[] = {
        {100, 100, 100, RGBToColor(100, 100, 100)},
        {-50, 100, 200, RGBToColor(0, 125, 209)},
        {-255, 0, 0, RGBToColor(0, 128, 128)},
        {-255, 2, 0, RGBToColor(0, 128, 128)}, // green lands on 128.5: ties go to even
        {510, 0, 0, RGBToColor(255, 255, 255)},
        {1000, 0, 0, RGBToColor(255, 255, 255)}, // an excess beyond 255 never turns past white
        {600, 300, 0, RGBToColor(255, 255, 255)},
        {300, 100, 100, RGBToColor(255, 223, 223)},
        {256, 0, 0, RGBToColor(255, 19, 19)},
    };
    for (const auto& [r, g, b, expected] : cases) {
        TColorCrypt2 codec;
        // Status is preset to 1 to show that gamut mapping leaves it untouched. The colour starts
        // at -1, so the expected value must actually be written.
        codec.status = 1;
        TColor colour = -1;
        codec.FindClosestInGamutColor(r, g, b, colour);
        EXPECT_EQ(colour, expected) << r << "," << g << "," << b;
        EXPECT_EQ(codec.status, 1);
    }
}

TEST(GamutMapping, ChannelsThatAreNoNumbersGiveABoundedColour)
{
    const double infinity = HUGE_VAL;
    const std::tuple<double, double, double, TColor> cases[] = {
        {NAN, 100, 200, RGBToColor(0, 100, 200)},
        {infinity, 0, 0, RGBToColor(255, 255, 255)},
        {-infinity, 100, 200, RGBToColor(0, 255, 255)},
        {infinity, -infinity, NAN, RGBToColor(255, 255, 255)},
    };
    for (const auto& [r, g, b, expected] : cases) {
        TColorCrypt2 codec;
        // Neither NaN nor an infinity reaches the TColor. Each channel lands inside 0 to 255, and
        // the pinned results show which values it takes.
        EXPECT_EQ(codec.RGBtoColor(r, g, b), expected) << r << "," << g << "," << b;
    }
}
