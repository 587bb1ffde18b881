// The colour assistant's COM object as hosts reach it: Tavrin.so registered in
// a temporary registry, the object created by its ProgID, called through its
// vtable and late-bound by dispatch identifier.
#include <gtest/gtest.h>

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ColourDialogAnswer.h"
#include "DisplayColours.h"
#include "KnownCodes.h"
#include "QtApplication.h"
#include "RunProgram.h"
#include "ScopedEnvironment.h"
#include "Tavrin_i.h"
#include "TempFolder.h"
#include "com/Activation.h"
#include "com/DispatchDriver.h"
#include "com/ErrorInfo.h"
#include "com/TypeLib.h"
#include "win32/MessageBox.h"
#include "win32/Registry.h"
#include "vcl/Unicode.h"

namespace {

// Dispatch identifiers of the object's members for the late-bound calls. The identifiers 6, 8 and
// 10 between them belong to no member and are refused below.
constexpr DISPID initialColor = 9, quickLaunch = 2, dlgRetVal = 4, selectedColor = 5, krvString = 11,
                 convertedOK = 12, convertedColor = 13, quickMapColor = 14, quickGetKRVCode = 15;
// Each channel is 0xC0, and this value is checked channel by channel after a round trip through a
// code.
constexpr OLE_COLOR silver = 0xC0C0C0;
// Class key of the object under HKEY_CLASSES_ROOT; the tests append subkey names to it.
const char* const clsidKey = "CLSID\\{16F49336-9443-4F92-9ED5-F2F29024B1E0}";

// The reference code for a colour, computed in-process by CodeOfDisplayColour, against which the
// object's output is compared.
std::string codeOf(OLE_COLOR colour)
{
    std::string code;
    CodeOfDisplayColour(static_cast<TColor>(colour), code);
    return code;
}

// The other product of the family: a process of its own that holds its mutex
// until it is stopped, by its process id, when this object goes.
class OtherProductRunning {
public:
    // Spawns HOLD_MUTEX with the mutex name as its argument and its standard output redirected
    // into a pipe. The child closes both pipe ends after the dup2, and the parent keeps only the
    // read end, so fgets reaches end of file if the child exits.
    OtherProductRunning()
    {
        int output[2];
        EXPECT_EQ(::pipe(output), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_addclose(&actions, output[1]);
        char program[] = HOLD_MUTEX;
        char name[] = "PravixSuite";
        char* arguments[] = {program, name, nullptr};
        // The spawn fills pid_; if it fails, pid_ keeps -1 and the destructor sends no signal.
        EXPECT_EQ(posix_spawn(&pid_, program, &actions, nullptr, arguments, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        output_ = ::fdopen(output[0], "r");
    }
    // Stopping and reaping the child releases the mutex before the test goes on, which is why the
    // test scopes this object in its own block.
    ~OtherProductRunning()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::fclose(output_);
    }
    OtherProductRunning(const OtherProductRunning&) = delete;
    OtherProductRunning& operator=(const OtherProductRunning&) = delete;

    // True once the process says it holds the mutex.
    bool holds()
    {
        // Blocks until the child writes a line or closes its output. Only the exact line "held\n"
        // counts.
        char line[16] = {};
        return std::fgets(line, sizeof line, output_) != nullptr && std::string(line) == "held\n";
    }

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
};

// Arguments are taken by value, so prefixing REGSVR and "-s" leaves the caller's list alone.
// Success means the program exited with status 0.
bool runRegsvr(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {REGSVR, "-s"});
    return RunProgram(arguments).status == 0;
}

// Each test gets a fresh registry, config folder and runtime folder inside its own scratch folder,
// and the library is registered anew.
class CoTavrinTest : public ::testing::Test {
protected:
    CoTavrinTest()
    {
        // The members, including the environment overrides, are initialised before this body runs,
        // so the registration below writes into the scratch registry.
        testApplication();
        CoInitialize(nullptr);
        EXPECT_TRUE(runRegsvr({library_}));
    }
    // Pairs with the CoInitialize in the constructor.
    ~CoTavrinTest() override { CoUninitialize(); }

    COleDispatchDriver create() const
    {
        COleDispatchDriver object;
        HRESULT error = S_OK;
        // Late binding by ProgID. On failure the HRESULT is logged in hex and an empty driver is
        // returned.
        EXPECT_TRUE(object.CreateDispatch("Tavrin.CoTavrin", &error)) << std::hex << error;
        return object;
    }

    CComPtr<ICoTavrin> createVtable() const
    {
        CLSID clsid{};
        // Early binding: the ProgID is resolved to its CLSID, then the in-process server is asked
        // for ICoTavrin directly.
        EXPECT_EQ(CLSIDFromProgID("Tavrin.CoTavrin", &clsid), S_OK);
        CComPtr<ICoTavrin> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ICoTavrin, reinterpret_cast<void**>(object.put())),
                  S_OK);
        return object;
    }

    std::string library_ = TAVRIN_LIBRARY;
    TempFolder scratch_;
    ScopedEnvironment registry_{"TAVRIN_REGISTRY_DIR", (scratch_.path() / "registry").c_str()};
    ScopedEnvironment config_{"TAVRIN_CONFIG_DIR", (scratch_.path() / "config").c_str()};
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", scratch_.path().c_str()};
    // Records message boxes in place of showing them, so a test can check their text and flags.
    win32::MessageBoxRecorder boxes_;
};

TEST_F(CoTavrinTest, RegistrationWritesTheClassKeys)
{
    TRegistry registry;
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    // Each entry is a key and a value name with its expected data; the empty value name reads the
    // key's default value.
    const std::pair<std::string, std::pair<std::string, std::string>> values[] = {
        {clsidKey, {"", "Tavrin"}},
        {std::string(clsidKey) + "\\InprocServer32", {"", std::filesystem::canonical(library_).string()}},
        {std::string(clsidKey) + "\\InprocServer32", {"ThreadingModel", "Apartment"}},
        {"Tavrin.CoTavrin", {"", "Tavrin"}},
        {"Tavrin.CoTavrin\\CLSID", {"", "{16F49336-9443-4F92-9ED5-F2F29024B1E0}"}},
        {std::string(clsidKey) + "\\ProgID", {"", "Tavrin.CoTavrin"}},
        {std::string(clsidKey) + "\\Version", {"", "1.0"}},
        {std::string(clsidKey) + "\\Typelib", {"", "{E7154092-D184-433B-A54F-EC6266E9CCF0}"}},
    };
    for (const auto& [key, value] : values) {
        ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + key)) << key;
        EXPECT_EQ(registry.ReadString(value.first), value.second) << key << " " << value.first;
        registry.CloseKey();
    }
    // Read once more after unregistering, at 326.
    EXPECT_TRUE(registry.KeyExists("\\TypeLib\\{E7154092-D184-433B-A54F-EC6266E9CCF0}\\1.0"));

    // Unregistering removes the ProgID and the class key.
    ASSERT_TRUE(runRegsvr({"-u", library_}));
    CLSID clsid{};
    EXPECT_FALSE(SUCCEEDED(CLSIDFromProgID("Tavrin.CoTavrin", &clsid)));
    EXPECT_FALSE(registry.KeyExists(std::string("\\") + clsidKey));
    EXPECT_TRUE(registry.KeyExists("\\TypeLib\\{E7154092-D184-433B-A54F-EC6266E9CCF0}\\1.0")) << "the type library stays";
}

TEST_F(CoTavrinTest, ANewObjectHoldsNothing)
{
    const COleDispatchDriver object = create();
    EXPECT_EQ(object.GetProperty<LONG>(dlgRetVal), 0);
    EXPECT_EQ(object.GetProperty<LONG>(selectedColor), 0);
    EXPECT_EQ(object.GetProperty<LONG>(convertedOK), 0);
    EXPECT_EQ(object.GetProperty<LONG>(convertedColor), 0);
    EXPECT_EQ(object.GetProperty<std::string>(krvString), "");
}

TEST_F(CoTavrinTest, ColoursAndCodesThroughTheQuickMembers)
{
    const COleDispatchDriver object = create();
    // The bits above the colour, 0x5A000000, are set to show that they have no effect on the code.
    object.SetProperty(initialColor, static_cast<LONG>(silver | 0x5A000000));
    object.InvokeHelper(quickGetKRVCode, DISPATCH_METHOD);
    const std::string code = object.GetProperty<std::string>(krvString);
    EXPECT_EQ(code, codeOf(silver)) << "bits 24-31 are ignored";

    object.InvokeHelper(quickMapColor, DISPATCH_METHOD);
    EXPECT_EQ(object.GetProperty<LONG>(convertedOK), 1);
    const auto colour = static_cast<OLE_COLOR>(object.GetProperty<LONG>(convertedColor));
    for (const int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>(colour >> shift & 0xFF), 0xC0, 1);

    // Through the late-bound quick member, a malformed code still returns S_OK; only convertedOK
    // drops to 0, and the last converted colour stays.
    object.SetProperty(krvString, "ABC");
    EXPECT_EQ(object.InvokeHelper<HRESULT>(quickMapColor, DISPATCH_METHOD), S_OK);
    EXPECT_EQ(object.GetProperty<LONG>(convertedOK), 0);
    EXPECT_EQ(static_cast<OLE_COLOR>(object.GetProperty<LONG>(convertedColor)), colour) << "unchanged";
}

TEST_F(CoTavrinTest, MapColorOutcomes)
{
    const CComPtr<ICoTavrin> object = createVtable();
    OLE_COLOR colour = 0x123456;
    LONG converted = 7;

    const CComBSTR invalid("THHA-2P56-QXEE");
    // A well-formed code that maps to no colour succeeds with converted 0, and the colour is set
    // to 0.
    EXPECT_EQ(object->MapColor(invalid.get(), &colour, &converted), S_OK);
    EXPECT_EQ(converted, 0);
    EXPECT_EQ(colour, 0u);

    // Outside the gamut: the closest displayable colour, with gamma added.
    for (const auto& [code, closest] : outOfGamutCodes) {
        const CComBSTR text(code);
        EXPECT_EQ(object->MapColor(text.get(), &colour, &converted), S_OK) << code;
        EXPECT_EQ(converted, 0) << code;
        EXPECT_EQ(colour, static_cast<OLE_COLOR>(closest)) << code;
    }

    colour = 0x123456;
    converted = 7;
    const CComBSTR malformed("ABC");
    // A malformed code fails the call through the vtable as well, leaves both out values as they
    // were, and sets error info.
    EXPECT_EQ(object->MapColor(malformed.get(), &colour, &converted), DISP_E_EXCEPTION);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(converted, 7);
    CComPtr<IErrorInfo> error;
    ASSERT_EQ(GetErrorInfo(0, error.put()), S_OK);
    BSTR description = nullptr, source = nullptr;
    error->GetDescription(&description);
    error->GetSource(&source);
    EXPECT_EQ(com::BstrToString(description), "ABC is not a valid KRV number.");
    EXPECT_EQ(com::BstrToString(source), "Tavrin.CoTavrin");
    SysFreeString(description);
    SysFreeString(source);

    // A null colour pointer is refused as E_POINTER before any other check.
    EXPECT_EQ(object->MapColor(malformed.get(), nullptr, &converted), E_POINTER);
}

// A character the codec refuses is named whole in the error's description:
// the letter, not the first byte of its UTF-8.
TEST_F(CoTavrinTest, MapColorNamesARefusedCharacterWhole)
{
    const CComPtr<ICoTavrin> object = createVtable();
    // A code no longer than a valid one names the refused character. The longer third case names
    // the whole text instead.
    const std::pair<const char*, const char*> refusals[] = {
        {"ABCD-EFGH-JKé", "the character: é is not a valid KRV digit."},
        {"ABCD-EFGH-J桜", "the character: 桜 is not a valid KRV digit."},
        {"ABCD-EFGH-JKLMé", "ABCD-EFGH-JKLMé is not a valid KRV number."},
    };
    for (const auto& [code, message] : refusals) {
        OLE_COLOR colour = 0;
        LONG converted = 0;
        const CComBSTR text(code);
        EXPECT_EQ(object->MapColor(text.get(), &colour, &converted), DISP_E_EXCEPTION) << code;
        CComPtr<IErrorInfo> error;
        ASSERT_EQ(GetErrorInfo(0, error.put()), S_OK);
        BSTR description = nullptr;
        error->GetDescription(&description);
        // Compared in UTF-16, so a multi-byte UTF-8 character must appear as one whole character.
        EXPECT_EQ(std::u16string(com::BstrView(description)), vcl::Utf8ToUtf16(message)) << code;
        SysFreeString(description);
    }
}

TEST_F(CoTavrinTest, TextsHandedOutBelongToTheCaller)
{
    const CComPtr<ICoTavrin> object = createVtable();
    const CComBSTR text("THGB-2PM6-QXEC");
    ASSERT_EQ(object->put_krvString(text.get()), S_OK);
    BSTR first = nullptr, second = nullptr;
    // Each get returns a new BSTR owned by the caller, so the two pointers differ and both must be
    // freed.
    object->get_krvString(&first);
    object->get_krvString(&second);
    EXPECT_NE(first, second);
    EXPECT_EQ(com::BstrToString(first), com::BstrToString(second));
    SysFreeString(first);
    SysFreeString(second);

    BSTR code = nullptr;
    ASSERT_EQ(object->GetKRVCode(silver, &code), S_OK);
    EXPECT_EQ(com::BstrToString(code), codeOf(silver));
    SysFreeString(code);
}

TEST_F(CoTavrinTest, UnknownDispatchIdentifiersAreRefused)
{
    const COleDispatchDriver object = create();
    // Identifiers that belong to no member, passed with no arguments.
    for (const DISPID id : {6, 8, 10, 99}) {
        CComVariant result;
        EXPECT_EQ(object.TryInvoke(id, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND) << id;
    }
}

TEST_F(CoTavrinTest, WithoutItsTypeLibraryOnlyTheVtableWorks)
{
    // Only the type library's registration is removed; the class stays registered.
    UnRegisterTypeLib(LIBID_Tavrin, 1, 0, 1033);
    const CComPtr<ICoTavrin> object = createVtable();
    ASSERT_TRUE(object);
    // A vtable call needs no type library.
    EXPECT_EQ(object->put_initialColor(silver), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    // IDispatch::Invoke looks members up in the type library, so late binding fails once the
    // library is unregistered.
    EXPECT_EQ(object->Invoke(dlgRetVal, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              TYPE_E_LIBNOTREGISTERED);
}

TEST_F(CoTavrinTest, QuickLaunchRecordsTheOutcome)
{
    // The colour the user made the new one comes back, not the starting one.
    const COleDispatchDriver object = create();
    object.SetProperty(initialColor, static_cast<LONG>(silver));
    // The answer is queued before the launch, so the next colour dialog takes the given code and
    // then presses OK.
    answerColourDialog("btnOK", inGamutCode);
    object.InvokeHelper(quickLaunch, DISPATCH_METHOD);
    EXPECT_EQ(object.GetProperty<LONG>(dlgRetVal), 1);
    EXPECT_EQ(object.GetProperty<LONG>(selectedColor), inGamutCodeColour);

    object.SetProperty(initialColor, 0x102030);
    answerColourDialog("btnCancel");
    object.InvokeHelper(quickLaunch, DISPATCH_METHOD);
    EXPECT_EQ(object.GetProperty<LONG>(dlgRetVal), 0);
    // A cancelled dialog sets dlgRetVal to 0 but keeps the selected colour of the last accepted
    // dialog.
    EXPECT_EQ(object.GetProperty<LONG>(selectedColor), inGamutCodeColour) << "kept from the last accept";

    // LaunchDialog itself: Selected written, the colour only when accepted.
    const CComPtr<ICoTavrin> direct = createVtable();
    LONG selected = 5;
    OLE_COLOR chosen = 0x777777;
    answerColourDialog("btnCancel", inGamutCode);
    EXPECT_EQ(direct->LaunchDialog(&selected, &chosen, silver), S_OK);
    EXPECT_EQ(selected, 0);
    // On cancel, LaunchDialog writes 0 to selected and leaves the colour pointer's target
    // untouched.
    EXPECT_EQ(chosen, 0x777777u);
    answerColourDialog("btnOK", inGamutCode);
    EXPECT_EQ(direct->LaunchDialog(&selected, &chosen, silver), S_OK);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(chosen, static_cast<OLE_COLOR>(inGamutCodeColour));
}

TEST_F(CoTavrinTest, AnotherProductRunningRefusesTheDialog)
{
    const COleDispatchDriver object = create();
    object.SetProperty(initialColor, static_cast<LONG>(silver));
    // The dialog is accepted with no code, so the selected colour is the starting silver.
    answerColourDialog("btnOK");
    object.InvokeHelper(quickLaunch, DISPATCH_METHOD);

    {
        OtherProductRunning other;
        ASSERT_TRUE(other.holds());
        object.SetProperty(initialColor, 0x102030);
        // While the other process holds its mutex, the launch shows the information box in place
        // of the dialog.
        object.InvokeHelper(quickLaunch, DISPATCH_METHOD);
    }
    // Checked after the block, once the child has been stopped.
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Please close all instances of Pravix and try again.");
    EXPECT_EQ(boxes_.boxes()[0].flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(object.GetProperty<LONG>(dlgRetVal), 1) << "kept";
    EXPECT_EQ(static_cast<OLE_COLOR>(object.GetProperty<LONG>(selectedColor)), silver) << "kept";
}

TEST_F(CoTavrinTest, TheModuleStaysLockedWhileObjectsLive)
{
    using CanUnloadNow = HRESULT (*)();
    CComPtr<ICoTavrin> object = createVtable();
    // RTLD_NOLOAD returns a handle only because CoCreateInstance has already loaded the module;
    // dlclose releases the reference this call adds.
    void* module = dlopen(library_.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const auto canUnloadNow = reinterpret_cast<CanUnloadNow>(dlsym(module, "DllCanUnloadNow"));
    // S_FALSE while an object is alive, and S_OK once the last reference is released.
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    object = nullptr;
    EXPECT_EQ(canUnloadNow(), S_OK);
    dlclose(module);
}

TEST_F(CoTavrinTest, ALibraryPathWithBlanksActivates)
{
    const auto folder = scratch_.path() / "Program Files" / "Tavrin";
    std::filesystem::create_directories(folder);
    const auto copy = folder / "Tavrin.so";
    std::filesystem::copy_file(library_, copy);
    ASSERT_TRUE(runRegsvr({copy.string()}));
    TRegistry registry;
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(registry.OpenKeyReadOnly(std::string("\\") + clsidKey + "\\InprocServer32"));
    // The path with blanks is stored as given, unquoted, and activation still finds the server.
    EXPECT_EQ(registry.ReadString(""), copy.string());
    const COleDispatchDriver object = create();
    EXPECT_EQ(object.GetProperty<LONG>(dlgRetVal), 0);
}

} // namespace
