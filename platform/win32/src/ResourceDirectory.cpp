/*
 * Checks a resource blob in one pass and turns its records into entries, then finds entries by
 * type, name and language and maps a record address back to its entry. The blob holds a header of
 * magic, version, record count and total size, then count records of a type key, a name key, a
 * language, a data offset and a data size. Every entry's data and text keys are views into the
 * blob, so the blob must outlive the directory.
 */
#include "ResourceDirectory.h"

#include <algorithm>
#include <cstring>

#include "ResourceFormat.h"
#include "win32/WinError.h"
#include "vcl/SysUtils.h"

using resource_format::Reader;

namespace {

// The zero-terminated text at offset, or empty when it runs past the blob.
std::optional<std::string_view> textAt(std::span<const std::byte> blob, std::uint32_t offset)
{
    // The caller treats offset 0 as a numeric key; any offset at or past the end has no text.
    if (offset >= blob.size())
        return std::nullopt;
    const auto* first = reinterpret_cast<const char*>(blob.data()) + offset;
    const auto* end = static_cast<const char*>(std::memchr(first, 0, blob.size() - offset));
    // Without a NUL before the blob ends, or with an empty text, the key is refused; an empty text
    // is how a numeric key is recognised.
    if (end == nullptr || end == first)
        return std::nullopt;
    return std::string_view(first, static_cast<std::size_t>(end - first));
}

std::optional<ResourceKey> readKey(Reader& reader, std::span<const std::byte> blob)
{
    const auto number = reader.u32();
    const auto textOffset = reader.u32();
    // A text offset of 0 marks a numeric key, which must fit a WORD: 0x10000 is refused.
    if (textOffset == 0)
        return number <= 0xFFFF ? std::optional(ResourceKey::ofNumber(static_cast<WORD>(number))) : std::nullopt;
    const auto text = textAt(blob, textOffset);
    // A text key gets number 0 and views its text inside the blob.
    return text ? std::optional(ResourceKey{0, *text}) : std::nullopt;
}

} // namespace

std::optional<ResourceKey> ResourceKey::from(LPCSTR id)
{
    if (id == nullptr)
        return std::nullopt;
    // An integer resource carries its number in the pointer value itself.
    if (IS_INTRESOURCE(id))
        return ofNumber(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(id)));
    // The key views the caller's string and is valid only while that string lives.
    return ResourceKey{0, id};
}

bool ResourceKey::operator==(const ResourceKey& other) const
{
    // A numeric key never equals a text key; two numbers compare as numbers, two texts through
    // SameText.
    if (text.empty() || other.text.empty())
        return text.empty() && other.text.empty() && number == other.number;
    return SameText(text, other.text);
}

std::optional<ResourceDirectory> ResourceDirectory::parse(std::span<const std::byte> blob)
{
    Reader reader(blob);
    const auto magic = reader.take(4);
    // Reading past the end clears ok(), which is checked before the magic is compared.
    if (!reader.ok() || std::memcmp(magic.data(), resource_format::blobMagic, 4) != 0)
        return std::nullopt;
    const auto version = reader.u32();
    const auto count = reader.u32();
    const auto size = reader.u32();
    // The stored size must equal the blob's size exactly, and count may not exceed the records
    // that fit after the header, which bounds the reserve below.
    if (!reader.ok() || version != resource_format::blobVersion || size != blob.size()
        || count > (blob.size() - resource_format::headerSize) / resource_format::entrySize)
        return std::nullopt;

    ResourceDirectory directory;
    directory.entries_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ResourceEntry entry;
        // Taken before the record is read, so it is the record's first byte, the address an HRSRC
        // holds.
        entry.record = blob.data() + reader.position();
        const auto type = readKey(reader, blob);
        const auto name = readKey(reader, blob);
        const auto language = reader.u32();
        const auto dataOffset = reader.u32();
        const auto dataSize = reader.u32();
        // The offset is checked against the blob first so that blob.size() - dataOffset cannot
        // wrap; data must start on a multiple of dataAlignment; any bad record rejects the whole
        // blob.
        if (!reader.ok() || !type || !name || language > 0xFFFF || dataOffset > blob.size()
            || dataSize > blob.size() - dataOffset || dataOffset % resource_format::dataAlignment != 0)
            return std::nullopt;
        entry.type = *type;
        entry.name = *name;
        entry.language = static_cast<LANGID>(language);
        entry.data = blob.subspan(dataOffset, dataSize);
        directory.entries_.push_back(entry);
    }
    return directory;
}

const ResourceEntry* ResourceDirectory::find(const ResourceKey& type, const ResourceKey& name, LANGID language,
                                             DWORD& error) const
{
    // Candidates keep the directory's order, which is what "first declared" means below.
    std::vector<const ResourceEntry*> candidates;
    bool typeFound = false;
    for (const auto& entry : entries_) {
        if (!(entry.type == type))
            continue;
        typeFound = true;
        if (entry.name == name)
            candidates.push_back(&entry);
    }
    if (candidates.empty()) {
        // Tells a missing type apart from a missing name within a present type.
        error = typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
        return nullptr;
    }
    const auto inLanguage = [&](LANGID wanted) {
        const auto found = std::ranges::find_if(candidates, [&](const auto* e) { return e->language == wanted; });
        return found == candidates.end() ? nullptr : *found;
    };
    // A specific language must match exactly; there is no fallback.
    if (language != LANG_NEUTRAL) {
        const auto* exact = inLanguage(language);
        if (exact == nullptr)
            error = ERROR_RESOURCE_LANG_NOT_FOUND;
        return exact;
    }
    // With candidates in 0x0407 and LANG_ENGLISH_US the English one is returned; with only 0x0407
    // and 0x040C the first, 0x0407.
    if (const auto* neutral = inLanguage(LANG_NEUTRAL))
        return neutral;
    if (const auto* english = inLanguage(LANG_ENGLISH_US))
        return english;
    return candidates.front();
}

const ResourceEntry* ResourceDirectory::entryAt(const void* record) const
{
    // A linear scan comparing addresses only; the pointer is never dereferenced, so a foreign
    // pointer is simply not found.
    const auto found = std::ranges::find_if(entries_, [&](const auto& e) { return e.record == record; });
    return found == entries_.end() ? nullptr : &*found;
}
