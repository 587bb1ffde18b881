// The directory of a resource blob: validation of the whole blob and lookup
// by type, name and language.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "win32/ResourcesTypes.h"

// A resource type or name: a number, or a text when text is non-empty.
struct ResourceKey {
    WORD number = 0;
    std::string_view text;

    // The key of a text pointer or MAKEINTRESOURCE number; empty for null.
    static std::optional<ResourceKey> from(LPCSTR id);
    static ResourceKey ofNumber(WORD number) { return {number, {}}; }

    bool operator==(const ResourceKey& other) const;
};

struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    LANGID language = 0;
    std::span<const std::byte> data;
    const std::byte* record = nullptr; // the directory record: what HRSRC points to
};

class ResourceDirectory {
public:
    // Empty when the blob is malformed: bad header, an offset or size outside
    // the blob, a text without terminator.
    static std::optional<ResourceDirectory> parse(std::span<const std::byte> blob);

    // The resource, or null with the reason in error. LANG_NEUTRAL asks for
    // the default order (neutral, U.S. English, first declared).
    const ResourceEntry* find(const ResourceKey& type, const ResourceKey& name, LANGID language, DWORD& error) const;

    // The entry whose directory record is at the address; null when none is.
    const ResourceEntry* entryAt(const void* record) const;

private:
    std::vector<ResourceEntry> entries_;
};
