// cadhost in script mode with the test application: command routing,
// prompts answered by typing and by clicks, the module's menu and toolbar,
// the typed-command message, document messages, dialogs answered by the
// script, the current space, demand loading, and drawings that are never lost.
#include "HostScript.h"
#include "ScopedEnvironment.h"

#include "acrxapp.h"
#include "win32/Registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Expected {
    const char* name;
    const char* script;
    std::vector<const char*> inOrder; // fragments of the output, in this order
    bool succeeds = true;             // no command of the script fails: status 0, else 1
};

void PrintTo(const Expected& expected, std::ostream* out) { *out << expected.name; }

HostScript makeHost() { return HostScript(CADHOST_PATH, {CADTEST_APP_DIR}); }

void expectInOrder(const std::string& output, const std::vector<const char*>& fragments)
{
    EXPECT_TRUE(InOrder(output, std::vector<std::string>(fragments.begin(), fragments.end())));
}

const std::string kLoad = "APPLOAD\ncadtestapp.arx\nNEW\n";

const Expected scripts[] = {
    {"LocalAndGlobalNamesTransparentCommandsAndEscape",
     "PUNKT\n3,4\n_PICKPOINT\n1,2\n_PUNKT\nPICKPOINT\nPUNKT\n'TRANSP\n'ASKTEXT\n!escape\nPUNKT\nabc\n\nFAILING\nPUNKT\n@1,1\n",
     {"[point] 3,4", "[point] 1,2", "Unknown command \"PUNKT\"", "Unknown command \"PICKPOINT\"", "Point: ",
      "[transparent]", "Resuming command.", "** That command may not be invoked transparently **", "*Cancel*",
      "[point] result -5002", "Invalid point.", "[point] result 5000", "The test command failed on purpose.",
      "Command: PUNKT", "[point] 2,3"},
     false},
    {"PicksAndPointsByClickAndByTyping",
     "CIRCLE\n5,5\n2\nPICKENTITY\n!click 9,9\n!click 7,5\nPICKENTITY\n3,5\nPUNKT\n!click 2.5,3.5\nASKTEXT\nhello world\n",
     {"Nothing selected.", "[picked] AcDbCircle", "at 7,5", "[picked] AcDbCircle", "at 3,5", "[point] 2.5,3.5",
      "[text] <hello world>"}},
    {"MenuToolbarAndTheTypedCommandMessage",
     "BARS\n!menu 400\n1,1\n!toolbar 401\nvia toolbar\nPUNKT\n!menu 401\nabc\n!copydata \\e\\e_PICKPOINT\\n\n4,4\n"
     "TOGGLEBAR\nBARS\n",
     {"[bars] menu <&Test Commands> at 2 of 9, toolbar shown on E81C with 3 buttons", "[point] 1,1",
      "[text] <via toolbar>", "[point] result -5002", "[text] <abc>", "[point] 4,4",
      "toolbar hidden"}},
    {"DocumentMessagesWhenDrawingsOpenAndClose",
     "NEW\nCLOSE\nCLOSE\n",
     {"[cadtest] drawing loaded", "[cadtest] to be destroyed: Drawing2", "drawing unloaded, active window left",
      "[cadtest] to be destroyed: Drawing1", "drawing unloaded, active window none"}},
    {"CurrentSpaceInEachLayoutState",
     "WHERE\nTILEMODE\n0\nWHERE\nMSPACE\nWHERE\nPSPACE\nWHERE\nTILEMODE\n1\nWHERE\n",
     {"[space] *Model_Space", "[space] *Paper_Space", "[space] *Model_Space", "[space] *Paper_Space",
      "[space] *Model_Space"}},
    {"DialogsAnsweredByTheScript",
     "TESTDIALOG\n!dialog set 501 toolong\n!dialog click 1\n!dialog set 501 Anna\n!dialog check 502 1\n"
     "!dialog select 503 2\n!dialog click 1\nTESTDIALOG\n!dialog click 2\nTESTDIALOG\nPUNKT\n5,5\n",
     {"[cadhost] Please enter no more than 5 characters.", "[dialog] result 1 name <Anna> remember 1 material 2",
      "[dialog] result 2 name <> remember 0 material -1", "no answer for the dialog; it is cancelled",
      "[dialog] result 2", "[point] 5,5"},
     false},
    {"AChangedDrawingIsNotClosedUnasked",
     "CIRCLE 1,1 1\n!answer cancel\nCLOSE\nPICKENTITY\n1,2\n!answer no\nCLOSE\nPICKENTITY\nOPEN\n/no/such/file.dwg\n",
     {"[cadhost] Save changes to Drawing1?", "[picked] AcDbCircle", "[cadhost] Save changes to Drawing1?",
      "Open or start a drawing first.", "Cannot open /no/such/file.dwg"},
     false},
    {"AModuleLoadedAlreadyIsOnlySaidToBe",
     "APPLOAD\ncadtestapp.arx\n",
     {"Enter name of the module to load: cadtestapp.arx\ncadtestapp.arx is already loaded.\nCommand: "}},
    // Numbers take a decimal point in every language; a comma separates coordinates.
    {"NumbersInTheHostsOwnSyntax",
     "PUNKT\n10.5,-20.25\nPUNKT\n+1,.5,3\nPUNKT\n1,5,2,5\n!escape\nCIRCLE\n0,0\n1,5\n+0.5\nPICKENTITY\n0.5,0\n",
     {"[point] 10.5,-20.25", "[point] 1,0.5", "Point: 1,5,2,5\nInvalid point.",
      "radius of circle: 1,5\nRequires a positive number.", "[picked] AcDbCircle"}},
    // What a script's line prints after a prompt stands on its own line, and
    // the prompt comes again before its answer.
    {"EveryLineOfTheOutputStandsAlone",
     "!dialog click 1\nPUNKT\n!print modules\n1,2\n!escape\nPUNKT\n!print modules\n!escape\n",
     {"[script] no dialog is shown for: click 1\nCommand: PUNKT\nPoint: \n[modules] ", "cadtestapp.arx\nPoint: 1,2\n",
      "cadtestapp.arx\nPoint: *Cancel*\n"},
     false},
    {"SwitchesTakeOnly0Or1",
     "FILEDIA\nabc\nFILEDIA\nnan\nFILEDIA\n-1\nTILEMODE\n2\nFILEDIA\n1\nFILEDIA\n0\nFILEDIA\n\n",
     {"FILEDIA <0>: abc\nRequires 0 or 1.", "FILEDIA <0>: nan\nRequires 0 or 1.", "FILEDIA <0>: -1\nRequires 0 or 1.",
      "TILEMODE <1>: 2\nRequires 0 or 1.", "FILEDIA <0>: 1\nCommand: FILEDIA\nEnter new value for FILEDIA <1>: 0\n",
      "FILEDIA <0>: \nCommand: "}},
    {"ARadiusThatIsNoFiniteNumberIsAskedAgain",
     "CIRCLE\n5,5\ninf\n1e400\nnan\n2\nPICKENTITY\n7,5\n",
     {"radius of circle: inf\nRequires a positive number.", "radius of circle: 1e400\nRequires a positive number.",
      "radius of circle: nan\nRequires a positive number.", "[picked] AcDbCircle"}},
};

class HostScriptCase : public testing::TestWithParam<Expected> {};

TEST_P(HostScriptCase, Runs)
{
    const HostScript host = makeHost();
    const std::string output = host.run(kLoad + GetParam().script);
    expectInOrder(output, GetParam().inOrder);
    EXPECT_EQ(host.status(), GetParam().succeeds ? 0 : 1) << output;
}

INSTANTIATE_TEST_SUITE_P(Scripts, HostScriptCase, testing::ValuesIn(scripts),
                         [](const testing::TestParamInfo<Expected>& each) { return std::string(each.param.name); });

TEST(HostScript, DrawingsSurviveSavingAsDxfAndDwg)
{
    const HostScript host = makeHost();
    const std::string dxf = host.folder().file("saved.dxf");
    const std::string dwg = host.folder().file("saved.dwg");
    const std::string output =
        host.run(kLoad + "CIRCLE 2,2 1\nSAVEAS\n" + dxf + "\nSAVEAS\n" + dwg + "\nCLOSE\nOPEN\n" + dxf
                 + "\nPICKENTITY\n3,2\nOPEN\n" + dwg + "\nPICKENTITY\n1,2\n");
    expectInOrder(output, {"Saved", "Saved", "[picked] AcDbCircle", "[picked] AcDbCircle"});
    EXPECT_EQ(output.find("Save changes"), std::string::npos) << output;
}

// Opened again under another of its names, an open drawing is shown as it
// stands (its unsaved circle at 8,8 too), not read into a second tab.
TEST(HostScript, ADrawingOpenAlreadyIsShownNotOpenedAgain)
{
    const HostScript host = makeHost();
    const std::string saved = host.folder().file("saved.dxf");
    const std::string output = host.run(kLoad + "CIRCLE 2,2 1\nSAVEAS\n" + saved + "\nCIRCLE 8,8 1\nNEW\nOPEN\n"
                                        + host.folder().file("./saved.dxf") + "\n!print menus\nPICKENTITY\n9,8\n");
    expectInOrder(output, {"&1 saved.dxf (checked) | ", "&2 Drawing2", "[picked] AcDbCircle"});
    EXPECT_EQ(output.find("&3 "), std::string::npos) << output;
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
}

// Drawings named beside the script are opened first, as the window opens
// the drawings it is given, with the same prompts.
TEST(HostScript, DrawingsNamedBesideTheScriptOpenFirst)
{
    const HostScript host = makeHost();
    const std::string drawing = host.folder().file("circle.dxf");
    host.run(kLoad + "CIRCLE 2,2 1\nSAVEAS\n" + drawing + "\n");
    const std::string script = host.folder().write("pick.scr", "APPLOAD\ncadtestapp.arx\nPICKENTITY\n3,2\n").string();
    const std::string output = host.runVerbs({"--script", script, drawing});
    expectInOrder(output, {"Command: _OPEN\n", ("Enter name of drawing to open: " + drawing + "\n").c_str(),
                           "[picked] AcDbCircle"});
    EXPECT_EQ(host.status(), 0) << output;
}

// APPLOAD's file dialog lists the host's modules and opens in the folder the
// host looks for them in first, so that a module's name chosen there loads it.
TEST(HostScript, ApploadsDialogListsTheModulesWhereTheyLie)
{
    const HostScript host = makeHost();
    const std::string output = host.run("FILEDIA\n1\nAPPLOAD\n!dialog print fileTypeCombo\n!dialog print lookInCombo\n"
                                        "!dialog set fileNameEdit cadtestapp.arx\n!dialog enter\nNEW\nPUNKT\n1,1\n");
    expectInOrder(output, {"[dialog] fileTypeCombo: Modules (*.arx *.dbx)", "[dialog] lookInCombo: " CADTEST_APP_DIR,
                           CADTEST_APP_DIR "/cadtestapp.arx loaded.", "[point] 1,1"});
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
}

// The command line keeps its last 5,000 lines, as a terminal its scroll-back.
TEST(HostScript, TheCommandLineKeepsItsLastLines)
{
    const HostScript host = makeHost();
    std::string script;
    for (int line = 0; line < 3000; ++line)
        script += "ABOUT\n";
    expectInOrder(host.run(script + "!print objects\n"), {", 5000 lines of history"});
}

// What the host says while it loads the modules registered for its start
// stands in the script's output, as in the window's command line.
TEST(HostScript, WhatTheStartSaysIsInTheOutput)
{
    const HostScript host = makeHost();
    {
        const ScopedEnvironment registry("TAVRIN_REGISTRY_DIR", host.registryFolder().c_str());
        ASSERT_TRUE(acrxRegisterApp(AcadApp::kOnAutoCADStartup, "Gone", "Software\\", 2));
        TRegistry entries(KEY_WRITE);
        entries.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(entries.OpenKey("Software\\Gone\\Loader", true));
        entries.WriteString("MODULE", "gone.arx");
    }
    expectInOrder(host.run("NEW\n"), {"Unable to find gone.arx.", "Command: NEW"});
}

// A batch job tells from the status whether the script's commands did what
// they were asked.
TEST(HostScript, AFailedCommandEndsTheScriptWithStatus1)
{
    const HostScript host = makeHost();
    const std::string saved = host.folder().file("saved.dxf");
    const struct {
        const char* what;
        std::string script;
        int status;
    } cases[] = {
        {"a drawing saved and opened", "NEW\nSAVEAS\n" + saved + "\nCLOSE\nOPEN\n" + saved + "\n", 0},
        {"a drawing that is not there", "NEW\nOPEN\n" + host.folder().file("none.dxf") + "\n", 1},
        {"a save into a folder that is not there", "NEW\nSAVEAS\n" + host.folder().file("none/saved.dxf") + "\n", 1},
        {"a name that is no command", "NEW\nNOSUCHCOMMAND\n", 1},
        {"a module that is not there", "APPLOAD\nnone.arx\n", 1},
    };
    for (const auto& each : cases) {
        const std::string output = host.run(each.script);
        EXPECT_EQ(host.status(), each.status) << each.what << "\n" << output;
    }
}

// The script's output holds the host's lines alone: none of the toolkit's
// notes on the platform, though it has some (a runtime folder that others
// may read, a platform without a window manager).
TEST(HostScript, TheOutputHoldsNoneOfTheToolkitsNotes)
{
    const HostScript host = makeHost();
    namespace fs = std::filesystem;
    fs::permissions(host.folder().path(), fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                                              | fs::perms::others_exec, fs::perm_options::add);
    const std::string output = host.run("NEW\nCIRCLE 1,1 1\n");
    EXPECT_TRUE(InOrder(output, {"Command: NEW", "Command: CIRCLE"}));
    for (const char* note : {"QStandardPaths", "propagateSizeHints", "plugin"})
        EXPECT_EQ(output.find(note), std::string::npos) << note << "\n" << output;
    EXPECT_EQ(host.status(), 0) << output;
}

TEST(HostScript, ACommandOfARegisteredModuleLoadsIt)
{
    const HostScript host = makeHost();
    host.run(kLoad);
    const std::string output = host.run("NEW\n_PICKPOINT\n5,6\n");
    expectInOrder(output, {"[point] 5,6"});
}

// Commands are the same in any case of their ASCII letters, in every language
// (in Turkish the upper case of "i" is no "I"): the host's own, a module's and
// one that loads its registered module.
TEST(HostScript, CommandsTypedInAnyCaseRun)
{
    const HostScript host = makeHost();
    host.run(kLoad);
    const std::string output = host.run("NEW\n_pickpoint\n5,6\nFiLEDiA\n1\n_piCKPOiNT\n7,8\nQUiT\n");
    expectInOrder(output, {"[point] 5,6", "Enter new value for FILEDIA <0>: 1", "[point] 7,8", "Command: QUiT\n",
                           "drawing unloaded, active window none"});
    EXPECT_EQ(output.find("Unknown command"), std::string::npos) << output;
    EXPECT_EQ(host.status(), 0) << output;
}

} // namespace
