// The host's main window: the menu bar of the host's own menus, the dock
// bars, one tab per open drawing with its drawing view and layout tabs, the
// command line, the status bar; menu and toolbar commands and the typed-
// command message (WM_COPYDATA, identifier 1) become typed text on the
// command line.
#pragma once

#include "afxext.h"
#include "acdocman.h"

#include <functional>
#include <memory>
#include <string>

namespace cadhost {

class HostFrame : public CMDIFrameWnd {
public:
    HostFrame();
    ~HostFrame() override;

    // Builds the window (not shown yet), its menus, and the host's document
    // commands (NEW, OPEN, QSAVE, SAVEAS, CLOSE, QUIT, APPLOAD, ZOOM, U, ERASE).
    BOOL CreateHostWindow();

    // Shows the text in the command line's history.
    void print(const std::string& text);
    // Types the text on the command line and runs what it completes.
    void typeCommandText(const std::string& text);
    // A click at a point of the current space of the current drawing.
    void clickAt(const AcGePoint3d& point, double aperture);
    // True once the window is closing: prompts waiting for input are cancelled.
    bool isClosing() const { return m_closing; }
    // Asks whether to save each changed drawing, then closes them all; false
    // when the user cancelled.
    bool closeAllDocuments();

    // File names: asked in a file dialog, or on the command line when
    // dialogs are off (script mode).
    void setFileDialogs(bool on) { m_fileDialogs = on; }
    bool fileDialogs() const { return m_fileDialogs; }

    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static HostFrame* instance();

private:
    class Window;
    friend class Window;
    void OnHostMenu(UINT id);
    void OnUpdateHostMenu(CCmdUI* state);
    DECLARE_MESSAGE_MAP()

    Window* m_window = nullptr;
    bool m_closing = false;
    bool m_fileDialogs = true;
};

} // namespace cadhost
