/*
 * Formats values into text with a printf-like specifier language and converts text to integers,
 * reporting failures as EConvertError. FormatList scans the format and parses each '%' specifier
 * into a Specifier. It passes that with the next argument to formatOne, which checks that the type
 * letter fits the argument's alternative and hands off to formatInteger, toChars or
 * FloatToStrGeneral; applyWidth then pads the result. StrToInt64 and StrToIntDef both rest on
 * TryStrToInt64 and differ only in what they do with a rejected or out-of-range text.
 */
#include "vcl/SysUtils.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// One parsed specifier; -1 in width or precision means the format gave none, and type holds the
// lowercased letter, so '%X' and '%x' behave alike.
struct Specifier {
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    char type = 0;
};

[[noreturn]] void invalidFormat(std::string_view format)
{
    throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Reads the digits at pos and leaves pos after them; no digits gives 0, so '%.d' has precision 0.
// A value above 100000 throws, which keeps padding and the toChars buffer bounded.
int readNumber(std::string_view format, std::size_t& pos)
{
    int value = 0;
    while (pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos]))) {
        value = value * 10 + (format[pos] - '0');
        if (value > 100000)
            invalidFormat(format);
        ++pos;
    }
    return value;
}

// Zero-pads on the left up to precision digits; longer digit strings are never cut.
std::string withMinimumDigits(std::string digits, int precision)
{
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    return digits;
}

std::string formatInteger(std::int64_t value, const Specifier& spec)
{
    switch (spec.type) {
    case 'd': {
        const bool negative = value < 0;
        // Negating in unsigned arithmetic keeps the most negative value exact; -5 with precision 3
        // gives '-005', with the sign ahead of the padding.
        const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        return (negative ? "-" : "") + withMinimumDigits(std::to_string(magnitude), spec.precision);
    }
    // -1 prints as 4294967295; bits above the low 32 are dropped.
    case 'u':
        // The unsigned form reads a 32-bit argument as the framework does.
        return withMinimumDigits(std::to_string(static_cast<std::uint32_t>(value)), spec.precision);
    case 'x': {
        char buffer[32];
        // Negative values that fit in 32 bits print as a 32-bit pattern (-1 gives FFFFFFFF), while
        // more negative ones print all 64 bits; digits are uppercase.
        const std::uint64_t bits = value < 0 && value >= std::numeric_limits<std::int32_t>::min()
            ? static_cast<std::uint32_t>(value)
            : static_cast<std::uint64_t>(value);
        std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(bits));
        return withMinimumDigits(buffer, spec.precision);
    }
    default:
        return {};
    }
}

// Numbers are written with a decimal point, whatever locale the process took
// from its environment.
std::string toChars(double value, std::chars_format form, int precision)
{
    // Leaves room for the fixed form of the largest double, about max_exponent10 integer digits,
    // plus sign, point, exponent and the requested digits; the string is then cut to where
    // to_chars stopped.
    std::string text(static_cast<std::size_t>(std::numeric_limits<double>::max_exponent10 + 16 + precision), '\0');
    text.resize(static_cast<std::size_t>(
        std::to_chars(text.data(), text.data() + text.size(), value, form, precision).ptr - text.data()));
    return text;
}

// Pads with spaces up to the width, after the text when left-aligned; a text already that wide or
// wider is left whole.
std::string applyWidth(std::string text, const Specifier& spec)
{
    if (spec.width > static_cast<int>(text.size())) {
        const std::string padding(static_cast<std::size_t>(spec.width) - text.size(), ' ');
        text = spec.leftAlign ? text + padding : padding + text;
    }
    return text;
}

std::string formatOne(std::string_view format, const Specifier& spec, const vcl::FormatArg& arg)
{
    // A letter not listed, or an argument of another alternative than the letter needs, falls
    // through to the throw.
    switch (spec.type) {
    case 'd':
    case 'u':
    case 'x':
        if (const auto* integer = std::get_if<std::int64_t>(&arg))
            return formatInteger(*integer, spec);
        break;
    case 's':
        // Precision cuts the string to that many bytes.
        if (const auto* text = std::get_if<std::string>(&arg))
            return spec.precision >= 0 ? text->substr(0, static_cast<std::size_t>(spec.precision)) : *text;
        break;
    case 'f':
    case 'g':
        if (const auto* real = std::get_if<double>(&arg)) {
            // 'f' defaults to two decimals; 'g' takes 15 significant digits when precision is
            // absent or 0.
            if (spec.type == 'f')
                return toChars(*real, std::chars_format::fixed, spec.precision >= 0 ? spec.precision : 2);
            return FloatToStrGeneral(*real, spec.precision > 0 ? spec.precision : 15);
        }
        break;
    default:
        break;
    }
    invalidFormat(format);
}

} // namespace

namespace vcl {

std::string FormatList(std::string_view format, const std::vector<FormatArg>& args)
{
    std::string result;
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos++];
        if (c != '%') {
            result += c;
            continue;
        }
        // '%%' writes a literal percent and consumes no argument.
        if (pos < format.size() && format[pos] == '%') {
            result += '%';
            ++pos;
            continue;
        }
        Specifier spec;
        if (pos < format.size() && format[pos] == '-') {
            spec.leftAlign = true;
            ++pos;
        }
        if (pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos])))
            spec.width = readNumber(format, pos);
        if (pos < format.size() && format[pos] == '.') {
            ++pos;
            spec.precision = readNumber(format, pos);
        }
        // A format that ends inside a specifier, or one with more specifiers than arguments,
        // throws; arguments left over are ignored.
        if (pos >= format.size() || next >= args.size())
            invalidFormat(format);
        spec.type = LowCase(format[pos++]);
        // Width is applied after formatting, so it also pads a string already cut by precision.
        result += applyWidth(formatOne(format, spec, args[next++]), spec);
    }
    return result;
}

} // namespace vcl

std::string FloatToStrGeneral(double value, int precision)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Both zeros give '0', since -0.0 compares equal to 0.
    if (value == 0)
        return "0";

    // Significant digits and decimal exponent of the value rounded to precision digits.
    const std::string text = toChars(value, std::chars_format::scientific, precision - 1);
    const std::size_t ePos = text.find('e');
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    const bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (text[i] != '.')
            digits += text[i];
    // Trailing zeros are dropped: 1200 at precision 15 leaves digits '12' with exponent 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string result = negative ? "-" : "";
    // Fixed notation needs an exponent below precision and a magnitude of at least 1e-5, tested on
    // the unrounded value; 1e20 at precision 15 gives '1E20'.
    const bool fixed = exponent < precision && std::fabs(value) >= 0.00001;
    if (fixed) {
        const int integerDigits = exponent + 1;
        if (integerDigits <= 0) {
            // For 0.001234 the exponent is -3 and integerDigits is -2, giving '0.' then '00' then
            // '1234'.
            result += "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
        } else if (integerDigits >= static_cast<int>(digits.size())) {
            // For 1200, integerDigits 4 exceeds the two digits, so two zeros follow them.
            result += digits + std::string(static_cast<std::size_t>(integerDigits) - digits.size(), '0');
        } else {
            result += digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
                      digits.substr(static_cast<std::size_t>(integerDigits));
        }
    } else {
        result += digits.substr(0, 1);
        if (digits.size() > 1)
            result += "." + digits.substr(1);
        // std::to_string writes no plus sign, giving forms such as 1.5E20 and 1E-6.
        result += "E" + std::to_string(exponent);
    }
    return result;
}

std::optional<std::int64_t> TryStrToInt64(std::string_view text)
{
    std::size_t pos = 0;
    // Only leading spaces are skipped; a trailing space or any other stray character rejects the
    // text.
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';

    unsigned base = 10;
    // '$' or a '0x'/'0X' prefix selects hexadecimal, and any sign comes before it, as in '-$1F'.
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // A text with nothing after the sign or prefix, such as '', '-' or '$', is rejected.
    if (pos >= text.size())
        return std::nullopt;

    // Accumulate the magnitude in unsigned arithmetic so that the most negative value fits;
    // hexadecimal numbers may use all 64 bits, as a bit pattern.
    const std::uint64_t limit = base == 16 ? std::numeric_limits<std::uint64_t>::max()
                                : negative ? std::uint64_t{1} << 63
                                           : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int value = HexDigitValue(text[pos]);
        if (value < 0 || value >= static_cast<int>(base))
            return std::nullopt;
        const auto digit = static_cast<unsigned>(value);
        // magnitude * base + digit stays within limit exactly when magnitude is at most (limit -
        // digit) / base rounded down, so overflow is caught before it happens.
        if (magnitude > (limit - digit) / base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
    }
    // '$FFFFFFFFFFFFFFFF' gives -1, and '-9223372036854775808' gives the most negative value.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::int64_t StrToInt64(std::string_view text)
{
    if (const auto value = TryStrToInt64(text))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

int StrToIntDef(std::string_view text, int fallback)
{
    const auto value = TryStrToInt64(text);
    // A parse failure and a value outside the int range both give the fallback.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(*value);
}
