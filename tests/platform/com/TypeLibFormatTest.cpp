/*
 * Tests the binary type library format. One group of tests checks the in-memory
 * WriteLibrary/ReadLibrary round trip. Another loads a written file through LoadTypeLib and
 * queries it through ITypeLib and ITypeInfo. A third group requires that truncated or damaged
 * bytes be refused with a FormatError carrying a specific HRESULT. The fixture writes the shared
 * sample library into a temporary folder on each load, so every test starts from a fresh file.
 */
#include "SampleLibrary.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

namespace {

using namespace com::tlb;

class TypeLibFormatTest : public ::testing::Test {
protected:
    // Each call rewrites Sample.tlb and loads it. A failed load is recorded with EXPECT, since the
    // helper must return a value, and the returned pointer is then empty.
    CComPtr<ITypeLib> loadSample()
    {
        CComPtr<ITypeLib> library;
        const auto file = writeLibraryFile(scratch_.path() / "Sample.tlb", sampleLibrary());
        EXPECT_EQ(LoadTypeLib(file.string(), library.put()), S_OK);
        return library;
    }

    // Looks ISample up by its IID in a freshly loaded library.
    CComPtr<ITypeInfo> sampleInterface()
    {
        CComPtr<ITypeInfo> info;
        EXPECT_EQ(loadSample()->GetTypeInfoOfGuid(sampleInterfaceId, info.put()), S_OK);
        return info;
    }

    TempFolder scratch_;
};

TEST_F(TypeLibFormatTest, ReadsBackWhatWasWritten)
{
    const Library written = sampleLibrary();
    // Round trip in memory, without a file. Every function's id, kind, C++ name and parameters
    // must survive it.
    const Library read = ReadLibrary(WriteLibrary(written));
    EXPECT_EQ(read.libid, written.libid);
    EXPECT_EQ(read.name, "Sample");
    EXPECT_EQ(read.help, "Sample library");
    ASSERT_EQ(read.types.size(), 2u);
    const auto& functions = read.types[0].functions;
    ASSERT_EQ(functions.size(), written.types[0].functions.size());
    for (std::size_t i = 0; i < functions.size(); ++i) {
        EXPECT_EQ(functions[i].id, written.types[0].functions[i].id);
        EXPECT_EQ(functions[i].kind, written.types[0].functions[i].kind);
        EXPECT_EQ(functions[i].CppName(), written.types[0].functions[i].CppName());
        ASSERT_EQ(functions[i].parameters.size(), written.types[0].functions[i].parameters.size());
        for (std::size_t j = 0; j < functions[i].parameters.size(); ++j) {
            EXPECT_EQ(functions[i].parameters[j].Type(), written.types[0].functions[i].parameters[j].Type());
            EXPECT_EQ(functions[i].parameters[j].flags, written.types[0].functions[i].parameters[j].flags);
            EXPECT_EQ(functions[i].parameters[j].name, written.types[0].functions[i].parameters[j].name);
        }
    }
    // The class's [default] marking survives the round trip as IMPLTYPEFLAG_FDEFAULT.
    EXPECT_EQ(read.types[1].interfaces[0].flags, IMPLTYPEFLAG_FDEFAULT);
}

TEST_F(TypeLibFormatTest, LibraryDescribesItselfAndItsTypes)
{
    const CComPtr<ITypeLib> library = loadSample();
    const TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, sampleLibraryId);
    EXPECT_EQ(attributes->lcid, 1033u);
    EXPECT_EQ(attributes->wMajorVerNum, 1);
    EXPECT_EQ(attributes->wMinorVerNum, 2);
    EXPECT_EQ(library->GetTypeInfoCount(), 2u);
    CComBSTR name;
    CComBSTR help;
    // Index -1 asks for the documentation of the library itself rather than of one of its types.
    ASSERT_EQ(library->GetDocumentation(-1, name.Out(), help.Out()), S_OK);
    EXPECT_EQ(name.ToString(), "Sample");
    EXPECT_EQ(help.ToString(), "Sample library");
    // The kind starts as TKIND_INTERFACE, so the check below only passes if GetTypeInfoType wrote
    // TKIND_COCLASS.
    TYPEKIND kind = TKIND_INTERFACE;
    ASSERT_EQ(library->GetTypeInfoType(1, &kind), S_OK);
    EXPECT_EQ(kind, TKIND_COCLASS);
    CComPtr<ITypeInfo> missing;
    // GUID_NULL matches no type, and index 2 is past the two types. Both must fail with
    // TYPE_E_ELEMENTNOTFOUND.
    EXPECT_EQ(library->GetTypeInfoOfGuid(GUID_NULL, missing.put()), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(library->GetTypeInfo(2, missing.put()), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibFormatTest, InterfaceDescribesItsMembers)
{
    const CComPtr<ITypeInfo> info = sampleInterface();
    const TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
    EXPECT_EQ(attributes->cFuncs, 4);
    EXPECT_EQ(attributes->wTypeFlags, TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);

    const FUNCDESC* mapColor = nullptr;
    ASSERT_EQ(info->GetFuncDesc(0, &mapColor), S_OK);
    EXPECT_EQ(mapColor->memid, 1);
    EXPECT_EQ(mapColor->invkind, INVOKE_FUNC);
    ASSERT_EQ(mapColor->cParams, 3);
    // The [in] BSTR stays VT_BSTR. The [out] OLE_COLOR* becomes a by-reference I4 marked FOUT.
    EXPECT_EQ(mapColor->lprgelemdescParam[0].vt, VT_BSTR);
    EXPECT_EQ(mapColor->lprgelemdescParam[1].vt, VT_BYREF | VT_I4);
    EXPECT_EQ(mapColor->lprgelemdescParam[1].wParamFlags, PARAMFLAG_FOUT);
    const FUNCDESC* pick = nullptr;
    ASSERT_EQ(info->GetFuncDesc(3, &pick), S_OK);
    // Pick's one optional VARIANT is counted in cParamsOpt.
    EXPECT_EQ(pick->cParamsOpt, 1);
    // Index 4 is one past the four members.
    EXPECT_EQ(info->GetFuncDesc(4, &pick), TYPE_E_ELEMENTNOTFOUND);

    BSTR names[4] = {};
    UINT count = 0;
    // For memid 1 the names are the member first and then its parameters: MapColor, code, colour,
    // converted, four in all.
    ASSERT_EQ(info->GetNames(1, names, 4, &count), S_OK);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(com::BstrToString(names[0]), "MapColor");
    EXPECT_EQ(com::BstrToString(names[3]), "converted");
    // The caller owns each returned BSTR and frees it.
    for (BSTR name : names)
        SysFreeString(name);

    CComBSTR doc;
    ASSERT_EQ(info->GetDocumentation(1, nullptr, doc.Out()), S_OK);
    EXPECT_EQ(doc.ToString(), "Maps a code");
    CComPtr<ITypeLib> containing;
    // The index starts at 9 so that the expected 0 (ISample is the first type) proves it was
    // written.
    UINT index = 9;
    ASSERT_EQ(info->GetContainingTypeLib(containing.put(), &index), S_OK);
    EXPECT_EQ(index, 0u);
}

TEST_F(TypeLibFormatTest, NamesFindMembersWithoutRegardToCase)
{
    const CComPtr<ITypeInfo> info = sampleInterface();
    std::u16string name = u"INITIALCOLOR";
    LPOLESTR names[] = {name.data()};
    MEMBERID id = 0;
    // The lookup ignores case: "INITIALCOLOR" finds the propput initialColor, id 9.
    ASSERT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
    EXPECT_EQ(id, 9);

    std::u16string unknown = u"About";
    std::u16string parameter = u"code";
    LPOLESTR unknownNames[] = {unknown.data()};
    EXPECT_EQ(info->GetIDsOfNames(unknownNames, 1, &id), DISP_E_UNKNOWNNAME);
    // An unknown name fails and still sets its slot to DISPID_UNKNOWN.
    EXPECT_EQ(id, DISPID_UNKNOWN);
    std::u16string member = u"MapColor";
    LPOLESTR withParameter[] = {member.data(), parameter.data()};
    MEMBERID ids[2] = {};
    // The member name resolves to 1, but the call fails and the second slot, the parameter name
    // "code", is left as DISPID_UNKNOWN.
    EXPECT_EQ(info->GetIDsOfNames(withParameter, 2, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(TypeLibFormatTest, ClassNamesItsDefaultInterface)
{
    CComPtr<ITypeInfo> coclass;
    ASSERT_EQ(loadSample()->GetTypeInfoOfGuid(sampleClassId, coclass.put()), S_OK);
    const TYPEATTR* attributes = nullptr;
    coclass->GetTypeAttr(&attributes);
    EXPECT_EQ(attributes->cImplTypes, 1);
    // A class marked in the library is reported as creatable.
    EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FCANCREATE);
    INT flags = 0;
    ASSERT_EQ(coclass->GetImplTypeFlags(0, &flags), S_OK);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
    CComPtr<ITypeInfo> implemented;
    ASSERT_EQ(coclass->GetImplTypeInfo(0, implemented.put()), S_OK);
    implemented->GetTypeAttr(&attributes);
    EXPECT_EQ(attributes->guid, sampleInterfaceId);
}

// Every prefix shorter than the full output, including the empty one, must be refused with one of
// the two codes and never read as a library.
TEST_F(TypeLibFormatTest, EveryTruncationIsRefused)
{
    const std::vector<std::byte> bytes = WriteLibrary(sampleLibrary());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        try {
            ReadLibrary(std::span(bytes).first(size));
            ADD_FAILURE() << "read " << size << " of " << bytes.size() << " bytes";
        } catch (const FormatError& error) {
            EXPECT_TRUE(error.code() == TYPE_E_INVDATAREAD || error.code() == TYPE_E_UNSUPFORMAT) << size;
        }
    }
}

// One row of damage applied to a freshly written sample library before it is read.
struct Damage {
    std::string what;
    std::size_t offset; // from the start, or from the end when fromEnd
    bool fromEnd;
    std::vector<std::uint8_t> bytes; // written over the library there (appended at the end)
    HRESULT code;
};

void PrintTo(const Damage& d, std::ostream* out)
{
    *out << d.what;
}

class DamagedLibrary : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedLibrary, IsRefused)
{
    const Damage& damage = GetParam();
    std::vector<std::byte> bytes = WriteLibrary(sampleLibrary());
    // Counted from the end, an offset of 0 lands just past the last byte. For example, "a trailing
    // byte" writes one 0 there, which appends it.
    const std::size_t at = damage.fromEnd ? bytes.size() - damage.offset : damage.offset;
    // The vector only grows, and only when the bytes would run past its end.
    bytes.resize(std::max(bytes.size(), at + damage.bytes.size()));
    for (std::size_t i = 0; i < damage.bytes.size(); ++i)
        bytes[at + i] = static_cast<std::byte>(damage.bytes[i]);
    try {
        ReadLibrary(bytes);
        FAIL() << "read";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.code(), damage.code) << error.what();
    }
}

// Offsets: magic 0, version 4, libid 6, major 22, minor 24, lcid 26, name 30.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedLibrary,
    ::testing::Values(Damage{"another magic", 0, false, {'M', 'Z'}, TYPE_E_UNSUPFORMAT},
                      Damage{"a later version", 4, false, {2, 0}, TYPE_E_UNSUPFORMAT},
                      Damage{"a huge name", 30, false, {0xFF, 0xFF, 0xFF, 0x7F}, TYPE_E_INVDATAREAD},
                      Damage{"a name that is no identifier", 34, false, {'-'}, TYPE_E_INVDATAREAD},
                      Damage{"a trailing byte", 0, true, {0}, TYPE_E_INVDATAREAD},
                      // the last class interface: its type index (u32) and flags (u16)
                      Damage{"a class of a missing interface", 6, true, {7, 0, 0, 0}, TYPE_E_INVDATAREAD},
                      Damage{"unknown interface flags", 2, true, {4, 0}, TYPE_E_INVDATAREAD}));

TEST_F(TypeLibFormatTest, AMemberOfAnUnknownKindIsRefused)
{
    // The kind byte of the first member is where two libraries differing only in it differ.
    com::tlb::Library library = sampleLibrary();
    // Two serializations that differ only in the first member's kind have the same size. The first
    // byte where they differ is therefore that kind byte, and 9 is written over it as a value the
    // reader must reject.
    const std::vector<std::byte> method = WriteLibrary(library);
    library.types[0].functions[0].kind = INVOKE_PROPERTYGET;
    std::vector<std::byte> bytes = WriteLibrary(library);
    ASSERT_EQ(bytes.size(), method.size());
    const auto kind = std::mismatch(bytes.begin(), bytes.end(), method.begin()).first;
    ASSERT_NE(kind, bytes.end());
    *kind = std::byte{9};
    try {
        ReadLibrary(bytes);
        FAIL() << "read";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.code(), TYPE_E_INVDATAREAD) << error.what();
    }
}

TEST_F(TypeLibFormatTest, FileWithoutLibraryCannotBeLoaded)
{
    CComPtr<ITypeLib> library;
    // A missing file and a module without resources cannot be loaded at all. A readable file that
    // is no library is refused as unsupported. The pointer stays empty throughout.
    EXPECT_EQ(LoadTypeLib((scratch_.path() / "missing.tlb").string(), library.put()), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(LoadTypeLib(COM_LIBRARY_PATH, library.put()), TYPE_E_CANTLOADLIBRARY) << "a module without resources";
    const auto text = scratch_.write("text.tlb", "plain text, no library");
    EXPECT_EQ(LoadTypeLib(text.string(), library.put()), TYPE_E_UNSUPFORMAT);
    EXPECT_FALSE(library);
}

} // namespace
