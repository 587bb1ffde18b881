// The user guide. A request for a help file and a context number opens one
// page of the guide in the user's browser, through the shell.
//
// The guide asked for as "<folder>/<Name>.chm" ships as the HTML folder
// "<folder>/<Name>/": context n opens its page "<n>.html" when the guide has
// one, and the guide's "index.html" otherwise (also for context 0).
#pragma once

#include "win32/WinDef.h"

#include <string>

namespace help {

// The page that shows context of helpFile; empty when the guide is missing.
std::string HelpTopicPage(const std::string& helpFile, int context);

// Opens that page with the shell's "open" verb in a normal window; false when
// the guide is missing or the shell fails.
bool ShowHelpContext(HWND owner, const std::string& helpFile, int context);

// The application's help request (a dialog's Help button, F1): goes to the
// help file of the most recently created hook still alive; false without one.
bool ApplicationHelpContext(int context, HWND owner = nullptr);

} // namespace help

// The help hook of a dialog: while it lives, the application's help requests
// open its help file.
class THookHelpSystem {
public:
    explicit THookHelpSystem(std::string helpFile);
    ~THookHelpSystem();
    THookHelpSystem(const THookHelpSystem&) = delete;
    THookHelpSystem& operator=(const THookHelpSystem&) = delete;

    const std::string& HelpFile() const { return helpFile_; }
    bool HelpContext(int context, HWND owner = nullptr) const;

private:
    std::string helpFile_;
};
