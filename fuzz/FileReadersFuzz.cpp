// Feeds arbitrary bytes to the readers of files that come from outside: type
// libraries, DXF drawing text, plug-in property lists and the data packets of
// colour libraries (both forms). The first byte
// chooses the reader. Their documented errors are expected; a crash,
// undefined behaviour or any other exception is a find.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "RecordStore.h"
#include "TypeLibFormat.h"
#include "dbfiler.h"
#include "imaging/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0:
        try {
            com::tlb::ReadLibrary(bytes);
        } catch (const com::tlb::FormatError&) {
        }
        break;
    case 1: {
        AcDbDxfItemList items;
        std::string error;
        if (acdbReadDxfGroups(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), items, error))
            acdbDxfGroupsText(items);
        break;
    }
    case 2:
        try {
            imaging::DecodePropertyList(bytes);
        } catch (const imaging::PropertyListError&) {
        }
        break;
    default:
        try {
            vcl::detail::ReadDataPacket(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
        } catch (const EDatabaseError&) {
        }
        break;
    }
    return 0;
}
