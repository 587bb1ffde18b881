/*
 * Tests TCrypto's block cipher, its key derivation from a text, and the way it stores values. A
 * stored value is enciphered and then escaped so that it holds no NUL, carriage return or line
 * feed bytes. Deciphering gives back text padded to whole 8-byte blocks, and PlainValue recovers
 * the value from it. The escape triples must pass Validate.
 */
#include "CryptoTEA.h"

#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads two hex digits per byte, so the literals in this file must have even length.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Wraps EncipherText so that a test gets the stored text as a return value.
std::string encipher(const std::string& value, const std::string& key)
{
    std::string stored;
    TCrypto().EncipherText({value}, key, stored);
    return stored;
}

std::string decipher(const std::string& stored, const std::string& key)
{
    std::string plain;
    TCrypto().DecipherText({stored}, key, plain);
    return plain;
}

TEST(TeaBlock, MatchesTheAlgorithmsPublishedVectorAndReverses)
{
    std::uint32_t y = 0, z = 0;
    TCrypto::TeaEncipherBlock(y, z, {0, 0, 0, 0});
    EXPECT_EQ(y, 0x41EA3A0Au);
    EXPECT_EQ(z, 0x94BAA940u);

    const TeaKey key = {0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u};
    y = 0xDEADBEEFu;
    z = 0x00C0FFEEu;
    TCrypto::TeaEncipherBlock(y, z, key);
    // Deciphering with the same key must restore the block exactly.
    TCrypto::TeaDecipherBlock(y, z, key);
    EXPECT_EQ(y, 0xDEADBEEFu);
    EXPECT_EQ(z, 0x00C0FFEEu);
}

struct KeyCase {
    const char* label;
    const char* text;
    TeaKey key;
};

// Lets gtest print a parameter by its label in place of its bytes.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.label;
}

class TeaKeyDerivation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TeaKeyDerivation, GivesTheFixedWords)
{
    // Keys are compared word by word, so the order of the four words matters.
    EXPECT_EQ(TCrypto::DeriveTeaKey(GetParam().text), GetParam().key);
}

// Short texts are stretched to 16 characters; longer ones enter the words by
// their first 16 characters and the sum by all of them; characters from 128 on
// count as negative.
INSTANTIATE_TEST_SUITE_P(
    Texts, TeaKeyDerivation,
    ::testing::Values(KeyCase{"OneCharacter", "k", {0x6B6B6B6Bu, 0x6B6B6B6Bu, 0x6B6B6B6Bu, 0x6B6B6B6Bu}},
                      KeyCase{"ThreeCharacters", "abc", {0x63636261u, 0x63636063u, 0x61636261u, 0x63616263u}},
                      KeyCase{"Sixteen", "0123456789ABCDEF", {0x33323030u, 0x37363434u, 0x42413838u, 0x46454443u}},
                      KeyCase{"Nineteen", "0123456789ABCDEFxyz", {0x33323030u, 0x37363034u, 0x42413838u, 0x46454043u}},
                      KeyCase{"HighCharacters", "Schl\xFCssel", {0x6C686053u, 0xFFFFFCFCu, 0x536C686Cu, 0x6C537073u}}),
    [](const auto& test) { return std::string(test.param.label); });

struct StoredCase {
    const char* label;
    const char* value;
    const char* key;
    const char* storedHex;
};

void PrintTo(const StoredCase& c, std::ostream* out)
{
    *out << c.label;
}

class StoredValue : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValue, IsTheFixedEscapedCipherTextAndReadsBack)
{
    const StoredCase& c = GetParam();
    const std::string stored = encipher(c.value, c.key);
    // The stored text must match the fixed bytes exactly, including its escapes.
    EXPECT_EQ(stored, fromHex(c.storedHex));
    // The deciphered text is still padded, so PlainValue is needed to compare it with the value.
    EXPECT_EQ(PlainValue(decipher(stored, c.key)), c.value);
}

// A value of 6 characters with its line break fills one block; 7 need two.
// The last four carry each escaped byte: carriage return, "]", line feed, NUL.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredValue,
    ::testing::Values(StoredCase{"OneBlock", "abc", "abc", "bdf03726718cb6b0"},
                      StoredCase{"SixCharacters", "secret", "Tavrin key text of 47 characters for the tests.",
                                 "ba99969d8cf67c83"},
                      StoredCase{"SevenCharacters", "secret7", "k", "0cd8de8da29e551e30455c34c6e9dc46"},
                      StoredCase{"EmptyValue", "", "k", "9bcd57c1f157eaf7"},
                      StoredCase{"CarriageReturn", "pw2", "k", "3450227e447e5d7f5a6255"},
                      StoredCase{"Bracket", "pw39", "k", "65387e427e5dbda4aa4363"},
                      StoredCase{"LineFeed", "pw55", "k", "cd1d3ab97e417e5dd4caba"},
                      StoredCase{"Nul", "pw61", "k", "7b60026a935b7e307e5d88"}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(Cipher, GivesBackEveryTextWithItsTrailingSpaces)
{
    std::string high;
    for (int c = 128; c < 256; ++c)
        high += static_cast<char>(c);
    std::string printable;
    for (int c = 32; c < 127; ++c)
        printable += static_cast<char>(c);
    for (const std::string& value :
         {printable, high, std::string("password  "), std::string(" "), std::string("~0~]~D~]~A~]~B~]")}) {
        const std::string stored = encipher(value, "a key text");
        for (const char forbidden : {'\0', '\r', '\n'})
            EXPECT_EQ(stored.find(forbidden), std::string::npos);
        const std::string plain = decipher(stored, "a key text");
        // Deciphering yields whole 8-byte blocks.
        EXPECT_EQ(plain.size() % 8, 0u);
        EXPECT_EQ(PlainValue(plain), value);
    }
}

TEST(Cipher, DeciphersAnEmptyStoredValueToEmptyText)
{
    // An empty stored value deciphers to empty text, not to a padded block.
    EXPECT_EQ(decipher("", "k"), "");
    EXPECT_EQ(PlainValue(decipher("", "k")), "");
}

TEST(Cipher, RefusesAnEmptyKeyText)
{
    std::string out = "untouched";
    // Both directions refuse an empty key text with an Exception.
    EXPECT_THROW(TCrypto().EncipherText({"mail@example.org"}, "", out), Exception);
    EXPECT_THROW(TCrypto().DecipherText({"12345678"}, "", out), Exception);
    // Neither call writes to the output before it throws.
    EXPECT_EQ(out, "untouched");
}

TEST(Escapes, RoundTripEveryByteValueAndLiteralSequences)
{
    const TEscapeTriples triples;
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    // Literal sequences built from escape characters follow all 256 byte values, so unescaping
    // must not confuse them with real escapes.
    bytes += "~0~]~D~]~A~]~B~]~0~~]]";
    std::string text = bytes;
    TCrypto::EscapeCipherText(text, triples);
    for (const char forbidden : {'\0', '\r', '\n'})
        EXPECT_EQ(text.find(forbidden), std::string::npos);
    const std::size_t escapedLength = text.size();
    const int replaced = TCrypto::UnescapeCipherText(text, triples);
    EXPECT_EQ(text, bytes);
    // Each replacement made by escaping lengthens the text by three bytes, so the escaped length
    // minus three times the count gives the original length.
    EXPECT_EQ(escapedLength - 3 * static_cast<std::size_t>(replaced), bytes.size());
}

TEST(Escapes, MustBeThreeDistinctSafeCharacters)
{
    // The default triples must pass.
    EXPECT_NO_THROW(TEscapeTriples().Validate());
    const auto with = [](std::string TEscapeTriples::*field, std::string value) {
        TEscapeTriples triples;
        triples.*field = std::move(value);
        return triples;
    };
    // Each bad set changes one field of the default triples and must make Validate throw.
    for (const TEscapeTriples& bad : {with(&TEscapeTriples::nul, "~~"), with(&TEscapeTriples::cr, "a]b"),
                                      with(&TEscapeTriples::lf, std::string("a\0b", 3)),
                                      with(&TEscapeTriples::lf, "a\nb"), with(&TEscapeTriples::bracket, "~0~")})
        EXPECT_THROW(bad.Validate(), Exception);
}

} // namespace
