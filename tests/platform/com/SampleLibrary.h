// A small type library for the tests of the format and the registration.
#pragma once

#include "IdlParser.h"
#include "TypeLibFormat.h"

#include <filesystem>
#include <fstream>

// Supplies one fixed sample type library that the format and registration tests share: three
// GUIDs, an IDL description parsed into a Library, and a helper that writes any Library to disk as
// a .tlb file. The three GUIDs repeat the uuid attributes in the IDL text, so tests can look the
// library, its interface and its class up by them. writeLibraryFile serializes with WriteLibrary,
// so a test can change a parsed Library and write the changed copy.
inline constexpr GUID sampleLibraryId = com::MakeGuid("6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A21");
inline constexpr IID sampleInterfaceId = com::MakeGuid("6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A22");
inline constexpr CLSID sampleClassId = com::MakeGuid("6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A23");

inline com::tlb::Library sampleLibrary()
{
    // Tests depend on these exact values: version 1.2, lcid 1033, member ids 1, 4, 9 and 14, an
    // unnamed propput parameter, an optional VARIANT, and four names for MapColor.
    return ParseIdl(R"(
[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A21), version(1.2), lcid(1033), helpstring("Sample library")]
library Sample
{
    [uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A22), dual, oleautomation, helpstring("Sample interface")]
    interface ISample : IDispatch
    {
        [id(1), helpstring("Maps a code")] HRESULT MapColor([in] BSTR code, [out] OLE_COLOR* colour, [out] long* converted);
        [propget, id(4)] HRESULT DlgRetVal([out, retval] long* value);
        [propput, id(9)] HRESULT initialColor([in] OLE_COLOR);
        [id(14)] HRESULT Pick([in, optional] VARIANT start);
    };
    [uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A23), helpstring("Sample object")]
    coclass SampleObject
    {
        [default] interface ISample;
    };
};)",
                    "Sample.idl");
}

// Writes the library as a .tlb file and returns its path.
inline std::filesystem::path writeLibraryFile(const std::filesystem::path& path, const com::tlb::Library& library)
{
    const std::vector<std::byte> bytes = com::tlb::WriteLibrary(library);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}
