/*
 * Splits an SQL script into statements at semicolons, but not at those inside single or double
 * quotes or dollar-quoted bodies, and drops "--" comments. Pieces between semicolons that are only
 * whitespace are left out.
 */
#include "SqlScript.h"

#include <cctype>

namespace sampledb {

namespace {

bool blank(const std::string& text)
{
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The dollar quote ("$$" or "$tag$") that begins at pos, or empty.
std::string dollarQuoteAt(const std::string& script, std::size_t pos)
{
    std::size_t end = pos + 1;
    while (end < script.size() && (std::isalnum(static_cast<unsigned char>(script[end])) || script[end] == '_'))
        ++end;
    // A "$" followed by letters, digits or underscores but no closing "$", as in a parameter "$1",
    // gives empty and is copied as an ordinary character.
    return end < script.size() && script[end] == '$' ? script.substr(pos, end - pos + 1) : std::string();
}

} // namespace

std::vector<std::string> SplitStatements(const std::string& script)
{
    std::vector<std::string> statements;
    std::string current;
    std::size_t pos = 0;
    while (pos < script.size()) {
        const char c = script[pos];
        std::size_t next = pos + 1;
        if (c == '-' && script.compare(pos, 2, "--") == 0) {
            // With no newline the comment runs to the end of the script; the newline itself is
            // kept in the statement.
            pos = std::min(script.find('\n', pos), script.size());
            continue;
        }
        if (c == '\'' || c == '"') {
            next = script.find(c, pos + 1);
            // A quote with no closing partner takes the rest of the script.
            next = next == std::string::npos ? script.size() : next + 1;
        } else if (c == '$') {
            const std::string quote = dollarQuoteAt(script, pos);
            if (!quote.empty()) {
                // The body ends only at the same tag, so "$fn$ ... $$ ... $fn$" stays one piece.
                const auto end = script.find(quote, pos + quote.size());
                next = end == std::string::npos ? script.size() : end + quote.size();
            }
        } else if (c == ';') {
            if (!blank(current))
                statements.push_back(current);
            current.clear();
            pos = next;
            continue;
        }
        current.append(script, pos, next - pos);
        pos = next;
    }
    if (!blank(current))
        statements.push_back(current);
    return statements;
}

} // namespace sampledb
