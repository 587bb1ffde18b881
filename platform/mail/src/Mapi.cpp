/*
 * Implements the simple-mail calls over a client that tests can replace. MAPILogon asks the
 * current MailSeam client and, on success, records a new session number in a process-wide table.
 * MAPISendMail checks the session and flags, turns the MapiMessage into a mail::Message and hands
 * it to the client. While converting, it strips "SMTP:", sorts recipients by class and resolves
 * attachments to absolute paths. The client's failure text is kept per thread for LastSendFailure.
 * The default client runs xdg-email and maps its exit codes to result codes, while MailRecorder
 * answers from queued results.
 */
#include "mail/Mapi.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <mutex>
#include <set>
#include <string>

#include "win32/SeamSlot.h"
#include "vcl/SysUtils.h"

namespace {

using mail::MailSeam;

// A mutex-guarded set of open handles. Numbers start at 1 and only increase, so 0 is never issued,
// which MAPISendMail takes to mean "log on for this call".
class Sessions {
public:
    LHANDLE open()
    {
        const std::lock_guard lock(mutex_);
        const LHANDLE session = next_++;
        open_.insert(session);
        return session;
    }
    // True only on the first close of a handle; a repeated or unknown log-off gets false.
    bool close(LHANDLE session)
    {
        const std::lock_guard lock(mutex_);
        return open_.erase(session) == 1;
    }
    bool isOpen(LHANDLE session)
    {
        const std::lock_guard lock(mutex_);
        return open_.count(session) == 1;
    }
    int count()
    {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(open_.size());
    }

private:
    std::mutex mutex_;
    LHANDLE next_ = 1;
    std::set<LHANDLE> open_;
};

Sessions& sessions()
{
    // Built on first use and shared by every thread.
    static Sessions table;
    return table;
}

// Null becomes empty, so the optional char pointers of the MAPI structs read uniformly.
std::string text(const char* value) { return value ? value : ""; }

// Per thread, so sends on different threads do not overwrite each other's reason.
thread_local std::string lastSendFailure;

// The first line the tool wrote on its error stream, after what failed.
std::string failure(const std::string& what, QProcess& process)
{
    // stderr "  no mailer\nmore" trims to "no mailer\nmore", whose first line gives "what: no
    // mailer"; empty stderr gives what alone.
    const QString complaint = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().section(QLatin1Char('\n'), 0, 0);
    return complaint.isEmpty() ? what : what + ": " + complaint.toStdString();
}

// "SMTP:a@b" → "a@b".
std::string address(const MapiRecipDesc& recipient)
{
    std::string result = text(recipient.lpszAddress);
    // The prefix match ignores case ("smtp:a@b" → "a@b"). The size check leaves a bare "SMTP:" as
    // it is, and an empty address falls back to the name.
    if (result.size() > 5 && SameText(std::string_view(result).substr(0, 5), "SMTP:"))
        result.erase(0, 5);
    return result.empty() ? text(recipient.lpszName) : result;
}

class DesktopMail : public mail::MailClient {
public:
    // Succeeds whenever xdg-email is found on the path; nothing else is checked.
    ULONG logon(HWND, ULONG) override
    {
        return program().isEmpty() ? MAPI_E_LOGIN_FAILURE : SUCCESS_SUCCESS;
    }

    mail::SendOutcome send(HWND, const mail::Message& message, ULONG) override
    {
        const QString tool = program();
        if (tool.isEmpty())
            return MAPI_E_LOGIN_FAILURE;
        // Options come first and the To addresses follow as positional arguments.
        QStringList arguments;
        if (!message.subject.empty())
            arguments << "--subject" << QString::fromStdString(message.subject);
        if (!message.noteText.empty())
            arguments << "--body" << QString::fromStdString(message.noteText);
        for (const std::string& cc : message.cc)
            arguments << "--cc" << QString::fromStdString(cc);
        for (const std::string& bcc : message.bcc)
            arguments << "--bcc" << QString::fromStdString(bcc);
        for (const mail::Attachment& attachment : message.attachments)
            arguments << "--attach" << QString::fromStdString(attachment.pathName);
        for (const std::string& to : message.to)
            arguments << QString::fromStdString(to);
        QProcess process;
        process.start(tool, arguments);
        if (!process.waitForStarted())
            return {MAPI_E_FAILURE, "xdg-email could not be started: " + process.errorString().toStdString()};
        // The tool returns once the mail program has the message.
        if (!process.waitForFinished(60000)) {
            // After the timeout the child is killed and reaped before the QProcess goes out of
            // scope.
            process.kill();
            process.waitForFinished();
            return {MAPI_E_FAILURE, "The mail program did not take the message within a minute."};
        }
        if (process.exitStatus() != QProcess::NormalExit)
            return {MAPI_E_FAILURE, failure("xdg-email ended abnormally", process)};
        // The exit codes of the desktop's tools.
        switch (process.exitCode()) {
        case 0: return SUCCESS_SUCCESS;
        case 1: return {MAPI_E_FAILURE, failure("xdg-email refused the message", process)};
        case 2: return MAPI_E_ATTACHMENT_NOT_FOUND;    // a file it was given does not exist
        case 3: return MAPI_E_LOGIN_FAILURE;           // no mail program to hand it to
        case 4: return {MAPI_E_FAILURE, failure("The mail program could not take the message", process)};
        case 5: return MAPI_E_ATTACHMENT_OPEN_FAILURE; // a file it may not read
        default: return {MAPI_E_FAILURE, failure("xdg-email ended with exit code " + std::to_string(process.exitCode()), process)};
        }
    }

private:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }
};

} // namespace

// The session is zeroed before the client is asked, so every failure past the null check leaves 0;
// the profile and password are ignored.
ULONG MAPILogon(HWND uiParam, const char*, const char*, ULONG flags, ULONG, LHANDLE* session)
{
    if (!session)
        return MAPI_E_FAILURE;
    *session = 0;
    const ULONG result = MailSeam::current().logon(uiParam, flags);
    if (result == SUCCESS_SUCCESS)
        *session = sessions().open();
    return result;
}

ULONG MAPISendMail(LHANDLE session, HWND uiParam, const MapiMessage* message, ULONG flags, ULONG reserved)
{
    // Cleared first, so early returns leave no reason from an earlier call.
    lastSendFailure.clear();
    // Logs on with MAPI_LOGON_UI, recurses with the new session, and always logs off before
    // returning the send's result.
    if (session == 0) {
        LHANDLE implicit = 0;
        const ULONG logon = MAPILogon(uiParam, nullptr, nullptr, MAPI_LOGON_UI, 0, &implicit);
        if (logon != SUCCESS_SUCCESS)
            return logon;
        const ULONG result = MAPISendMail(implicit, uiParam, message, flags, reserved);
        MAPILogoff(implicit, uiParam, 0, 0);
        return result;
    }
    // The session is checked before the message and flags, so a bad session wins over a bad
    // message.
    if (!sessions().isOpen(session))
        return MAPI_E_INVALID_SESSION;
    if (!message)
        return MAPI_E_INVALID_MESSAGE;
    if (!(flags & MAPI_DIALOG))
        return MAPI_E_NOT_SUPPORTED;
    mail::Message composed;
    composed.subject = text(message->lpszSubject);
    composed.noteText = text(message->lpszNoteText);
    for (ULONG i = 0; i < message->nRecipCount; ++i) {
        const MapiRecipDesc& recipient = message->lpRecips[i];
        // Any class other than CC and BCC, MAPI_ORIG included, goes to To.
        auto& list = recipient.ulRecipClass == MAPI_CC ? composed.cc : recipient.ulRecipClass == MAPI_BCC ? composed.bcc : composed.to;
        // A recipient with neither an address nor a name yields an empty entry and stops the whole
        // send before the client is called.
        list.push_back(address(recipient));
        // The mail program would read an address that starts with "-" as an option.
        if (list.back().empty() || list.back().front() == '-')
            return MAPI_E_INVALID_RECIPS;
    }
    for (ULONG i = 0; i < message->nFileCount; ++i) {
        const MapiFileDesc& file = message->lpFiles[i];
        // A null path reads as empty, fails isFile and gives MAPI_E_ATTACHMENT_NOT_FOUND.
        const QFileInfo info(QString::fromStdString(text(file.lpszPathName)));
        if (!info.isFile())
            return MAPI_E_ATTACHMENT_NOT_FOUND;
        if (!info.isReadable())
            return MAPI_E_ATTACHMENT_OPEN_FAILURE;
        // The shown name defaults to the file's own name when lpszFileName is null.
        composed.attachments.push_back({info.absoluteFilePath().toStdString(),
                                        file.lpszFileName ? text(file.lpszFileName) : info.fileName().toStdString()});
    }
    mail::SendOutcome outcome = MailSeam::current().send(uiParam, composed, flags);
    // Empty for successes and for codes that explain themselves.
    lastSendFailure = std::move(outcome.reason);
    return outcome.result;
}

ULONG MAPILogoff(LHANDLE session, HWND, ULONG, ULONG)
{
    return sessions().close(session) ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}

namespace mail {

MailClient& MailClient::defaultImplementation()
{
    // One DesktopMail serves the whole process.
    static DesktopMail client;
    return client;
}

// Every log-on is counted, scripted failures included; once the script runs out, the answer is
// success.
ULONG MailRecorder::logon(HWND, ULONG)
{
    ++logons_;
    if (logonResults_.empty())
        return SUCCESS_SUCCESS;
    const ULONG result = logonResults_.front();
    logonResults_.pop_front();
    return result;
}

SendOutcome MailRecorder::send(HWND, const Message& message, ULONG flags)
{
    // The message and flags are recorded before answering, even when the scripted answer is a
    // failure.
    messages_.push_back(message);
    sendFlags_.push_back(flags);
    if (sendResults_.empty())
        return SUCCESS_SUCCESS;
    SendOutcome outcome = std::move(sendResults_.front());
    sendResults_.pop_front();
    return outcome;
}

int OpenSessions() { return sessions().count(); }

std::string LastSendFailure() { return lastSendFailure; }

} // namespace mail

// Instantiates the seam template for MailClient in this file.
template class win32::Seam<mail::MailClient>;
