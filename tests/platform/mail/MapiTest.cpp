/*
 * Tests the mail shim's sending path on a desktop: a logon looks for the desktop's mail tool on
 * PATH, a send with MAPI_DIALOG turns the message into that tool's command line, and the tool's
 * exit code becomes the MAPI result. A fake tool in a temporary folder records its arguments, and
 * ScopedEnvironment points PATH at it for one scope, so each test installs the tool and sets PATH
 * before it logs on or sends. While a MailRecorder is alive, it answers the send itself and keeps
 * the message for inspection.
 */
#include "mail/Mapi.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScopedEnvironment.h"
#include "TempFolder.h"

namespace {

// A stand-in for the desktop's mail tool on PATH that writes its arguments,
// one a line, into args.txt beside itself and exits with the given code.
std::string installMailTool(const TempFolder& folder, int exitCode)
{
    // The loop prints each argument on its own line and the whole loop is redirected into args.txt
    // in the script's own folder, so the file holds exactly the argument list with a newline after
    // each; the exit code is spliced into the script text.
    const auto tool = folder.write("bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\nexit " +
                                                        std::to_string(exitCode) + "\n");
    // owner_all gives the owner the execute bit; without it the shell could not run the script
    // when it is found on PATH.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    // The tool's folder is returned rather than its path, because callers put the folder in front
    // of PATH.
    return tool.parent_path().string();
}

// The message only points at the caller's attachment descriptor, so that descriptor must outlive
// every send of the message.
MapiMessage summaryMessage(MapiFileDesc& attachment)
{
    MapiMessage message;
    message.lpszSubject = "Color library";
    message.lpszNoteText = "Attached is the color library";
    message.nFileCount = 1;
    message.lpFiles = &attachment;
    return message;
}

} // namespace

TEST(Mapi, SendsThroughTheDesktopMailTool)
{
    TempFolder folder;
    const std::string bin = installMailTool(folder, 0);
    // The tool's folder comes first so it is found before any xdg-email in /usr/bin; /usr/bin and
    // /bin stay so that commands the script calls, such as dirname, still resolve.
    const ScopedEnvironment path("PATH", (bin + ":/usr/bin:/bin").c_str());
    const std::string summary = folder.write("temp.html", "<html/>").string();
    MapiFileDesc attachment;
    attachment.lpszPathName = summary.c_str();
    attachment.lpszFileName = "temp.html";
    MapiMessage message = summaryMessage(attachment);

    LHANDLE session = 0;
    // With a mail tool on PATH the logon succeeds and opens one session, which mail::OpenSessions
    // counts.
    ASSERT_EQ(MAPILogon(nullptr, nullptr, nullptr, MAPI_LOGON_UI, 0, &session), SUCCESS_SUCCESS);
    EXPECT_EQ(mail::OpenSessions(), 1);
    EXPECT_EQ(MAPISendMail(session, nullptr, &message, MAPI_DIALOG, 0), SUCCESS_SUCCESS);
    // The arguments are expected in this order: subject, body, then --attach with the attachment's
    // full path.
    EXPECT_EQ(readText(bin + "/args.txt"),
              "--subject\nColor library\n--body\nAttached is the color library\n--attach\n" + summary + "\n");
    // Without MAPI_DIALOG the message would go out without the user seeing it, and the shim
    // refuses that with MAPI_E_NOT_SUPPORTED.
    EXPECT_EQ(MAPISendMail(session, nullptr, &message, 0, 0), MAPI_E_NOT_SUPPORTED) << "nothing is sent without the person";
    EXPECT_EQ(MAPILogoff(session, nullptr, 0, 0), SUCCESS_SUCCESS);
    // A second logoff of the same handle fails, and the handle cannot be used for sending
    // afterwards, so a closed session is not reused.
    EXPECT_EQ(MAPILogoff(session, nullptr, 0, 0), MAPI_E_INVALID_SESSION);
    EXPECT_EQ(MAPISendMail(session, nullptr, &message, MAPI_DIALOG, 0), MAPI_E_INVALID_SESSION);
    EXPECT_EQ(mail::OpenSessions(), 0);
}

TEST(Mapi, ReportsWhatKeepsAMessageFromTheMailProgram)
{
    TempFolder folder;
    MapiFileDesc missing;
    missing.lpszPathName = "/nonexistent/temp.html";
    MapiMessage message = summaryMessage(missing);
    {
        // PATH holds only the empty temporary folder, so no mail tool can be found; the inner
        // scope restores PATH before the tool is installed below.
        const ScopedEnvironment path("PATH", folder.path().c_str());
        LHANDLE session = 7;
        EXPECT_EQ(MAPILogon(nullptr, nullptr, nullptr, MAPI_LOGON_UI, 0, &session), MAPI_E_LOGIN_FAILURE) << "no mail program";
        // The session value was preset to 7 to show that a failed logon writes 0 over it.
        EXPECT_EQ(session, 0u);
    }
    const std::string bin = installMailTool(folder, 1);
    const ScopedEnvironment path("PATH", (bin + ":/usr/bin:/bin").c_str());
    LHANDLE session = 0;
    // Flags 0 also log on, without the UI flag.
    ASSERT_EQ(MAPILogon(nullptr, nullptr, nullptr, 0, 0, &session), SUCCESS_SUCCESS);
    // The attachment path is checked before the tool runs, so the tool's exit code 1 is never
    // reached and the result names the missing file.
    EXPECT_EQ(MAPISendMail(session, nullptr, &message, MAPI_DIALOG, 0), MAPI_E_ATTACHMENT_NOT_FOUND);
    const std::string summary = folder.write("temp.html", "<html/>").string();
    MapiFileDesc attachment;
    attachment.lpszPathName = summary.c_str();
    message = summaryMessage(attachment);
    // Now the file exists and the tool runs, and its exit code 1 becomes MAPI_E_FAILURE.
    EXPECT_EQ(MAPISendMail(session, nullptr, &message, MAPI_DIALOG, 0), MAPI_E_FAILURE) << "the tool failed";
    MapiRecipDesc option;
    // After its SMTP: prefix this address starts with a dash, so it would read as an option to the
    // tool; the send is refused with MAPI_E_INVALID_RECIPS.
    option.lpszAddress = "SMTP:--help";
    message.nRecipCount = 1;
    message.lpRecips = &option;
    EXPECT_EQ(MAPISendMail(session, nullptr, &message, MAPI_DIALOG, 0), MAPI_E_INVALID_RECIPS);
    EXPECT_EQ(MAPILogoff(session, nullptr, 0, 0), SUCCESS_SUCCESS);
}

TEST(Mapi, TheRecorderSeesTheMessage)
{
    // The recorder answers every send with the result given to answerSend.
    mail::MailRecorder recorder;
    recorder.answerSend(MAPI_USER_ABORT);
    TempFolder folder;
    const std::string summary = folder.write("temp.html", "<html/>").string();
    MapiFileDesc attachment;
    attachment.lpszPathName = summary.c_str();
    MapiMessage message = summaryMessage(attachment);
    // Session 0 makes the send log on for itself; the recorder counts that one logon, and the
    // session is closed again afterwards, so none stays open.
    EXPECT_EQ(MAPISendMail(0, nullptr, &message, MAPI_DIALOG, 0), MAPI_USER_ABORT) << "a session of its own";
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].subject, "Color library");
    ASSERT_EQ(recorder.messages()[0].attachments.size(), 1u);
    // lpszFileName is left unset, so the recorded name is taken from the last part of
    // lpszPathName.
    EXPECT_EQ(recorder.messages()[0].attachments[0].fileName, "temp.html") << "named after the file when no name is given";
    EXPECT_EQ(recorder.logons(), 1);
    EXPECT_EQ(mail::OpenSessions(), 0);
}

// What each of xdg-email's failures becomes: a result code, and for a failure
// the code does not explain, what failed with the tool's own complaint.
TEST(Mapi, TheMailToolsFailuresSayWhatFailed)
{
    TempFolder folder;
    const std::string summary = folder.write("temp.html", "<html/>").string();
    MapiFileDesc attachment;
    attachment.lpszPathName = summary.c_str();
    MapiMessage message = summaryMessage(attachment);
    // Each case pairs an exit code with the expected result and LastSendFailure text. Codes with a
    // MAPI meaning (0, 2, 3, 5) leave the text empty. Codes 1 and 4, and any unknown code, give a
    // sentence naming the failure followed by the first line of the tool's standard error.
    const struct {
        int exitCode;
        ULONG result;
        const char* failure;
    } cases[] = {
        {0, SUCCESS_SUCCESS, ""},
        {1, MAPI_E_FAILURE, "xdg-email refused the message: xdg-email: complaint 1"},
        {2, MAPI_E_ATTACHMENT_NOT_FOUND, ""},
        {3, MAPI_E_LOGIN_FAILURE, ""},
        {4, MAPI_E_FAILURE, "The mail program could not take the message: xdg-email: complaint 4"},
        {5, MAPI_E_ATTACHMENT_OPEN_FAILURE, ""},
        {9, MAPI_E_FAILURE, "xdg-email ended with exit code 9: xdg-email: complaint 9"},
    };
    for (const auto& [exitCode, result, failure] : cases) {
        // For any nonzero code the script writes a two-line complaint to standard error; the
        // expected texts hold only the first line, so the 'Try --help' line must be dropped.
        const auto tool = folder.write("bin/xdg-email", "#!/bin/sh\n[ " + std::to_string(exitCode) +
                                                            " = 0 ] || printf 'xdg-email: complaint %s\\nTry --help\\n' " +
                                                            std::to_string(exitCode) + " >&2\nexit " + std::to_string(exitCode) + "\n");
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        // The environment is restored at the end of each pass, before the next script is written.
        const ScopedEnvironment path("PATH", (tool.parent_path().string() + ":/usr/bin:/bin").c_str());
        EXPECT_EQ(MAPISendMail(0, nullptr, &message, MAPI_DIALOG, 0), result) << "exit " << exitCode;
        EXPECT_EQ(mail::LastSendFailure(), failure) << "exit " << exitCode;
    }
    // With no tool at all the send fails at its own logon and clears the failure text, even though
    // the exit 9 case set one just before.
    const ScopedEnvironment noTool("PATH", folder.path().c_str());
    EXPECT_EQ(MAPISendMail(0, nullptr, &message, MAPI_DIALOG, 0), MAPI_E_LOGIN_FAILURE) << "no mail tool";
    EXPECT_EQ(mail::LastSendFailure(), "");
}
