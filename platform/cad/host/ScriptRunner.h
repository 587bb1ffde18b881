// cadhost's script mode: a file of command lines run through the host's
// window (shown or not) with the same code paths as a person's typing and
// clicking. Plain lines are typed with a line end (an empty line is Enter);
// "#" starts a comment line; lines starting with "!" act:
//   !click X,Y             a click at that point of the current space
//   !escape                the escape key
//   !menu ID, !toolbar ID  chooses the menu item or toolbar button of that command
//   !copydata TEXT         sends the typed-command message (\e escape, \n line end)
//   !answer BUTTON         answers the next message box (ok, cancel, yes, no)
//   !dialog set ID TEXT | select ID INDEX | check ID 0|1 | click ID | print ID | enter
//          | screenshot FILE
//                          works in the dialog being shown (a module's dialog, or any
//                          other modal dialog, such as a colour dialog; "enter" presses
//                          the Enter key in it); any other line
//                          cancels it. ID is a control's identifier, or the object name
//                          of a widget of a dialog that has no identifiers; "print" writes
//                          the control's text, and "(disabled)" when it is
//   !dialog tabs           prints each tab of the dialog's tab controls: its caption, its
//                          place in the control's parent (a property sheet), that parent's
//                          size and place in the dialog, and the dialog's size
//                          ("[tab] CAPTION: X,Y WxH of WxH at X,Y in WxH")
//   !dialog place          prints where the dialog stands on the screen beside the host
//                          window ("[place] X,Y WxH over X,Y WxH"; shown beside a shown
//                          host window only, else "(not shown)" follows)
//   !print menus | toolbars | modules | objects
//                          prints the menu bar's pop-ups with their items, the toolbars
//                          with their buttons, the modules loaded, or how many menus and
//                          actions the host's window holds and the lines of its command
//                          line's history ("[objects] M menus, A actions, L lines of history")
//   !screenshot FILE       saves a picture of the host window (PNG)
// The command line's text goes to standard output from the runner's making to
// its end; what the shell is asked to open is printed there too ("[shell] open
// FILE"), not opened.
#pragma once

#include "acutads.h"
#include "afxwin.h"
#include "cadhost/HostFrame.h"

#include "win32/MessageBox.h"
#include "win32/Shell.h"

#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace cadhost {

class ScriptRunner : public mfc::DialogRunner, public win32::MessageBoxPresenter, public win32::ShellExecutor {
public:
    ScriptRunner(HostFrame& frame, std::istream& script);
    ~ScriptRunner() override;

    // Runs the whole script; the host's windows stay as the script left them.
    void run();

    void run(CDialog& dialog) override;
    int show(const win32::MessageBoxRequest& box) override;
    std::intptr_t execute(const win32::ShellRequest& request) override;

private:
    class ForeignDialogs;

    std::optional<std::string> nextLine();
    // Acts on one line; false at the end of the script.
    bool feedOne();
    void act(const std::string& directive, const std::string& argument);
    // Answers the dialog from the script's "!dialog" lines until it closes;
    // the first other line cancels it (done when the dialog has ended).
    void answer(QWidget* dialog, const std::function<bool()>& done, const std::function<void()>& cancel);
    bool actInDialog(QWidget* dialog, const std::string& argument);
    void print(const std::string& what);

    HostFrame& m_frame;
    std::istream& m_script;
    std::optional<std::string> m_pushedBack;
    std::deque<int> m_answers;
    mfc::DialogRunnerSeam::Replacement m_dialogs{*this};
    win32::MessageBoxSeam::Replacement m_boxes{*this};
    win32::ShellSeam::Replacement m_shell{*this};
    std::unique_ptr<ForeignDialogs> m_foreignDialogs;
    AcutPrintSink m_previousSink;
};

} // namespace cadhost
