// The text of a hive file: the registry export format.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Velmora]
//   @="default value"
//   "Text"="C:\\Program Files\\x \"quoted\""
//   "Number"=dword:0000000a
//   "Bytes"=hex:01,02,ff
//   "Expandable"=hex(2):25,00,50,00,00,00
//   "Other text"=hex(1):...
//
// One section per key (the root's only when it has values), values in their
// order. Text that is not printable UTF-8 is written as hex(1), and expandable
// text as hex(2), both UTF-16LE with a terminating NUL. Long hex lists continue
// on the next line after a "\". Reading also accepts blank lines, comments
// (";" first), CRLF line ends and a UTF-8 byte order mark; comments are not
// kept when the file is written again.
#pragma once

#include "RegistryTree.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace win32 {

// A hive text that cannot be read; line is 1-based.
class RegistryFormatError : public std::runtime_error {
public:
    RegistryFormatError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}

    int line() const { return line_; }

private:
    int line_;
};

// The keys of a hive text whose sections name the root rootName ("HKEY_CURRENT_USER").
// An empty (or all blank) text is an empty hive.
RegistryKey parseHive(std::string_view text, std::string_view rootName);

std::string formatHive(const RegistryKey& root, std::string_view rootName);

} // namespace win32
