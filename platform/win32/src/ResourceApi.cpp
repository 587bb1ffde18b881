// Finding and loading the resources of a module, and its string table.
#include <algorithm>
#include <cstring>

#include "ModuleMap.h"
#include "ResourceLookup.h"
#include "win32/Resources.h"

// Each call fetches and parses the module's blob anew; a missing blob reports the error given by
// ModuleResourceBlob, and a blob that fails to parse reports ERROR_BAD_FORMAT.
std::optional<ResourceDirectory> ModuleResourceDirectory(HMODULE module)
{
    DWORD error = ERROR_SUCCESS;
    const auto blob = ModuleResourceBlob(module, error);
    if (!blob) {
        SetLastError(error);
        return std::nullopt;
    }
    auto directory = ResourceDirectory::parse(*blob);
    if (!directory)
        SetLastError(ERROR_BAD_FORMAT);
    return directory;
}

std::optional<ResourceEntry> FindModuleResource(HMODULE module, const ResourceKey& name, const ResourceKey& type,
                                                LANGID language)
{
    const auto directory = ModuleResourceDirectory(module);
    if (!directory)
        return std::nullopt;
    DWORD error = ERROR_SUCCESS;
    // find fills error only when it returns null.
    const auto* entry = directory->find(type, name, language, error);
    if (entry == nullptr) {
        SetLastError(error);
        return std::nullopt;
    }
    return *entry;
}

std::optional<ResourceEntry> FindModuleResource(HMODULE module, LPCSTR name, LPCSTR type, LANGID language)
{
    // A null name or type gives no key.
    const auto nameKey = ResourceKey::from(name);
    const auto typeKey = ResourceKey::from(type);
    if (!nameKey || !typeKey) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    return FindModuleResource(module, *nameKey, *typeKey, language);
}

HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, LANGID language)
{
    // FindModuleResource takes name before type, FindResourceEx takes type before name.
    const auto entry = FindModuleResource(module, name, type, language);
    // The handle is the entry's directory record inside the module's blob.
    return entry ? reinterpret_cast<HRSRC>(const_cast<std::byte*>(entry->record)) : nullptr;
}

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type)
{
    // Swaps the arguments into FindResourceEx's type, name order; LANG_NEUTRAL asks for the
    // default language order.
    return FindResourceEx(module, type, name, LANG_NEUTRAL);
}

namespace {

// The entry a handle from FindResource names, checked against the module.
std::optional<ResourceEntry> entryOf(HMODULE module, HRSRC resource)
{
    const auto directory = ModuleResourceDirectory(module);
    if (!directory)
        return std::nullopt;
    // The handle is matched by address against the directory's records, so a pointer that is no
    // record of this module gives ERROR_INVALID_PARAMETER.
    const auto* entry = directory->entryAt(resource);
    if (entry == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    return *entry;
}

} // namespace

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    const auto entry = entryOf(module, resource);
    // The returned handle is the address of the resource's bytes inside the blob; nothing is
    // allocated.
    return entry ? const_cast<std::byte*>(entry->data.data()) : nullptr;
}

LPVOID LockResource(HGLOBAL data)
{
    // LoadResource already returns the data address, so locking only passes it on.
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const auto entry = entryOf(module, resource);
    // 0 both when the resource is not found and when its data is empty.
    return entry ? static_cast<DWORD>(entry->data.size()) : 0;
}

std::optional<std::span<const std::byte>> FindResourceData(HMODULE module, LPCSTR name, LPCSTR type)
{
    const auto entry = FindModuleResource(module, name, type, LANG_NEUTRAL);
    if (!entry)
        return std::nullopt;
    return entry->data;
}

namespace {

std::optional<std::string_view> stringEntry(HINSTANCE module, UINT id)
{
    // String resources are named by a 16-bit number, so a larger id can never be found.
    if (id > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return std::nullopt;
    }
    const auto entry = FindModuleResource(module, ResourceKey::ofNumber(static_cast<WORD>(id)),
                                          ResourceKey::ofNumber(RESOURCE_TYPE_STRING), LANG_NEUTRAL);
    if (!entry)
        return std::nullopt;
    // A view of the resource bytes, not NUL-terminated; its length is the resource size.
    return std::string_view(reinterpret_cast<const char*>(entry->data.data()), entry->data.size());
}

} // namespace

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax)
{
    if (buffer == nullptr || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Emptied first, so every failure after this point leaves an empty string.
    buffer[0] = '\0';
    const auto text = stringEntry(module, id);
    if (!text)
        return 0;
    // One byte is kept for the NUL: with bufferMax 4 and the text "hello", "hel" is copied and 3
    // returned.
    const auto copied = std::min(text->size(), static_cast<std::size_t>(bufferMax) - 1);
    std::memcpy(buffer, text->data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

std::string LoadStr(HINSTANCE module, UINT id)
{
    const auto text = stringEntry(module, id);
    // Empty both when the string is missing and when it is empty.
    return text ? std::string(*text) : std::string();
}
