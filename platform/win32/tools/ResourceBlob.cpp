// Lays compiled resources out as the blob of ResourceFormat.h.
#include <cstdint>

#include "ResourceFormat.h"
#include "ResourceScript.h"

using resource_format::Writer;

// Header: 4-byte magic, version, resource count, and total size at offset 12. Each directory
// record is entrySize bytes: type number, type text offset, name number, name text offset,
// language, data offset and data size, at offsets 0 through 24.
std::vector<std::byte> WriteResourceBlob(const std::vector<CompiledResource>& resources)
{
    Writer out;
    out.raw(resource_format::blobMagic, 4);
    out.u32(resource_format::blobVersion);
    out.u32(static_cast<std::uint32_t>(resources.size()));
    out.u32(0); // the size, patched below

    // Directory records first, with their offsets patched once texts and data are placed.
    const std::size_t directory = out.out.size();
    // The directory is reserved zeroed, so that texts and data follow it.
    out.out.resize(directory + resources.size() * resource_format::entrySize);

    const auto placeText = [&](const ScriptId& id) -> std::uint32_t {
        // Offset 0 marks a numeric id. It cannot be confused with a text, because offset 0 is
        // inside the header.
        if (id.text.empty())
            return 0;
        const auto offset = static_cast<std::uint32_t>(out.out.size());
        out.text(id.text);
        // Texts are stored NUL-terminated.
        out.raw("", 1);
        return offset;
    };
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const auto& resource = resources[i];
        const std::size_t record = directory + i * resource_format::entrySize;
        out.patchU32(record, resource.type.number);
        out.patchU32(record + 4, placeText(resource.type));
        out.patchU32(record + 8, resource.name.number);
        out.patchU32(record + 12, placeText(resource.name));
        out.patchU32(record + 16, resource.language);
        out.alignTo(resource_format::dataAlignment);
        // The data offset is taken after padding, so it points at the aligned start.
        out.patchU32(record + 20, static_cast<std::uint32_t>(out.out.size()));
        out.patchU32(record + 24, static_cast<std::uint32_t>(resource.data.size()));
        out.raw(resource.data.data(), resource.data.size());
    }
    out.alignTo(resource_format::dataAlignment);
    if (out.out.size() > UINT32_MAX)
        throw ResourceScriptError("error: the resources take more than 4 GiB");
    // The total size is patched last at offset 12, after the 4-byte magic, the version and the
    // count.
    out.patchU32(12, static_cast<std::uint32_t>(out.out.size()));
    return std::move(out.out);
}
