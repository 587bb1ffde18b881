// Globally unique identifiers: the 128-bit names of classes, interfaces and
// type libraries. Their text form is "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}",
// written with upper-case hexadecimal digits and read in either case.
#pragma once

#include "vcl/SysUtils.h"

#include "com/Result.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

constexpr bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}
constexpr bool IsEqualIID(REFIID a, REFIID b)
{
    return a == b;
}
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return a == b;
}

// The text form, with braces, into the buffer with its terminating zero.
// Returns the number of characters written including the zero (39), or 0
// when the buffer holds fewer than 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);

// Read the braced text form. CLSIDFromString fails with CO_E_CLASSSTRING,
// IIDFromString with E_INVALIDARG; both give E_POINTER for a null result.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);

namespace com {

namespace detail {

// The value of count hexadecimal digits at text[pos], or empty.
constexpr std::optional<std::uint32_t> hexField(std::string_view text, std::size_t pos, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = HexDigitValue(text[pos + i]);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The 36 characters "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" without braces.
constexpr std::optional<GUID> parseBareGuid(std::string_view text)
{
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    const auto data1 = hexField(text, 0, 8);
    const auto data2 = hexField(text, 9, 4);
    const auto data3 = hexField(text, 14, 4);
    if (!data1 || !data2 || !data3)
        return std::nullopt;
    GUID guid{*data1, static_cast<std::uint16_t>(*data2), static_cast<std::uint16_t>(*data3), {}};
    constexpr std::size_t bytePositions[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto byte = hexField(text, bytePositions[i], 2);
        if (!byte)
            return std::nullopt;
        guid.Data4[i] = static_cast<std::uint8_t>(*byte);
    }
    return guid;
}

} // namespace detail

// The braced text form "{...}" (38 characters); empty for anything else.
constexpr std::optional<GUID> ParseGuid(std::string_view text)
{
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    return detail::parseBareGuid(text.substr(1, 36));
}

// A GUID constant from its text, braced or not; a bad text does not compile.
consteval GUID MakeGuid(std::string_view text)
{
    const auto guid = text.size() == 36 ? detail::parseBareGuid(text) : ParseGuid(text);
    if (!guid)
        throw std::invalid_argument("not a GUID text");
    return *guid;
}

// The braced text form in upper case, as the registry keys name classes.
std::string GuidToString(REFGUID guid);

} // namespace com
