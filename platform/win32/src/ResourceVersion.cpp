// Version information of module files, and queries into its block.
#include <algorithm>
#include <cstring>

#include "ResourceFormat.h"
#include "ResourceLookup.h"
#include "win32/Resources.h"
#include "win32/ResourcesVersion.h"
#include "vcl/SysUtils.h"

using resource_format::Reader;

namespace {

// The version resource's data in a module file, or empty with the last error set.
std::optional<std::vector<std::byte>> versionResourceOfFile(LPCSTR fileName)
{
    // The module is opened only for this lookup. The data is copied out before FreeLibrary, so the
    // result does not depend on the module staying open.
    const HMODULE file = LoadLibraryEx(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (file == nullptr)
        return std::nullopt;
    const auto entry = FindModuleResource(file, ResourceKey::ofNumber(resource_format::versionResourceName),
                                          ResourceKey::ofNumber(RESOURCE_TYPE_VERSION), LANG_NEUTRAL);
    auto data = entry ? std::optional(std::vector<std::byte>(entry->data.begin(), entry->data.end())) : std::nullopt;
    FreeLibrary(file);
    return data;
}

struct VersionValue {
    std::string_view name;
    const char* text = nullptr; // zero-terminated inside the block
    std::size_t length = 0;     // without the terminator
};

struct StringTable {
    std::string_view key;
    std::vector<VersionValue> values;
};

// A version block, checked from end to end before anything points into it.
struct VersionBlock {
    // Points into the parsed data and is valid only as long as that data is; the same holds for
    // translations and every view in tables.
    const std::byte* fixedInfo = nullptr;
    const std::byte* translations = nullptr;
    std::size_t translationCount = 0;
    std::vector<StringTable> tables;

    static std::optional<VersionBlock> parse(std::span<const std::byte> data)
    {
        Reader reader(data);
        const auto magic = reader.take(4);
        const auto size = reader.u32();
        // The size in the header must equal the span exactly. A 100-byte buffer whose header says
        // 96 is rejected, because VerQueryValue builds its span from that field.
        if (!reader.ok() || std::memcmp(magic.data(), resource_format::versionMagic, 4) != 0 || size != data.size())
            return std::nullopt;
        VersionBlock block;
        // If the block is too short, take returns an empty span and fails the reader, and the
        // check at the end of parse then rejects the block.
        block.fixedInfo = reader.take(resource_format::fixedInfoSize).data();
        block.translationCount = reader.u32();
        // Taken before the entries are skipped, so this points at the first 4-byte language and
        // code page pair.
        block.translations = data.data() + reader.position();
        reader.take(block.translationCount * std::size_t{4});
        const auto tableCount = reader.u32();
        for (std::uint32_t t = 0; t < tableCount && reader.ok(); ++t) {
            StringTable table{reader.text(8), {}};
            const auto valueCount = reader.u32();
            for (std::uint32_t v = 0; v < valueCount && reader.ok(); ++v)
                table.values.push_back(readValue(reader));
            block.tables.push_back(std::move(table));
        }
        // Both truncation and trailing bytes reject the block, so every pointer stored above lies
        // inside the data.
        if (!reader.ok() || reader.has(1))
            return std::nullopt;
        return block;
    }

private:
    // A text with the zero after it that VerQueryValue's callers rely on.
    static std::string_view terminatedText(Reader& reader)
    {
        const auto text = reader.text(reader.u32());
        const auto terminator = reader.take(1);
        // The zero must really be there, because callers get the text pointer alone and read up to
        // that zero.
        if (terminator.empty() || terminator[0] != std::byte{0})
            reader.fail();
        return text;
    }

    static VersionValue readValue(Reader& reader)
    {
        VersionValue value;
        value.name = terminatedText(reader);
        const auto text = terminatedText(reader);
        value.text = text.data();
        value.length = text.size();
        return value;
    }
};

// Splits "\A\B\C" (leading backslash optional) into its parts.
std::vector<std::string_view> pathParts(std::string_view path)
{
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto end = path.find('\\');
        const auto part = path.substr(0, end);
        // Empty parts are skipped, so "" and "\" yield no parts (the root query), and "A\\B"
        // yields A and B.
        if (!part.empty() || end != 0)
            parts.push_back(part);
        path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    }
    return parts;
}

// The buffer points into the caller's block without a copy, so it is valid only as long as that
// block is.
BOOL answer(const void* value, std::size_t length, LPVOID* buffer, PUINT lengthOut)
{
    *buffer = const_cast<void*>(value);
    *lengthOut = static_cast<UINT>(length);
    return TRUE;
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

} // namespace

DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle)
{
    // A failed lookup returns 0, with the last error left as versionResourceOfFile set it.
    if (handle != nullptr)
        *handle = 0;
    const auto data = versionResourceOfFile(fileName);
    return data ? static_cast<DWORD>(data->size()) : 0;
}

BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD size, LPVOID data)
{
    if (data == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    const auto resource = versionResourceOfFile(fileName);
    if (!resource)
        return FALSE;
    // The block is parsed before the size check, so a malformed resource reports ERROR_BAD_FORMAT
    // even when the buffer is also too small.
    if (!VersionBlock::parse(*resource))
        return fail(ERROR_BAD_FORMAT);
    // VerQueryValue trusts the size inside the block: never hand out a part.
    if (size < resource->size())
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(data, resource->data(), resource->size());
    return TRUE;
}

BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length)
{
    if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    // Without the magic, size stays 0. The parse of an empty span then fails on its first read and
    // reports bad format.
    std::uint32_t size = 0;
    if (std::memcmp(block, resource_format::versionMagic, 4) == 0)
        std::memcpy(&size, static_cast<const std::byte*>(block) + 4, 4);
    const auto parsed = VersionBlock::parse({static_cast<const std::byte*>(block), size});
    if (!parsed)
        return fail(ERROR_BAD_FORMAT);

    const auto parts = pathParts(subBlock);
    // The root query ("\" or "") answers with the fixed file information at offset 8.
    if (parts.empty())
        return answer(parsed->fixedInfo, sizeof(VS_FIXEDFILEINFO), buffer, length);
    if (parts.size() == 2 && SameText(parts[0], "VarFileInfo") && SameText(parts[1], "Translation")) {
        if (parsed->translationCount == 0)
            return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
        // The length is in bytes, one 4-byte pair per translation.
        return answer(parsed->translations, parsed->translationCount * sizeof(LANGANDCODEPAGE), buffer, length);
    }
    // Any path that is neither the root, the translation list nor a three-part string query is an
    // invalid parameter.
    if (parts.size() != 3 || !SameText(parts[0], "StringFileInfo"))
        return fail(ERROR_INVALID_PARAMETER);
    // The table key, such as "040904E4", is compared ignoring case, as are the value names below.
    const auto table = std::ranges::find_if(parsed->tables, [&](const auto& t) { return SameText(t.key, parts[1]); });
    if (table == parsed->tables.end())
        return fail(ERROR_RESOURCE_TYPE_NOT_FOUND);
    const auto value = std::ranges::find_if(table->values, [&](const auto& v) { return SameText(v.name, parts[2]); });
    if (value == table->values.end())
        return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    // The length counts the terminator: a value "1.0" reports 4.
    return answer(value->text, value->length + 1, buffer, length);
}
