/*
 * Tests registration of the sample type library in a registry that TAVRIN_REGISTRY_DIR points into
 * a temporary folder. The keys are read back through classesRootText and classesRootHas. The
 * fixture writes the library to a path containing a space and loads it. Each test then registers
 * it and checks the recorded keys, lookup by version and locale, unregistration alongside a second
 * version, and refusal of files that are gone, foreign or given by a relative path.
 */
#include "ClassesRootReader.h"
#include "SampleLibrary.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

const std::string libraryKey = "TypeLib\\{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A21}";
const std::string interfaceKey = "Interface\\{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A22}";

class TypeLibRegistryTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so scratch_ exists before file_ and registry_
    // use its path.
    TypeLibRegistryTest() : file_(writeLibraryFile(scratch_.path() / "Sample Library.tlb", sampleLibrary()).string())
    {
        EXPECT_EQ(LoadTypeLib(file_, library_.put()), S_OK);
    }

    // The scratch folder is recorded as the help directory.
    HRESULT registerSample() { return RegisterTypeLib(library_.get(), file_, scratch_.path().string()); }

    TempFolder scratch_;
    ScopedEnvironment registry_{"TAVRIN_REGISTRY_DIR", (scratch_.path() / "registry").c_str()};
    std::string file_;
    CComPtr<ITypeLib> library_;
};

TEST_F(TypeLibRegistryTest, RegistrationRecordsTheFileAndItsInterfaces)
{
    ASSERT_EQ(registerSample(), S_OK);
    EXPECT_EQ(classesRootText(libraryKey + "\\1.2"), "Sample library");
    EXPECT_EQ(classesRootText(libraryKey + "\\1.2", "FLAGS"), "0");
    EXPECT_EQ(classesRootText(libraryKey + "\\1.2", "HELPDIR"), scratch_.path().string());
    // The locale subkey is 409, the hex form of 1033, with the library's full path under the
    // "linux" key.
    EXPECT_EQ(classesRootText(libraryKey + "\\1.2\\409\\linux"), file_);
    EXPECT_EQ(classesRootText(interfaceKey), "ISample");
    EXPECT_EQ(classesRootText(interfaceKey + "\\TypeLib"), "{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A21}");
    // The interface records its library's GUID and version, so the interface key leads back to the
    // library.
    EXPECT_EQ(classesRootText(interfaceKey + "\\TypeLib", "Version"), "1.2");
}

struct VersionLookup {
    WORD major;
    WORD minor;
    LCID lcid;
    HRESULT result;
};

class RegisteredVersion : public TypeLibRegistryTest, public ::testing::WithParamInterface<VersionLookup> {};

// As the table shows, a lookup succeeds when the major version matches exactly and the requested
// minor is at most the registered 2. The locales 1033, LOCALE_USER_DEFAULT and LOCALE_NEUTRAL all
// find it. Versions 1.3, 2.0 and 0.2 are reported as not registered.
TEST_P(RegisteredVersion, IsFoundByMajorAndAtLeastMinor)
{
    ASSERT_EQ(registerSample(), S_OK);
    const VersionLookup& lookup = GetParam();
    CComPtr<ITypeLib> loaded;
    EXPECT_EQ(LoadRegTypeLib(sampleLibraryId, lookup.major, lookup.minor, lookup.lcid, loaded.put()), lookup.result);
    EXPECT_EQ(static_cast<bool>(loaded), SUCCEEDED(lookup.result));
    std::string path;
    EXPECT_EQ(QueryPathOfRegTypeLib(sampleLibraryId, lookup.major, lookup.minor, lookup.lcid, &path), lookup.result);
    if (SUCCEEDED(lookup.result)) {
        EXPECT_EQ(path, file_);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RegisteredVersion,
                         ::testing::Values(VersionLookup{1, 2, 1033, S_OK}, VersionLookup{1, 0, 1033, S_OK},
                                           VersionLookup{1, 2, LOCALE_USER_DEFAULT, S_OK},
                                           VersionLookup{1, 2, LOCALE_NEUTRAL, S_OK},
                                           VersionLookup{1, 3, 1033, TYPE_E_LIBNOTREGISTERED},
                                           VersionLookup{2, 0, 1033, TYPE_E_LIBNOTREGISTERED},
                                           VersionLookup{0, 2, 1033, TYPE_E_LIBNOTREGISTERED}));

TEST_F(TypeLibRegistryTest, UnregistrationRemovesItAllButWhatOthersRegistered)
{
    ASSERT_EQ(registerSample(), S_OK);
    // A second version, 1.5, of the same library, with its own interface GUID, is registered from
    // another file and with no help directory.
    com::tlb::Library other = sampleLibrary();
    other.minor = 5;
    other.types[0].guid = com::MakeGuid("6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A29");
    const auto otherFile = writeLibraryFile(scratch_.path() / "Other.tlb", other).string();
    CComPtr<ITypeLib> otherLibrary;
    ASSERT_EQ(LoadTypeLib(otherFile, otherLibrary.put()), S_OK);
    ASSERT_EQ(RegisterTypeLib(otherLibrary.get(), otherFile, ""), S_OK);

    // Removing 1.2 removes its version key and ISample's interface key. Version 1.5 and its
    // interface remain, and a request for 1.2 is now served by 1.5.
    EXPECT_EQ(UnRegisterTypeLib(sampleLibraryId, 1, 2, 1033), S_OK);
    EXPECT_FALSE(classesRootHas(libraryKey + "\\1.2"));
    EXPECT_FALSE(classesRootHas(interfaceKey));
    EXPECT_TRUE(classesRootHas(libraryKey + "\\1.5")) << "another version stays";
    EXPECT_TRUE(classesRootHas("Interface\\{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A29}"));
    CComPtr<ITypeLib> loaded;
    EXPECT_EQ(LoadRegTypeLib(sampleLibraryId, 1, 2, 1033, loaded.put()), S_OK) << "1.5 serves a request for 1.2";

    EXPECT_EQ(UnRegisterTypeLib(sampleLibraryId, 1, 5, 1033), S_OK);
    // Once the last version is removed, the whole library key is gone, and a second removal
    // reports the library as not registered.
    EXPECT_FALSE(classesRootHas(libraryKey));
    EXPECT_EQ(UnRegisterTypeLib(sampleLibraryId, 1, 5, 1033), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TypeLibRegistryTest, ARegisteredFileThatIsGoneOrForeignIsNotLoaded)
{
    ASSERT_EQ(registerSample(), S_OK);
    // The file is deleted, so its registration now points at nothing.
    std::filesystem::remove(file_);
    CComPtr<ITypeLib> loaded;
    EXPECT_EQ(LoadRegTypeLib(sampleLibraryId, 1, 2, 1033, loaded.put()), TYPE_E_CANTLOADLIBRARY);

    com::tlb::Library foreign = sampleLibrary();
    foreign.libid = com::MakeGuid("6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A2F");
    // The registered path now holds a library with another libid, which does not count as the
    // registered one.
    writeLibraryFile(file_, foreign);
    EXPECT_EQ(LoadRegTypeLib(sampleLibraryId, 1, 2, 1033, loaded.put()), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TypeLibRegistryTest, OnlyFullPathsAreRegistered)
{
    // A relative path and a null library are both refused with E_INVALIDARG, and nothing is
    // written to the registry.
    EXPECT_EQ(RegisterTypeLib(library_.get(), "Sample.tlb", ""), E_INVALIDARG);
    EXPECT_EQ(RegisterTypeLib(nullptr, file_, ""), E_INVALIDARG);
    EXPECT_FALSE(classesRootHas(libraryKey));
}

} // namespace
