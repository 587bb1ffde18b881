/*
 * Holds one hive's keys in memory as a tree. Each key keeps its values in a vector in the order
 * they were first set and owns its subkeys through unique_ptr in a map ordered by NameLess. Values
 * and subkeys are matched by name through SameText and CompareText, and paths are resolved one
 * name at a time from the key they start at.
 */
#include "RegistryTree.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <utility>

namespace win32 {

namespace {

// Templated so that const and non-const vectors both get the matching iterator type; a linear
// search that returns the first match.
template <typename Values>
auto findNamed(Values& values, std::string_view name)
{
    return std::ranges::find_if(values, [name](const RegistryValue& v) { return sameName(v.name, name); });
}

} // namespace

bool sameName(std::string_view a, std::string_view b)
{
    return SameText(a, b);
}

bool NameLess::operator()(std::string_view a, std::string_view b) const
{
    // Orders the subkey map; is_transparent lets find take a string_view without building a
    // std::string.
    return CompareText(a, b) < 0;
}

const RegistryValue* RegistryKey::findValue(std::string_view name) const
{
    const auto found = findNamed(values_, name);
    return found == values_.end() ? nullptr : &*found;
}

bool RegistryKey::setValue(std::string_view name, DWORD type, std::vector<BYTE> data)
{
    const auto existing = findNamed(values_, name);
    if (existing != values_.end()) {
        // Same type and same bytes: nothing changes and false is returned; the stored spelling of
        // the name is kept either way.
        if (existing->type == type && existing->data == data)
            return false;
        existing->type = type;
        existing->data = std::move(data);
        return true;
    }
    // New values go at the end, so the declaration order is kept for writing.
    values_.push_back({std::string(name), type, std::move(data)});
    return true;
}

bool RegistryKey::deleteValue(std::string_view name)
{
    // Returns true when at least one value of that name was removed.
    return std::erase_if(values_, [name](const RegistryValue& v) { return sameName(v.name, name); }) > 0;
}

const RegistryKey* RegistryKey::findSubKey(std::string_view name) const
{
    const auto found = subKeys_.find(name);
    return found == subKeys_.end() ? nullptr : found->second.get();
}

RegistryKey* RegistryKey::findSubKey(std::string_view name)
{
    // Shares the const body; *this is non-const here, so dropping const from the result is
    // allowed.
    return const_cast<RegistryKey*>(std::as_const(*this).findSubKey(name));
}

RegistryKey& RegistryKey::ensureSubKey(std::string_view name, bool& created)
{
    if (RegistryKey* existing = findSubKey(name))
        return *existing;
    // created is only ever set to true, never reset, so the caller must start it at false.
    created = true;
    // The lookup just failed, so emplace inserts; the key is stored under the spelling given here.
    return *subKeys_.emplace(std::string(name), std::make_unique<RegistryKey>()).first->second;
}

bool RegistryKey::removeSubKey(std::string_view name)
{
    const auto found = subKeys_.find(name);
    if (found == subKeys_.end())
        return false;
    // Erasing the unique_ptr destroys the subkey's whole subtree.
    subKeys_.erase(found);
    return true;
}

bool RegistryKey::clear()
{
    // Taken before clearing, since afterwards both are empty.
    const bool hadContent = !values_.empty() || !subKeys_.empty();
    values_.clear();
    subKeys_.clear();
    return hadContent;
}

const RegistryKey* RegistryKey::find(const KeyPath& path) const
{
    const RegistryKey* key = this;
    // An empty path returns this key itself.
    for (const std::string& name : path) {
        key = key->findSubKey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

RegistryKey* RegistryKey::find(const KeyPath& path)
{
    return const_cast<RegistryKey*>(std::as_const(*this).find(path));
}

} // namespace win32
