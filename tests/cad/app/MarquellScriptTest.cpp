// Marquell.arx loaded into cadhost as a user loads it, with the real
// Tavrin.so registered in the host's registry: the object module started
// first, the menu and toolbar and the commands they type, SPECTB, the menu
// following the drawings, the help page, SPECCOLOR, demand loading and the
// registry entries that outlive the module.
#include "MarquellHost.h"

#include "win32/Registry.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <filesystem>

namespace {

// Each item of the pop-up is printed as its id, label and check state, with "-" for a separator.
// The leading 7 is its place in the menu bar.
const std::string kMenu =
    "[menu] 7 KRV C&ommands: 32794 Show KRV Toolbar (checked) | - | 266 Insert &Surface Specification Object... | "
    "269 Insert &Plan View Specification Object... | 267 &Edit Specification Object... | - | "
    "268 Inspect Specification Object &Details... | 271 Preview Specification Colors ... | - | "
    "272 Launch Velmora Color Picker Dialog ... | - | 270 Generate MS&Word Specification Report | - | "
    "32793 Tavrin Help ...";
// These ids are the menu's, and each button types the same command as the menu item with that id.
// Trailing spaces in the tooltips are part of the expected text.
const std::string kToolbarButtons =
    "269 Insert a Plan View Specification Object | 266 Insert a Surface Specification Object | - | "
    "267 Edit a specification object | 268 View specification object details  | 271 Preview specified colors  | - | "
    "270 Generate a Microsoft Word Specification report  | - | 272 Launch Tavrin color picker ... | "
    "32793 Open Tavrin Help...";

// Trevalon.dbx is listed after Marquell.arx, the pop-up sits between Window and Help, and the host
// exits with status 0.
TEST_F(Marquell, LoadingStartsTheObjectModuleAndPutsUpTheMenuAndToolbar)
{
    const std::string output = run(kLoad + "!print modules\n!print menus\n!print toolbars\n");
    EXPECT_TRUE(InOrder(output, {"[modules] Marquell.arx, Trevalon.dbx", "[menu] 6 &Window", kMenu, "[menu] 8 &Help",
                                 "[toolbar] KRV Commands, shown, top: " + kToolbarButtons}));
    EXPECT_EQ(host_.status(), 0) << output;
}

// Both rounds end on btnCancel because SPECCOLOR, the last command of each round, leaves its
// dialog open. The output must carry no [script] line.
TEST_F(Marquell, TheMenuAndTheToolbarTypeTheCommands)
{
    // Each typed command starts after the escapes that cancel the prompt of the one before.
    const std::string output =
        run(kLoad + "!menu 266\n!menu 269\n!menu 267\n!menu 268\n!menu 271\n!menu 270\n!menu 272\n!dialog click btnCancel\n"
                    "!toolbar 269\n!toolbar 266\n!toolbar 267\n!toolbar 268\n!toolbar 271\n!toolbar 270\n!toolbar 272\n"
                    "!dialog click btnCancel\n");
    std::vector<std::string> expected;
    // The expected lines follow the menu order first and then the toolbar order, which begins with
    // 269, so SPECPLAN comes first. A command typed by a menu or a button is echoed with a leading
    // underscore.
    for (const auto& round : {std::vector<const char*>{"SPECSURFACE", "SPECPLAN", "SPECEDIT", "SPECDETAILS", "SPECPREVIEW",
                                                       "SPECREPORT", "SPECCOLOR"},
                              std::vector<const char*>{"SPECPLAN", "SPECSURFACE", "SPECEDIT", "SPECDETAILS", "SPECPREVIEW",
                                                       "SPECREPORT", "SPECCOLOR"}})
        for (const char* command : round)
            expected.push_back(std::string("Command: _") + command);
    EXPECT_TRUE(InOrder(output, expected));
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
}

// SPECTB hides the toolbar and clears the check mark. Menu item 32794 shows it again and restores
// the mark, so the whole kMenu text matches once more.
TEST_F(Marquell, SpectbHidesAndShowsTheToolbarWithTheCheckMark)
{
    const std::string output =
        run(kLoad + "SPECTB\n!print toolbars\n!print menus\n!menu 32794\n!print toolbars\n!print menus\n");
    EXPECT_TRUE(InOrder(output, {"[toolbar] KRV Commands, hidden", "[menu] 7 KRV C&ommands: 32794 Show KRV Toolbar | -",
                                 "[toolbar] KRV Commands, shown", kMenu}));
}

TEST_F(Marquell, TheMenuGoesWithTheLastDrawingAndComesBackOnce)
{
    const std::string output = run(kLoad + "NEW\nCLOSE\n!print menus\nCLOSE\n!print menus\nNEW\nNEW\n!print menus\n");
    // The first CLOSE leaves a drawing open and the pop-up stays. The second CLOSE leaves none, so
    // the pop-up goes and Help moves back to 7. Two NEWs bring it back only once, with Help at 8
    // and no ninth entry.
    EXPECT_TRUE(InOrder(output, {kMenu, "[menu] 7 &Help", kMenu, "[menu] 8 &Help"}));
    EXPECT_EQ(output.find("[menu] 9"), std::string::npos) << output;
}

// The pop-up goes and comes back with the drawings a few hundred times: the
// host's window keeps as many menus and actions as after the first time.
TEST_F(Marquell, TheMenusStayAsManyAsDrawingsComeAndGo)
{
    std::string cycles;
    // 300 CLOSE and NEW pairs take the pop-up away and back each time.
    for (int cycle = 0; cycle < 300; ++cycle)
        cycles += "CLOSE\nNEW\n";
    const std::string output = run(kLoad + "CLOSE\nNEW\n!print objects\n" + cycles + "!print objects\n");
    // The text from an [objects] line up to " actions" holds the counts. An [objects] line that is
    // missing gives an empty string, which fails the first check.
    const auto menusAndActions = [&output](std::size_t at) {
        return at == std::string::npos ? std::string() : output.substr(at, output.find(" actions", at) - at);
    };
    const std::string first = menusAndActions(output.find("[objects] "));
    EXPECT_FALSE(first.empty()) << output;
    // The last report must match the one taken after the first cycle.
    EXPECT_EQ(menusAndActions(output.rfind("[objects] ")), first);
}

TEST_F(Marquell, TheHelpPageIsTheColourAssistantsGuide)
{
    std::string output = run(kLoad + "SPECHELP\n!toolbar 32793\n!menu 32793\n");
    // SPECHELP, the toolbar button and the menu item must each open the same page beside the
    // module.
    const std::string besideModule = "[shell] open " MARQUELL_DIR "/TavrinUserGuide/index.html";
    EXPECT_TRUE(InOrder(output, {besideModule, besideModule, besideModule})) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(MARQUELL_DIR "/TavrinUserGuide/index.html")) << "installed beside the module";
    {
        // For this block only, the registry class writes into the host's registry folder, so the
        // HelpPath written here is the one the next run reads.
        const ScopedEnvironment registry("TAVRIN_REGISTRY_DIR", host_.registryFolder().c_str());
        TRegistry options(KEY_WRITE);
        options.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(options.OpenKey("Software\\Velmora\\Tavrin\\Photoshop\\Options", true));
        options.WriteString("HelpPath", "/opt/tavrin/help");
    }
    output = run("NEW\nSPECHELP\n");
    // With HelpPath pointing where no guide is installed, the user is told and nothing is opened.
    EXPECT_TRUE(InOrder(output, {"[cadhost] The help page \"/opt/tavrin/help/TavrinUserGuide/index.html\" cannot be found."}))
        << output;
    EXPECT_EQ(output.find("[shell]"), std::string::npos) << "a page that is missing is not opened";
}

TEST_F(Marquell, TheColourDialogsHelpInTheHostOpensItsPageOfTheGuide)
{
    // BitBtn3 in the colour dialog opens that dialog's own page of the guide, and the file must
    // exist beside the module.
    const std::string output = run(kLoad + "SPECCOLOR\n!dialog click BitBtn3\n!dialog click btnCancel\n");
    EXPECT_TRUE(InOrder(output, {"[shell] open " MARQUELL_DIR "/TavrinUserGuide/1006.html"})) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(MARQUELL_DIR "/TavrinUserGuide/1006.html"));
}

TEST_F(Marquell, SpecColorOpensTheColourDialogAtItsColourAndChangesNothing)
{
    // The dialog must first show the code for the colour the test expects. A different code is
    // then entered, refreshed and accepted, yet CLOSE asks no Save changes question, so the
    // drawing was left unchanged.
    const std::string output = run(kLoad + "SPECCOLOR\n!dialog print krvMaskEdit\n!dialog set krvMaskEdit " + codeOf(0xC0C0C0)
                                   + "\n!dialog click btnRefresh\n!dialog click btnOK\nCLOSE\n");
    EXPECT_TRUE(InOrder(output, {"[dialog] krvMaskEdit: " + codeOf(0xFFAE1A), "Command: CLOSE"}));
    EXPECT_EQ(output.find("Save changes"), std::string::npos) << output;
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
}

TEST_F(Marquell, TheEntriesOutliveTheModuleAndLoadItAtTheNextStart)
{
    // The module is loaded and unloaded by verbs, and the hive is read afterwards. It is
    // lowercased so that each entry matches whatever case its key was first written in.
    host_.runVerbs({"load", "Marquell.arx", "unload", "Marquell.arx"});
    EXPECT_EQ(host_.status(), 0);
    // Key names keep the case they were first written in (Software or SOFTWARE).
    const std::string machine = LowerCase(hive("HKEY_LOCAL_MACHINE.reg"));
    for (const char* entry : {"\\applications\\marquell]", "\\software\\marquell\\commands]", "\"spectb\"=\"spectb\"",
                              "\\software\\marquell\\groups]", "\"vlmr\"=\"vlmr\"", "\"marquell\"=\"marquell\"",
                              "marquell.arx\""})
        EXPECT_NE(machine.find(entry), std::string::npos) << entry << "\n" << machine;
    // This run has no APPLOAD, yet Marquell.arx is listed and SPECTB works, loaded from the
    // entries that outlived the unload.
    const std::string output = run("!print modules\nNEW\nSPECTB\n!print toolbars\n");
    EXPECT_TRUE(InOrder(output, {"[modules] ", "Marquell.arx", "[toolbar] KRV Commands, hidden"}));
}

TEST_F(Marquell, PromptsAndMessagesStartOnALineOfTheirOwn)
{
    const std::string prompt = "Enter or click on the position for this finish: ";
    // "somewhere" is not a point, so the prompt is repeated before the escape. Loading the module
    // a second time only says it is already loaded, and the loaded message must not appear twice.
    const std::string output = run(kLoad + "SPECSURFACE\nsomewhere\n!escape\nSPECEDIT\n!escape\nAPPLOAD\nMarquell.arx\n");
    // An answer ends its line at once, before what loading the module writes elsewhere.
    EXPECT_TRUE(InOrder(output, {"Enter name of the module to load: Marquell.arx\n",
                                 "Command: SPECSURFACE\n" + prompt + "somewhere\nInvalid point.\n" + prompt + "*Cancel*",
                                 "Command: SPECEDIT\nSelect finishes object to edit: *Cancel*",
                                 "module to load: Marquell.arx\nMarquell.arx is already loaded.\nCommand: "}));
    EXPECT_EQ(output.find("Marquell.arx loaded."), output.rfind("Marquell.arx loaded.")) << "loaded twice\n" << output;
}

// Marquell starts Trevalon itself; the classes are Trevalon's alone, so
// Marquell may go while a drawing holds finishes, and Trevalon may not.
TEST_F(Marquell, EachModuleAnswersForTheClassesItRegistered)
{
    const std::string drawing = host_.folder().file("finishes.dxf");
    // A drawing holding one surface finish is saved, then reopened by each case.
    run(kLoad + "SPECSURFACE\n5,5\n!dialog select 209 0\n!dialog set 205 " + codeOf(0xC0C0C0)
        + "\n!dialog click 1\nSAVEAS\n" + drawing + "\n");
    struct Case {
        std::vector<std::string> verbs;
        bool succeeds;
        std::string says;
    };
    // Unloading Marquell.arx with the drawing open succeeds, and the controller keeps its class,
    // whether or not Trevalon.dbx was loaded first. Unloading Trevalon.dbx then fails, and no case
    // may report that Marquell.arx cannot be unloaded.
    const Case cases[] = {
        {{"load", "Marquell.arx", "open", drawing, "unload", "Marquell.arx", "list"}, true,
         "FINISH_CONTROLLER: VLMRFinishController"},
        {{"load", "Trevalon.dbx", "load", "Marquell.arx", "open", drawing, "unload", "Marquell.arx", "list"}, true,
         "FINISH_CONTROLLER: VLMRFinishController"},
        {{"load", "Marquell.arx", "open", drawing, "unload", "Marquell.arx", "unload", "Trevalon.dbx"}, false,
         "Trevalon.dbx cannot be unloaded while open drawings hold its objects."},
    };
    for (const Case& each : cases) {
        // Each failure is labelled with its verb list.
        SCOPED_TRACE(testing::PrintToString(each.verbs));
        const std::string output = host_.runVerbs(each.verbs);
        EXPECT_EQ(host_.status() == 0, each.succeeds) << output;
        EXPECT_NE(output.find(each.says), std::string::npos) << output;
        EXPECT_EQ(output.find("Marquell.arx cannot be unloaded"), std::string::npos) << output;
    }
}

class WithoutTheObjectModule : public Marquell {
protected:
    // The folder holding the file named Trevalon.dbx that is no module comes first, so the host
    // finds it before the real one.
    WithoutTheObjectModule() : Marquell(true) {}
};

TEST_F(WithoutTheObjectModule, TheModuleSaysSoAndIsUnloaded)
{
    // The module fails to start and unloads itself, so Help stays at 7, SPECTB is unknown and no
    // modules line begins with Marquell.arx.
    const std::string output = run(kLoad + "!print menus\n!print modules\nSPECTB\n");
    EXPECT_TRUE(InOrder(output, {"module to load: Marquell.arx\nUnable to load Trevalon.dbx. Unloading this application...",
                                 "Marquell.arx failed to initialise and was unloaded.", "[menu] 7 &Help",
                                 "Unknown command \"SPECTB\""}));
    EXPECT_EQ(output.find("[modules] Marquell.arx"), std::string::npos) << output;
}

} // namespace
