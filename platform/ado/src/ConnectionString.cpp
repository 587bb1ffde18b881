/*
 * Parses a connection string into key/value entries once, in the constructor, and answers lookups
 * from them. The constructor walks the text entry by entry, checking each key against the known
 * list and for repeats before readValue consumes its value and leaves pos at the separator. value,
 * valueOr and flag search the entries by lower-cased key. withoutPassword rebuilds the text with
 * QuoteConnectionValue, whose quoting readValue reads back as the same value.
 */
#include "ado/ConnectionString.h"

#include "ado/ADODB.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ado {

namespace {

// Held in lower case, so a key is compared after LowerCase; any key not listed here is refused by
// the constructor.
constexpr std::array<std::string_view, 14> knownKeys = {
    "provider",
    "password",
    "persist security info",
    "user id",
    "initial catalog",
    "data source",
    "network library",
    "use procedure for prepare",
    "auto translate",
    "packet size",
    "application name",
    "workstation id",
    "use encryption for data",
    "tag with column collation when possible",
};

// The blanks around keys and unquoted values, which reading drops.
constexpr std::string_view blanks = " \t";

bool isBlank(char c)
{
    return blanks.find(c) != std::string_view::npos;
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Reads one value from text[pos] up to its ";" (or the end), unquoting it.
std::string readValue(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    // Quoted: a doubled quote stands for one, so "a""b" reads as a"b; only blanks may follow the
    // closing quote before the ";" or the end.
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        const char quote = text[pos++];
        std::string value;
        for (;;) {
            if (pos >= text.size())
                throw EADOError("The connection string has a value without its closing quote");
            if (text[pos] == quote) {
                if (pos + 1 < text.size() && text[pos + 1] == quote) {
                    value += quote;
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            value += text[pos++];
        }
        while (pos < text.size() && text[pos] != ';') {
            if (!isBlank(text[pos]))
                throw EADOError("The connection string has text after a quoted value");
            ++pos;
        }
        return value;
    }
    // Unquoted: everything up to the next ";" or the end, with blanks trimmed, so "  x y ;" gives
    // "x y"; pos stops on the ";" for the caller to skip.
    const auto end = std::min(text.find(';', pos), text.size());
    std::string value = trimmed(std::string_view(text).substr(pos, end - pos));
    pos = end;
    return value;
}

} // namespace

ConnectionString::ConnectionString(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto equals = text.find('=', pos);
        const auto semicolon = text.find(';', pos);
        // No "=" before the next ";", or none at all: the stretch is allowed only when blank, so
        // empty entries such as ";;" or a trailing ";" are skipped.
        if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
            // With no ";" left, semicolon - pos wraps to a huge count, which substr clamps to the
            // rest of the text.
            const std::string rest = trimmed(std::string_view(text).substr(pos, semicolon - pos));
            if (!rest.empty())
                throw EADOError("The connection string entry \"" + rest + "\" has no \"=\"");
            pos = semicolon == std::string::npos ? text.size() : semicolon + 1;
            continue;
        }
        const std::string key = trimmed(std::string_view(text).substr(pos, equals - pos));
        if (std::find(knownKeys.begin(), knownKeys.end(), LowerCase(key)) == knownKeys.end())
            throw EADOError("The connection string has the unknown key \"" + key + "\"");
        // Looks the key up through value(), so "Provider" and "provider" count as the same key.
        if (this->value(key))
            throw EADOError("The connection string gives the key \"" + key + "\" twice");
        pos = equals + 1;
        entries_.emplace_back(key, readValue(text, pos));
        // readValue stops at a ";" or the end; skipping the ";" starts the next entry after it.
        if (pos < text.size())
            ++pos; // the ";"
    }
}

std::optional<std::string> ConnectionString::value(const std::string& key) const
{
    const std::string wanted = LowerCase(key);
    for (const auto& [name, value] : entries_)
        if (LowerCase(name) == wanted)
            return value;
    return std::nullopt;
}

std::string ConnectionString::valueOr(const std::string& key, const std::string& fallback) const
{
    return value(key).value_or(fallback);
}

bool ConnectionString::flag(const std::string& key, bool fallback) const
{
    const auto text = value(key);
    if (!text)
        return fallback;
    const std::string word = LowerCase(*text);
    if (word == "true" || word == "1")
        return true;
    if (word == "false" || word == "0")
        return false;
    throw EADOError("The connection string key \"" + key + "\" must be True or False, not \"" + *text + "\"");
}

std::string ConnectionString::withoutPassword() const
{
    std::string text;
    for (const auto& [name, value] : entries_) {
        if (LowerCase(name) == "password")
            continue;
        text += name + '=' + QuoteConnectionValue(value) + ';';
    }
    // Drops the ";" after the last entry; an empty text stays empty.
    if (!text.empty())
        text.pop_back();
    return text;
}

std::string QuoteConnectionValue(const std::string& value)
{
    // A value with a ";" or a quote, or with a leading or trailing blank that reading would trim,
    // is quoted; " a" becomes " a" inside double quotes. Only double quotes are doubled inside,
    // since a single quote cannot end a double-quoted value.
    const bool needsQuotes = value.find_first_of(";\"'") != std::string::npos
                             || (!value.empty() && (isBlank(value.front()) || isBlank(value.back())));
    if (!needsQuotes)
        return value;
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

} // namespace ado
