/*
 * Tests in-process COM activation against the probe server in the fixture's registry. It covers
 * lookup by ProgID and CLSID, loading and unloading of the server file, factory locks, interface
 * identity, aggregation, server paths with blanks or quotes, and servers that fail to load.
 * setServerPath overwrites the InprocServer32 default value, so the tests that use it call
 * registerServer first. The last test bypasses COM and calls DllGetClassObject through dlopen.
 */
#include "ProbeServerTest.h"

#include "win32/Registry.h"

#include <filesystem>

namespace {

class ActivationTest : public ProbeServerTest {
protected:
    // Writes the default value (empty name) of the class's InprocServer32 key, the value that
    // AServerPathWithBlanksActivates reads back as the server path.
    static void setServerPath(const std::string& path)
    {
        TRegistry registry;
        registry.SetRootKey(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(registry.OpenKey(probeClassKey + "\\InprocServer32", true));
        registry.WriteString("", path);
    }

    // The server's lock count as its DllCanUnloadNow tells it.
    static HRESULT canUnloadNow() { return callServer(probeServerPath, "DllCanUnloadNow"); }
};

TEST_F(ActivationTest, ClassIsFoundByProgIdAndCreatedByClsid)
{
    CLSID clsid{};
    // Before registerServer the ProgID is unknown, so the lookup fails with CO_E_CLASSSTRING.
    EXPECT_EQ(CLSIDFromProgID("Probe.Object", &clsid), CO_E_CLASSSTRING) << "not registered yet";
    registerServer();
    ASSERT_EQ(CLSIDFromProgID("Probe.Object", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Probe);
    std::string progId;
    // The reverse lookup uses the second class, showing that registerServer registered it as well.
    ASSERT_EQ(ProgIDFromCLSID(CLSID_SoloProbe, &progId), S_OK);
    EXPECT_EQ(progId, "Probe.Solo");

    const CComPtr<IProbe> probe = createProbe(clsid);
    ASSERT_TRUE(probe);
    LONG sum = 0;
    EXPECT_EQ(probe->Add(2, 40, &sum), S_OK) << "called through the vtable";
    EXPECT_EQ(sum, 42);
}

TEST_F(ActivationTest, AServerFileIsLoadedOnceAndLocksItsModulePerObject)
{
    registerServer();
    // Registration alone loads nothing; the file appears only on the first creation and then
    // serves two distinct objects.
    EXPECT_FALSE(isLoaded(probeServerPath));
    CComPtr<IProbe> first = createProbe();
    const CComPtr<IProbe> second = createProbe();
    EXPECT_TRUE(isLoaded(probeServerPath));
    EXPECT_NE(first.get(), second.get());
    // S_FALSE from DllCanUnloadNow means live objects still hold the module. After one of the two
    // is released it must stay S_FALSE.
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    first.Reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "one object still lives";
}

TEST_F(ActivationTest, UnusedServersAreUnloadedAndLoadedAgainWhenNeeded)
{
    registerServer();
    CComPtr<IProbe> probe = createProbe();
    // While an object lives, CoFreeUnusedLibraries keeps the file. Once the object is released the
    // file is unloaded, and the next creation loads it again.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(isLoaded(probeServerPath)) << "an object lives";
    probe.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(isLoaded(probeServerPath));

    probe = createProbe();
    LONG sum = 0;
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Add(1, 1, &sum), S_OK);
    EXPECT_EQ(sum, 2);
}

TEST_F(ActivationTest, LockServerKeepsTheServerLoaded)
{
    registerServer();
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_Probe, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()), S_OK);
    // A LockServer(TRUE) keeps the server loaded even after its factory is released. The lock is
    // undone through a fresh factory, after which the file unloads.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory.Reset();
    CoFreeUnusedLibraries();
    ASSERT_TRUE(isLoaded(probeServerPath));

    ASSERT_EQ(CoGetClassObject(CLSID_Probe, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(isLoaded(probeServerPath));
}

TEST_F(ActivationTest, AnObjectAnswersItsInterfacesWithOneIdentity)
{
    registerServer();
    const CComPtr<IProbe> probe = createProbe();
    ASSERT_TRUE(probe);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(probe.As(dispatch), S_OK);
    // The dual interface derives from IDispatch, so the query must return the same pointer rather
    // than a separate object.
    EXPECT_EQ(static_cast<IDispatch*>(probe.get()), dispatch.get()) << "IDispatch is the dual interface itself";
    CComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(probe.As(support), S_OK);
    CComPtr<IUnknown> fromProbe;
    CComPtr<IUnknown> fromSupport;
    ASSERT_EQ(probe.As(fromProbe), S_OK);
    ASSERT_EQ(support.As(fromSupport), S_OK);
    // IUnknown obtained from any interface of one object must be the same pointer.
    EXPECT_EQ(fromProbe.get(), fromSupport.get());
    CComPtr<ITypeInfo> other;
    // An interface the object lacks must fail with E_NOINTERFACE and leave the out pointer null.
    EXPECT_EQ(probe.As(other), E_NOINTERFACE);
    EXPECT_FALSE(other);
}

// An object that aggregates another and counts its own references.
class Outer final : public IUnknown {
public:
    virtual ~Outer() = default;
    // Answers IUnknown itself and forwards every other interface to the inner object's IUnknown.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (IsEqualIID(riid, IID_IUnknown)) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, object) : E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    // Release never deletes, since the object lives on the test's stack. The count starts at 1 for
    // that stack reference and is only observed.
    ULONG Release() override { return --references; }

    CComPtr<IUnknown> inner;
    ULONG references = 1;
};

TEST_F(ActivationTest, AnAggregatedObjectDelegatesToItsOuterObject)
{
    registerServer();
    Outer outer;
    // An aggregated object must be asked for IUnknown; what comes back is the inner object's own
    // IUnknown, held in outer.inner.
    ASSERT_EQ(CoCreateInstance(CLSID_Probe, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, outer.inner.putVoid()), S_OK);
    EXPECT_EQ(outer.references, 1u) << "the inner object holds no reference to its outer one";
    {
        CComPtr<IProbe> probe;
        ASSERT_EQ(outer.QueryInterface(IID_IProbe, probe.putVoid()), S_OK);
        EXPECT_EQ(outer.references, 2u) << "its interfaces count on the outer object";
        CComPtr<IUnknown> identity;
        ASSERT_EQ(probe.As(identity), S_OK);
        // The inner IProbe hands IUnknown queries back to the outer object, so identity is the
        // outer one.
        EXPECT_EQ(identity.get(), static_cast<IUnknown*>(&outer));
        LONG sum = 0;
        EXPECT_EQ(probe->Add(3, 4, &sum), S_OK);
        EXPECT_EQ(sum, 7);
    }
    // Leaving the block released probe and identity, each of which had counted on the outer
    // object, bringing the count back to 1.
    EXPECT_EQ(outer.references, 1u);
    outer.inner.Reset();
    // Releasing the inner IUnknown destroys the last object, so DllCanUnloadNow reports S_OK.
    EXPECT_EQ(canUnloadNow(), S_OK) << "the inner object is gone";
}

TEST_F(ActivationTest, AggregationIsRefusedAsTheClassSays)
{
    registerServer();
    Outer outer;
    void* object = nullptr;
    // SoloProbe refuses any outer object. Probe refuses one when asked for anything but IUnknown.
    // Both failures leave object null and the outer count at 1.
    EXPECT_EQ(CoCreateInstance(CLSID_SoloProbe, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(CoCreateInstance(CLSID_Probe, &outer, CLSCTX_INPROC_SERVER, IID_IProbe, &object), CLASS_E_NOAGGREGATION)
        << "an aggregated object is asked for IUnknown only";
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(outer.references, 1u);
    const CComPtr<IProbe> solo = createProbe(CLSID_SoloProbe);
    EXPECT_TRUE(solo) << "without an outer object it is created";
}

TEST_F(ActivationTest, AServerPathWithBlanksActivates)
{
    // The copy lies under folder and file names with blanks. isLoaded on both paths shows that the
    // copy, not the original, served the object.
    const auto folder = scratch_.path() / "Program Files" / "Probe Server";
    std::filesystem::create_directories(folder);
    const std::string copy = (folder / "Probe Server.so").string();
    std::filesystem::copy_file(probeServerPath, copy);
    registerServer(copy);
    EXPECT_EQ(classesRootText(probeClassKey + "\\InprocServer32"), copy);
    const CComPtr<IProbe> probe = createProbe();
    EXPECT_TRUE(probe);
    EXPECT_TRUE(isLoaded(copy));
    EXPECT_FALSE(isLoaded(probeServerPath));
}

TEST_F(ActivationTest, AQuotedServerPathActivates)
{
    registerServer();
    // The registered path is wrapped in double quotes, which activation must strip before loading.
    setServerPath("\"" + probeServerPath + "\"");
    EXPECT_TRUE(createProbe());
}

TEST_F(ActivationTest, ClassesWithoutAServerFail)
{
    // REGDB_E_CLASSNOTREG comes back in three cases: a class with no registration, a request for a
    // local server when only an in-process one is registered, and an empty InprocServer32 path.
    constexpr CLSID unknownClass = com::MakeGuid("6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9AFF");
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(unknownClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    registerServer();
    EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    setServerPath("");
    EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

// One server that cannot serve: a label, the path written as the server, the expected HRESULT, and
// a fragment that the error description must contain.
struct BrokenServer {
    std::string what;
    std::string file; // below the test folder when relative
    HRESULT result;
    std::string reason;
};

// Lets gtest name a case by its label instead of dumping its fields.
void PrintTo(const BrokenServer& c, std::ostream* out)
{
    *out << c.what;
}

class BrokenServerTest : public ActivationTest, public ::testing::WithParamInterface<BrokenServer> {};

TEST_P(BrokenServerTest, FailsWithTheLoadersReason)
{
    const BrokenServer& broken = GetParam();
    // text.so holds plain text, so it is no library. It is written for every case but used only by
    // the second.
    scratch_.write("text.so", "no library");
    registerServer();
    const std::filesystem::path file(broken.file);
    // A relative file is resolved under the scratch folder; an absolute one is used as it stands.
    setServerPath(file.is_absolute() ? broken.file : (scratch_.path() / file).string());
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), broken.result);
    EXPECT_NE(errorDescription().find(broken.reason), std::string::npos);
}

// The third case points at a library that has no DllGetClassObject. It fails with the same code as
// the text file but with a different reason.
INSTANTIATE_TEST_SUITE_P(Table, BrokenServerTest,
                         ::testing::Values(BrokenServer{"missing", "missing.so", CO_E_DLLNOTFOUND, "does not exist"},
                                           BrokenServer{"no library", "text.so", CO_E_ERRORINDLL, "text.so"},
                                           BrokenServer{"no entry point", COM_LIBRARY_PATH, CO_E_ERRORINDLL,
                                                        "does not export DllGetClassObject"}));

TEST_F(ActivationTest, ClassObjectOfAnotherClassIsNotAvailable)
{
    void* module = ::dlopen(probeServerPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr);
    const auto getClassObject =
        reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(::dlsym(module, "DllGetClassObject"));
    // object starts pointing at itself so the test can see the failed call reset it to null. A
    // class id the server does not serve gives CLASS_E_CLASSNOTAVAILABLE, and a null out pointer
    // gives E_POINTER.
    void* object = &object;
    EXPECT_EQ(getClassObject(IID_IProbe, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(getClassObject(CLSID_Probe, IID_IClassFactory, nullptr), E_POINTER);
    ::dlclose(module);
}

} // namespace
