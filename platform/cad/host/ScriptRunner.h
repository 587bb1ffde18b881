// cadhost's script mode: a file of command lines run through the host's
// window (shown or not) with the same code paths as a person's typing and
// clicking. Plain lines are typed with a line end (an empty line is Enter);
// "#" starts a comment line; lines starting with "!" act:
//   !click X,Y             a click at that point of the current space
//   !escape                the escape key
//   !menu ID, !toolbar ID  chooses the menu item or toolbar button of that command
//   !copydata TEXT         sends the typed-command message (\e escape, \n line end)
//   !answer BUTTON         answers the next message box (ok, cancel, yes, no)
//   !dialog set ID TEXT | select ID INDEX | check ID 0|1 | click ID | screenshot FILE
//                          works in the dialog being shown; any other line cancels it
//   !screenshot FILE       saves a picture of the host window (PNG)
// The command line's text goes to standard output.
#pragma once

#include "afxwin.h"
#include "cadhost/HostFrame.h"

#include "win32/MessageBox.h"

#include <deque>
#include <istream>
#include <optional>
#include <string>

namespace cadhost {

class ScriptRunner : public mfc::DialogRunner, public win32::MessageBoxPresenter {
public:
    ScriptRunner(HostFrame& frame, std::istream& script);

    // Runs the whole script; the host's windows stay as the script left them.
    void run();

    void run(CDialog& dialog) override;
    int show(const win32::MessageBoxRequest& box) override;

private:
    std::optional<std::string> nextLine();
    // Acts on one line; false at the end of the script.
    bool feedOne();
    void act(const std::string& directive, const std::string& argument);
    bool actInDialog(CDialog& dialog, const std::string& argument);

    HostFrame& m_frame;
    std::istream& m_script;
    std::optional<std::string> m_pushedBack;
    std::deque<int> m_answers;
    mfc::DialogRunnerSeam::Replacement m_dialogs{*this};
    win32::MessageBoxSeam::Replacement m_boxes{*this};
};

} // namespace cadhost
