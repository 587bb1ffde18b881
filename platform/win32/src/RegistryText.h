// Text values as the hive files hold them.
#pragma once

#include "win32/WinDef.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// Whether text can stand between quotes on one line of a hive file: valid
// UTF-8 without control characters.
bool isPrintableText(std::string_view text);

// The UTF-16LE form of a text, with its terminating NUL. Bytes that are no
// part of valid UTF-8 travel as the code units U+DC80..U+DCFF, so that any
// 8-bit text comes back unchanged.
std::vector<BYTE> textToUtf16(std::string_view text);

// The text of UTF-16LE bytes, up to the first NUL; empty when they are no such
// text (an odd count, a surrogate without its pair).
std::optional<std::string> textFromUtf16(const std::vector<BYTE>& bytes);

} // namespace win32
