/*
 * Converts text values between in-memory UTF-8 strings and the UTF-16LE bytes of the hex(1) and
 * hex(2) forms, and tests whether a text can be written between quotes. Encoding always appends a
 * NUL unit; decoding stops at the first NUL and refuses an odd byte count.
 */
#include "RegistryText.h"

#include "vcl/Unicode.h"

namespace win32 {

namespace {

// Low byte first, so 'A' (0x0041) becomes 41,00.
void appendUnit(std::vector<BYTE>& out, char16_t unit)
{
    out.push_back(static_cast<BYTE>(unit & 0xFF));
    out.push_back(static_cast<BYTE>(unit >> 8));
}

} // namespace

bool isPrintableText(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> code = vcl::DecodeUtf8(text, pos);
        // A failed decode means invalid UTF-8; code points below 0x20 and DEL count as control
        // characters; an empty text passes.
        if (!code || *code < 0x20 || *code == 0x7F)
            return false;
    }
    return true;
}

std::vector<BYTE> textToUtf16(std::string_view text)
{
    std::vector<BYTE> out;
    for (const char16_t unit : vcl::Utf8ToUtf16(text))
        appendUnit(out, unit);
    // Added even for empty text, which so becomes 00,00.
    appendUnit(out, 0);
    return out;
}

std::optional<std::string> textFromUtf16(const std::vector<BYTE>& bytes)
{
    // An odd count cannot be split into whole 16-bit units.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string units;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        // Bytes after the first NUL unit are ignored; a text without any NUL is also accepted.
        if (unit == 0)
            break;
        units += unit;
    }
    return vcl::Utf16ToUtf8Exact(units);
}

} // namespace win32
