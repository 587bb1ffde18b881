#include "DxfText.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace cadhost {

namespace {

using Kind = AcDbDxfValueKind;

std::string caretEncoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
            out += '^';
            out += static_cast<char>(byte + 0x40);
        } else if (c == '^') {
            out += "^ ";
        } else {
            out += c;
        }
    }
    return out;
}

std::string caretDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '^' && next == ' ') {
            out += '^';
            ++i;
        } else if (text[i] == '^' && next >= '@' && next <= '_') {
            out += static_cast<char>(next - 0x40);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string realText(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

std::string hexText(const std::vector<Adesk::UInt8>& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const Adesk::UInt8 byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

void appendLine(std::string& out, int code, const std::string& value)
{
    char codeText[16];
    std::snprintf(codeText, sizeof codeText, "%3d\n", code);
    out += codeText;
    out += value;
    out += '\n';
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

template <typename T>
bool number(std::string_view text, T& value)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool hexNumber(std::string_view text, Adesk::UInt64& value)
{
    text = trimmed(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool hexBytes(std::string_view text, std::vector<Adesk::UInt8>& bytes)
{
    text = trimmed(text);
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (error != std::errc() || end != text.data() + i + 2)
            return false;
        bytes.push_back(static_cast<Adesk::UInt8>(value));
    }
    return true;
}

// The lines of a text, a carriage return before each line feed dropped.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    bool next(std::string_view& line)
    {
        if (m_position >= m_text.size())
            return false;
        const auto end = m_text.find('\n', m_position);
        line = m_text.substr(m_position, (end == std::string_view::npos ? m_text.size() : end) - m_position);
        m_position = end == std::string_view::npos ? m_text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++m_lineNumber;
        return true;
    }
    int lineNumber() const { return m_lineNumber; }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
    int m_lineNumber = 0;
};

// Reads code and value lines, with one pair of look-ahead for the coordinates
// of points.
class GroupReader {
public:
    explicit GroupReader(std::string_view text) : m_lines(text) {}

    // False at the end; error set when the text is broken.
    bool next(int& code, std::string_view& value, std::string& error)
    {
        if (m_peeked) {
            m_peeked = false;
            code = m_peekCode;
            value = m_peekValue;
            return true;
        }
        std::string_view codeLine;
        if (!m_lines.next(codeLine))
            return false;
        if (trimmed(codeLine).empty() && !m_lines.next(codeLine))
            return false; // a blank last line
        if (!number(codeLine, code)) {
            error = "line " + std::to_string(m_lines.lineNumber()) + ": invalid group code '" +
                    std::string(codeLine) + "'";
            return false;
        }
        if (!m_lines.next(value)) {
            error = "line " + std::to_string(m_lines.lineNumber()) + ": group code " +
                    std::to_string(code) + " without value";
            return false;
        }
        return true;
    }
    void pushBack(int code, std::string_view value)
    {
        m_peeked = true;
        m_peekCode = code;
        m_peekValue = value;
    }
    int lineNumber() const { return m_lines.lineNumber(); }

private:
    LineReader m_lines;
    bool m_peeked = false;
    int m_peekCode = 0;
    std::string_view m_peekValue;
};

bool integerInRange(Kind kind, Adesk::Int64 value)
{
    switch (kind) {
    case Kind::kInt16:
        return value >= -32768 && value <= 65535;
    case Kind::kInt32:
        return value >= INT32_MIN && value <= UINT32_MAX;
    default:
        return true;
    }
}

} // namespace

void appendDxfGroup(std::string& out, const AcDbDxfItem& item)
{
    switch (item.kind()) {
    case Kind::kString:
        appendLine(out, item.code, caretEncoded(item.text));
        break;
    case Kind::kInt16:
    case Kind::kInt32:
    case Kind::kInt64:
    case Kind::kBool:
        appendLine(out, item.code, std::to_string(item.integer));
        break;
    case Kind::kDouble:
        appendLine(out, item.code, realText(item.real));
        break;
    case Kind::kPoint:
        appendLine(out, item.code, realText(item.point.x));
        appendLine(out, item.code + 10, realText(item.point.y));
        if (item.dimension == 3)
            appendLine(out, item.code + 20, realText(item.point.z));
        break;
    case Kind::kHandle:
        appendLine(out, item.code, item.handle.text());
        break;
    case Kind::kBinary:
        appendLine(out, item.code, hexText(item.bytes));
        break;
    }
}

} // namespace cadhost

using cadhost::appendDxfGroup;

std::string acdbDxfGroupsText(const AcDbDxfItemList& items)
{
    std::string out;
    for (const AcDbDxfItem& item : items)
        appendDxfGroup(out, item);
    return out;
}

bool acdbReadDxfGroups(std::string_view text, AcDbDxfItemList& items, std::string& error)
{
    using namespace cadhost;
    GroupReader reader(text);
    int code = 0;
    std::string_view value;
    error.clear();
    const auto fail = [&](const char* what) {
        error = "line " + std::to_string(reader.lineNumber()) + ": " + what + " for group code " +
                std::to_string(code);
        return false;
    };
    while (reader.next(code, value, error)) {
        AcDbDxfItem item;
        item.code = code;
        const Kind kind = acdbDxfValueKind(code);
        switch (kind) {
        case Kind::kString:
            item.text = caretDecoded(value);
            break;
        case Kind::kInt16:
        case Kind::kInt32:
        case Kind::kInt64:
        case Kind::kBool:
            if (!number(value, item.integer) || !integerInRange(kind, item.integer))
                return fail("invalid integer");
            if (kind == Kind::kInt16)
                item.integer = static_cast<Adesk::Int16>(item.integer);
            break;
        case Kind::kDouble:
            if (!number(value, item.real))
                return fail("invalid real number");
            break;
        case Kind::kPoint: {
            if (!number(value, item.point.x))
                return fail("invalid coordinate");
            int yCode = 0;
            std::string_view yValue;
            if (!reader.next(yCode, yValue, error) || yCode != code + 10 || !number(yValue, item.point.y))
                return error.empty() ? fail("missing y coordinate") : false;
            int zCode = 0;
            std::string_view zValue;
            item.dimension = 2;
            if (reader.next(zCode, zValue, error)) {
                if (zCode == code + 20) {
                    if (!number(zValue, item.point.z))
                        return fail("invalid z coordinate");
                    item.dimension = 3;
                } else {
                    reader.pushBack(zCode, zValue);
                }
            } else if (!error.empty()) {
                return false;
            }
            break;
        }
        case Kind::kHandle: {
            Adesk::UInt64 handle = 0;
            if (!hexNumber(value, handle))
                return fail("invalid handle");
            item.handle = AcDbHandle(handle);
            break;
        }
        case Kind::kBinary:
            if (!hexBytes(value, item.bytes))
                return fail("invalid binary data");
            break;
        }
        items.push_back(std::move(item));
    }
    return error.empty();
}
