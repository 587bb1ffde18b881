// The message-box and shell seams, and their defaults in a process without a
// user interface.
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "win32/MessageBox.h"
#include "win32/Shell.h"
#include "win32/WinError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;
using win32::MessageBoxRecorder;
using win32::ShellRecorder;

// The recorder takes the place of the message box while it lives. answer(IDNO) scripts the reply
// to the first box only, so the second box, which has no scripted answer, gets the first button of
// its set: IDOK for OK/Cancel.
TEST(MessageBoxSeam, RecordsEveryBoxAndAnswersFromTheScript)
{
    MessageBoxRecorder recorder;
    recorder.answer(IDNO);
    // An arbitrary nonzero handle value, used only to check that the recorder stores the owner
    // exactly as passed.
    const auto owner = reinterpret_cast<HWND>(std::uintptr_t{0x1000});
    EXPECT_EQ(MessageBox(owner, "Delete?", "Tavrin", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Open a color library for printing?", "Tavrin", MB_OKCANCEL | MB_ICONINFORMATION),
              IDOK)
        << "beyond the script, the default button";

    // ASSERT rather than EXPECT, so the indexing into boxes()[1] below never runs when fewer than
    // two boxes were recorded.
    ASSERT_EQ(recorder.boxes().size(), 2u);
    EXPECT_EQ(recorder.boxes()[0].owner, owner);
    EXPECT_EQ(recorder.boxes()[0].text, "Delete?");
    EXPECT_EQ(recorder.boxes()[0].caption, "Tavrin");
    EXPECT_EQ(recorder.boxes()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(recorder.boxes()[1].flags, MB_OKCANCEL | MB_ICONINFORMATION);
}

// While inner lives, boxes go to inner and not to outer. Once inner is destroyed, outer receives
// them again, so outer ends with just the one "outer" box.
TEST(MessageBoxSeam, ReplacementsNestAndGiveWay)
{
    MessageBoxRecorder outer;
    {
        MessageBoxRecorder inner;
        MessageBox(nullptr, "inner", "", MB_OK);
        EXPECT_EQ(inner.boxes().size(), 1u);
    }
    MessageBox(nullptr, "outer", "", MB_OK);
    ASSERT_EQ(outer.boxes().size(), 1u);
    EXPECT_EQ(outer.boxes()[0].text, "outer");
}

TEST(MessageBoxSeam, FlagsOutsideTheKnownSetsAreRefused)
{
    MessageBoxRecorder recorder;
    // Each value carries bits outside the button and icon sets the seam accepts. Clearing the last
    // error first shows that the refused call itself set ERROR_INVALID_PARAMETER. A refused box
    // returns 0 and is never recorded.
    for (const UINT flags : {0x02u, 0x05u, 0x50u, MB_OK | 0x100u}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(MessageBox(nullptr, "x", "y", flags), 0) << flags;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_TRUE(recorder.boxes().empty());
}

TEST(MessageBoxDefault, WithoutAnApplicationWritesToStderrAndAnswersTheFirstButton)
{
    // With no recorder installed the default runs. It writes "caption: text" and a newline to
    // stderr and answers the first button of the set: IDOK for OK and OK/Cancel, IDYES for Yes/No
    // and Yes/No/Cancel. The icon flag does not change the answer.
    const std::pair<UINT, int> cases[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNOCANCEL | MB_ICONWARNING, IDYES},
    };
    for (const auto& [flags, answer] : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBox(nullptr, "Please close all instances of Pravix and try again.", "Tavrin", flags), answer);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Tavrin: Please close all instances of Pravix and try again.\n");
    }
}

TEST(ShellSeam, RecordsEveryRequest)
{
    ShellRecorder recorder;
    const auto owner = reinterpret_cast<HWND>(std::uintptr_t{0x2000});
    // As in Win32, a result above 32 means success; a fresh recorder reports success. After
    // setResult the same call returns that code, and SE_ERR_NOASSOC also sets the last error to
    // ERROR_NO_ASSOCIATION.
    EXPECT_GT(ShellExecute(owner, "open", "https://example.com/users/", "", ".", SW_SHOWNORMAL), 32);
    recorder.setResult(SE_ERR_NOASSOC);
    EXPECT_EQ(ShellExecute(nullptr, "print", "/tmp/temp.html", "-x", "", SW_NORMAL), SE_ERR_NOASSOC);
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);

    ASSERT_EQ(recorder.requests().size(), 2u);
    const win32::ShellRequest& first = recorder.requests()[0];
    EXPECT_EQ(first.owner, owner);
    EXPECT_EQ(first.verb, "open");
    EXPECT_EQ(first.file, "https://example.com/users/");
    EXPECT_EQ(first.parameters, "");
    EXPECT_EQ(first.directory, ".");
    EXPECT_EQ(first.showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(recorder.requests()[1].verb, "print");
    EXPECT_EQ(recorder.requests()[1].parameters, "-x");
}

TEST(ShellSeam, OnlyWebAddressesGoToTheBrowser)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://velmora.example/calibrate", true}, {"http://velmora.example/", true},
        {"file:///etc/passwd", false},               {"javascript:alert(1)", false},
        {"https:///no-host", false},                 {"ftp://velmora.example/", false},
        {"velmora.example/calibrate", false},        {"", false},
    };
    for (const auto& [address, web] : cases)
        EXPECT_EQ(win32::IsWebAddress(address), web) << address;
}

// The default shell without a user interface hands its target to xdg-open;
// here a stand-in xdg-open on the PATH writes down its arguments.
class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path script = scratch_.path() / "xdg-open";
        // The script writes the argument count and the first argument to args.new, then renames it
        // to args with mv. args therefore appears only once it is complete, and receivedArguments
        // never reads it half written.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "{ echo \"$#\"; printf '%s\\n' \"$1\"; } > '"
                              << (scratch_.path() / "args.new").string() << "'\nmv '"
                              << (scratch_.path() / "args.new").string() << "' '" << argsFile() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    std::string argsFile() const { return (scratch_.path() / "args").string(); }

    // What the stand-in received: the argument count, then the first argument.
    std::string receivedArguments() const
    {
        for (int attempt = 0; attempt < 1000 && !fs::exists(argsFile()); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return readText(argsFile());
    }

    TempFolder scratch_;
    ScopedEnvironment path_{"PATH", (scratch_.path().string() + ":/usr/bin:/bin").c_str()};
};

TEST_F(DesktopShellTest, WebAddressGoesAsOneArgument)
{
    // The address holds single quotes, spaces, a semicolon and a $(...) substitution. A count of 1
    // shows it arrived as one argument, and the absent pwned file shows no shell ran the
    // substitution.
    const std::string address = "https://example.com/rFrame.asp?ID=FDB&x='a b';$(touch pwned)";
    EXPECT_GT(ShellExecute(nullptr, "open", address, "", "", SW_SHOWNORMAL), 32);
    EXPECT_EQ(receivedArguments(), "1\n" + address + "\n");
    EXPECT_FALSE(fs::exists(scratch_.path() / "pwned"));
}

TEST_F(DesktopShellTest, DocumentIsFoundFromTheWorkingFolder)
{
    std::ofstream(scratch_.path() / "temp page.html") << "<html></html>";
    EXPECT_GT(ShellExecute(nullptr, "", "temp page.html", "", scratch_.path().string(), SW_SHOWNORMAL), 32);
    EXPECT_EQ(receivedArguments(), "1\n" + (scratch_.path() / "temp page.html").string() + "\n");
}

TEST_F(DesktopShellTest, MissingDocumentAndUnknownVerbFail)
{
    EXPECT_EQ(ShellExecute(nullptr, "open", "missing.html", "", scratch_.path().string(), SW_SHOWNORMAL), SE_ERR_FNF);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // An empty file name fails like a missing document, and the verb "print" has no handler even
    // for a web address.
    EXPECT_EQ(ShellExecute(nullptr, "open", "", "", "", SW_SHOWNORMAL), SE_ERR_FNF);
    EXPECT_EQ(ShellExecute(nullptr, "print", "https://example.com/", "", "", SW_SHOWNORMAL), SE_ERR_NOASSOC);
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
    EXPECT_FALSE(fs::exists(argsFile()));
}

} // namespace
