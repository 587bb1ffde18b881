// The user guide. A request for a help file and a context number opens one
// page of the guide in the user's browser, through the shell.
//
// The guide asked for as "<folder>/<Name>.chm" ships as the HTML folder
// "<folder>/<Name>/": context n is its page "<n>.html", context 0 its first
// page "index.html". A page that is missing or that the browser cannot be
// given is told to the user in a message box, as the help viewer tells of a
// topic it cannot show.
#pragma once

#include "win32/WinDef.h"

#include <string>

namespace help {

// The page of the guide of helpFile that shows context, whether it exists or not.
std::string HelpTopicPage(const std::string& helpFile, int context);

// Asks the shell to "open" page (a file) in a normal window, directory as the
// shell takes it. Returns why it could not, in a sentence for the user (the
// page is missing, the shell failed); empty when the page went to the browser.
std::string OpenHelpPage(HWND owner, const std::string& page, const std::string& directory = "");

// Opens the page of context; when that fails, says why in a message box over
// owner and returns false.
bool ShowHelpContext(HWND owner, const std::string& helpFile, int context);

// The application's help request (a dialog's Help button, F1): goes to the
// help file of the most recently created hook still alive; without one, says
// that no help file is set and returns false.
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
