#include "DxfText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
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

void caretDecoded(std::string_view text, std::string& out)
{
    out.clear();
    if (text.find('^') == std::string_view::npos) {
        out.assign(text);
        return;
    }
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
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A decimal of at most 15 significant digits and 22 decimal places, as most
// coordinates of drawings are: its digits and the power of ten are exact
// doubles, so that one division gives the correctly rounded value, the same
// value the library's reading gives. Other texts are left to that reading.
bool plainDecimal(std::string_view text, double& value)
{
    constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.front() == '.' || text.back() == '.')
        return false;
    std::uint64_t digits = 0;
    int significant = 0;
    int decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        significant += digits != 0 ? 1 : 0;
        decimals += point ? 1 : 0;
        if (significant > 15 || decimals > 22)
            return false;
    }
    value = static_cast<double>(digits) / kPowersOfTen[decimals];
    if (negative)
        value = -value;
    return true;
}

// Group codes as they are mostly written: up to four digits after blanks.
bool plainCode(std::string_view text, int& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size() || text.size() - i > 4)
        return false;
    int code = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        code = code * 10 + (text[i] - '0');
    }
    value = code;
    return true;
}

template <typename T>
bool number(std::string_view text, T& value)
{
    if constexpr (std::is_same_v<T, int>)
        if (plainCode(text, value))
            return true;
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if constexpr (std::is_same_v<T, double>)
        if (plainDecimal(text, value))
            return true;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if constexpr (std::is_same_v<T, double>)
        if (!std::isfinite(value))
            return false;
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A text that spells a number no double holds as a finite value: nan, inf, or
// one beyond the range of doubles.
bool notFinite(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && end == text.data() + text.size() &&
           (error == std::errc::result_out_of_range || (error == std::errc() && !std::isfinite(value)));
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

} // namespace

DxfTextSource::DxfTextSource(std::string_view text) : m_text(text) {}

DxfTextSource::DxfTextSource(InputFile& file) : m_file(&file), m_atEnd(false) {}

bool DxfTextSource::refill()
{
    constexpr std::size_t kPiece = 1 << 18;
    if (m_atEnd)
        return false;
    // The unread rest moves to the front; a line longer than the buffer makes it grow.
    const std::size_t rest = m_text.size() - m_position;
    if (rest > 0)
        std::memmove(m_buffer.data(), m_text.data() + m_position, rest);
    if (m_buffer.size() < std::max(kPiece, 2 * rest))
        m_buffer.resize(std::max(kPiece, 2 * rest));
    const std::size_t room = m_buffer.size() - rest;
    const std::ptrdiff_t count = m_file->readAt(m_fileOffset, m_buffer.data() + rest, room, m_readError);
    const std::size_t read = count > 0 ? static_cast<std::size_t>(count) : 0;
    m_fileOffset += read;
    m_atEnd = read < room;
    m_text = std::string_view(m_buffer.data(), rest + read);
    m_position = 0;
    return read > 0;
}

bool DxfTextSource::nextLine(std::string_view& line)
{
    while (true) {
        const char* const start = m_text.data() + m_position;
        const char* const end = m_text.data() + m_text.size();
        // Lines of DXF text are short: a plain scan finds their end sooner than a library search.
        const char* stop = start;
        while (stop < end && *stop != '\n')
            ++stop;
        if (stop < end || (m_atEnd && start < end)) {
            line = std::string_view(start, static_cast<std::size_t>(stop - start));
            m_position = static_cast<std::size_t>(stop - m_text.data()) + (stop < end ? 1 : 0);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            return true;
        }
        if (!refill() && start == end)
            return false;
    }
}

bool DxfGroupParser::nextLine(std::string_view& line)
{
    if (!m_source.nextLine(line))
        return false;
    ++m_lineNumber;
    return true;
}

bool DxfGroupParser::nextPair(int& code, std::string_view& value)
{
    if (m_peeked) {
        m_peeked = false;
        code = m_peekCode;
        value = m_peekValue;
        return true;
    }
    std::string_view codeLine;
    if (!nextLine(codeLine))
        return false;
    bool coded = number(codeLine, code);
    if (!coded && trimmed(codeLine).empty()) {
        if (!nextLine(codeLine))
            return false; // a blank last line
        coded = number(codeLine, code);
    }
    // Negative codes name what a program holds in memory; files never carry them.
    if (!coded || code < 0) {
        m_error = "line " + std::to_string(m_lineNumber) + ": invalid group code '" + std::string(codeLine) + "'";
        return false;
    }
    if (!nextLine(value)) {
        m_error = "line " + std::to_string(m_lineNumber) + ": group code " + std::to_string(code) + " without value";
        return false;
    }
    return true;
}

namespace {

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

namespace cadhost {

bool DxfGroupParser::next(AcDbDxfItem& item)
{
    int code = 0;
    std::string_view value;
    const auto fail = [&](const char* what) {
        m_error = "line " + std::to_string(m_lineNumber) + ": " + what + " for group code " + std::to_string(code);
        return false;
    };
    if (!m_error.empty() || !nextPair(code, value))
        return false;
    // The item may be one read before: what this group does not set is as in a new item.
    item.code = code;
    item.text.clear();
    item.integer = 0;
    item.real = 0.0;
    item.point = AcGePoint3d();
    item.dimension = 3;
    item.handle = AcDbHandle();
    item.bytes.clear();
    item.isName = m_inDimensionStyle && code == AcDb::kDxfHandle;
    const Kind kind = item.kind();
    switch (kind) {
    case Kind::kString:
        caretDecoded(value, item.text);
        if (code == AcDb::kDxfStart)
            m_inDimensionStyle = std::string_view(item.text) == std::string_view("DIMSTYLE");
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
            return fail(notFinite(value) ? "real number that is not finite" : "invalid real number");
        break;
    case Kind::kPoint: {
        if (!number(value, item.point.x))
            return fail(notFinite(value) ? "coordinate that is not finite" : "invalid coordinate");
        int yCode = 0;
        std::string_view yValue;
        if (!nextPair(yCode, yValue) || yCode != code + 10)
            return m_error.empty() ? fail("missing y coordinate") : false;
        if (!number(yValue, item.point.y))
            return fail(notFinite(yValue) ? "y coordinate that is not finite" : "missing y coordinate");
        int zCode = 0;
        std::string_view zValue;
        item.dimension = 2;
        if (nextPair(zCode, zValue)) {
            if (zCode == code + 20) {
                if (!number(zValue, item.point.z))
                    return fail(notFinite(zValue) ? "z coordinate that is not finite" : "invalid z coordinate");
                item.dimension = 3;
            } else {
                m_peeked = true;
                m_peekCode = zCode;
                m_peekValue = zValue;
            }
        } else if (!m_error.empty()) {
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
    return true;
}

} // namespace cadhost

bool acdbReadDxfGroups(std::string_view text, AcDbDxfItemList& items, std::string& error,
                       std::string_view recordType)
{
    cadhost::DxfTextSource source(text);
    cadhost::DxfGroupParser parser(source, recordType);
    AcDbDxfItem item;
    while (parser.next(item))
        items.push_back(item);
    error = parser.error();
    return error.empty();
}
