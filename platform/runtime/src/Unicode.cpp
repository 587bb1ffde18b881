/*
 * Converts between UTF-8 and UTF-16, with DecodeUtf8 as the validator that ValidUtf8 and
 * Utf8ToUtf16 step through and AppendUtf8 as the encoder. Utf8ToUtf16 turns each byte it cannot
 * decode into the unit 0xDC00 plus that byte. toUtf8, behind both UTF-16 decoders, turns such
 * units back into the byte, which lets 8-bit text survive the round trip.
 */
#include "vcl/Unicode.h"

namespace vcl {

namespace {

// Every ASCII byte decodes, so only bytes 0x80..0xFF get escaped, landing in DC80..DCFF inside the
// low-surrogate range.
constexpr char32_t escapedByteBase = 0xDC00;
constexpr char32_t replacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isEscapedByte(char32_t unit) { return unit >= escapedByteBase + 0x80 && unit <= escapedByteBase + 0xFF; }

// The UTF-8 of UTF-16, false at the first surrogate without its pair when
// exact, U+FFFD for it otherwise.
bool toUtf8(std::u16string_view text, bool exact, std::string& out)
{
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // A proper pair is tried first, so its low half is never read as an escaped byte; U+1F600
        // arrives as D83D DE00 and gives 0x10000 + (0x3D << 10) + 0x200.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else if (isEscapedByte(unit)) {
            out += static_cast<char>(unit - escapedByteBase);
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            if (exact)
                return false;
            AppendUtf8(out, replacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return true;
}

} // namespace

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos)
{
    // pos must be below text.size(), because the lead byte is read without a bounds check.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    // Leads in 0x80..0xBF or 0xF8..0xFF match none of the forms and fail.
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
    if (pos + length > text.size())
        return std::nullopt;
    // Keeps the lead's payload bits: mask 0x1F, 0x0F or 0x07 for a two-, three- or four-byte form.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = code << 6 | (next & 0x3F);
    }
    // The minimum rejects overlong forms (C0 80 decodes to 0, below 0x80), and leads F5..F7 decode
    // past 0x10FFFF.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return code;
}

void AppendUtf8(std::string& out, char32_t code)
{
    // The value is not checked; the form is chosen by range alone.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string ValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // A byte that starts no valid sequence becomes one U+FFFD and decoding resumes at the next
    // byte, so a truncated E2 82 gives two replacements.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (DecodeUtf8(text, pos)) {
            out += text.substr(start, pos - start);
        } else {
            AppendUtf8(out, replacement);
            ++pos;
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // No byte yields more than one unit, so the byte count bounds the result's length.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> code = DecodeUtf8(text, pos);
        if (!code) {
            out += static_cast<char16_t>(escapedByteBase + static_cast<unsigned char>(text[pos++]));
        } else if (*code >= 0x10000) {
            // Code points above U+FFFF become a high and a low surrogate made from the 20 bits
            // above 0x10000.
            out += static_cast<char16_t>(0xD800 + ((*code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((*code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(*code);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    toUtf8(text, false, out);
    return out;
}

std::optional<std::string> Utf16ToUtf8Exact(std::u16string_view text)
{
    std::string out;
    if (!toUtf8(text, true, out))
        return std::nullopt;
    return out;
}

} // namespace vcl
