// The module's frame in the host's window: the window-message watch and the
// typed commands it sends, operations that end on an exception, the help
// page, the current space and the per-drawing records.
#include "MarquellTestSupport.h"

#include "CommandMenu.h"
#include "CommandToolbar.h"
#include "CurrentSpace.h"
#include "DocData.h"
#include "HelpPage.h"

#include "dbapserv.h"
#include "dbents.h"

#include "win32/MessageBox.h"
#include "win32/Registry.h"
#include "win32/Resources.h"
#include "win32/Shell.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace {

// Records the typed-command messages the host's window is sent.
class TypedCommands {
public:
    // Swaps the host frame's window procedure for one that keeps the payload of each WM_COPYDATA
    // message as text, leaving out its last byte, so a sender that counts the terminating zero
    // yields the bare command. Every message answers TRUE, so the frame's own handling does not
    // run while a recorder lives.
    TypedCommands()
    {
        SetWindowProcedure(testHost().m_hWnd, [this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message == WM_COPYDATA) {
                const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                texts.emplace_back(static_cast<const char*>(data->lpData), data->cbData - 1);
            }
            return TRUE;
        });
    }
    // Puts back a procedure that forwards to the frame's own WindowProc, so later tests get the
    // frame's normal handling. It captures the frame rather than this, because the recorder is
    // being destroyed.
    ~TypedCommands()
    {
        cadhost::HostFrame* frame = &testHost();
        SetWindowProcedure(frame->m_hWnd, [frame](UINT message, WPARAM wParam, LPARAM lParam) {
            return frame->WindowProc(message, wParam, lParam);
        });
    }
    // The recorded texts, in the order the window received them.
    std::vector<std::string> texts;
};

// One message handed to MenuWatch, with the command text the window should then receive.
struct WatchCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    std::optional<std::string> typed; // the command text sent, if any
};

// Lets GoogleTest print a case by its name instead of its bytes.
void PrintTo(const WatchCase& each, std::ostream* out) { *out << each.name; }

// Identifiers 266 to 272 each type their own command. The rest show three things: the notification
// code in the high word of wParam is ignored, since MAKEWPARAM(266, 1) still types the surface
// command; the same number in another message types nothing; and the neighbours 265 and 273 type
// nothing.
const WatchCase watchCases[] = {
    {"Surface", WM_COMMAND, 266, "\x1b\x1b_SPECSURFACE\n"},
    {"Edit", WM_COMMAND, 267, "\x1b\x1b_SPECEDIT\n"},
    {"Details", WM_COMMAND, 268, "\x1b\x1b_SPECDETAILS\n"},
    {"Plan", WM_COMMAND, 269, "\x1b\x1b_SPECPLAN\n"},
    {"Report", WM_COMMAND, 270, "\x1b\x1b_SPECREPORT\n"},
    {"Preview", WM_COMMAND, 271, "\x1b\x1b_SPECPREVIEW\n"},
    {"Color", WM_COMMAND, 272, "\x1b\x1b_SPECCOLOR\n"},
    {"NotifyCodeIsIgnored", WM_COMMAND, MAKEWPARAM(266, 1), "\x1b\x1b_SPECSURFACE\n"},
    {"OtherMessageWith266", WM_SETCURSOR, 266, std::nullopt},
    {"OtherCommand", WM_COMMAND, 273, std::nullopt},
    {"BelowTheCommands", WM_COMMAND, 265, std::nullopt},
};

class Watch : public HostTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(Watch, TypesTheCommandOfItsIdentifierOnly)
{
    TypedCommands sent;
    // Only the message and wParam vary between cases; the window handle, lParam, time and point
    // stay empty.
    const MSG message{nullptr, GetParam().message, GetParam().wParam, 0, 0, {}};
    MenuWatch(&message);
    // A case with a text expects exactly one message, so a doubled send fails as well as a wrong
    // one.
    if (GetParam().typed) {
        ASSERT_EQ(sent.texts.size(), 1u);
        EXPECT_EQ(sent.texts[0], *GetParam().typed);
    } else {
        EXPECT_TRUE(sent.texts.empty());
    }
}

// The name lambda makes each instance's test name the case's name.
INSTANTIATE_TEST_SUITE_P(Messages, Watch, ::testing::ValuesIn(watchCases),
                         [](const auto& each) { return std::string(each.param.name); });

class Shell : public HostTest {};

// "helppath" of the colour assistant's options, written as the test asks.
void writeHelpPath(const std::function<void(TRegistry&)>& write)
{
    // Writes under HKEY_CURRENT_USER. The true argument to OpenKey lets the key be created when it
    // is absent. If opening fails, ASSERT_TRUE returns from the helper before write runs.
    TRegistry registry(KEY_WRITE);
    registry.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey("Software\\Velmora\\Tavrin\\Photoshop\\Options", true));
    write(registry);
}

// Runs the same command twice against one folder. While the page does not exist, no shell request
// is made and one alert names the path. Once the file is written, the shell is asked to open it,
// and the alert count stays at one.
TEST_F(Shell, TheHelpItemOpensTheHelpPageOrSaysWhyNot)
{
    const std::string folder = (scratch_.path() / "help").string();
    writeHelpPath([&](TRegistry& options) { options.WriteString("HelpPath", folder); });
    const win32::ShellRecorder shell;
    const win32::MessageBoxRecorder alerts;
    const MSG message{nullptr, WM_COMMAND, 32793, 0, 0, {}};
    MenuWatch(&message);
    EXPECT_TRUE(shell.requests().empty()) << "no page, nothing to open";
    ASSERT_EQ(alerts.boxes().size(), 1u);
    EXPECT_EQ(alerts.boxes()[0].text, "The help page \"" + HelpPagePath() + "\" cannot be found.");

    // Writing the page under help/TavrinUserGuide/index.html makes HelpPagePath, which appends
    // that relative path to the stored folder, name an existing file.
    scratch_.write("help/TavrinUserGuide/index.html", "<html></html>");
    MenuWatch(&message);
    ASSERT_EQ(shell.requests().size(), 1u);
    EXPECT_EQ(shell.requests()[0].verb, "open");
    EXPECT_EQ(shell.requests()[0].file, HelpPagePath());
    EXPECT_EQ(shell.requests()[0].directory, ".");
    EXPECT_EQ(shell.requests()[0].owner, testHost().m_hWnd);
    EXPECT_EQ(alerts.boxes().size(), 1u);
}

// A shell that fails in a way nobody expects.
class ThrowingShell : public win32::ShellExecutor {
public:
    // Throws an exception type that MenuWatch cannot know about.
    std::intptr_t execute(const win32::ShellRequest&) override { throw std::runtime_error("the shell broke"); }

private:
    // For as long as this object lives, the replacement routes shell requests to execute above.
    win32::ShellSeam::Replacement installation_{*this};
};

// MenuWatch must catch the failure itself and print the operation's name and the exception's text,
// so the window's message handling goes on.
TEST_F(Shell, AnExceptionEndsOnlyTheOperation)
{
    writeHelpPath([&](TRegistry& options) { options.WriteString("HelpPath", scratch_.path().string()); });
    // The page has to exist; otherwise the command alerts instead of reaching the shell, and
    // nothing throws.
    scratch_.write("TavrinUserGuide/index.html", "<html></html>");
    const ThrowingShell shell;
    const MSG message{nullptr, WM_COMMAND, 32793, 0, 0, {}};
    EXPECT_NO_THROW(MenuWatch(&message));
    EXPECT_NE(printed().find("SPECHELP stopped: the shell broke"), std::string::npos) << printed();
}

// The fallbacks are checked in order: no key, a key without HelpPath, and a HelpPath that is not a
// string. Each falls back to the page beside the module, and only a string value is used as the
// folder.
TEST_F(Shell, TheHelpPageIsInTheAssistantsHelpFolderElseBesideTheModule)
{
    // The default is the folder of the module path given by GetModuleName(nullptr), plus
    // TavrinUserGuide/index.html.
    const std::string besideModule =
        (std::filesystem::path(GetModuleName(nullptr)).parent_path() / "TavrinUserGuide/index.html").string();
    EXPECT_EQ(HelpPagePath(), besideModule) << "no key";
    writeHelpPath([](TRegistry& options) { options.WriteBool("SphereVisible", true); });
    EXPECT_EQ(HelpPagePath(), besideModule) << "no value";
    writeHelpPath([](TRegistry& options) { options.WriteInteger("HelpPath", 7); });
    EXPECT_EQ(HelpPagePath(), besideModule) << "a value that is no text";
    writeHelpPath([](TRegistry& options) { options.WriteString("HelpPath", "/opt/tavrin/help"); });
    // The stored folder is used as written, with forward slashes kept and the page joined with
    // "/".
    EXPECT_EQ(HelpPagePath(), "/opt/tavrin/help/TavrinUserGuide/index.html");
}

// The entities the current space's iterator visits, by their circles' radii.
std::vector<double> radiiSeen()
{
    // If no iterator can be made, the result is an empty list.
    AcDbBlockTableRecordIterator* iterator = nullptr;
    if (!CurrentSpaceIterator(iterator))
        return {};
    // Owning the iterator deletes it on every return path.
    std::unique_ptr<AcDbBlockTableRecordIterator> entities(iterator);
    std::vector<double> radii;
    for (; !entities->done(); entities->step()) {
        AcDbEntity* entity = nullptr;
        // Entities that cannot be opened are skipped rather than ending the walk.
        if (entities->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        if (auto* circle = AcDbCircle::cast(entity))
            radii.push_back(circle->radius());
        // Every opened entity is closed, circle or not; one left open for read would stay open
        // after the test.
        entity->close();
    }
    return radii;
}

// Radius 1 is drawn in model space. With TILEMODE set to 0, radius 2 goes into the layout's paper
// space. MSPACE makes the layout's model-space viewport current, which shows model space again
// while TILEMODE stays 0. TILEMODE 1 also gives model space.
TEST_F(Shell, TheCurrentSpaceFollowsTileModeAndTheViewport)
{
    type("NEW");
    type("CIRCLE 0,0 1");
    // The variable name and its value go as two inputs separated by a newline.
    type("TILEMODE\n0");
    type("CIRCLE 0,0 2");
    AcDbDatabase& database = *acdbHostApplicationServices()->workingDatabase();
    EXPECT_STREQ(CurrentSpaceName(database), "*Paper_Space");
    EXPECT_EQ(radiiSeen(), std::vector<double>{2.0});
    type("MSPACE");
    EXPECT_STREQ(CurrentSpaceName(database), "*Model_Space") << "a model-space viewport of the layout";
    EXPECT_EQ(radiiSeen(), std::vector<double>{1.0});
    type("TILEMODE\n1");
    EXPECT_STREQ(CurrentSpaceName(database), "*Model_Space");
    EXPECT_EQ(radiiSeen(), std::vector<double>{1.0});
}

// DocDataFor hands out a record per drawing that starts with flags clear, no object or id, no
// wordApp and nStartPage -1. Changes made to one drawing's record must not appear in a second
// drawing. A drawing opened after the first is closed must still start from these defaults.
TEST_F(Shell, EachDrawingHasAFreshRecordUntilItCloses)
{
    type("NEW");
    AcApDocument* first = acDocManager->curDocument();
    DocData& record = DocDataFor(first);
    EXPECT_FALSE(record.bSurfaceDetails || record.bPlanDetails || record.bPlanEdit || record.bPlanPagesExchanged);
    EXPECT_EQ(record.pObject, nullptr);
    EXPECT_TRUE(record.objId.isNull());
    EXPECT_EQ(record.nStartPage, -1);
    EXPECT_FALSE(record.wordApp);
    EXPECT_FALSE(record.bNoEditNotice);
    record.bNoEditNotice = TRUE;
    record.nStartPage = 3;

    type("NEW");
    EXPECT_FALSE(DocDataFor(acDocManager->curDocument()).bNoEditNotice) << "another drawing";
    EXPECT_TRUE(DocDataFor(first).bNoEditNotice);

    acDocManager->closeDocument(first);
    type("NEW");
    EXPECT_FALSE(DocDataFor(acDocManager->curDocument()).bNoEditNotice) << "a drawing opened after one closed";
    EXPECT_EQ(DocDataFor(acDocManager->curDocument()).nStartPage, -1);
}

} // namespace
