/*
 * Converts between a RegistryKey tree and the text form of a hive file: a header line, then
 * [Root\Key\...] sections, each followed by its values. HiveParser splits the whole text into
 * lines once and reads them in order. It creates keys as sections name them and stores each value
 * in the key of the latest section, raising every error as RegistryFormatError with the number of
 * the line being read. Quoted text becomes REG_SZ, dword: a four-byte little-endian REG_DWORD,
 * hex: REG_BINARY, and hex(1): or hex(2): UTF-16LE text converted to REG_SZ or REG_EXPAND_SZ.
 * formatHive writes these same forms, walking the tree depth-first.
 */
#include "RegistryFile.h"

#include "vcl/SysUtils.h"

#include "RegistryText.h"
#include "win32/WinReg.h"

#include <cstdio>

namespace win32 {

namespace {

// Must be the first non-blank line of a hive; formatHive writes it followed by a blank line.
constexpr std::string_view header = "Windows Registry Editor Version 5.00";
// A leading byte order mark is skipped before the lines are split.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// formatHive breaks a hex line before a byte whose text would take it past this width.
constexpr std::size_t hexLineWidth = 79;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view trimRight(std::string_view text)
{
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The prefix is compared with sameName, the same way key names are compared.
bool startsWithName(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && sameName(text.substr(0, prefix.size()), prefix);
}

// Reads a hive text line by line; every failure names the line it is on.
class HiveParser {
public:
    // lines_ and rootName_ are views, so text and rootName must outlive the parser; parseHive uses
    // it within a single call.
    HiveParser(std::string_view text, std::string_view rootName) : rootName_(rootName)
    {
        if (text.starts_with(byteOrderMark))
            text.remove_prefix(byteOrderMark.size());
        splitLines(text);
    }

    RegistryKey parse()
    {
        std::string_view line;
        // Text that is empty or holds only blank lines gives an empty root without needing the
        // header.
        do {
            if (!nextLine(line))
                return std::move(root_);
        } while (trimLeft(line).empty());
        if (trimLeft(line) != header)
            fail("expected the first line \"" + std::string(header) + "\"");

        while (nextLine(line)) {
            const std::string_view content = trimLeft(line);
            // Lines starting with ';' are comments, and indentation before any line is ignored.
            if (content.empty() || content.front() == ';')
                continue;
            if (content.front() == '[')
                readSection(content);
            else if (content.front() == '@' || content.front() == '"')
                readValue(content);
            else
                fail("expected a [key] section or a value");
        }
        return std::move(root_);
    }

private:
    void splitLines(std::string_view text)
    {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // Both \n and \r\n endings are accepted; trailing blanks are cut from each line, and a
            // final line without a newline is kept.
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            lines_.push_back(trimRight(line));
            if (end == std::string_view::npos)
                break;
            text.remove_prefix(end + 1);
        }
    }

    bool nextLine(std::string_view& line)
    {
        if (next_ >= lines_.size())
            return false;
        line = lines_[next_++];
        // lineNumber_ is the 1-based number of the line just returned, counting blank lines, so
        // the first line is 1.
        lineNumber_ = static_cast<int>(next_);
        return true;
    }

    [[noreturn]] void fail(const std::string& message) const { throw RegistryFormatError(lineNumber_, message); }

    void readSection(std::string_view line)
    {
        if (!line.ends_with(']'))
            fail("a key section must end with \"]\"");
        // The brackets are stripped: "[HKEY\A\B]" yields the names HKEY, A and B.
        std::string_view path = line.substr(1, line.size() - 2);
        if (path.starts_with('-'))
            fail("a key deletion ([-...]) cannot stand in a hive file");
        KeyPath names;
        while (true) {
            const std::size_t separator = path.find('\\');
            names.emplace_back(path.substr(0, separator));
            // Catches "[]", a doubled backslash and a trailing backslash.
            if (names.back().empty())
                fail("a key name in the section is empty");
            if (separator == std::string_view::npos)
                break;
            path.remove_prefix(separator + 1);
        }
        // The first name must be the root; the rest are created if absent, so a section repeated
        // later adds to the same key.
        if (!sameName(names.front(), rootName_))
            fail("the key lies outside " + std::string(rootName_));
        // Values that follow go to this key until the next section.
        current_ = &root_;
        bool created = false;
        for (std::size_t i = 1; i < names.size(); ++i)
            current_ = &current_->ensureSubKey(names[i], created);
    }

    void readValue(std::string_view line)
    {
        if (!current_)
            fail("a value before the first key section");
        std::string name;
        // @ stands for the default value, stored under the empty name.
        if (line.front() == '@')
            line.remove_prefix(1);
        else
            name = readQuoted(line);
        line = trimLeft(line);
        if (!line.starts_with('='))
            fail("expected \"=\" after the value name");
        line = trimLeft(line.substr(1));

        if (line.starts_with('"')) {
            std::string text = readQuoted(line);
            if (!line.empty())
                fail("unexpected text after the closing quote");
            current_->setValue(name, REG_SZ, std::vector<BYTE>(text.begin(), text.end()));
        } else if (startsWithName(line, "dword:")) {
            // The offsets skip the six characters of "dword:" and the four of "hex:" and "hex(".
            current_->setValue(name, REG_DWORD, readDword(line.substr(6)));
        } else if (startsWithName(line, "hex:")) {
            current_->setValue(name, REG_BINARY, readHexList(line.substr(4)));
        } else if (startsWithName(line, "hex(")) {
            readTypedHex(name, line.substr(4));
        } else if (line == "-") {
            fail("a value deletion cannot stand in a hive file");
        } else {
            fail("unreadable value data; expected \"text\", dword:, hex: or hex(1):/hex(2):");
        }
    }

    // The text between quotes at the start of line, with \\ and \" escapes;
    // line is left after the closing quote. A NUL would end the text where
    // the registry stores it, so it cannot stand in one.
    std::string readQuoted(std::string_view& line)
    {
        std::string text;
        // Starts at 1 to pass the opening quote that the caller has already seen.
        for (std::size_t i = 1; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '\0')
                fail("a NUL character cannot stand in a quoted text");
            if (c == '"') {
                line.remove_prefix(i + 1);
                return text;
            }
            if (c == '\\') {
                // A backslash may escape only another backslash or a quote: "a\"b" reads as a"b.
                if (i + 1 == line.size() || (line[i + 1] != '\\' && line[i + 1] != '"'))
                    fail("unknown escape in quoted text (only \\\\ and \\\" are allowed)");
                ++i;
            }
            text += line[i];
        }
        fail("missing closing quote");
    }

    std::vector<BYTE> readDword(std::string_view digits)
    {
        // At most eight digits, so the value cannot overflow 32 bits.
        if (digits.empty() || digits.size() > 8)
            fail("a dword needs one to eight hexadecimal digits");
        DWORD value = 0;
        for (const char c : digits) {
            const int digit = HexDigitValue(c);
            if (digit < 0)
                fail("a dword needs one to eight hexadecimal digits");
            value = (value << 4) | static_cast<DWORD>(digit);
        }
        // Stored little-endian: "1234abcd" gives the bytes cd, ab, 34, 12.
        return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                static_cast<BYTE>(value >> 24)};
    }

    // hex(N): with N 1 (text) or 2 (expandable text), UTF-16LE.
    void readTypedHex(const std::string& name, std::string_view line)
    {
        const std::size_t close = line.find("):");
        if (close == std::string_view::npos)
            fail("expected \"):\" after the kind of hex(");
        const std::string_view type = line.substr(0, close);
        DWORD valueType = 0;
        if (type == "1")
            valueType = REG_SZ;
        else if (type == "2")
            valueType = REG_EXPAND_SZ;
        else
            fail("unsupported value kind hex(" + std::string(type.substr(0, 8)) + ")");
        // The bytes are decoded from UTF-16LE, and the converted text is stored rather than the
        // raw bytes.
        const std::optional<std::string> text = textFromUtf16(readHexList(line.substr(close + 2)));
        if (!text)
            fail("the bytes of hex(" + std::string(type) + ") are no UTF-16LE text");
        current_->setValue(name, valueType, std::vector<BYTE>(text->begin(), text->end()));
    }

    // Bytes "01,ab,..." that may continue on following lines after a "\".
    std::vector<BYTE> readHexList(std::string_view first)
    {
        std::string list(first);
        // A trailing backslash joins the next line with its indentation removed; if there is no
        // next line, parsing fails.
        while (list.ends_with('\\')) {
            list.pop_back();
            std::string_view continuation;
            if (!nextLine(continuation))
                fail("the value continues past the end of the file");
            list += trimLeft(continuation);
        }
        std::vector<BYTE> bytes;
        std::string_view rest = list;
        while (!trimLeft(rest).empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = trimRight(trimLeft(rest.substr(0, comma)));
            const int high = item.empty() ? -1 : HexDigitValue(item.front());
            // Each item holds one or two hex digits: "a" gives 0x0a, while "abc" fails.
            const int low = item.size() == 2 ? HexDigitValue(item.back()) : 0;
            if (item.size() > 2 || high < 0 || low < 0)
                fail("expected bytes as hexadecimal pairs separated by commas");
            bytes.push_back(static_cast<BYTE>(item.size() == 2 ? high * 16 + low : high));
            // A trailing comma ends the list with nothing after it, while an empty item between
            // two commas fails; an empty list gives no bytes.
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        return bytes;
    }

    std::string_view rootName_;
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
    int lineNumber_ = 0;
    RegistryKey root_;
    // Points into root_; it stays null until the first section, which readValue requires.
    RegistryKey* current_ = nullptr;
};

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Escapes backslash and quote, the two escapes readQuoted accepts.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string hexLines(std::string line, const std::vector<BYTE>& bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char byteText[4];
        // The last byte has no comma, and a line is broken only after a comma, so each break ends
        // with ",\" and the next line starts with two spaces.
        std::snprintf(byteText, sizeof byteText, i + 1 < bytes.size() ? "%02x," : "%02x", bytes[i]);
        if (line.size() + std::char_traits<char>::length(byteText) > hexLineWidth && line.ends_with(',')) {
            out += line + "\\\n";
            line = "  ";
        }
        line += byteText;
    }
    // With no bytes, this is just the prefix line, e.g. "name"=hex:.
    return out + line + '\n';
}

std::string valueLine(const RegistryValue& value)
{
    const std::string name = value.name.empty() ? "@" : quoted(value.name);
    const std::string_view text(reinterpret_cast<const char*>(value.data.data()), value.data.size());
    switch (value.type) {
    case REG_SZ:
        // Text that is not printable is written as UTF-16LE bytes under hex(1): instead of in
        // quotes.
        if (isPrintableText(text))
            return name + '=' + quoted(text) + '\n';
        return hexLines(name + "=hex(1):", textToUtf16(text));
    case REG_EXPAND_SZ:
        // Expandable text is always written as hex(2):.
        return hexLines(name + "=hex(2):", textToUtf16(text));
    case REG_DWORD: {
        char digits[16];
        // Rebuilds the little-endian DWORD and prints it as eight lowercase hex digits, e.g.
        // 0000002a for 42.
        const DWORD number = value.data[0] | (DWORD{value.data[1]} << 8) | (DWORD{value.data[2]} << 16) |
                             (DWORD{value.data[3]} << 24);
        std::snprintf(digits, sizeof digits, "%08x", number);
        return name + "=dword:" + digits + '\n';
    }
    default:
        // Every other type is written as hex:, which parseHive reads back as REG_BINARY.
        return hexLines(name + "=hex:", value.data);
    }
}

void appendKey(std::string& out, const RegistryKey& key, const std::string& path, bool isRoot)
{
    // The root's section is left out when it has no values, but every other key gets one even when
    // empty, so empty subkeys are kept; each section ends with a blank line.
    if (!isRoot || !key.values().empty()) {
        out += '[' + path + "]\n";
        for (const RegistryValue& value : key.values())
            out += valueLine(value);
        out += '\n';
    }
    // Subkeys follow depth-first, each path extending its parent's with a backslash.
    for (const auto& [name, subKey] : key.subKeys())
        appendKey(out, *subKey, path + '\\' + name, false);
}

} // namespace

RegistryKey parseHive(std::string_view text, std::string_view rootName)
{
    // Throws RegistryFormatError on the first malformed line.
    return HiveParser(text, rootName).parse();
}

std::string formatHive(const RegistryKey& root, std::string_view rootName)
{
    std::string out = std::string(header) + "\n\n";
    appendKey(out, root, std::string(rootName), true);
    return out;
}

} // namespace win32
