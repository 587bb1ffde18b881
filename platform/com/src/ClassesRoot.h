// Reading and writing the registry's classes root, where COM keeps its
// classes, ProgIDs, interfaces and type libraries. Paths are key paths below
// HKEY_CLASSES_ROOT; the empty value name is a key's default value.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace com::classes_root {

// A text value; empty when the key or the value is missing or no text.
std::optional<std::string> ReadText(const std::string& key, const std::string& value = {});

// Creates the key where missing and sets the text value.
bool WriteText(const std::string& key, const std::string& value, const std::string& data);

bool KeyExists(const std::string& key);

// The names of the key's subkeys; none for a missing key.
std::vector<std::string> SubkeyNames(const std::string& key);

// Deletes the key with its subkeys; true when it is gone (also when it was
// never there).
bool DeleteTree(const std::string& key);

} // namespace com::classes_root
