/*
 * Checks the Trevalon module as the host sees it once loaded. It covers the three registered
 * classes with their parents, DXF names and versions, the service name and linker state, array
 * allocation, demand-load registry values, the file's version resource, and unload and reload. The
 * CadHostProgram fixture saves a one-wall drawing into a temporary folder, then runs the separate
 * host program with command lists. Those tests check the exit status, the printed text and the
 * files the host writes.
 */
#include "RunProgram.h"
#include "TrevalonTestSupport.h"

#include "rxregsvc.h"

#include "win32/Resources.h"
#include "win32/ResourcesVersion.h"
#include "win32/WinReg.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Expected registration of one class: its name, the name of its parent class, and its DXF name.
struct ClassCase {
    const char* name;
    const char* parent;
    const char* dxfName;
};

void PrintTo(const ClassCase& aClass, std::ostream* out) { *out << aClass.name; }

class TrevalonClasses : public testing::TestWithParam<ClassCase> {};

// Besides the registry fields, the class must be able to create an instance whose isA() is that
// same class.
TEST_P(TrevalonClasses, AreRegisteredWithTheHost)
{
    const AcRxClass* aClass = acrxFindClass(GetParam().name);
    ASSERT_NE(nullptr, aClass);
    ASSERT_NE(nullptr, aClass->myParent());
    EXPECT_STREQ(GetParam().parent, aClass->myParent()->name());
    EXPECT_STREQ(GetParam().dxfName, aClass->dxfName());
    EXPECT_STREQ("Trevalon", aClass->appName());
    EXPECT_EQ(23, aClass->dwgVersion());
    EXPECT_EQ(9, aClass->maintenanceVersion());
    EXPECT_EQ(0, aClass->proxyFlags());
    EXPECT_FALSE(aClass->isHostClass());
    std::unique_ptr<AcRxObject> made(aClass->create());
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(aClass, made->isA());
}

INSTANTIATE_TEST_SUITE_P(Module, TrevalonClasses,
                         testing::Values(ClassCase{"VLMRWallFinish", "AcDbCircle", "VLMRWALLFINISH"},
                                         ClassCase{"VLMRFinishController", "AcDbObject", "VLMRFINISHCONTROLLER"},
                                         ClassCase{"VLMRPlanFinish", "AcDbPolyline", "VLMRPLANFINISH"}));

TEST(TrevalonModule, RunsUnderItsServiceName)
{
    EXPECT_TRUE(acrxServiceIsRegistered("TREVALON_DBXSERVICE"));
    EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded("Trevalon.dbx"));
    EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked("Trevalon.dbx"));
    EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware("Trevalon.dbx"));
}

// Array new on each module class is expected to yield nullptr rather than objects.
TEST(TrevalonModule, ClassesForbidArrays)
{
    EXPECT_EQ(nullptr, new VLMRWallFinish[2]);
    EXPECT_EQ(nullptr, new VLMRPlanFinish[2]);
    EXPECT_EQ(nullptr, new VLMRFinishController[2]);
}

// Returns "<no key>" if subKey cannot be opened, and "<no text>" if the value is missing or not
// REG_SZ. The zeroed buffer makes a shorter value end in a terminator; an empty subKey reads from
// key itself, as the REGPATH check relies on.
std::string textValue(HKEY key, const std::string& subKey, const std::string& name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyEx(key, subKey, KEY_READ, &opened) != ERROR_SUCCESS)
        return "<no key>";
    char buffer[1024] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG result = RegQueryValueEx(opened, name, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    return result == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : "<no text>";
}

// LOADCTRLS must be a DWORD with the exact value checked. MODULE is compared after canonical() on
// both sides, so another spelling of the same path still matches.
TEST(TrevalonModule, WritesItsDemandLoadEntries)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\CadHost\\ObjectDBX\\Applications\\Trevalon", KEY_READ, &key));
    DWORD flags = 0;
    DWORD size = sizeof flags;
    DWORD type = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "LOADCTRLS", &type, reinterpret_cast<BYTE*>(&flags), &size));
    EXPECT_EQ(REG_DWORD, type);
    EXPECT_EQ(43u, flags);
    EXPECT_EQ("\\\\HKEY_LOCAL_MACHINE\\SOFTWARE\\CadHost\\ObjectDBX\\Applications\\Trevalon",
              textValue(key, "", "REGPATH"));
    EXPECT_EQ(std::filesystem::canonical(TREVALON_FILE).string(),
              std::filesystem::canonical(textValue(key, "Loader", "MODULE")).string());
    EXPECT_EQ("Trevalon", textValue(key, "Name", "Trevalon"));
    RegCloseKey(key);
}

// Unloading must remove the service and all three classes. Reloading must restore them, so a new
// VLMRPlanFinish reports the registered class and is still a kind of AcDbPolyline.
TEST(TrevalonModule, UnloadsAndLoadsAgain)
{
    ASSERT_TRUE(acrxDynamicLinker->unloadModule("Trevalon.dbx", true));
    EXPECT_FALSE(acrxServiceIsRegistered("TREVALON_DBXSERVICE"));
    for (const char* name : {"VLMRWallFinish", "VLMRFinishController", "VLMRPlanFinish"})
        EXPECT_EQ(nullptr, acrxFindClass(name)) << name;
    ASSERT_TRUE(acrxDynamicLinker->loadModule("Trevalon.dbx", true));
    EXPECT_TRUE(acrxServiceIsRegistered("TREVALON_DBXSERVICE"));
    VLMRPlanFinish plan;
    EXPECT_EQ(acrxFindClass("VLMRPlanFinish"), plan.isA());
    EXPECT_TRUE(plan.isKindOf(AcDbPolyline::desc()));
}

// Threadsafe style runs the death test in a fresh process, so the host stopping does not end the
// test runner. Registering a foreign class under VLMRWallFinish before reload must stop the host
// with "Class mismatch".
TEST(TrevalonModuleDeathTest, AClassOfTheSameNameStopsTheHost)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            acrxDynamicLinker->unloadModule("Trevalon.dbx", false);
            newAcRxClass("VLMRWallFinish", "AcDbObject", 23, 9, 0, nullptr, "OTHER", "Other");
            acrxDynamicLinker->loadModule("Trevalon.dbx", false);
        },
        "Class mismatch");
}

// Reads one string from the version block's 040904B0 string table; a missing name gives an empty
// string.
std::string versionText(const std::vector<char>& block, const char* name)
{
    LPVOID value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    return VerQueryValue(block.data(), path.c_str(), &value, &length) ? static_cast<const char*>(value) : "";
}

TEST(TrevalonModule, CarriesItsVersionInformationAndName)
{
    const DWORD size = GetFileVersionInfoSize(TREVALON_FILE, nullptr);
    ASSERT_NE(0u, size);
    // Allocates a few bytes more than the size reported, then passes the full buffer size to
    // GetFileVersionInfo.
    std::vector<char> block(size + 4);
    ASSERT_TRUE(GetFileVersionInfo(TREVALON_FILE, 0, static_cast<DWORD>(block.size()), block.data()));
    EXPECT_EQ("Trevalon ObjectDBX application", versionText(block, "FileDescription"));
    EXPECT_EQ("Trevalon", versionText(block, "InternalName"));
    EXPECT_EQ("Trevalon.dbx", versionText(block, "OriginalFilename"));
    EXPECT_EQ("Trevalon Application", versionText(block, "ProductName"));
    EXPECT_FALSE(versionText(block, "LegalCopyright").empty());
    LPVOID fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &fixed, &length));
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    EXPECT_EQ(0x00010000u, info->dwFileVersionMS);
    EXPECT_EQ(0x00000001u, info->dwFileVersionLS);
    EXPECT_EQ(0x00010000u, info->dwProductVersionMS);
    EXPECT_EQ(0x00000001u, info->dwProductVersionLS);

    // Loading as a data file gives access to string resource 100 without running the module's
    // code.
    HMODULE module = LoadLibraryEx(TREVALON_FILE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module);
    EXPECT_EQ("Trevalon", LoadStr(module, 100));
    FreeLibrary(module);
}

// ---- the host program --------------------------------------------------------

std::string contentOf(const std::string& path)
{
    // A file that cannot be opened yields an empty string, so the find() checks on it fail rather
    // than throw.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A drawing with one surface finish saved as finishes.dwg, and the host run on it.
class CadHostProgram : public testing::Test {
protected:
    // Each test gets its own folder holding finishes.dwg with one Paint wall tagged Pt1 before the
    // host runs.
    void SetUp() override
    {
        trevalontest::FinishDrawing drawing;
        drawing.placeWall("Paint", "ABCD-EFGH-JKLM");
        ASSERT_EQ(Acad::eOk, drawing.database.saveAs(folder.file("finishes.dwg").c_str()));
    }
    std::string file(const char* name) const { return folder.file(name); }
    // Prepends the host program's path, records the exit status for the test to check, and returns
    // the program's output.
    std::string runHost(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), CADHOST_PROGRAM);
        const ProgramRun run = RunProgram(arguments);
        status = run.status;
        return run.output;
    }

    cadtest::TempFolder folder;
    // Stays -1 until runHost has run.
    int status = -1;
};

// The host's arguments that load the module, then the given ones.
std::vector<std::string> loadingTheModule(std::vector<std::string> arguments)
{
    // Puts the module folder option and the load command in front, so the module is loaded before
    // any given command runs.
    arguments.insert(arguments.begin(), {"-m", TREVALON_DIR, "load", "Trevalon.dbx"});
    return arguments;
}

// One run opens, lists, renders to SVG, saves as DXF, closes and unloads. The output must show the
// wall, the controller dictionary and its entry; the SVG must contain the Pt1 label and the DXF
// the wall's DXF name.
TEST_F(CadHostProgram, LoadsTheModuleAndShowsItsObjects)
{
    const std::string output = runHost(loadingTheModule({"open", file("finishes.dwg"), "list", "render",
                                                         file("finishes.svg"), "save", file("finishes.dxf"), "close",
                                                         "unload", "Trevalon.dbx"}));
    EXPECT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find("VLMRWallFinish  Layer: \"0\"  Color: 3")) << output;
    EXPECT_NE(std::string::npos, output.find("VLMR_FINISH_CONTROL_DICTIONARY: AcDbDictionary")) << output;
    EXPECT_NE(std::string::npos, output.find("FINISH_CONTROLLER: VLMRFinishController")) << output;
    EXPECT_NE(std::string::npos, contentOf(folder.file("finishes.svg")).find(">Pt1</text>"));
    EXPECT_NE(std::string::npos, contentOf(folder.file("finishes.dxf")).find("\nVLMRWALLFINISH\n"));
}

// Unloading while the opened drawing still holds the module's objects must fail with a nonzero
// status and the quoted message.
TEST_F(CadHostProgram, KeepsAModuleWhileItsObjectsAreOpen)
{
    const std::string output = runHost(loadingTheModule({"open", file("finishes.dwg"), "unload", "Trevalon.dbx"}));
    EXPECT_NE(0, status);
    EXPECT_NE(std::string::npos, output.find("Trevalon.dbx cannot be unloaded while open drawings hold its objects."))
        << output;
}

TEST_F(CadHostProgram, KeepsObjectsOfModulesThatAreNotLoaded)
{
    const std::string output = runHost({"open", file("finishes.dwg"), "list", "save", file("again.dwg")});
    EXPECT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find("AcDbProxyEntity")) << output;
    AcDbDatabase again(false);
    ASSERT_EQ(Acad::eOk, again.readDwgFile(folder.file("again.dwg").c_str()));
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, again.modelSpaceId(), AcDb::kForRead);
    ASSERT_EQ(1u, space->entityIds().size());
    const AcDbObjectId wallId = space->entityIds().front();
    space->close();
    VLMRWallFinish* wall = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(wall, wallId, AcDb::kForRead));
    char* tag = nullptr;
    wall->tag(tag);
    EXPECT_EQ("Pt1", trevalontest::taken(tag));
    wall->close();
}

TEST_F(CadHostProgram, ReportsAFileItCannotOpen)
{
    const std::string output = runHost({"open", file("absent.dwg")});
    EXPECT_NE(0, status);
    EXPECT_NE(std::string::npos, output.find("cannot open")) << output;
}

// With no -m option the host must still find Trevalon.dbx and load it.
TEST_F(CadHostProgram, FindsTheModulesBesideIt)
{
    const std::string output = runHost({"load", "Trevalon.dbx", "open", file("finishes.dwg"), "list"});
    EXPECT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find("VLMRWallFinish  Layer:")) << output;
}

// Each run ends in an error. The second loads the module twice, so the second load is reported,
// and then the open fails. Both outputs must be non-empty and end with a line feed.
TEST_F(CadHostProgram, EveryLineItPrintsEndsWithALineFeed)
{
    const std::pair<std::vector<std::string>, std::string> runs[] = {
        {{"load", "Absent.dbx"}, "\nUnable to find Absent.dbx.\n"},
        {{"load", "Trevalon.dbx", "load", "Trevalon.dbx", "open", file("absent.dwg")},
         "\nTrevalon.dbx is already loaded.\ncadhost: cannot open "},
    };
    for (const auto& [arguments, expected] : runs) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const std::string output = runHost(arguments);
        EXPECT_NE(0, status);
        EXPECT_NE(std::string::npos, output.find(expected)) << output;
        ASSERT_FALSE(output.empty());
        EXPECT_EQ('\n', output.back()) << output;
    }
}

} // namespace
