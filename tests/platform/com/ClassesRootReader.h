// Reading the test registry's classes root the way COM wrote it.
#pragma once

#include "win32/Registry.h"

#include <optional>
#include <string>

// An empty value name reads the key's default value. nullopt means the key or the value is
// missing, so an empty string means a value that is present but empty.
inline std::optional<std::string> classesRootText(const std::string& key, const std::string& value = {})
{
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(value))
        return std::nullopt;
    return registry.ReadString(value);
}

// Checks only that the key exists, not any of its values.
inline bool classesRootHas(const std::string& key)
{
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    return registry.KeyExists(key);
}
