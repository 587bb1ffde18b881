/*
 * Pins down the text and number helpers: Format's specifiers and the errors it throws,
 * FloatToStrGeneral's choice between fixed and scientific form, integer parsing with two
 * hexadecimal prefixes and 64-bit limits, rounding of ties to even, and case mapping and
 * comparison that touch ASCII letters only.
 */
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <tuple>

TEST(Format, FollowsTheFrameworkRules)
{
    EXPECT_EQ(Format("%d items", 42), "42 items");
    // Width 3 pads '7' on the left, and the '-' flag pads 'ab' on the right; the 0 flag does not
    // give zero padding for strings.
    EXPECT_EQ(Format("%03s|%-3s|", "7", "ab"), "  7|ab |") << "a leading 0 pads with blanks";
    // For integers the precision is a minimum number of digits, so 255 becomes FF padded to six
    // digits; hexadecimal digits are upper case.
    EXPECT_EQ(Format("%.6x", 255), "0000FF");
    // %x and %u read the argument as an unsigned 32-bit value, so -1 shows as FFFFFFFF and
    // 4294967295.
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("%.3d", -7), "-007");
    EXPECT_EQ(Format("%u", -1), "4294967295");
    // %f without a precision gives two decimals.
    EXPECT_EQ(Format("%f", 2.5), "2.50");
    EXPECT_EQ(Format("100%% %s", std::string("sure")), "100% sure");
    // %g uses the general form tested below, with no trailing zeros, so 0.0 prints as 0.
    EXPECT_EQ(Format("%g, %g, %g", -238.0001, 0.0, 785.999), "-238.0001, 0, 785.999");
}

TEST(Format, RejectsBadSpecifiersAndArguments)
{
    // A missing argument, a type that does not fit the specifier, an unknown letter and a lone %
    // at the end all throw EConvertError.
    EXPECT_THROW(Format("%d"), EConvertError);
    EXPECT_THROW(Format("%d", "text"), EConvertError);
    EXPECT_THROW(Format("%s", 1), EConvertError);
    EXPECT_THROW(Format("%q", 1), EConvertError);
    EXPECT_THROW(Format("trailing %", 1), EConvertError);
}

TEST(FloatToStrGeneral, IsTheShorterOfFixedAndScientific)
{
    // Fixed form is kept while the value fits in 15 significant digits and is at least 0.00001:
    // 0.00001 stays fixed but 0.000001 becomes 1E-6, and 1e15 needs 16 digits and becomes 1E15
    // while 123456789012345 stays fixed. 1/3 is cut to 15 digits, and the exponent has no plus
    // sign and no leading zeros.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},          {1.5, "1.5"},       {-0.25, "-0.25"},      {100.0, "100"},
        {0.00001, "0.00001"}, {0.000001, "1E-6"}, {1e15, "1E15"},        {123456789012345.0, "123456789012345"},
        {1.0 / 3, "0.333333333333333"},          {2.5e-7, "2.5E-7"},    {174.993, "174.993"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FloatToStrGeneral(value), expected) << value;
}

TEST(StrToInt, ReadsDecimalAndHexadecimal)
{
    // Both $ and 0x or 0X mark hexadecimal, and a sign may come before $; leading blanks are
    // allowed, but bare hex digits, trailing blanks and a prefix without digits are refused.
    // Decimal text must fit int64, while 16 hex digits fill all 64 bits, so sixteen F's read as
    // -1.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"123456", 123456},   {"  -42", -42},     {"+7", 7},           {"$ff8000", 0xFF8000},
        {"0xFF8000", 0xFF8000}, {"0X1a", 26},     {"-$10", -16},       {"FF8000", std::nullopt},
        {"zz", std::nullopt}, {"", std::nullopt}, {"12 ", std::nullopt}, {"0x", std::nullopt},
        {"9223372036854775807", INT64_MAX},       {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},    {"$FFFFFFFFFFFFFFFF", -1},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TryStrToInt64(text), expected) << text;

    EXPECT_EQ(StrToIntDef("x", 9), 9);
    EXPECT_EQ(StrToIntDef("$7FFFFFFF", 0), 0x7FFFFFFF);
    // StrToIntDef works in 32 bits, so 4294967296 does not fit and gives the default.
    EXPECT_EQ(StrToIntDef("4294967296", 3), 3);
    try {
        StrToInt64("abc");
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
}

TEST(Rounding, TiesGoToEven)
{
    // Ties go to the even neighbour: 0.5 goes to 0, 1.5 and 127.5 go up, and -2.5 goes to -2.
    // Trunc cuts toward zero.
    EXPECT_EQ(Round(0.5), 0);
    EXPECT_EQ(Round(1.5), 2);
    EXPECT_EQ(Round(127.5), 128);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Trunc(-2.7), -2);
}

// The system's own words map their ASCII letters alone, in every language the
// suite runs in: Turkish's dotted and dotless i and Unicode's folding of "ı",
// "İ", "ſ" and the Kelvin sign to ASCII letters take no part.
TEST(TextCase, MapsAsciiLettersAlone)
{
    EXPECT_EQ(UpperCase("user id; quit; filedia"), "USER ID; QUIT; FILEDIA");
    EXPECT_EQ(LowerCase("USER ID; QUIT; FILEDIA"), "user id; quit; filedia");
    // Only a to z and A to Z change; the dotless ı, the dotted İ, the long s and é stay as given,
    // both as UTF-8 and as the single byte E9.
    EXPECT_EQ(UpperCase("duvarı İ ſ é"), "DUVARı İ ſ é");
    EXPECT_EQ(LowerCase("DUVARI İ \u212A \xE9"), "duvari İ \u212A \xE9");
    // CompareText folds ASCII letters to upper case and then compares bytes, with a shorter prefix
    // first. Non-ASCII bytes are above 0x7F, so ı, İ, ſ and the Kelvin sign sort after the letters
    // they look like. '_' (0x5F) comes after 'a' because 'a' is folded to 'A' (0x41) first.
    const std::tuple<const char*, const char*, int> comparisons[] = {
        {"User ID", "user id", 0}, {"FiLEDiA", "FILEDIA", 0}, {"ansi_1254", "ANSI_1254", 0},
        {"a", "B", -1},            {"b", "A", 1},             {"ab", "AB", 0},
        {"ab", "ABC", -1},         {"", "", 0},               {"ı", "I", 1},
        {"İ", "i", 1},             {"ſ", "s", 1},             {"\u212A", "k", 1},
        {"_", "a", 1},
    };
    for (const auto& [a, b, order] : comparisons) {
        EXPECT_EQ(CompareText(a, b), order) << a << " " << b;
        // Each pair is also checked reversed, so the result must flip its sign, and SameText must
        // agree with a zero comparison.
        EXPECT_EQ(CompareText(b, a), -order) << b << " " << a;
        EXPECT_EQ(SameText(a, b), order == 0) << a << " " << b;
    }
}
