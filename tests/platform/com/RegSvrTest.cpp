/*
 * Runs the registration tool as a separate program on the probe server and checks, through the
 * classes-root readers, which keys registration writes and unregistration removes.
 * RegSvrTest::regsvr puts REGSVR_PATH before the given arguments and runs the command, optionally
 * in a given working folder. A table covers usage and loading failures with their exit status and
 * message, and further tests cover a registry that cannot be read, silent mode, a relative file
 * name and a ServerModule that keeps its type library registered.
 */
#include "ProbeServerTest.h"

#include "com/Object.h"
#include "win32/Resources.h"
#include "RunProgram.h"

#include <filesystem>

namespace {

class RegSvrTest : public ProbeServerTest {
protected:
    // Runs regsvr with the arguments in the folder.
    static ProgramRun regsvr(const std::vector<std::string>& arguments, const std::string& folder = {})
    {
        std::vector<std::string> command = {REGSVR_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunProgram(command, {.folder = folder});
    }
};

const std::string interfaceKey = "Interface\\{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A02}";

TEST_F(RegSvrTest, RegistersTheClassesAndTheTypeLibrary)
{
    const ProgramRun outcome = regsvr({probeServerPath});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // Success prints exactly this one line naming the entry point and the file.
    EXPECT_EQ(outcome.output, "DllRegisterServer in \"" + probeServerPath + "\" succeeded.\n");

    EXPECT_EQ(classesRootText(probeClassKey), "Probe object");
    EXPECT_EQ(classesRootText(probeClassKey + "\\InprocServer32"), probeServerPath);
    EXPECT_EQ(classesRootText(probeClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(classesRootText(probeClassKey + "\\ProgID"), "Probe.Object");
    EXPECT_EQ(classesRootText(probeClassKey + "\\Version"), "1.2");
    EXPECT_EQ(classesRootText(probeClassKey + "\\Typelib"), "{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A01}");
    EXPECT_EQ(classesRootText("Probe.Object"), "Probe object");
    EXPECT_EQ(classesRootText("Probe.Object\\CLSID"), "{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A03}");
    EXPECT_EQ(classesRootText("Probe.Solo\\CLSID"), "{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A04}");
    EXPECT_EQ(classesRootText(probeLibraryKey + "\\1.2"), "Probe server");
    // The library's file is recorded under the 1.2\409\linux key.
    EXPECT_EQ(classesRootText(probeLibraryKey + "\\1.2\\409\\linux"), probeServerPath);
    // HELPDIR is the folder that holds the server file.
    EXPECT_EQ(classesRootText(probeLibraryKey + "\\1.2", "HELPDIR"),
              std::filesystem::path(probeServerPath).parent_path().string());
    EXPECT_EQ(classesRootText(interfaceKey), "IProbe");
    // Creation succeeds afterwards, so the written keys are enough for activation.
    EXPECT_TRUE(createProbe());
}

TEST_F(RegSvrTest, UnregistrationRemovesTheKeys)
{
    ASSERT_EQ(regsvr({probeServerPath}).status, 0);
    const ProgramRun outcome = regsvr({"-u", probeServerPath});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(outcome.output, "DllUnregisterServer in \"" + probeServerPath + "\" succeeded.\n");
    for (const std::string& key :
         {probeClassKey, std::string("Probe.Object"), std::string("Probe.Solo"), probeLibraryKey, interfaceKey})
        EXPECT_FALSE(classesRootHas(key)) << key;
    CLSID clsid{};
    // With the ProgID key gone, the lookup fails with CO_E_CLASSSTRING.
    EXPECT_EQ(CLSIDFromProgID("Probe.Object", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(regsvr({"-u", probeServerPath}).status, 0) << "nothing left to remove is no failure";
}

TEST_F(RegSvrTest, AProgIdTakenOverByAnotherClassIsKept)
{
    ASSERT_EQ(regsvr({probeServerPath}).status, 0);
    TRegistry registry;
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(registry.OpenKey("Probe.Solo\\CLSID", true));
    // Pointing Probe.Solo at another class identifier makes unregistration leave that ProgID while
    // it still removes Probe.Object.
    registry.WriteString("", "{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9AEE}");
    ASSERT_EQ(regsvr({"-u", probeServerPath}).status, 0);
    EXPECT_EQ(classesRootText("Probe.Solo\\CLSID"), "{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9AEE}");
    EXPECT_FALSE(classesRootHas("Probe.Object"));
}

TEST_F(RegSvrTest, SilentRegistrationSaysNothing)
{
    const ProgramRun outcome = regsvr({"-s", probeServerPath});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_TRUE(classesRootHas(probeClassKey));
}

TEST_F(RegSvrTest, ARelativeFileIsRegisteredByItsFullPath)
{
    const std::filesystem::path server(probeServerPath);
    // Runs in the server's folder with only the file name, yet the key has to record the full
    // path.
    const ProgramRun outcome = regsvr({server.filename().string()}, server.parent_path().string());
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(classesRootText(probeClassKey + "\\InprocServer32"), probeServerPath);
}

struct RegSvrFailure {
    std::string what;
    std::vector<std::string> arguments;
    int status;
    std::string message;
};

void PrintTo(const RegSvrFailure& c, std::ostream* out)
{
    *out << c.what;
}

class RegSvrFailureTest : public RegSvrTest, public ::testing::WithParamInterface<RegSvrFailure> {};

TEST_P(RegSvrFailureTest, SaysWhyAndFails)
{
    const RegSvrFailure& failure = GetParam();
    const ProgramRun outcome = regsvr(failure.arguments);
    EXPECT_EQ(outcome.status, failure.status);
    // The message only has to appear somewhere in the output.
    EXPECT_NE(outcome.output.find(failure.message), std::string::npos) << outcome.output;
}

// Exit statuses: 1 for bad usage, 3 when the file cannot be loaded, 4 when it lacks the entry
// point; with -s the failure message is still printed.
INSTANTIATE_TEST_SUITE_P(
    Table, RegSvrFailureTest,
    ::testing::Values(RegSvrFailure{"no file", {}, 1, "usage: regsvr [-u] [-s] FILE"},
                      RegSvrFailure{"unknown option", {"-x", PROBE_SERVER_PATH}, 1, "usage:"},
                      RegSvrFailure{"two files", {PROBE_SERVER_PATH, PROBE_SERVER_PATH}, 1, "usage:"},
                      RegSvrFailure{"missing file", {"/nonexistent/Probe.so"}, 3, "could not be loaded"},
                      RegSvrFailure{"no server",
                                    {COM_LIBRARY_PATH},
                                    4,
                                    "was loaded, but the entry point DllRegisterServer was not found."},
                      RegSvrFailure{"silent failure",
                                    {"-s", "-u", COM_LIBRARY_PATH},
                                    4,
                                    "the entry point DllUnregisterServer was not found."}));

TEST_F(RegSvrTest, AFailingServerIsReportedWithItsCode)
{
    // A classes root that cannot be read makes every registry write fail.
    std::filesystem::create_directories(registryFolder());
    // The registry file exists but cannot be parsed, so the tool exits with 5 and prints the
    // server's HRESULT and its text.
    scratch_.write("registry/HKEY_CLASSES_ROOT.reg", "this is no registry file\n");
    const ProgramRun outcome = regsvr({probeServerPath});
    EXPECT_EQ(outcome.status, 5);
    EXPECT_NE(outcome.output.find("DllRegisterServer in \"" + probeServerPath +
                                  "\" failed: 0x80040201: The server could not register its classes."),
              std::string::npos)
        << outcome.output;
}

// A class of a module of the test's own, registered for the probe server's file.
class Registered final : public com::ComObject<Registered, IUnknown> {};

TEST_F(ProbeServerTest, AModuleMayLeaveItsTypeLibraryRegistered)
{
    constexpr CLSID clsid = com::MakeGuid("6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A31");
    // A module built in the test with one class, registered against the probe server's file.
    com::ServerModule module{{com::ClassOf<Registered>({.clsid = clsid, .progId = "Probe.Registered"})}};
    void* library = ::dlopen(probeServerPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    // The module handle comes from an exported address of the loaded server, so the keys record
    // that file's path.
    const HMODULE server = ModuleFromAddress(::dlsym(library, "DllGetClassObject"));
    ASSERT_EQ(module.RegisterServer(server), S_OK);
    const std::string classKey = "CLSID\\{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A31}";
    EXPECT_EQ(classesRootText(classKey + "\\InprocServer32"), probeServerPath);
    EXPECT_EQ(classesRootText("Probe.Registered\\CLSID"), "{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A31}");

    // Keep removes the class and ProgID keys but leaves the type library's key in place.
    EXPECT_EQ(module.UnregisterServer(server, com::TypeLibraryRegistration::Keep), S_OK);
    EXPECT_FALSE(classesRootHas(classKey));
    EXPECT_FALSE(classesRootHas("Probe.Registered"));
    EXPECT_TRUE(classesRootHas(probeLibraryKey + "\\1.2\\409\\linux"));
    ::dlclose(library);
}

} // namespace
