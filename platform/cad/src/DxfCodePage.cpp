#include "DxfCodePage.h"

#include "vcl/SysUtils.h"
#include "vcl/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace cadhost {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The escape \U+XXXX of a UTF-16 unit, its digits in upper case.
void appendEscape(std::string& out, char32_t unit)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(unit >> shift) & 0xF];
}

bool plainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Replaces every \U+XXXX of UTF-8 text by its character. A backslash that
// another one escapes ("\\U+0041" of a multiline text: a backslash, then
// "U+0041") begins no escape.
void decodeEscapes(std::string& text)
{
    std::size_t at = text.find("\\U+");
    if (at == std::string::npos)
        return;
    const auto escaped = [&text](std::size_t start) {
        std::size_t before = 0;
        while (before < start && text[start - before - 1] == '\\')
            ++before;
        return before % 2 == 1;
    };
    // The character of the escape at position at; false when there is none.
    const auto escapeAt = [&text, &escaped](std::size_t start, char32_t& c) {
        if (text.compare(start, 3, "\\U+") != 0 || start + 7 > text.size() || escaped(start))
            return false;
        c = 0;
        for (std::size_t i = start + 3; i < start + 7; ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0)
                return false;
            c = (c << 4) | static_cast<char32_t>(digit);
        }
        return true;
    };
    std::string out(text, 0, at);
    while (at < text.size()) {
        char32_t c = 0;
        char32_t low = 0;
        if (!escapeAt(at, c)) {
            out += text[at++];
            continue;
        }
        at += 7;
        if (c >= 0xD800 && c < 0xDC00 && escapeAt(at, low) && low >= 0xDC00 && low < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            at += 7;
        }
        vcl::AppendUtf8(out, c >= 0xD800 && c < 0xE000 ? kReplacement : c);
    }
    text = std::move(out);
}

// The system's name of a drawing's code page: ANSI_1252 is CP1252, DOS850
// CP850, ISO8859_2 ISO-8859-2. Other names (none of them a code page that
// keeps ASCII as it is, which the lines of a DXF file need) give none.
std::string iconvName(std::string_view name)
{
    const std::string upper = UpperCase(name);
    const auto number = [](std::string_view digits) {
        return !digits.empty() && digits.size() <= 4 &&
               std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    for (const std::string_view prefix : {"ANSI_", "DOS"})
        if (upper.starts_with(prefix) && number(std::string_view(upper).substr(prefix.size())))
            return "CP" + upper.substr(prefix.size());
    if (upper.starts_with("ISO8859_") && number(std::string_view(upper).substr(8)))
        return "ISO-8859-" + upper.substr(8);
    return {};
}

} // namespace

struct DxfCodePage::Converters {
    iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);

    bool open(const std::string& name)
    {
        toUtf8 = iconv_open("UTF-8", name.c_str());
        fromUtf8 = iconv_open(name.c_str(), "UTF-8");
        return usable();
    }
    // Both ways open, and ASCII as it is (the lines of a DXF file are ASCII).
    bool usable() const
    {
        if (toUtf8 == reinterpret_cast<iconv_t>(-1) || fromUtf8 == reinterpret_cast<iconv_t>(-1))
            return false;
        std::string ascii;
        for (int c = 1; c < 0x80; ++c)
            ascii += static_cast<char>(c);
        std::string decoded;
        const char* in = ascii.data();
        std::size_t left = ascii.size();
        return convert(toUtf8, in, left, decoded) && decoded == ascii;
    }
    void close()
    {
        for (iconv_t* converter : {&toUtf8, &fromUtf8})
            if (*converter != reinterpret_cast<iconv_t>(-1))
                iconv_close(*converter);
        toUtf8 = fromUtf8 = reinterpret_cast<iconv_t>(-1);
    }
    ~Converters() { close(); }

    // Converts as far as it can; stops at the first input it cannot convert,
    // leaving in and left on it. False when it stopped there.
    static bool convert(iconv_t converter, const char*& in, std::size_t& left, std::string& out)
    {
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char buffer[256];
        while (left > 0) {
            char* input = const_cast<char*>(in);
            char* output = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t result = iconv(converter, &input, &left, &output, &room);
            const int error = errno;
            out.append(buffer, static_cast<std::size_t>(output - buffer));
            in = input;
            if (result == static_cast<std::size_t>(-1) && error != E2BIG)
                return false;
        }
        return true;
    }
};

DxfCodePage::DxfCodePage(std::string_view version, std::string_view name)
{
    // Drawing versions AC1021 and later hold UTF-8 texts.
    if (version.size() == 6 && version.starts_with("AC") && version.substr(2) >= "1021")
        return;
    m_converters = std::make_unique<Converters>();
    const std::string system = iconvName(name);
    if (system.empty() || !m_converters->open(system)) {
        m_converters->close();
        m_converters->open(iconvName(kDefaultName));
    }
}

DxfCodePage::~DxfCodePage() = default;

void DxfCodePage::decode(std::string& text) const
{
    // Most texts of drawings are plain ASCII without escapes: one look at each byte.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\\'; }))
        return;
    if (m_converters == nullptr) {
        text = vcl::ValidUtf8(text);
    } else if (!plainAscii(text)) {
        std::string out;
        const char* in = text.data();
        std::size_t left = text.size();
        while (!Converters::convert(m_converters->toUtf8, in, left, out) && left > 0) {
            vcl::AppendUtf8(out, kReplacement);
            ++in;
            --left;
        }
        text = std::move(out);
    }
    decodeEscapes(text);
}

bool DxfCodePage::holds(std::string_view text) const { return m_converters == nullptr || plainAscii(text); }

void DxfCodePage::encode(std::string& text) const
{
    if (holds(text))
        return;
    std::string out;
    const char* in = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        if (Converters::convert(m_converters->fromUtf8, in, left, out))
            break;
        // A byte that is no part of valid UTF-8 is written as U+FFFD, which it reads as.
        std::size_t length = 0;
        const char32_t c = vcl::DecodeUtf8(std::string_view(in, left), length).value_or(kReplacement);
        length = std::max<std::size_t>(length, 1);
        if (c > 0xFFFF) {
            // Beyond the escapes' four digits: the UTF-16 pair, as other writers do.
            const char32_t offset = c - 0x10000;
            for (const char32_t unit : {0xD800 + (offset >> 10), 0xDC00 + (offset & 0x3FF)})
                appendEscape(out, unit);
        } else {
            appendEscape(out, c);
        }
        in += length;
        left -= length;
    }
    text = std::move(out);
}

} // namespace cadhost
