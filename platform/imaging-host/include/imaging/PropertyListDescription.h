// The readable description of a property list, from which the build makes a
// module's 'PIPL' resource data (the tool tavrin_pipl, PropertyList.cmake):
//
//   # comment to the end of the line
//   vendor "8BIM"                the vendor of the properties after it (default "8BIM")
//   kind code    "8BCM"          a four-character code
//   vers version 1.0             major version in the high 16 bits, minor in the low
//   size int32   -42             a 32-bit integer, decimal or 0x hexadecimal
//   name pstring "Tavrin"        a counted string (at most 255 bytes)
//   wx86 cstring "PluginMain"    a C string
//
// One property per line, identifier 0, in the order written. A key or code is
// four characters, bare or quoted; texts are quoted and take the escapes \"
// and \\. A key may appear once per vendor.
#pragma once

#include "imaging/PropertyList.h"

#include <string>
#include <string_view>

namespace imaging {

// The list described by text; PropertyListError "source:line: what" for a
// description that is not well formed.
PropertyList ParsePropertyListDescription(std::string_view text, const std::string& sourceName);

} // namespace imaging
