#include "RegistryText.h"

namespace win32 {

namespace {

constexpr char32_t escapedByteBase = 0xDC00;

// The code point of the valid UTF-8 sequence at text[pos], advancing pos past
// it; empty (pos unchanged) when no valid sequence starts there. Valid means
// shortest form, no surrogates, at most U+10FFFF.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + static_cast<std::size_t>(length) > text.size())
        return std::nullopt;
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    pos += static_cast<std::size_t>(length);
    return code;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendUnit(std::vector<BYTE>& out, char32_t unit)
{
    out.push_back(static_cast<BYTE>(unit & 0xFF));
    out.push_back(static_cast<BYTE>(unit >> 8));
}

} // namespace

bool isPrintableText(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> code = decodeUtf8(text, pos);
        if (!code || *code < 0x20 || *code == 0x7F)
            return false;
    }
    return true;
}

std::vector<BYTE> textToUtf16(std::string_view text)
{
    std::vector<BYTE> out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> code = decodeUtf8(text, pos);
        if (!code) {
            appendUnit(out, escapedByteBase + static_cast<unsigned char>(text[pos++]));
        } else if (*code >= 0x10000) {
            appendUnit(out, 0xD800 + ((*code - 0x10000) >> 10));
            appendUnit(out, 0xDC00 + ((*code - 0x10000) & 0x3FF));
        } else {
            appendUnit(out, *code);
        }
    }
    appendUnit(out, 0);
    return out;
}

std::optional<std::string> textFromUtf16(const std::vector<BYTE>& bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char32_t unit = bytes[i] | (char32_t{bytes[i + 1]} << 8);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 3 >= bytes.size())
                return std::nullopt;
            const char32_t low = bytes[i + 2] | (char32_t{bytes[i + 3]} << 8);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            text += static_cast<char>(unit - escapedByteBase);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        } else {
            appendUtf8(text, unit);
        }
    }
    return text;
}

} // namespace win32
