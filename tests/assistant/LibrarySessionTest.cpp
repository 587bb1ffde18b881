// The My Colors page as a user meets it: the colour dialog opened through
// Tavrin.so's _LaunchDialog on a real display, run by an unprivileged user
// (ctest starts this program as one), with libraries the user may not write,
// and the desktop's mail and browser commands replaced by stand-ins on PATH
// that log what they are handed. Message boxes and file dialogs are answered
// from scripts; the dialog is driven through its components' names.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "LibraryFiles.h"
#include "QtApplication.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "vcl/DBClient.h"
#include "vcl/Dialogs.h"
#include "win32/MessageBox.h"
#include "win32/TabControl.h"

extern "C" bool _LaunchDialog(int* chosen, const int* initial);
extern "C" bool _GetKRVCode(const int* inColour, char* buffer);

namespace {

namespace fs = std::filesystem;

constexpr const char* silver = "V7C8-EJ53-1YRE";
// This is the index of the My Colors page in the tcMain tab control.
constexpr int myColorsTab = 3;
// This is the box text expected when the mail command exits with 3.
const char* const noMailProgram = "Could not start your default mail application. Please check that it is installed.";

std::string codeOf(int colour)
{
    // The buffer holds 14 code characters plus the terminator and is zeroed first.
    char code[15] = {};
    EXPECT_TRUE(_GetKRVCode(&colour, code));
    return code;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The file is read whole in binary mode. A missing file yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The parts of the open dialog a script uses.
class Dialog {
public:
    // The reference is only valid while the script runs on the open dialog.
    explicit Dialog(QWidget& window) : window_(window) {}

    template <typename Widget = QWidget>
    Widget& find(const char* name) const
    {
        // findChild searches all descendants by object name. Throwing on a missing component lets
        // session() turn it into a failure that names the component.
        auto* widget = window_.findChild<Widget*>(QLatin1String(name));
        if (!widget)
            throw std::runtime_error(std::string("no component ") + name);
        return *widget;
    }
    void click(const char* button) const { find<QAbstractButton>(button).click(); }
    void showMyColors() const { find<win32::TabControl>("tcMain").setCurrentIndex(myColorsTab); }
    TClientDataSet& library() const
    {
        // The library dataset is a child object, not a widget, so it is looked up directly by its
        // own type.
        auto* library = window_.findChild<TClientDataSet*>(QStringLiteral("cdsLibrary"));
        if (!library)
            throw std::runtime_error("no library dataset");
        return *library;
    }
    // The edit box's text is what the tests take as the path of the open library.
    std::string libraryFile() const { return find<QLineEdit>("edtFileName").text().toStdString(); }
    bool open() const { return window_.isVisible(); }
    // A row as the user adds one: its code is the dialog's new colour.
    void addColour(const std::string& name) const
    {
        // On a read-only library Append throws EDatabaseError, as the read-only test expects.
        library().Append();
        library().FieldByName("ColorName").SetAsString(name);
        library().Post();
    }

private:
    QWidget& window_;
};

class LibrarySession : public ::testing::Test {
protected:
    LibrarySession()
    {
        // The Qt application must exist before any dialog opens.
        testApplication();
        for (const char* folder : {"home", "cache", "runtime", "bin", "libraries"})
            fs::create_directories(scratch_.path() / folder);
        // Qt expects the runtime folder to be private to the user, that is mode 0700.
        fs::permissions(scratch_.path() / "runtime", fs::perms::owner_all);
        // This shell script appends its own name and arguments to commands.log beside it. It
        // copies the file after --attach into attachment.html and exits with the number in
        // exit-code, or 0 when that file is absent. On a non-zero code it also writes a message to
        // stderr, which the e-mail test expects inside the box text.
        const std::string tool = "#!/bin/sh\n"
                                 "here=$(dirname \"$0\")\n"
                                 "printf '%s\\n' \"$(basename \"$0\") $*\" >> \"$here/commands.log\"\n"
                                 "while [ $# -gt 0 ]; do\n"
                                 "  if [ \"$1\" = --attach ]; then cat \"$2\" > \"$here/attachment.html\"; fi; shift\n"
                                 "done\n"
                                 "code=$(cat \"$here/exit-code\" 2>/dev/null || echo 0)\n"
                                 "[ \"$code\" = 0 ] || echo \"stand-in failure $code\" >&2\n"
                                 "exit \"$code\"\n";
        for (const char* name : {"xdg-email", "xdg-open"}) {
            const fs::path path = scratch_.write(std::string("bin/") + name, tool);
            // Without execute permission, the commands on PATH would not run.
            fs::permissions(path, fs::perms::owner_all);
        }
    }
    // Members are destroyed after this body, so scratch_ can delete its folders once write
    // permission is back; add keeps the other permission bits.
    ~LibrarySession() override
    {
        // Folders made read-only by a test must not keep their files.
        for (const auto& entry : fs::recursive_directory_iterator(scratch_.path()))
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }

    // A library file with these colours and no logged changes.
    std::string writeLibrary(const std::string& name, const std::vector<Colour>& colours) const
    {
        return WriteLibraryFile(library(name), colours);
    }
    std::string library(const std::string& name) const { return (scratch_.path() / "libraries" / name).string(); }
    // Opens the dialog and runs the script on it once it shows; the script
    // ends the dialog itself. True when the dialog ended with OK.
    bool session(const std::function<void(const Dialog&)>& script)
    {
        bool ran = false;
        // _LaunchDialog blocks in its own modal loop, and this timer fires inside that loop every
        // 20 ms. Parenting the timer to the application keeps it alive until deleteLater.
        auto* poll = new QTimer(QCoreApplication::instance());
        QObject::connect(poll, &QTimer::timeout, [&ran, poll, &script] {
            QWidget* window = QApplication::activeModalWidget();
            // Ticks before the main dialog is the active modal widget do nothing.
            if (!window || window->objectName() != QLatin1String("MainDlg"))
                return;
            // The timer stops before the script runs, so a nested event loop in the script cannot
            // start the script twice.
            poll->stop();
            poll->deleteLater();
            ran = true;
            // Exceptions are caught here instead of escaping through Qt's event loop.
            try {
                script(Dialog(*window));
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
            if (window->isVisible()) {
                ADD_FAILURE() << "the script left the dialog open";
                // Hiding the dialog ends its modal loop, so _LaunchDialog returns and the test
                // cannot hang.
                window->hide();
            }
        });
        poll->start(20);
        int colour = 0xC0C0C0;
        // The colour passed in and out is not checked; only the accepted flag is returned.
        const bool accepted = _LaunchDialog(&colour, &colour);
        EXPECT_TRUE(ran) << "the dialog did not show";
        return accepted;
    }
    // A session that opens the library with "..." and keeps it as the default.
    void makeDefault(const std::string& path)
    {
        // File dialog answers are queued and used in order; this one serves the "..." button
        // clicked below.
        dialogs.answer(path);
        session([](const Dialog& dialog) {
            dialog.showMyColors();
            dialog.click("SpeedButton1");
            dialog.click("btnOK");
        });
    }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes())
            texts.push_back(box.text);
        return texts;
    }
    fs::path bin() const { return scratch_.path() / "bin"; }
    fs::path summaries() const { return scratch_.path() / "cache" / "tavrin" / "summaries"; }

    TempFolder scratch_;
    // Members are initialised in declaration order, so scratch_ must stay above every
    // ScopedEnvironment that uses its paths.
    ScopedEnvironment home_{"HOME", scratch_.file("home").c_str()};
    ScopedEnvironment cache_{"XDG_CACHE_HOME", scratch_.file("cache").c_str()};
    ScopedEnvironment registry_{"TAVRIN_REGISTRY_DIR", scratch_.file("registry").c_str()};
    ScopedEnvironment settings_{"TAVRIN_CONFIG_DIR", scratch_.file("config").c_str()};
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", scratch_.file("runtime").c_str()};
    // The bin folder comes first, so the scripts written there run instead of the system's
    // xdg-email and xdg-open.
    ScopedEnvironment path_{"PATH", (scratch_.file("bin") + ":/usr/bin:/bin").c_str()};
    win32::MessageBoxRecorder boxes;
    vcl::FileDialogRecorder dialogs;
};

TEST_F(LibrarySession, TheTestRunsAsAUserWhoMayNotWriteAReadOnlyFile)
{
    // The superuser ignores file modes, which would let the read-only cases write.
    ASSERT_NE(::geteuid(), 0u) << "run this program as an unprivileged user";
}

// A default library the user may not write (its file, or its folder) opens
// read-only and says why; nothing is written, no error shows, and "..." and
// "Create library..." lead away from it.
TEST_F(LibrarySession, AReadOnlyDefaultLibraryOpensReadOnlyAndDoesNotTrapThePage)
{
    const struct {
        const char* what;
        const char* folder;
        const char* reason;
    } cases[] = {
        {"a file of mode 0444", "file", "Read-only: you may not write its file, so it cannot be changed."},
        {"a folder of mode 0555", "folder", "Read-only: you may not write in its folder, so it cannot be changed."},
    };
    for (const auto& [what, folder, reason] : cases) {
        const std::string path = writeLibrary(std::string(folder) + "/default.xml", {{"Silver", silver}});
        // The library is made the default while still writable, because the OK in makeDefault
        // saves it.
        makeDefault(path);
        // In the file case the library file itself gets mode 0444; otherwise its folder gets mode
        // 0555.
        fs::permissions(std::string(folder) == "file" ? fs::path(path) : fs::path(path).parent_path(),
                        std::string(folder) == "file" ? fs::perms(0444) : fs::perms(0555));
        const std::string before = readText(path);
        // An unchanged write time shows the file was not even rewritten with identical contents.
        const auto written = fs::last_write_time(path);
        const std::size_t boxesBefore = boxes.boxes().size();

        session([&, what = what, reason = reason](const Dialog& dialog) {
            dialog.showMyColors();
            EXPECT_EQ(dialog.libraryFile(), path) << what;
            EXPECT_TRUE(dialog.library().Active()) << what;
            EXPECT_TRUE(dialog.find<QLabel>("lblReadOnly").isVisible()) << what;
            EXPECT_EQ(dialog.find<QLabel>("lblReadOnly").text().toStdString(), reason) << what;
            EXPECT_FALSE(dialog.find<QAbstractButton>("nbInsert").isEnabled()) << what;
            EXPECT_FALSE(dialog.find<QAbstractButton>("ToolButton2").isEnabled()) << what << ": no Save to Web";
            EXPECT_THROW(dialog.library().Append(), EDatabaseError) << what;
            dialog.click("btnCancel");
        });
        EXPECT_EQ(boxes.boxes().size(), boxesBefore) << what << ": Cancel with nothing changed shows nothing";
        EXPECT_EQ(readText(path), before) << what;
        EXPECT_EQ(fs::last_write_time(path), written) << what << ": not even rewritten";

        // Each case uses its own file names, so the second case does not find the first case's
        // files.
        const std::string other = writeLibrary(std::string(folder) + "-other.xml", {{"Poppy", codeOf(0x0000FF)}});
        const std::string created = library(std::string(folder) + "-created.xml");
        // Two answers are queued: the first for "..." and the second for "Create library...".
        dialogs.answer(other);
        dialogs.answer(created);
        session([&, what = what](const Dialog& dialog) {
            dialog.showMyColors();
            dialog.click("SpeedButton1");
            EXPECT_EQ(dialog.libraryFile(), other) << what;
            EXPECT_FALSE(dialog.find<QLabel>("lblReadOnly").isVisible()) << what;
            dialog.addColour("Added");
            dialog.click("ToolButton1");
            EXPECT_EQ(dialog.libraryFile(), created) << what;
            dialog.addColour("New");
            dialog.click("btnOK");
        });
        EXPECT_EQ(boxes.boxes().size(), boxesBefore) << what << ": no error on the way";
        EXPECT_EQ(LibraryNames(other), (std::vector<std::string>{"Poppy", "Added"})) << what;
        EXPECT_EQ(LibraryNames(created), (std::vector<std::string>{"New"})) << what;
    }
}

// A save that fails while the dialog is open asks; Cancel keeps the library
// and its changes open, "Yes" saves them in another file, which becomes the
// default, "No" discards them. Nothing changes the file that cannot be written.
TEST_F(LibrarySession, ASaveThatFailsAsksToSaveElsewhereOrToDiscard)
{
    const std::string path = writeLibrary("mine.xml", {{"Silver", silver}});
    const std::string other = writeLibrary("other.xml", {{"Poppy", silver}});
    const std::string elsewhere = library("elsewhere.xml");
    makeDefault(path);
    const std::string before = readText(path);

    // The file dialog answers serve "..." and then "Save library as". The box answers are Cancel
    // for the first failed save and Yes for the second.
    dialogs.answer(other);
    dialogs.answer(elsewhere);
    boxes.answer(IDCANCEL);
    boxes.answer(IDYES);
    session([&](const Dialog& dialog) {
        dialog.showMyColors();
        dialog.addColour("Added");
        // The file becomes read-only only after the row is added, so the save made when leaving
        // the library fails.
        fs::permissions(path, fs::perms(0444));
        dialog.click("SpeedButton1");
        EXPECT_EQ(dialog.libraryFile(), path) << "Cancel keeps the library open";
        EXPECT_EQ(dialog.library().RecordCount(), 2);
        // Cancel with unsaved changes tries to save again; this time Yes leads to the save-as
        // dialog and to the elsewhere file.
        dialog.click("btnCancel");
    });
    ASSERT_EQ(boxes.boxes().size(), 2u);
    for (const auto& box : boxes.boxes()) {
        EXPECT_NE(box.text.find("The changes to this color library could not be saved."), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("Cannot save \"" + path + "\""), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("Do you want to save the library in another file?"), std::string::npos) << box.text;
    }
    // The three file dialogs are makeDefault's, the "..." click and the save-as.
    ASSERT_EQ(dialogs.requests().size(), 3u);
    EXPECT_EQ(dialogs.requests()[2].title, "Save library as");
    EXPECT_EQ(LibraryNames(elsewhere), (std::vector<std::string>{"Silver", "Added"}));
    EXPECT_EQ(readText(path), before);

    boxes.answer(IDNO);
    session([&](const Dialog& dialog) {
        dialog.showMyColors();
        EXPECT_EQ(dialog.libraryFile(), elsewhere) << "the library saved elsewhere is the default";
        dialog.addColour("Dropped");
        // The elsewhere file is made read-only so the save at OK fails; the queued No discards the
        // Dropped row.
        fs::permissions(elsewhere, fs::perms(0444));
        dialog.click("btnOK");
    });
    EXPECT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(LibraryNames(elsewhere), (std::vector<std::string>{"Silver", "Added"})) << "discarded";
}

// A library created in a folder the user may not write says why, and leaves
// nothing open that a later close would try to save.
TEST_F(LibrarySession, CreatingWhereTheUserMayNotWriteSaysSoAndLeavesNothingOpen)
{
    const fs::path locked = scratch_.path() / "libraries" / "locked";
    fs::create_directories(locked);
    // With mode 0555 no new file can be created in this folder.
    fs::permissions(locked, fs::perms(0555));
    const std::string refused = (locked / "new.xml").string();
    dialogs.answer(refused);
    session([&](const Dialog& dialog) {
        dialog.showMyColors();
        dialog.click("ToolButton1");
        // After the failed create, no library is open.
        EXPECT_FALSE(dialog.library().Active());
        dialog.click("btnOK");
    });
    // With nothing open, OK has nothing to save and asks nothing.
    ASSERT_EQ(boxes.boxes().size(), 1u) << "only the error, no question at OK";
    EXPECT_TRUE(boxes.boxes()[0].text.starts_with("Cannot save \"" + refused + "\": ")) << boxes.boxes()[0].text;
    EXPECT_FALSE(fs::exists(refused));
}

TEST_F(LibrarySession, ADamagedDefaultLibraryNamesTheFileAndTheReason)
{
    const std::string path = writeLibrary("damaged.xml", {{"Silver", silver}});
    makeDefault(path);
    // A truncated packet makes loading the default library fail.
    std::ofstream(path, std::ios::trunc) << "<DATAPACKET><METADATA><FIELDS>";
    session([](const Dialog& dialog) {
        EXPECT_FALSE(dialog.library().Active());
        dialog.click("btnCancel");
    });
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const std::string& text = boxes.boxes()[0].text;
    EXPECT_TRUE(text.starts_with("Exception thrown loading the default MyColors library path in MainDlg1\n\"" + path +
                                 "\" is not a valid data packet: "))
        << text;
}

// The e-mailed summary: the colours as the grid shows them, in a file of the
// user's cache folder that the mail program can read, and the mail program's
// failures in words.
TEST_F(LibrarySession, TheEMailedSummaryShowsTheGridsColoursAndSaysWhatFailed)
{
    // The colour int holds red in its low byte, so 0x0080FF appears in the summary as #FF8000.
    makeDefault(writeLibrary("mine.xml", {{"Silver", silver}, {"Orange", codeOf(0x0080FF)}}));
    const struct {
        const char* exitCode;
        // This is the box expected after the question; an empty string means only the question is
        // shown.
        std::string error;
    } cases[] = {
        {"0", ""},
        {"3", noMailProgram},
        {"4", "General failure.\nThe mail program could not take the message: stand-in failure 4"},
        {"1", "General failure.\nxdg-email refused the message: stand-in failure 1"},
        {"5", "One or more attachments could not be opened."},
    };
    std::vector<std::string> attachments;
    session([&](const Dialog& dialog) {
        dialog.showMyColors();
        for (const auto& [exitCode, error] : cases) {
            // The script reads this file on every run, so each case sets the command's exit code.
            std::ofstream(bin() / "exit-code") << exitCode;
            const std::size_t before = boxes.boxes().size();
            // Each e-mail shows a question first, which is answered No here.
            boxes.answer(IDNO);
            dialog.find<QAction>("MenuItemEmail").trigger();
            const std::vector<std::string> shown = boxTexts();
            // Only the question is added on success; the error box follows it otherwise.
            ASSERT_EQ(shown.size(), before + (error.empty() ? 1 : 2)) << "exit " << exitCode;
            if (!error.empty()) {
                EXPECT_EQ(shown.back(), error) << "exit " << exitCode;
            }
            EXPECT_EQ(shown[before].find('\n'), std::string::npos) << "the question is one paragraph: " << shown[before];
        }
        dialog.click("btnCancel");
    });
    // The attachment is copied on every run, so this file holds the last run's summary.
    const std::string attachment = readText(bin() / "attachment.html");
    EXPECT_NE(attachment.find("BGCOLOR=\"#C0C0C0\""), std::string::npos) << "silver as the grid shows it";
    EXPECT_NE(attachment.find("BGCOLOR=\"#FF8000\""), std::string::npos) << "orange as it was picked";

    std::ifstream log(bin() / "commands.log");
    std::string line;
    // The first log line is the first run's xdg-email command.
    std::getline(log, line);
    const std::string marker = "--attach ";
    ASSERT_NE(line.find(marker), std::string::npos) << line;
    // The path is taken from after "--attach " to the end of the line.
    const fs::path sent = line.substr(line.find(marker) + marker.size());
    EXPECT_EQ(sent.filename(), "temp.html");
    // The summary lies in its own folder under summaries, named temp.html.
    EXPECT_EQ(sent.parent_path().parent_path(), summaries()) << "in the user's cache folder";
    // The summary's folder is readable by the user alone.
    EXPECT_EQ(fs::status(sent.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Summaries stay for the desktop's programs; a dialog that starts removes
// those written more than a day ago.
TEST_F(LibrarySession, ADialogThatStartsRemovesOldSummaries)
{
    const fs::path old = summaries() / "summary-old";
    const fs::path recent = summaries() / "summary-recent";
    fs::create_directories(old);
    fs::create_directories(recent);
    std::ofstream(old / "temp.html") << "<HTML></HTML>";
    std::ofstream(recent / "temp.html") << "<HTML></HTML>";
    // The old folder's write time is set 25 hours back, past the one-day limit; the recent folder
    // keeps the current time.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(25));
    // Opening and cancelling the dialog is enough to trigger the cleanup.
    session([](const Dialog& dialog) { dialog.click("btnCancel"); });
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(recent / "temp.html"));
}

} // namespace
