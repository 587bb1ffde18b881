/*
 * Tests COM initialisation per thread. It covers calls made outside COM, how CoInitialize and
 * CoUninitialize balance, a threading model that cannot change, threads that initialise on their
 * own, and refused arguments. tryCreate tells whether the calling thread is inside COM, because an
 * unregistered class fails differently in each case. Each test gets its own registry folder
 * through TAVRIN_REGISTRY_DIR.
 */
#include "com/Activation.h"

#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr CLSID unregisteredClass = com::MakeGuid("0D3A9E61-2F7B-4C58-9A14-7E52B3C60F11");

// Creating an object of an unregistered class: CO_E_NOTINITIALIZED outside
// COM, REGDB_E_CLASSNOTREG inside.
HRESULT tryCreate()
{
    // object starts non-null so the check proves the call clears it on failure.
    void* object = &object;
    const HRESULT result = CoCreateInstance(unregisteredClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
    EXPECT_EQ(object, nullptr);
    return result;
}

class ApartmentTest : public ::testing::Test {
    TempFolder scratch_;
    // Declared after scratch_, so the folder exists before the variable names it and is removed
    // only after the variable is restored.
    ScopedEnvironment registry_{"TAVRIN_REGISTRY_DIR", (scratch_.path() / "registry").c_str()};
};

TEST_F(ApartmentTest, CreatingOutsideComFails)
{
    EXPECT_EQ(tryCreate(), CO_E_NOTINITIALIZED);
    void* factory = nullptr;
    EXPECT_EQ(CoGetClassObject(unregisteredClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory),
              CO_E_NOTINITIALIZED);
}

TEST_F(ApartmentTest, CallsAreCountedAndBalanced)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // A second initialisation on the same thread returns S_FALSE but still counts, so two
    // CoUninitialize calls are needed to leave COM.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(tryCreate(), REGDB_E_CLASSNOTREG);
    CoUninitialize();
    EXPECT_EQ(tryCreate(), REGDB_E_CLASSNOTREG) << "one call is still to be balanced";
    CoUninitialize();
    EXPECT_EQ(tryCreate(), CO_E_NOTINITIALIZED);
    CoUninitialize(); // nothing left to balance: ignored
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST_F(ApartmentTest, TheModelIsFixedUntilTheThreadLeaves)
{
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // Asking for the other model fails with RPC_E_CHANGED_MODE and is not counted, so one
    // CoUninitialize is enough to leave COM.
    EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
    CoUninitialize();
    EXPECT_EQ(tryCreate(), CO_E_NOTINITIALIZED) << "the refused call was not counted";
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST_F(ApartmentTest, EachThreadTakesPartOnItsOwn)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    HRESULT uninitialised = S_OK;
    HRESULT initialised = S_OK;
    // A new thread starts outside COM even while the main thread is inside. Each join finishes
    // before its result is read.
    std::thread([&] { uninitialised = tryCreate(); }).join();
    std::thread([&] {
        CoInitialize(nullptr);
        initialised = tryCreate();
        CoUninitialize();
    }).join();
    EXPECT_EQ(uninitialised, CO_E_NOTINITIALIZED);
    EXPECT_EQ(initialised, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(tryCreate(), REGDB_E_CLASSNOTREG);
    CoUninitialize();
}

TEST_F(ApartmentTest, BadArgumentsAreRefused)
{
    int reserved = 0;
    // The reserved pointer must be null, and the flag value 0x8 is rejected; neither refused call
    // initialises the thread.
    EXPECT_EQ(CoInitialize(&reserved), E_INVALIDARG);
    EXPECT_EQ(CoInitializeEx(nullptr, 0x8), E_INVALIDARG);
    EXPECT_EQ(tryCreate(), CO_E_NOTINITIALIZED);
    // A null out pointer gives E_POINTER even outside COM, so arguments are checked before
    // initialisation.
    EXPECT_EQ(CoCreateInstance(unregisteredClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
}

} // namespace
