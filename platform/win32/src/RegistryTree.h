// The keys and values of one hive in memory.
#pragma once

#include "win32/WinDef.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// Key and value names compare without regard to ASCII case.
bool sameName(std::string_view a, std::string_view b);

struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// A path of key names below a hive's root.
using KeyPath = std::vector<std::string>;

struct RegistryValue {
    std::string name; // empty for the default value
    DWORD type = 0;
    std::vector<BYTE> data; // for text types the text's bytes, without a terminator

    bool operator==(const RegistryValue&) const = default;
};

class RegistryKey {
public:
    using SubKeys = std::map<std::string, std::unique_ptr<RegistryKey>, NameLess>;

    const std::vector<RegistryValue>& values() const { return values_; }
    const SubKeys& subKeys() const { return subKeys_; }

    const RegistryValue* findValue(std::string_view name) const;
    // Sets a value, keeping the name's first spelling and its place in the
    // order; returns whether anything changed.
    bool setValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool deleteValue(std::string_view name);

    const RegistryKey* findSubKey(std::string_view name) const;
    RegistryKey* findSubKey(std::string_view name);
    // The subkey of that name, created when missing (then created is set).
    RegistryKey& ensureSubKey(std::string_view name, bool& created);
    bool removeSubKey(std::string_view name);
    // Removes every value and subkey; returns whether there was any.
    bool clear();

    // The key at path below this one, or null.
    const RegistryKey* find(const KeyPath& path) const;
    RegistryKey* find(const KeyPath& path);

private:
    std::vector<RegistryValue> values_;
    SubKeys subKeys_;
};

} // namespace win32
