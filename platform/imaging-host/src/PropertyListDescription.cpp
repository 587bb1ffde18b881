/*
 * Parses the text form of a property list into a PropertyList, one line at a time. Each line is
 * split into tokens. A vendor line changes the vendor for the lines after it, and any other line
 * becomes a property whose data is built by the value writers for its type. An error raised for a
 * line is rethrown with the source name and the line number, counted from 1.
 */
#include "imaging/PropertyListDescription.h"

#include <vector>

namespace imaging {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// The tokens of one line: bare words and quoted texts, up to a comment.
std::vector<Token> tokenize(std::string_view line)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Carriage returns are skipped as blanks, so text with CRLF line ends parses the same way.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // A # starts a comment only outside quotes; inside a quoted text it is kept.
            break;
        } else if (c == '"') {
            Token token{"", true};
            for (++i;; ++i) {
                if (i >= line.size())
                    throw PropertyListError("missing closing quote");
                if (line[i] == '"')
                    break;
                if (line[i] == '\\') {
                    if (++i >= line.size() || (line[i] != '"' && line[i] != '\\'))
                        throw PropertyListError("a text takes only the escapes \\\" and \\\\");
                }
                token.text += line[i];
            }
            ++i;
            tokens.push_back(std::move(token));
        } else {
            // A bare word also stops at a quote, so ab"cd" gives the bare word ab and the quoted
            // text cd.
            const std::size_t end = line.find_first_of(" \t\r#\"", i);
            tokens.push_back({std::string(line.substr(i, end - i)), false});
            i = end == std::string_view::npos ? line.size() : end;
        }
    }
    return tokens;
}

FourCharCode codeOf(const Token& token, const char* what)
{
    const auto code = FourCharCodeOf(token.text);
    if (!code)
        throw PropertyListError(Format("%s \"%s\" is not four characters", what, token.text));
    return *code;
}

const std::string& textOf(const Token& token)
{
    if (!token.quoted)
        throw PropertyListError(Format("the text %s must be quoted", token.text));
    return token.text;
}

int32 integerOf(const Token& token)
{
    const auto value = TryStrToInt64(token.text);
    // The range takes both signed and unsigned 32-bit values, so 4294967295 is stored as -1.
    if (token.quoted || !value || *value < INT32_MIN || *value > UINT32_MAX)
        throw PropertyListError(Format("\"%s\" is not a 32-bit integer", token.text));
    return static_cast<int32>(static_cast<std::uint32_t>(*value));
}

// "major.minor", each 0-65535.
int32 versionOf(const Token& token)
{
    const std::size_t point = token.text.find('.');
    const auto part = [&](std::string_view text) {
        // Only digits are allowed, so signs, spaces and a second point are refused: "1.2.3" fails
        // because its minor part is "2.3".
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
        const auto value = digits ? TryStrToInt64(text) : std::nullopt;
        if (!value || *value > 0xFFFF)
            throw PropertyListError(Format("\"%s\" is not a version major.minor", token.text));
        return static_cast<std::uint32_t>(*value);
    };
    if (token.quoted || point == std::string::npos)
        throw PropertyListError(Format("\"%s\" is not a version major.minor", token.text));
    const std::string_view text = token.text;
    // Version 1.0 gives 0x00010000, and 2.5 gives 0x00020005.
    return static_cast<int32>(part(text.substr(0, point)) << 16 | part(text.substr(point + 1)));
}

std::vector<std::byte> dataOf(const std::string& type, const Token& value)
{
    if (type == "code")
        return CodeData(codeOf(value, "the code"));
    if (type == "version")
        return IntegerData(versionOf(value));
    if (type == "int32")
        return IntegerData(integerOf(value));
    if (type == "pstring")
        return CountedStringData(textOf(value));
    if (type == "cstring")
        return CStringData(textOf(value));
    throw PropertyListError(Format("unknown value type \"%s\" (code, version, int32, pstring, cstring)", type));
}

} // namespace

PropertyList ParsePropertyListDescription(std::string_view text, const std::string& sourceName)
{
    PropertyList list;
    FourCharCode vendor = vendorEditor;
    int lineNumber = 0;
    // Using <= lets text that ends in a newline, or is empty, yield one last empty line. When no
    // newline is left, end is the text's size, and start passes it, which ends the loop.
    for (std::size_t start = 0; start <= text.size(); ++lineNumber) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        try {
            const std::vector<Token> tokens = tokenize(line);
            // Blank and comment lines still count, since continue goes on to the loop's line
            // increment.
            if (tokens.empty())
                continue;
            if (!tokens[0].quoted && tokens[0].text == "vendor") {
                if (tokens.size() != 2)
                    throw PropertyListError("write vendor \"XXXX\"");
                vendor = codeOf(tokens[1], "the vendor");
                continue;
            }
            if (tokens.size() != 3)
                throw PropertyListError("write a property as: key type value");
            Property property;
            property.vendor = vendor;
            property.key = codeOf(tokens[0], "the key");
            // The key is checked before the value, so a repeated key is reported even when its
            // value is also bad; the same key under another vendor is allowed.
            if (list.find(property.key, vendor))
                throw PropertyListError(Format("the property '%s' is described twice", tokens[0].text));
            property.data = dataOf(tokens[1].text, tokens[2]);
            list.properties.push_back(std::move(property));
        } catch (const PropertyListError& error) {
            throw PropertyListError(Format("%s:%d: %s", sourceName, lineNumber + 1, error.Message()));
        }
    }
    return list;
}

} // namespace imaging
