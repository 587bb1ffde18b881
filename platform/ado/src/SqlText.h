// The text of the SQL a dataset sends.
#pragma once

#include <string>
#include <vector>

namespace ado {

// The command with each ":name" placeholder replaced by "?", and the names in
// the order they stand (a name used twice appears twice). Quoted texts and
// identifiers, comments and "::" casts are left as they are.
struct PlaceholderCommand {
    std::string command;
    std::vector<std::string> names;
};

PlaceholderCommand ReplacePlaceholders(const std::string& sql);

// name as a quoted SQL identifier; raises EADOError unless it is a plain
// name (letters, digits and "_", not beginning with a digit).
std::string QuotedIdentifier(const std::string& name);

} // namespace ado
