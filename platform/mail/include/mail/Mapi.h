// Simple mail: log on to the desktop's mail program, hand it one message to
// compose and send, log off. The calls go through one seam that tests replace.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "win32/Seam.h"
#include "win32/WinDef.h"

using ULONG = std::uint32_t;
using LHANDLE = std::uintptr_t;

// Results.
inline constexpr ULONG SUCCESS_SUCCESS = 0;
inline constexpr ULONG MAPI_USER_ABORT = 1;
inline constexpr ULONG MAPI_E_FAILURE = 2;
inline constexpr ULONG MAPI_E_LOGIN_FAILURE = 3;
inline constexpr ULONG MAPI_E_INSUFFICIENT_MEMORY = 5;
inline constexpr ULONG MAPI_E_ATTACHMENT_NOT_FOUND = 11;
inline constexpr ULONG MAPI_E_ATTACHMENT_OPEN_FAILURE = 12;
inline constexpr ULONG MAPI_E_INVALID_MESSAGE = 17;
inline constexpr ULONG MAPI_E_INVALID_SESSION = 19;
inline constexpr ULONG MAPI_E_INVALID_RECIPS = 25;
inline constexpr ULONG MAPI_E_NOT_SUPPORTED = 26;

// Flags.
inline constexpr ULONG MAPI_LOGON_UI = 0x00000001;
inline constexpr ULONG MAPI_DIALOG = 0x00000008;

// Recipient classes.
inline constexpr ULONG MAPI_ORIG = 0;
inline constexpr ULONG MAPI_TO = 1;
inline constexpr ULONG MAPI_CC = 2;
inline constexpr ULONG MAPI_BCC = 3;

struct MapiRecipDesc {
    ULONG ulReserved = 0;
    ULONG ulRecipClass = MAPI_TO;
    const char* lpszName = nullptr;
    const char* lpszAddress = nullptr; // "SMTP:someone@example.org" or a plain address
    ULONG ulEIDSize = 0;
    void* lpEntryID = nullptr;
};

struct MapiFileDesc {
    ULONG ulReserved = 0;
    ULONG flFlags = 0;
    ULONG nPosition = static_cast<ULONG>(-1); // where in the note text; -1 for none
    const char* lpszPathName = nullptr;       // the file to attach
    const char* lpszFileName = nullptr;       // its name as the message shows it
    void* lpFileType = nullptr;
};

struct MapiMessage {
    ULONG ulReserved = 0;
    const char* lpszSubject = nullptr;
    const char* lpszNoteText = nullptr;
    const char* lpszMessageType = nullptr;
    const char* lpszDateReceived = nullptr;
    const char* lpszConversationID = nullptr;
    ULONG flFlags = 0;
    MapiRecipDesc* lpOriginator = nullptr;
    ULONG nRecipCount = 0;
    MapiRecipDesc* lpRecips = nullptr;
    ULONG nFileCount = 0;
    MapiFileDesc* lpFiles = nullptr;
};

// A session starts the mail program only when a message is sent. Logon
// fails with MAPI_E_LOGIN_FAILURE when the desktop has no mail program.
ULONG MAPILogon(HWND uiParam, const char* profileName, const char* password, ULONG flags, ULONG reserved, LHANDLE* session);
// Hands the message to the mail program's compose window (MAPI_DIALOG);
// without MAPI_DIALOG it gives MAPI_E_NOT_SUPPORTED, since the desktop's mail
// program sends nothing without the person. A session of 0 logs on for the call.
ULONG MAPISendMail(LHANDLE session, HWND uiParam, const MapiMessage* message, ULONG flags, ULONG reserved);
ULONG MAPILogoff(LHANDLE session, HWND uiParam, ULONG flags, ULONG reserved);

namespace mail {

struct Attachment {
    std::string pathName;
    std::string fileName;
};

struct Message {
    std::string subject;
    std::string noteText;
    std::vector<std::string> to, cc, bcc; // addresses without "SMTP:"
    std::vector<Attachment> attachments;
};

// What became of a message handed to the mail program: the result code and,
// for a failure the code does not explain, what failed in words.
struct SendOutcome {
    SendOutcome(ULONG code, std::string failure = {}) : result(code), reason(std::move(failure)) {}
    ULONG result;
    std::string reason;
};

// The desktop's mail program. The default finds xdg-email and runs it with
// the subject, the body, the recipients and one --attach per file, waiting
// for it to hand the message over.
class MailClient {
public:
    virtual ~MailClient() = default;
    virtual ULONG logon(HWND owner, ULONG flags) = 0;
    virtual SendOutcome send(HWND owner, const Message& message, ULONG flags) = 0;

    static MailClient& defaultImplementation();
};

using MailSeam = win32::Seam<MailClient>;

// For tests: records log-ons, messages and log-offs, and answers from a
// script (success beyond it); current while it lives.
class MailRecorder : public MailClient {
public:
    void answerLogon(ULONG result) { logonResults_.push_back(result); }
    void answerSend(ULONG result, std::string reason = {}) { sendResults_.emplace_back(result, std::move(reason)); }

    int logons() const { return logons_; }
    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<ULONG>& sendFlags() const { return sendFlags_; }

    ULONG logon(HWND owner, ULONG flags) override;
    SendOutcome send(HWND owner, const Message& message, ULONG flags) override;

private:
    std::deque<ULONG> logonResults_;
    std::deque<SendOutcome> sendResults_;
    int logons_ = 0;
    std::vector<Message> messages_;
    std::vector<ULONG> sendFlags_;
    MailSeam::Replacement installation_{*this};
};

// The number of sessions logged on and not yet logged off.
int OpenSessions();

// What failed in this thread's last MAPISendMail, in words, when its result
// code does not say it all (the mail program's own complaint); else empty.
std::string LastSendFailure();

} // namespace mail
