// Surface markers and plan symbols placed, edited and inspected in cadhost as
// a person does it, with the dialogs answered by the script: tags shared by
// material and KRV number, the dialogs' checks, the edit-change notice, edits
// that land and survive saving in both formats, and erasing a plan symbol.
#include "MarquellHost.h"
#include "vcl/SysUtils.h"

#include <ctime>

namespace {

// KRV numbers the library reads (of silver and of a blue).
const std::string kSilver = codeOf(0xC0C0C0);
// Both codes come from the library at static initialisation, so the scripts type exactly what the
// library itself produces.
const std::string kBlue = codeOf(0xFFAE1A);

// Places a marker at (x, 5) with the material of that list index and the code.
std::string surface(int x, int material, const std::string& code, const std::string& description = "")
{
    // Each script line is one answer: the command, the point, then dialog lines that select the
    // material, set the code (205) and the description (206), and click OK (1).
    return "SPECSURFACE\n" + std::to_string(x) + ",5\n!dialog select 209 " + std::to_string(material)
         + "\n!dialog set 205 " + code + "\n!dialog set 206 " + description + "\n!dialog click 1\n";
}

// Shows the marker at (x, 5) and prints its tag, material, code and description.
std::string details(int x)
{
    // Picks at x + 1, one unit beside the marker placed at x, then prints the tag (200), the
    // material (209), the code (205) and the description (206) and closes with 2.
    return "SPECDETAILS\n" + std::to_string(x + 1)
         + ",5\n!dialog print 200\n!dialog print 209\n!dialog print 205\n!dialog print 206\n!dialog click 2\n";
}

// Edits the marker at (x, 5): the code, then OK.
std::string editCode(int x, const std::string& code)
{
    return "SPECEDIT\n" + std::to_string(x + 1) + ",5\n!dialog set 205 " + code + "\n!dialog click 1\n";
}

// Fills the plan page of that radio button.
std::string page(int radio, int material, const std::string& code, const std::string& description = "")
{
    // Clicking the radio first switches to that slot's page, and the page's material (219), code
    // (220) and description (221) are then filled; the tests pass -1 to leave the material
    // unselected.
    return "!dialog click " + std::to_string(radio) + "\n!dialog select 219 " + std::to_string(material)
         + "\n!dialog set 220 " + code + "\n!dialog set 221 " + description + "\n";
}

// The tags of the five slots of the plan symbol at (20, 20), top, right, bottom, left, centre.
const std::string kPlanTags = "SPECDETAILS\n21,22.5\n!dialog click 222\n!dialog print 218\n!dialog click 224\n"
                              "!dialog print 218\n!dialog click 226\n!dialog print 218\n!dialog click 223\n"
                              "!dialog print 218\n!dialog click 225\n!dialog print 218\n!dialog click 2\n";

TEST_F(Marquell, MarkersShareTagsByMaterialAndCodeAsTyped)
{
    const std::string drawing = host_.folder().file("tags.dxf");
    const std::string output =
        run(kLoad + surface(5, 0, kSilver) + surface(10, 0, kSilver) + surface(15, 0, kBlue)
            + surface(20, 0, LowerCase(kSilver)) + surface(25, 19, kSilver) + surface(30, 7, kSilver) + details(5)
            + details(10) + details(15) + details(20) + details(25) + details(30) + "SAVEAS\n" + drawing + "\n");
    // Two silver markers of material 0 share Pt1, the blue one gets Pt2 and the lower-case silver
    // code gets Pt3, so codes are compared as typed; materials 19 and 7 get Te1 and Te2 under one
    // prefix.
    EXPECT_TRUE(InOrder(output, {"200: Pt1", "200: Pt1", "200: Pt2", "200: Pt3", "205: " + LowerCase(kSilver),
                                 "200: Te1", "209: Tile", "200: Te2", "209: Textile"}));
    // The tests treat a [script] line in the output as a script that went wrong, such as an
    // unanswered dialog or an unexpected notice, so none may appear.
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
    std::ifstream saved(drawing);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    // The saved DXF must carry the module's dictionary and controller entries.
    EXPECT_NE(text.find("VLMR_FINISH_CONTROL_DICTIONARY"), std::string::npos);
    EXPECT_NE(text.find("FINISH_CONTROLLER"), std::string::npos);
}

// The module's commands are the same in any case of their ASCII letters, in
// every language (in Turkish the upper case of "i" is no "I").
TEST_F(Marquell, ItsCommandsTypedInAnyCaseRun)
{
    // SPECDETAiLS mixes cases with a lower-case i, and a fully lower-case form follows; both must
    // select the marker, and neither may report an unknown command.
    const std::string output = run(kLoad + surface(5, 0, kSilver) + "SPECDETAiLS\n6,5\n!dialog print 200\n!dialog click 2\n"
                                   + "specdetails\n6,5\n!dialog print 200\n!dialog click 2\n");
    EXPECT_TRUE(InOrder(output, {"200: Pt1", "200: Pt1"})) << output;
    EXPECT_EQ(output.find("Unknown command"), std::string::npos) << output;
}

// Tile (19) and Textile (7) share the prefix Te: each new tag takes its
// material's next number that no finish shows, in markers and plan slots alike.
TEST_F(Marquell, TileAndTextileNeverShareATag)
{
    const std::string output =
        run(kLoad + surface(5, 19, kSilver) + "SPECPLAN\n20,20\n" + page(222, 7, kSilver) + page(226, 19, kBlue)
            + "!dialog click 1\n" + surface(10, 7, kBlue) + surface(15, 19, kSilver) + details(5) + kPlanTags
            + details(10) + details(15));
    // The plan's Textile top slot takes Te2 and its Tile bottom slot Te3 after the marker's Te1,
    // the right slot stays empty, the later Textile marker gets Te4, and the Tile marker with the
    // first marker's code reuses Te1.
    EXPECT_TRUE(InOrder(output, {"200: Te1", "209: Tile", "218: Te2 (disabled)", "218:  (disabled)",
                                 "218: Te3 (disabled)", "200: Te4", "209: Textile", "200: Te1", "209: Tile"}));
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
}

// A drawing numbered when Tile and Textile counted apart holds both as Te1:
// it opens as it is, and new tags pass by the numbers it shows.
TEST_F(Marquell, ADrawingWithASharedTagOpensAsItIs)
{
    const std::string made = host_.folder().file("made.dxf");
    run(kLoad + surface(5, 19, kSilver) + surface(10, 7, kSilver) + "SAVEAS\n" + made + "\n");
    std::ifstream madeFile(made);
    std::string text((std::istreambuf_iterator<char>(madeFile)), std::istreambuf_iterator<char>());
    // Textile's tag and counter (group 172) as the separate counting left them.
    const std::size_t tag = text.find("\nTe2\n");
    const std::size_t counter = text.find("\n172\n", text.find("\nVLMRFinishController\n"));
    ASSERT_NE(tag, std::string::npos) << text;
    ASSERT_NE(counter, std::string::npos) << text;
    // Textile's Te2 becomes Te1 and its counter goes from 2 to 1, so both materials show Te1 in
    // the file.
    text.replace(tag, 5, "\nTe1\n");
    // Skips the padding that can come before a group value; counter + 5 is just past the five
    // characters "\n172\n".
    const std::size_t value = text.find_first_not_of(' ', counter + 5);
    ASSERT_EQ(text.compare(value, 2, "2\n"), 0) << text.substr(counter, 20);
    text.replace(value, 1, "1");
    const std::string old = host_.folder().write("old.dxf", text).string();

    // The edited file is opened directly after loading the module; both Te1 tags must survive,
    // then the new Textile marker takes Te2 and the new Tile marker Te3.
    const std::string output = run("APPLOAD\nMarquell.arx\nOPEN\n" + old + "\n" + details(5) + details(10)
                                   + surface(20, 7, kBlue) + surface(25, 19, kBlue) + details(20) + details(25));
    EXPECT_TRUE(InOrder(output, {"200: Te1", "209: Tile", "200: Te1", "209: Textile", "200: Te2", "209: Textile",
                                 "200: Te3", "209: Tile"}));
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
}

// Answers at the finish commands' point and pick prompts that are no finite
// point, typed or reached from the last point (1e308,5): each prompt says so
// and asks again, so no dialog opens and nothing is placed at them.
TEST_F(Marquell, AnAnswerThatIsNoFinitePointIsAskedForAgain)
{
    // Each answer is a NaN form, an infinity, an exponent beyond double range, a huge hexadecimal
    // float, or a relative point that adds 1e308 to the last x of 1e308.
    const char* const answers[] = {"nan,5", "5,nan", "5,5,nan", "nan(1),5", "inf,5", "-inf,5", "INF,INFINITY",
                                   "1e400,5", "5,-1e999", "0x1p99999,5", "@1e308,0"};
    const std::string prompts[] = {"Enter or click on the position for this finish: ",
                                   "Enter or click on the position for this finish: ",
                                   "Select finishes object to edit: ", "Select finishes object: "};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        // The first SPECSURFACE at (1e308, 5) is finite and cancelled at its dialog, which leaves
        // that point as the last point for the relative answer.
        const std::string output = run(kLoad + "SPECSURFACE\n1e308,5\n!dialog click 2\n"
                                       + "SPECSURFACE\n" + answer + "\n!escape\nSPECPLAN\n" + answer + "\n!escape\n"
                                       + "SPECEDIT\n" + answer + "\n!escape\nSPECDETAILS\n" + answer + "\n!escape\n");
        std::vector<std::string> expected;
        for (const std::string& prompt : prompts)
            expected.push_back(prompt + answer + "\nInvalid point.\n" + prompt + "*Cancel*");
        EXPECT_TRUE(InOrder(output, expected));
        EXPECT_EQ(output.find("[script]"), std::string::npos) << "a dialog opened\n" << output;
    }
}

TEST_F(Marquell, TheSurfaceDialogAsksForAMaterialThenAColourAndKeepsWhatWasTyped)
{
    // OK without a material brings the material alert and keeps the typed description, OK with a
    // material but no code brings the colour alert, and the third OK places the marker; the
    // cancelled SPECSURFACE at (9, 5) leaves nothing to select at (10, 5).
    const std::string output = run(kLoad + "SPECSURFACE\n5,5\n!dialog set 206 north wall\n!dialog click 1\n"
                                   "!dialog print 206\n!dialog select 209 2\n!dialog click 1\n!dialog set 205 " + kSilver
                                   + "\n!dialog click 1\n" + details(5) + "SPECSURFACE\n9,5\n!dialog click 2\n"
                                   "SPECDETAILS\n10,5\n!escape\n");
    EXPECT_TRUE(InOrder(output, {"[cadhost] You must choose a \"Material Type\"", "[dialog] 206: north wall",
                                 "[cadhost] You must choose a color", "200: DrF1", "209: Door Frame (disabled)",
                                 "206: north wall (disabled)", "Nothing selected."}));
}

TEST_F(Marquell, AnEditLandsAndSurvivesSavingInBothFormats)
{
    const std::string dwg = host_.folder().file("edited.dwg");
    const std::string dxf = host_.folder().file("edited.dxf");
    // The plan symbol's top slot: its tag and description.
    const std::string planTop = "SPECDETAILS\n21,22.5\n!dialog click 222\n!dialog print 218\n!dialog print 221\n"
                                "!dialog click 2\n";
    // The same details are printed after placing and after each reopen, three times in all, which
    // the loop below expects.
    const std::string edited = details(5) + planTop;
    const std::string output =
        run(kLoad + surface(5, 0, kSilver, "first") + "SPECEDIT\n6,5\n!dialog set 206 only the description\n"
            "!dialog click 1\n" + details(5) + editCode(5, kBlue) + "!dialog print 241\n!dialog click 1\n"
            + "SPECPLAN\n20,20\n" + page(222, 3, kBlue, "as placed") + "!dialog click 1\n"
            + "SPECEDIT\n21,22.5\n!dialog click 222\n!dialog set 221 plan edited\n!dialog click 1\n" + edited
            + "SAVEAS\n" + dwg + "\nCLOSE\nOPEN\n" + dwg + "\n" + edited + "SAVEAS\n" + dxf + "\nCLOSE\nOPEN\n" + dxf
            + "\n" + edited);
    std::vector<std::string> expected = {"200: Pt1", "206: only the description", "241: Do not show this message again"};
    for (int each = 0; each < 3; ++each)
        expected.insert(expected.end(), {"200: Pt2", "205: " + kBlue, "206: only the description",
                                         "218: Cg1 (disabled)", "221: plan edited (disabled)"});
    EXPECT_TRUE(InOrder(output, expected));
    EXPECT_EQ(output.find("[script]"), std::string::npos) << "a notice for a description, or a dialog unanswered\n"
                                                           << output;
}

TEST_F(Marquell, TheNoticeStaysAwayForTheRestOfTheDrawingWhenAskedTo)
{
    // Checking 241 before OK suppresses the notice, so the later code edit and the plan edit retag
    // without it; after NEW, the notice appears again for the fresh drawing.
    const std::string output =
        run(kLoad + surface(5, 0, kSilver) + editCode(5, kBlue) + "!dialog check 241 1\n!dialog click 1\n"
            + editCode(5, kSilver) + details(5) + "SPECPLAN\n20,20\n" + page(222, 0, kSilver) + "!dialog click 1\n"
            + "SPECEDIT\n21,22.5\n!dialog click 222\n!dialog select 219 3\n!dialog click 1\n" + kPlanTags + "NEW\n"
            + surface(5, 0, kSilver) + editCode(5, kBlue) + "!dialog print 241\n!dialog click 1\n");
    EXPECT_TRUE(InOrder(output, {"200: Pt3", "218: Cg1 (disabled)", "241: Do not show this message again"}))
        << "new tags without the notice for a marker and a plan symbol, then the notice in another drawing";
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
}

TEST_F(Marquell, PlanSlotsShareTagsWithEachOtherAndWithMarkers)
{
    // The top and bottom silver slots share Pt1 with the marker, the lower-case silver slot gets
    // Pt2 and the coating slot Cg1.
    const std::string output = run(kLoad + surface(5, 0, kSilver) + "SPECPLAN\n20,20\n" + page(222, 0, kSilver)
                                   + page(226, 0, kSilver) + page(225, 3, kBlue) + page(223, 0, LowerCase(kSilver))
                                   + "!dialog click 1\n" + kPlanTags);
    EXPECT_TRUE(InOrder(output, {"218: Pt1 (disabled)", "218:  (disabled)", "218: Pt1 (disabled)",
                                 "218: Pt2 (disabled)", "218: Cg1 (disabled)"}));
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
}

TEST_F(Marquell, ThePlanDetailsOnlyShowAndStillMoveBetweenPages)
{
    // Details open the dialog for viewing only: OK stays enabled, the pick and clear buttons and
    // the page fields are disabled, and a slot's radio (225) still switches the page.
    const std::string output =
        run(kLoad + "SPECPLAN\n20,20\n" + page(225, 3, kBlue, "centre") + "!dialog click 1\n"
            + "SPECDETAILS\n21,22.5\n!dialog print 1\n!dialog print 214\n!dialog print 213\n!dialog click 225\n"
              "!dialog print 219\n!dialog print 220\n!dialog print 221\n!dialog print 231\n!dialog click 2\n");
    EXPECT_TRUE(InOrder(output, {"[dialog] 1: &OK\n", "214: &Pick Color... (disabled)", "213: Clear &Fields (disabled)",
                                 "219: Coating (disabled)", "220: " + kBlue + " (disabled)", "221: centre (disabled)",
                                 "231:  (disabled)"}));
}

TEST_F(Marquell, AnIncompletePlanPageReopensTheDialogOnItWithWhatWasTyped)
{
    // The right page has only a description, the left one only a code: the
    // right one is checked first, then the left one.
    const std::string output =
        run(kLoad + "SPECPLAN\n20,20\n" + page(224, -1, "", "only a description") + page(223, -1, kSilver)
            + "!dialog click 1\n!dialog print 221\n!dialog select 219 0\n!dialog set 220 " + kSilver
            + "\n!dialog click 1\n!dialog print 220\n!dialog select 219 0\n!dialog click 1\n" + kPlanTags);
    // The right page is told its missing material and colour and reopens with its description
    // kept; after it is filled, OK moves to the left page's material alert with its code kept, and
    // the final OK places the symbol.
    EXPECT_TRUE(InOrder(output, {"[cadhost] You must choose a \"Material Type\"", "Or - you must \"Clear Fields\"",
                                 "[cadhost] You must choose a color (KRV Code)", "[dialog] 221: only a description",
                                 "[cadhost] You must choose a \"Material Type\"", "[dialog] 220: " + kSilver,
                                 "218:  (disabled)", "218: Pt1 (disabled)", "218:  (disabled)", "218: Pt1 (disabled)"}));
    const std::string colourAlert = "You must choose a color (KRV Code)";
    // The colour alert may appear only once, because the left page already has a code.
    EXPECT_EQ(output.find(colourAlert, output.find(colourAlert) + 1), std::string::npos) << "alerts of two pages\n"
                                                                                         << output;
}

TEST_F(Marquell, AnEditedPlanKeepsItsTagsAndAnEmptiedOneIsErasedUntilUndone)
{
    // Empties the top and bottom pages with Clear Fields (213), then confirms, leaving no slot
    // filled.
    const std::string clearAll =
        "SPECEDIT\n21,22.5\n!dialog click 222\n!dialog click 213\n!dialog click 226\n!dialog click 213\n!dialog click 1\n";
    const std::string output =
        run(kLoad + "SPECPLAN\n20,20\n" + page(222, 0, kSilver) + page(226, 3, kBlue) + "!dialog click 1\n"
            + "SPECEDIT\n21,22.5\n!dialog click 222\n!dialog set 221 a new description\n!dialog click 1\n" + kPlanTags
            + clearAll + "SPECDETAILS\n21,22.5\n!escape\nU\n" + kPlanTags);
    // The emptied symbol is erased with a notice, not a question, so SPECDETAILS finds nothing
    // until U brings back both tags.
    EXPECT_TRUE(InOrder(output, {"218: Pt1 (disabled)", "218: Cg1 (disabled)",
                                 "[cadhost] \nYou have deleted ALL the information \nfor this finish object.  It will be "
                                 "removed from your drawing.\nYou may wish to update your finish reports\n",
                                 "Nothing selected.", "Undone.", "218: Pt1 (disabled)", "218: Cg1 (disabled)"}));
    EXPECT_EQ(output.find("Remove it from the drawing?"), std::string::npos) << "erasing is announced, not asked\n"
                                                                              << output;
    EXPECT_EQ(output.find("[script]"), std::string::npos) << "a notice for a description, or a dialog unanswered\n"
                                                           << output;
}

// Also: a cancelled plan dialog, or an empty new symbol, writes nothing.
TEST_F(Marquell, APlanEditShowsTheNoticeOnceAndRetagsOnlyTheChangedSlots)
{
    // Places a symbol whose top and right slots share Pt1 and whose bottom slot is Cg1.
    const std::string place = "SPECPLAN\n20,20\n" + page(222, 0, kSilver) + page(224, 0, kSilver) + page(226, 3, kBlue)
                            + "!dialog click 1\n";
    // A cancelled edit, a cancelled new symbol and a new symbol confirmed with nothing filled must
    // all leave no trace, so the two SPECDETAILS find nothing.
    const std::string cancelled = "SPECEDIT\n21,22.5\n!dialog click 222\n!dialog select 219 5\n!dialog click 2\n"
                                  "SPECPLAN\n40,40\n" + page(222, 0, kSilver) + "!dialog click 2\nSPECDETAILS\n41,42.5\n!escape\n"
                                  "SPECPLAN\n60,60\n!dialog click 1\nSPECDETAILS\n61,62.5\n!escape\n";
    // The right slot becomes coating, and the bottom coating slot gets the silver code, so both
    // change and share Cg2 while the top keeps Pt1; one notice covers the whole edit.
    const std::string retag = "SPECEDIT\n21,22.5\n!dialog click 224\n!dialog select 219 3\n!dialog click 226\n"
                              "!dialog set 220 " + kSilver + "\n!dialog click 1\n!dialog print 241\n!dialog click 1\n";
    const std::string output = run(kLoad + place + cancelled + kPlanTags + retag + kPlanTags);
    EXPECT_EQ(output.find("You have deleted"), std::string::npos) << "an empty new symbol is no deletion\n" << output;
    EXPECT_TRUE(InOrder(output, {"Nothing selected.", "Nothing selected.", "218: Pt1 (disabled)", "218: Pt1 (disabled)",
                                 "218: Cg1 (disabled)",
                                 "241: Do not show this message again", "218: Pt1 (disabled)", "218: Cg2 (disabled)",
                                 "218: Cg2 (disabled)", "218:  (disabled)", "218:  (disabled)"}));
    EXPECT_EQ(output.find("[script]"), std::string::npos) << "a second notice, or a dialog unanswered\n" << output;
}

TEST_F(Marquell, TheDateStampFollowsTheWholeDescriptionInBothDialogs)
{
    // Builds the stamp from today's local date as month/day/two-digit year, wrapped in CRLF.
    char today[16] = "";
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%m/%d/%y", std::localtime(&now));
    const std::string stamp = std::string("\r\nDate Specified: ") + today + " \r\n";
    // A description the stamp would take past the 2048 characters it holds.
    const std::string nearlyFull(2030, 'x');
    // An empty surface description and "north wall" on the centre plan page (225) both get the
    // stamp after the whole text.
    const std::string output = run(kLoad + "SPECSURFACE\n5,5\n!dialog click 231\n!dialog print 206\n!dialog click 2\n"
                                   "SPECPLAN\n20,20\n!dialog click 225\n!dialog set 221 north wall\n!dialog click 231\n"
                                   "!dialog print 221\n!dialog click 2\n"
                                   "SPECSURFACE\n5,5\n!dialog set 206 " + nearlyFull + "\n!dialog click 231\n!dialog print 206\n"
                                   "!dialog click 2\n");
    EXPECT_TRUE(InOrder(output, {"[dialog] 206: " + stamp, "[dialog] 221: north wall" + stamp,
                                 "[cadhost] The description has no room left for the date stamp.",
                                 "[dialog] 206: " + nearlyFull + "\n"}));
}

// A description longer than a slot holds, as a drawing written elsewhere
// may carry one: OK says so once, on the page that holds it, and the dialog
// stays open there until it is shortened.
TEST_F(Marquell, AnOverlongPlanDescriptionIsToldOnceOnItsPage)
{
    const std::string made = host_.folder().file("made.dxf");
    run(kLoad + "SPECPLAN\n20,20\n" + page(222, 0, kSilver, "top") + page(226, 3, kBlue, "BOTTOM-DESCRIPTION")
        + "!dialog click 1\nSAVEAS\n" + made + "\n");
    std::ifstream madeFile(made);
    std::string text((std::istreambuf_iterator<char>(madeFile)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("BOTTOM-DESCRIPTION");
    ASSERT_NE(at, std::string::npos) << text;
    // The 18-character description is replaced with 2049 characters, one past the limit.
    text.replace(at, 18, std::string(2049, 'z'));
    const std::string overlong = host_.folder().write("overlong.dxf", text).string();

    // OK right after opening the edit must report the overlong text once and stay open on the
    // bottom page, whose tag Cg1 it prints, then accept the shortened description.
    const std::string output = run("APPLOAD\nMarquell.arx\nOPEN\n" + overlong + "\nSPECEDIT\n21,22.5\n!dialog click 1\n"
                                   "!dialog print 218\n!dialog set 221 shortened\n!dialog click 1\n"
                                   "SPECDETAILS\n21,22.5\n!dialog click 226\n!dialog print 221\n!dialog click 2\n");
    const std::string message = "[cadhost] Please enter no more than 2048 characters.";
    EXPECT_TRUE(InOrder(output, {message, "[dialog] 218: Cg1\n", "[dialog] 221: shortened (disabled)"}));
    EXPECT_EQ(output.find(message, output.find(message) + 1), std::string::npos) << "told more than once\n" << output;
    EXPECT_EQ(output.find("[script]"), std::string::npos) << output;
}

TEST_F(Marquell, BothDialogsOpenTheHelpPageAndTheirLogoTheProductsSite)
{
    const std::string output = run(kLoad + "SPECSURFACE\n5,5\n!dialog click 207\n!dialog click 240\n!dialog click 2\n"
                                   "SPECPLAN\n20,20\n!dialog click 212\n!dialog click 240\n!dialog click 2\n");
    // The help path is pasted from a directory macro fixed at build time, and the site entry
    // matches only the start of the address; each dialog opens help (207 or 212) before its logo
    // (240).
    const std::string help = "[shell] open " MARQUELL_DIR "/TavrinUserGuide/index.html";
    const std::string site = "[shell] open http";
    EXPECT_TRUE(InOrder(output, {help, site, help, site})) << output;
}

} // namespace
