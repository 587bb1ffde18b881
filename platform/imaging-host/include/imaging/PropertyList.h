// The plug-in property list: what a module tells the image editor about
// itself before it is loaded (its kind, name, category, interface version and
// entry point). A module carries it as its resource 'PIPL' 16000.
//
// Layout, all integers little-endian:
//   int16 1, int32 0 (list version), int32 number of properties; then each
//   property: vendor code, key code, int32 identifier, int32 data length, the
//   data filled with zero bytes up to a multiple of 4 (the length includes the
//   fill). A four-character code is a 32-bit integer whose most significant
//   byte is its first character, so '8BIM' is stored as the bytes "MIB8".
//   A counted string is a length byte and its characters, a C string its
//   characters; each is followed by one zero byte, then the fill.
#pragma once

#include "imaging/PickerInterface.h"
#include "vcl/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace imaging {

// A property list that cannot be read, written or described.
class PropertyListError : public Exception {
public:
    using Exception::Exception;
};

using FourCharCode = std::uint32_t;

// The code of a text of four characters; empty for any other text.
constexpr std::optional<FourCharCode> FourCharCodeOf(std::string_view text)
{
    if (text.size() != 4)
        return std::nullopt;
    FourCharCode code = 0;
    for (char c : text)
        code = code << 8 | static_cast<unsigned char>(c);
    return code;
}

// The code of four characters, as in MakeFourCharCode("8BIM"); a text of
// another length does not compile.
consteval FourCharCode MakeFourCharCode(std::string_view text)
{
    const auto code = FourCharCodeOf(text);
    if (!code)
        throw std::invalid_argument("a four-character code has four characters");
    return *code;
}

// The four characters of a code ("8BIM").
std::string FourCharCodeText(FourCharCode code);

// The vendor of the editor's own properties, and the keys pickers use.
inline constexpr FourCharCode vendorEditor = MakeFourCharCode("8BIM");
inline constexpr FourCharCode keyKind = MakeFourCharCode("kind");
inline constexpr FourCharCode keyName = MakeFourCharCode("name");
inline constexpr FourCharCode keyCategory = MakeFourCharCode("catg");
inline constexpr FourCharCode keyVersion = MakeFourCharCode("vers");
inline constexpr FourCharCode keyPickerId = MakeFourCharCode("pnme");
inline constexpr FourCharCode keyEntryPoint = MakeFourCharCode("wx86");
inline constexpr FourCharCode keyEnabled = MakeFourCharCode("enbl");
// The kind of a colour picker.
inline constexpr FourCharCode kindColourPicker = MakeFourCharCode("8BCM");

// The resource that holds a module's property list.
inline constexpr char propertyListResourceType[] = "PIPL";
inline constexpr std::uint16_t propertyListResourceId = 16000;

struct Property {
    FourCharCode vendor = vendorEditor;
    FourCharCode key = 0;
    int32 id = 0;
    std::vector<std::byte> data; // with its zero fill

    // The data read as each kind of value; PropertyListError when the data
    // does not hold one.
    FourCharCode code() const;
    int32 integer() const;
    std::string countedString() const;
    std::string cString() const;
};

// The data of each kind of value, with the zero fill. PropertyListError for
// a counted string longer than 255 bytes or a C string holding a zero byte.
std::vector<std::byte> CodeData(FourCharCode code);
std::vector<std::byte> IntegerData(int32 value);
std::vector<std::byte> CountedStringData(std::string_view text);
std::vector<std::byte> CStringData(std::string_view text);

struct PropertyList {
    int16 version = 1;     // of the resource layout
    int32 listVersion = 0; // of the property list
    std::vector<Property> properties;

    // The first property of that key and vendor, or null.
    const Property* find(FourCharCode key, FourCharCode vendor = vendorEditor) const;
};

// The resource data of a list; data that is not a multiple of 4 bytes long is
// filled with zero bytes.
std::vector<std::byte> EncodePropertyList(const PropertyList& list);

// The list held in resource data; PropertyListError for data that is cut
// short or whose lengths do not fit. Bytes after the last property are ignored.
PropertyList DecodePropertyList(std::span<const std::byte> data);

// The property list of a module file, read without loading the module;
// PropertyListError naming the file when it cannot be read or has none.
PropertyList ReadPropertyList(const std::filesystem::path& moduleFile);

} // namespace imaging
