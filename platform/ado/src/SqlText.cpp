/*
 * Rewrites SQL text for the driver. ReplacePlaceholders scans it once, copying quoted texts,
 * comments and "::" casts unchanged, and turns each ":name" into "?" while recording the names in
 * order. QuotedIdentifier double-quotes a procedure name after checking it is plain.
 */
#include "SqlText.h"

#include "ado/ADODB.h"

#include <cctype>

namespace ado {

namespace {

bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNamePart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The position after the quoted text or identifier that begins at pos.
std::size_t skipQuoted(const std::string& sql, std::size_t pos)
{
    // An unterminated quote runs to the end of the text. In 'it''s' the doubled quote is stepped
    // over and the scan ends after the last quote.
    const char quote = sql[pos++];
    while (pos < sql.size()) {
        if (sql[pos++] != quote)
            continue;
        if (pos < sql.size() && sql[pos] == quote)
            ++pos; // a doubled quote stands for itself
        else
            return pos;
    }
    return pos;
}

} // namespace

PlaceholderCommand ReplacePlaceholders(const std::string& sql)
{
    PlaceholderCommand result;
    std::size_t pos = 0;
    while (pos < sql.size()) {
        const char c = sql[pos];
        std::size_t next = pos + 1;
        if (c == '\'' || c == '"') {
            next = skipQuoted(sql, pos);
        } else if (c == '-' && sql.compare(pos, 2, "--") == 0) {
            // The comment stops before its newline, which is copied on the next pass; without a
            // newline it runs to the end.
            next = std::min(sql.find('\n', pos), sql.size());
        } else if (c == '/' && sql.compare(pos, 2, "/*") == 0) {
            const auto end = sql.find("*/", pos + 2);
            next = end == std::string::npos ? sql.size() : end + 2;
        } else if (c == ':' && pos + 1 < sql.size() && sql[pos + 1] == ':') {
            // Both colons are copied together, so in "x::int" the second colon is never read as
            // the start of a placeholder.
            next = pos + 2;
        } else if (c == ':' && pos + 1 < sql.size() && isNameStart(sql[pos + 1])) {
            next = pos + 2;
            while (next < sql.size() && isNamePart(sql[next]))
                ++next;
            // The name is the letters, digits and "_" after the colon: "a = :id_2)" becomes "a =
            // ?)" with the name id_2.
            result.names.push_back(sql.substr(pos + 1, next - pos - 1));
            result.command += '?';
            pos = next;
            continue;
        }
        result.command.append(sql, pos, next - pos);
        pos = next;
    }
    return result;
}

std::string QuotedIdentifier(const std::string& name)
{
    // An empty name, or one starting with a digit or holding any other character such as a space
    // or a quote, is refused, so the quotes added below need no escaping.
    bool plain = !name.empty() && isNameStart(name.front());
    for (const char c : name)
        plain = plain && isNamePart(c);
    if (!plain)
        throw EADOError("\"" + name + "\" is no name of a database object");
    return '"' + name + '"';
}

} // namespace ado
