// A connection string: "Key=Value;Key=Value", keys compared without regard
// to case, a value that holds ";" or begins with a quote enclosed in double
// or single quotes (the quote doubled inside). Only the keys a connection
// understands are accepted, so that a misspelt setting is reported instead
// of ignored.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ado {

class ConnectionString {
public:
    // Raises EADOError for a key that is not understood, a key given twice,
    // an entry without "=" or an unterminated quote.
    explicit ConnectionString(const std::string& text);

    // The value of key (any case), or empty when it is absent.
    std::optional<std::string> value(const std::string& key) const;
    std::string valueOr(const std::string& key, const std::string& fallback) const;
    // "True"/"False" (any case) or "1"/"0"; fallback when absent. Raises for
    // anything else.
    bool flag(const std::string& key, bool fallback) const;

    // The text again, without the Password entry: what stays of the string
    // once connected when "Persist Security Info" is false.
    std::string withoutPassword() const;

private:
    // Keys as written, in the order given.
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The value written into a connection string: quoted when it needs to be.
std::string QuoteConnectionValue(const std::string& value);

} // namespace ado
