// UTF-8 and UTF-16 text. Bytes that are no part of valid UTF-8 travel through
// UTF-16 as the code units U+DC80..U+DCFF, so any 8-bit text comes back
// unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// The code point of the valid UTF-8 sequence at text[pos], advancing pos past
// it; empty (pos unchanged) when none starts there. Valid: shortest form, no
// surrogates, at most U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

void AppendUtf8(std::string& out, char32_t code);

// The text with each byte that is no part of valid UTF-8 replaced by U+FFFD,
// for messages that quote what they were given.
std::string ValidUtf8(std::string_view text);

std::u16string Utf8ToUtf16(std::string_view text);

// The text of UTF-16; a surrogate without its pair (other than an escaped
// byte) becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// As Utf16ToUtf8, but empty when a surrogate lacks its pair.
std::optional<std::string> Utf16ToUtf8Exact(std::u16string_view text);

} // namespace vcl
