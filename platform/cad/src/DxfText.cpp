/*
 * Moves DXF groups between a file's bytes and AcDbDxfItem values. DxfSource hands out lines,
 * zero-ended texts or counted bytes, from a text in memory or from a file read in growing pieces.
 * The text and binary group parsers turn those into raw code and value pairs. DxfGroupParser::next
 * converts each pair by the kind of its code, reads a point's y and z groups after its x, and puts
 * back the one pair it read ahead when no z follows. appendDxfGroup goes the other way, writing
 * each item as a code line and a value line.
 */
#include "DxfText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace cadhost {

namespace {

using Kind = AcDbDxfValueKind;

// The group that names a header variable; next() clears the record's handle state at it, as at a
// record's type group.
constexpr int kHeaderVariableName = 9;

// The pairs of caret notation: a caret and a character from @ to _ for a
// control character.
bool makesCaretPair(char next) { return next >= '@' && next <= '_'; }

// Control characters in caret notation; a caret as "^ " only where the
// character after it would make a pair of it, so that a reader decodes the
// text that was read ("abc^adef" and "x^ y" stay as they are).
std::string caretEncoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character written after this one: a control character's begins with a caret.
        const char next = i + 1 < text.size() ? (isControl(text[i + 1]) ? '^' : text[i + 1]) : '\0';
        if (isControl(text[i])) {
            out += '^';
            // Control characters 0x00 to 0x1F map onto '@' to '_', so a line feed (0x0A) is
            // written as "^J".
            out += static_cast<char>(text[i] + 0x40);
        } else if (text[i] == '^' && makesCaretPair(next)) {
            out += "^ ";
        } else {
            out += text[i];
        }
    }
    return out;
}

// "^ " is a caret where a pair would stand otherwise ("^ J" for a caret and
// J); before any other character it is the caret and the blank it shows, as
// writers that do not escape carets leave them.
void caretDecoded(std::string_view text, std::string& out)
{
    out.clear();
    // Texts without a caret are copied whole, the common case.
    if (text.find('^') == std::string_view::npos) {
        out.assign(text);
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const char afterBlank = i + 2 < text.size() ? text[i + 2] : '\0';
        // "^ J" gives a caret and J, but "x^ y" keeps its blank, since 'y' lies outside '@' to '_'
        // and cannot form a pair.
        if (text[i] == '^' && next == ' ' && makesCaretPair(afterBlank)) {
            out += '^';
            ++i;
        } else if (text[i] == '^' && makesCaretPair(next)) {
            // "^J" gives 0x4A - 0x40 = 0x0A, a line feed.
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
    // std::to_chars gives the shortest text that reads back as the same double.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // Whole values get ".0" so they read back as reals: 3 becomes "3.0". "1e+20", "inf" and "nan"
    // already hold an 'e' or an 'n' and stay as they are.
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

std::string hexText(const std::vector<Adesk::UInt8>& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Two uppercase digits per byte, high half first: 0x3C becomes "3C".
    for (const Adesk::UInt8 byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

void appendLine(std::string& out, int code, const std::string& value)
{
    // The code right-aligned in three columns.
    char codeText[16];
    const auto [end, error] = std::to_chars(codeText, codeText + sizeof codeText, code);
    const std::size_t length = error == std::errc() ? static_cast<std::size_t>(end - codeText) : 0;
    // Code 8 is written as "  8", code 330 as "330" and code 1001 as "1001", without padding.
    if (length < 3)
        out.append(3 - length, ' ');
    out.append(codeText, length);
    out += '\n';
    out += value;
    out += '\n';
}

std::string_view trimmed(std::string_view text)
{
    // Only blanks and tabs; nextLine has already dropped a carriage return.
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
    // "", ".5" and "5." are left to the general reading.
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
        // Leading zeros are not counted: in "0.001" only the 1 is significant, but every digit
        // after the first nonzero one counts.
        significant += digits != 0 ? 1 : 0;
        decimals += point ? 1 : 0;
        if (significant > 15 || decimals > 22)
            return false;
    }
    // "12.50" gives 1250 / 1e2 = 12.5; "-0" gives -0.0.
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
    // A line of blanks only, or more than four characters after the blanks, falls through to the
    // general reading, as does a code with trailing blanks.
    if (i == text.size() || text.size() - i > 4)
        return false;
    int code = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // "  10" gives 10.
        code = code * 10 + (text[i] - '0');
    }
    value = code;
    return true;
}

template <typename T>
bool number(std::string_view text, T& value)
{
    // Group codes take the fast path first; 64-bit integers go straight to std::from_chars.
    if constexpr (std::is_same_v<T, int>)
        if (plainCode(text, value))
            return true;
    text = trimmed(text);
    // std::from_chars does not accept a leading plus, so it is dropped here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if constexpr (std::is_same_v<T, double>)
        if (plainDecimal(text, value))
            return true;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars reads "inf" and "nan" as values; they are refused here.
    if constexpr (std::is_same_v<T, double>)
        if (!std::isfinite(value))
            return false;
    // The whole trimmed text must be the number: "12abc" and a blank text are refused.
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
    // Only used to choose the error message: "1e400" is out of range and "nan" is read but not
    // finite.
    return !text.empty() && end == text.data() + text.size() &&
           (error == std::errc::result_out_of_range || (error == std::errc() && !std::isfinite(value)));
}

bool hexNumber(std::string_view text, Adesk::UInt64& value)
{
    text = trimmed(text);
    // Base 16 without a "0x" prefix: "1A2F" gives 0x1A2F.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool hexBytes(std::string_view text, std::vector<Adesk::UInt8>& bytes)
{
    text = trimmed(text);
    // Each byte takes two digits, so an odd count is refused; "0AFF" gives 0x0A and 0xFF.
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

// The whole text is in view from the start; there is no file to refill from.
DxfSource::DxfSource(std::string_view text) : m_text(text) {}

DxfSource::DxfSource(InputFile& file) : m_file(&file), m_atEnd(false) {}

bool DxfSource::refill()
{
    // Reads come in pieces of 1 << 18 bytes (262144).
    constexpr std::size_t kPiece = 1 << 18;
    if (m_atEnd)
        return false;
    // The unread rest moves to the front; a line longer than the buffer makes it grow.
    const std::size_t rest = m_text.size() - m_position;
    if (rest > 0)
        std::memmove(m_buffer.data(), m_text.data() + m_position, rest);
    // The buffer grows only when the unread rest fills over half of it: a rest of 200000 bytes
    // makes it 400000.
    if (m_buffer.size() < std::max(kPiece, 2 * rest))
        m_buffer.resize(std::max(kPiece, 2 * rest));
    const std::size_t room = m_buffer.size() - rest;
    const std::ptrdiff_t count = m_file->readAt(m_fileOffset, m_buffer.data() + rest, room, m_readError);
    const std::size_t read = count > 0 ? static_cast<std::size_t>(count) : 0;
    m_fileOffset += read;
    // A short read means the file has ended, so later refills return false at once.
    m_atEnd = read < room;
    m_text = std::string_view(m_buffer.data(), rest + read);
    m_position = 0;
    // True only when new bytes came in.
    return read > 0;
}

template <char Delimiter>
bool DxfSource::nextUntil(std::string_view& bytes)
{
    while (true) {
        const char* const start = m_text.data() + m_position;
        const char* const end = m_text.data() + m_text.size();
        // Lines of DXF text are short: a plain scan finds their end sooner than a library search.
        const char* stop = start;
        while (stop < end && *stop != Delimiter)
            ++stop;
        // The last line of a text needs no line feed after it.
        if (stop < end || (Delimiter == '\n' && m_atEnd && start < end)) {
            bytes = std::string_view(start, static_cast<std::size_t>(stop - start));
            // The position moves past the delimiter, which is not part of the bytes returned.
            m_position = static_cast<std::size_t>(stop - m_text.data()) + (stop < end ? 1 : 0);
            return true;
        }
        // Without more to read, a text without its zero is cut short.
        if (!refill() && (start == end || Delimiter != '\n'))
            return false;
    }
}

bool DxfSource::nextLine(std::string_view& line)
{
    if (!nextUntil<'\n'>(line))
        return false;
    // Files with CR LF line ends read like those with LF.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

bool DxfSource::nextText(std::string_view& text) { return nextUntil<'\0'>(text); }

bool DxfSource::peekBytes(std::size_t count, std::string_view& bytes)
{
    // Refills until count bytes are in view without moving the position, so the same bytes are
    // read again by nextBytes.
    while (m_text.size() - m_position < count)
        if (!refill())
            return false;
    bytes = m_text.substr(m_position, count);
    return true;
}

bool DxfSource::nextBytes(std::size_t count, std::string_view& bytes)
{
    if (!peekBytes(count, bytes))
        return false;
    m_position += count;
    return true;
}

bool DxfTextGroupParser::nextLine(std::string_view& line)
{
    if (!m_source.nextLine(line))
        return false;
    // Counted only for error messages.
    ++m_lineNumber;
    return true;
}

std::string DxfTextGroupParser::where() const { return "line " + std::to_string(m_lineNumber); }

bool DxfTextGroupParser::nextRawPair(int& code, DxfRawValue& value)
{
    std::string_view codeLine;
    if (!nextLine(codeLine))
        return false;
    // The code line goes through number<int>, which tries plainCode first.
    bool coded = number(codeLine, code);
    // One blank line where a code should stand is skipped; a blank line as the last one ends the
    // groups without an error.
    if (!coded && trimmed(codeLine).empty()) {
        if (!nextLine(codeLine))
            return false; // a blank last line
        coded = number(codeLine, code);
    }
    // Negative codes name what a program holds in memory; files never carry them.
    if (!coded || code < 0)
        return fail("invalid group code '" + std::string(codeLine) + "'");
    value.form = DxfRawValue::Form::kText;
    // Every code line needs a value line after it.
    if (!nextLine(value.bytes))
        return fail("group code " + std::to_string(code) + " without value");
    return true;
}

namespace {

// How binary DXF holds the value of a group code.
enum class BinaryForm { kText, kByte, kInt16, kInt32, kInt64, kReal, kChunk };

BinaryForm binaryForm(int code)
{
    const auto in = [code](int first, int last) { return code >= first && code <= last; };
    // Each code range picks how many bytes its value takes: code 10 is an 8-byte real, 70 a 16-bit
    // integer, 90 a 32-bit one and 290 a single byte.
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return BinaryForm::kReal;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return BinaryForm::kInt16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return BinaryForm::kInt32;
    if (in(160, 169))
        return BinaryForm::kInt64;
    if (in(290, 299))
        return BinaryForm::kByte;
    // Chunks are a length byte followed by that many bytes.
    if (in(310, 319) || code == 1004)
        return BinaryForm::kChunk;
    // Any code outside the ranges above holds a zero-ended text.
    return BinaryForm::kText;
}

// The sentinel's bytes after its first seven: binary DXF is known by them.
constexpr std::string_view kSentinelEnd(" Binary DXF\r\n\x1a\0", 15);

} // namespace

bool isBinaryDxf(std::string_view firstBytes)
{
    // The bytes that end at the sentinel's size must match kSentinelEnd; shorter input is not
    // binary.
    return firstBytes.size() >= kBinaryDxfSentinelSize &&
           firstBytes.substr(kBinaryDxfSentinelSize - kSentinelEnd.size(), kSentinelEnd.size()) == kSentinelEnd;
}

DxfBinaryGroupParser::DxfBinaryGroupParser(DxfSource& source) : DxfGroupParser({}), m_source(source)
{
    std::string_view bytes;
    // The sentinel is skipped; it holds no group.
    m_source.nextBytes(kBinaryDxfSentinelSize, bytes);
    // The first group is a record's type (code 0): in two bytes, or in one before the first letter.
    m_twoByteCodes = !m_source.peekBytes(2, bytes) || bytes[1] == '\0';
}

std::string DxfBinaryGroupParser::where() const { return "byte " + std::to_string(m_pairOffset); }

bool DxfBinaryGroupParser::nextNumber(std::size_t size, Adesk::Int64& value)
{
    std::string_view bytes;
    if (!m_source.nextBytes(size, bytes))
        return false;
    std::uint64_t bits = 0;
    // Little-endian: the first byte is the lowest.
    for (std::size_t i = 0; i < size; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    // Sign-extended from its size.
    const unsigned shift = static_cast<unsigned>(64 - 8 * size);
    // Shifting up and back down sign-extends: two bytes FF FF give -1. Sizes run from 1 to 8.
    value = static_cast<Adesk::Int64>(bits << shift) >> shift;
    return true;
}

bool DxfBinaryGroupParser::nextCode(int& code)
{
    std::string_view bytes;
    // Kept for where(), so errors point at the start of the pair.
    m_pairOffset = m_source.offset();
    // A file that ends between pairs ends the groups without an error.
    if (!m_source.peekBytes(1, bytes))
        return false;
    std::size_t size = m_twoByteCodes ? 2 : 1;
    Adesk::Int64 value = 0;
    bool read = nextNumber(size, value);
    // With one-byte codes, 0xFF marks a two-byte code after it: FF E9 03 gives 1001.
    if (read && size == 1 && (value & 0xFF) == 0xFF) {
        size = 2;
        read = nextNumber(size, value);
    }
    if (!read)
        return fail("the file ends within a group code");
    // The mask undoes the sign extension, so codes are never negative.
    code = static_cast<int>(value & (size == 2 ? 0xFFFF : 0xFF));
    return true;
}

bool DxfBinaryGroupParser::nextRawPair(int& code, DxfRawValue& value)
{
    if (!nextCode(code))
        return false;
    bool read = true;
    switch (binaryForm(code)) {
    case BinaryForm::kText:
        value.form = DxfRawValue::Form::kText;
        read = m_source.nextText(value.bytes);
        break;
    case BinaryForm::kByte:
        // A flag of one byte, without sign.
        value.form = DxfRawValue::Form::kInteger;
        read = nextNumber(1, value.integer);
        // Masked so that 0xFF gives 255, not -1.
        value.integer &= 0xFF;
        break;
    case BinaryForm::kInt16:
        value.form = DxfRawValue::Form::kInteger;
        // 16- and 32-bit values keep the sign nextNumber gives them.
        read = nextNumber(2, value.integer);
        break;
    case BinaryForm::kInt32:
        value.form = DxfRawValue::Form::kInteger;
        read = nextNumber(4, value.integer);
        break;
    case BinaryForm::kInt64:
        value.form = DxfRawValue::Form::kInteger;
        read = nextNumber(8, value.integer);
        break;
    case BinaryForm::kReal: {
        Adesk::Int64 bits = 0;
        value.form = DxfRawValue::Form::kReal;
        read = nextNumber(8, bits);
        // The eight bytes are the double's bits; realOf later refuses values that are not finite.
        value.real = std::bit_cast<double>(bits);
        break;
    }
    case BinaryForm::kChunk: {
        Adesk::Int64 size = 0;
        value.form = DxfRawValue::Form::kBytes;
        // The length byte is masked, so a chunk holds at most 255 bytes.
        read = nextNumber(1, size) && m_source.nextBytes(static_cast<std::size_t>(size & 0xFF), value.bytes);
        break;
    }
    }
    if (!read)
        return fail("the file ends within the value of group code " + std::to_string(code));
    return true;
}

namespace {

bool integerInRange(Kind kind, Adesk::Int64 value)
{
    switch (kind) {
    case Kind::kInt16:
        // Both signed and unsigned 16-bit values are accepted; next() then folds them into Int16,
        // so 65535 becomes -1. 32-bit values are not folded.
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
        // Texts are caret-encoded so a control character cannot break the line structure.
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
        // A point is written as three groups, code, code + 10 and code + 20 (10, 20 and 30 for
        // code 10), the last one only for a 3D point.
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
    // An empty list gives an empty text.
    std::string out;
    for (const AcDbDxfItem& item : items)
        appendDxfGroup(out, item);
    return out;
}

namespace cadhost {

namespace {

using Form = DxfRawValue::Form;

bool textOf(const DxfRawValue& value, std::string& text)
{
    if (value.form != Form::kText)
        return false;
    // Text values of both forms are caret-decoded; binary files carry them in the text form too.
    caretDecoded(value.bytes, text);
    return true;
}

bool integerOf(const DxfRawValue& value, Adesk::Int64& integer)
{
    if (value.form == Form::kInteger) {
        integer = value.integer;
        return true;
    }
    // Binary integers are taken as they are; text ones go through std::from_chars.
    return value.form == Form::kText && number(value.bytes, integer);
}

bool realOf(const DxfRawValue& value, double& real)
{
    if (value.form == Form::kReal) {
        real = value.real;
        // A binary real that is not finite is refused like a text one.
        return std::isfinite(real);
    }
    return value.form == Form::kText && number(value.bytes, real);
}

bool isNotFinite(const DxfRawValue& value)
{
    // Only chooses between "not finite" and "invalid" in the error messages.
    return value.form == Form::kReal ? !std::isfinite(value.real) : value.form == Form::kText && notFinite(value.bytes);
}

bool bytesOf(const DxfRawValue& value, std::vector<Adesk::UInt8>& bytes)
{
    if (value.form == Form::kBytes) {
        bytes.assign(value.bytes.begin(), value.bytes.end());
        return true;
    }
    return value.form == Form::kText && hexBytes(value.bytes, bytes);
}

} // namespace

bool DxfGroupParser::fail(const std::string& what)
{
    m_error = where() + ": " + what;
    return false;
}

bool DxfGroupParser::failFor(const char* what, int code)
{
    return fail(std::string(what) + " for group code " + std::to_string(code));
}

bool DxfGroupParser::nextPair(int& code, DxfRawValue& value)
{
    // A pair put back by readPoint comes out before anything new is read.
    if (m_peeked) {
        m_peeked = false;
        code = m_peekCode;
        value = m_peekValue;
        return true;
    }
    do {
        if (!nextRawPair(code, value))
            return false;
    } while (code == AcDb::kDxfComment);
    return true;
}

void DxfGroupParser::putBack(int code, const DxfRawValue& value)
{
    m_peeked = true;
    m_peekCode = code;
    m_peekValue = value;
    // The file's bytes it stands on are gone with the next read.
    m_peekText.assign(value.bytes);
    m_peekValue.bytes = m_peekText;
}

bool DxfGroupParser::readPoint(int code, const DxfRawValue& x, AcDbDxfItem& item)
{
    if (!realOf(x, item.point.x))
        return failFor(isNotFinite(x) ? "coordinate that is not finite" : "invalid coordinate", code);
    int yCode = 0;
    DxfRawValue y;
    // The y must follow the x at once with code + 10, as 20 after 10.
    if (!nextPair(yCode, y) || yCode != code + 10)
        return failed() ? false : failFor("missing y coordinate", code);
    if (!realOf(y, item.point.y))
        return failFor(isNotFinite(y) ? "y coordinate that is not finite" : "missing y coordinate", code);
    item.dimension = 2;
    int zCode = 0;
    DxfRawValue z;
    // The groups end after y: a 2D point and no error.
    if (!nextPair(zCode, z))
        return !failed();
    if (zCode != code + 20) {
        // Another group after y is put back for the next call and the point stays 2D: 10, 20, 40
        // gives a 2D point, and 40 becomes the next item.
        putBack(zCode, z);
        return true;
    }
    if (!realOf(z, item.point.z))
        return failFor(isNotFinite(z) ? "z coordinate that is not finite" : "invalid z coordinate", code);
    item.dimension = 3;
    return true;
}

bool DxfGroupParser::next(AcDbDxfItem& item)
{
    int code = 0;
    DxfRawValue value;
    // Once failed, the parser stays failed and returns no more items.
    if (failed() || !nextPair(code, value))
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
    // Marked as a name only for group 5 inside a DIMSTYLE record.
    item.isName = m_inDimensionStyle && code == AcDb::kDxfHandle;
    const Kind kind = item.kind();
    switch (kind) {
    case Kind::kString:
        if (!textOf(value, item.text))
            return failFor("invalid text", code);
        if (code == AcDb::kDxfStart)
            m_inDimensionStyle = std::string_view(item.text) == std::string_view("DIMSTYLE");
        // A record, or a variable of the header (9), starts without handle.
        if (code == AcDb::kDxfStart || code == kHeaderVariableName)
            m_recordHasHandle = false;
        break;
    case Kind::kInt16:
    case Kind::kInt32:
    case Kind::kInt64:
    case Kind::kBool:
        if (!integerOf(value, item.integer) || !integerInRange(kind, item.integer))
            return failFor("invalid integer", code);
        if (kind == Kind::kInt16)
            item.integer = static_cast<Adesk::Int16>(item.integer);
        break;
    case Kind::kDouble:
        if (!realOf(value, item.real))
            return failFor(isNotFinite(value) ? "real number that is not finite" : "invalid real number", code);
        break;
    case Kind::kPoint:
        return readPoint(code, value, item);
    case Kind::kHandle: {
        Adesk::UInt64 handle = 0;
        // A record's handle is its first group 5; a later one is data of the
        // record's class, as a class the host does not model writes it.
        const bool dataOfTheClass = code == AcDb::kDxfHandle && m_recordHasHandle;
        // Cleared again at the next type group or header variable.
        m_recordHasHandle = m_recordHasHandle || code == AcDb::kDxfHandle;
        if (value.form == Form::kText && hexNumber(value.bytes, handle)) {
            item.handle = AcDbHandle(handle);
            break;
        }
        // A text that is not hex may be a name: for the record's later group 5 always, and for
        // other handle groups only when names are allowed, never for 5, 105 or soft pointers.
        const bool mayBeName = value.form == Form::kText &&
                               (dataOfTheClass || (m_namesForHandles && code != AcDb::kDxfHandle && code != 105 &&
                                                   code != AcDb::kDxfSoftPointerId));
        if (!mayBeName)
            return failFor("invalid handle", code);
        item.isName = true;
        // The name stays in text with a null handle.
        caretDecoded(value.bytes, item.text);
        break;
    }
    case Kind::kBinary:
        if (!bytesOf(value, item.bytes))
            return failFor("invalid binary data", code);
        break;
    }
    return true;
}

namespace {

bool readGroups(std::string_view text, AcDbDxfItemList& items, std::string& error, std::string_view recordType,
                bool namesForHandles)
{
    DxfSource source(text);
    DxfTextGroupParser parser(source, recordType);
    parser.setNamesForHandles(namesForHandles);
    // startWithinRecord is called only when names are allowed.
    if (namesForHandles)
        parser.startWithinRecord();
    AcDbDxfItem item;
    // Reading stops at the end or at the first error; items read before an error stay in the list.
    while (parser.next(item))
        items.push_back(item);
    error = parser.error();
    // True only when no error was recorded.
    return error.empty();
}

} // namespace

bool readKeptDxfGroups(std::string_view text, AcDbDxfItemList& items, std::string& error, std::string_view recordType)
{
    // Allows names where handles stand, as kept records carry them.
    return readGroups(text, items, error, recordType, true);
}

} // namespace cadhost

bool acdbReadDxfGroups(std::string_view text, AcDbDxfItemList& items, std::string& error,
                       std::string_view recordType)
{
    // Handle groups must hold hex handles, so no names are read.
    return cadhost::readGroups(text, items, error, recordType, false);
}
