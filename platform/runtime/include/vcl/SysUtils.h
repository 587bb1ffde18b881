// Run-time basics of the component framework that the system's code is written
// against: the common exception class, the formatting routine, the
// string-to-integer routines, the rounding rules and the case of the system's own words.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The base of every exception the system raises itself; what() is its message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}

    std::string Message() const { return what(); }
};

// A conversion failed (a text that is no number, a bad format string).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Floating-point errors, raised where the system's arithmetic meets an invalid
// operation, a division by zero or an overflow.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

namespace vcl {

// One argument of Format: an integer, a floating-point value or a text.
using FormatArg = std::variant<std::int64_t, double, std::string>;

std::string FormatList(std::string_view format, const std::vector<FormatArg>& args);

template <typename T>
FormatArg toFormatArg(const T& value)
{
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<double>(value);
    else if constexpr (std::is_integral_v<T>)
        return static_cast<std::int64_t>(value);
    else
        return std::string(value);
}

} // namespace vcl

// The framework's formatting routine. Specifiers are %[-][width][.precision]type
// with the types d (decimal), u (unsigned decimal), x (upper-case hexadecimal),
// s (text), f (fixed, two decimals by default), g (general: the shorter of fixed
// and scientific, 15 significant digits, no trailing zeros) and %% for a percent
// sign. A leading 0 in a width is part of the width: padding is always blanks.
// A precision on d, u and x is the minimum number of digits (zero-padded).
// Raises EConvertError for a bad specifier or a missing or mismatched argument.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args)
{
    return vcl::FormatList(format, {vcl::toFormatArg(args)...});
}

// The general number format of %g with the given number of significant digits.
std::string FloatToStrGeneral(double value, int precision = 15);

// Reads an integer: optional leading blanks and sign, then a hexadecimal number
// after "$" or "0x"/"0X" (digits in either case) or a decimal number, with
// nothing after it. Empty when the text is no such number or overflows.
std::optional<std::int64_t> TryStrToInt64(std::string_view text);

// As TryStrToInt64, raising EConvertError "'text' is not a valid integer value".
std::int64_t StrToInt64(std::string_view text);

// A 32-bit integer read as TryStrToInt64 reads it, or fallback.
int StrToIntDef(std::string_view text, int fallback);

// The value of a hexadecimal digit (either case), -1 for any other character.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The case of the system's own words (keys, commands, names of code pages,
// file types and registry entries, SQL identifiers): ASCII letters alone map,
// the same in every language, and every other byte stays as it is. Neither the
// C library's locale nor Unicode's folding takes part.
constexpr char UpCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string UpperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = UpCase(c);
    return result;
}

inline std::string LowerCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = LowCase(c);
    return result;
}

// Compares as the texts' upper-case forms compare, byte by byte: below zero,
// zero or above zero.
constexpr int CompareText(std::string_view a, std::string_view b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const auto x = static_cast<unsigned char>(UpCase(a[i]));
        const auto y = static_cast<unsigned char>(UpCase(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

constexpr bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// Rounds to the nearest integer, ties to even.
inline std::int64_t Round(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

// Cuts toward zero.
inline std::int64_t Trunc(double value) { return static_cast<std::int64_t>(value); }
