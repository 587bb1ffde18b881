#include "mail/Mapi.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <mutex>
#include <set>

#include "win32/SeamSlot.h"

namespace {

using mail::MailSeam;

class Sessions {
public:
    LHANDLE open()
    {
        const std::lock_guard lock(mutex_);
        const LHANDLE session = next_++;
        open_.insert(session);
        return session;
    }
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
    static Sessions table;
    return table;
}

std::string text(const char* value) { return value ? value : ""; }

// "SMTP:a@b" → "a@b".
std::string address(const MapiRecipDesc& recipient)
{
    std::string result = text(recipient.lpszAddress);
    if (result.size() > 5 && QString::fromStdString(result.substr(0, 5)).compare("SMTP:", Qt::CaseInsensitive) == 0)
        result.erase(0, 5);
    return result.empty() ? text(recipient.lpszName) : result;
}

class DesktopMail : public mail::MailClient {
public:
    ULONG logon(HWND, ULONG) override
    {
        return program().isEmpty() ? MAPI_E_LOGIN_FAILURE : SUCCESS_SUCCESS;
    }

    ULONG send(HWND, const mail::Message& message, ULONG) override
    {
        const QString tool = program();
        if (tool.isEmpty())
            return MAPI_E_FAILURE;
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
        // The tool returns once the mail program has the message.
        if (!process.waitForStarted() || !process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return MAPI_E_FAILURE;
        }
        if (process.exitStatus() != QProcess::NormalExit)
            return MAPI_E_FAILURE;
        switch (process.exitCode()) {
        case 0: return SUCCESS_SUCCESS;
        case 2: return MAPI_E_ATTACHMENT_NOT_FOUND; // a file argument it cannot use
        default: return MAPI_E_FAILURE;
        }
    }

private:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }
};

} // namespace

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
    if (session == 0) {
        LHANDLE implicit = 0;
        const ULONG logon = MAPILogon(uiParam, nullptr, nullptr, MAPI_LOGON_UI, 0, &implicit);
        if (logon != SUCCESS_SUCCESS)
            return logon;
        const ULONG result = MAPISendMail(implicit, uiParam, message, flags, reserved);
        MAPILogoff(implicit, uiParam, 0, 0);
        return result;
    }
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
        auto& list = recipient.ulRecipClass == MAPI_CC ? composed.cc : recipient.ulRecipClass == MAPI_BCC ? composed.bcc : composed.to;
        list.push_back(address(recipient));
        // The mail program would read an address that starts with "-" as an option.
        if (list.back().empty() || list.back().front() == '-')
            return MAPI_E_INVALID_RECIPS;
    }
    for (ULONG i = 0; i < message->nFileCount; ++i) {
        const MapiFileDesc& file = message->lpFiles[i];
        const QFileInfo info(QString::fromStdString(text(file.lpszPathName)));
        if (!info.isFile())
            return MAPI_E_ATTACHMENT_NOT_FOUND;
        if (!info.isReadable())
            return MAPI_E_ATTACHMENT_OPEN_FAILURE;
        composed.attachments.push_back({info.absoluteFilePath().toStdString(),
                                        file.lpszFileName ? text(file.lpszFileName) : info.fileName().toStdString()});
    }
    return MailSeam::current().send(uiParam, composed, flags);
}

ULONG MAPILogoff(LHANDLE session, HWND, ULONG, ULONG)
{
    return sessions().close(session) ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}

namespace mail {

MailClient& MailClient::defaultImplementation()
{
    static DesktopMail client;
    return client;
}

ULONG MailRecorder::logon(HWND, ULONG)
{
    ++logons_;
    if (logonResults_.empty())
        return SUCCESS_SUCCESS;
    const ULONG result = logonResults_.front();
    logonResults_.pop_front();
    return result;
}

ULONG MailRecorder::send(HWND, const Message& message, ULONG flags)
{
    messages_.push_back(message);
    sendFlags_.push_back(flags);
    if (sendResults_.empty())
        return SUCCESS_SUCCESS;
    const ULONG result = sendResults_.front();
    sendResults_.pop_front();
    return result;
}

int OpenSessions() { return sessions().count(); }

} // namespace mail

template class win32::Seam<mail::MailClient>;
