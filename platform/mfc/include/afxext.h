// Frames, control bars and toolbars: a frame window (CFrameWnd, and the
// multiple-document frame CMDIFrameWnd with its child windows) holds a menu
// bar drawn from its menu and control bars docked on its sides or floating.
#pragma once

#include "afxwin.h"

class CFrameWnd;
class CMDIChildWnd;

// Control-bar styles: where a bar may dock and how it behaves.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | 0x0800;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | 0x0200;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;

// Identifiers of the frame's dock bars and of its standard toolbar.
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
inline constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
inline constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
inline constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
inline constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;

// The toolbar control message that names the window its notifications go to.
inline constexpr UINT TB_SETPARENT = WM_USER + 37;

class CControlBar : public CWnd {
public:
    void EnableDocking(DWORD style);
    DWORD GetBarStyle() const { return m_barStyle; }
    // Enables the bar's items as the target's update handlers say.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;
    // Where the bar is: one of the AFX_IDW_DOCKBAR_ identifiers.
    UINT DockBarId() const;
    CFrameWnd* GetParentFrame() const { return m_frame; }

protected:
    friend class CFrameWnd;
    CFrameWnd* m_frame = nullptr;

    DWORD m_barStyle = 0;
    DWORD m_dockStyle = CBRS_ALIGN_ANY;
};

class CToolBarCtrl : public CWnd {
public:
    ~CToolBarCtrl() override;
    // The window that receives the buttons' commands (the parent by default).
    CWnd* SetOwner(CWnd* owner);
    CWnd* GetOwner() const;
    int GetButtonCount() const;

private:
    friend class CToolBar;
    CWnd* m_owner = nullptr;
};

class CToolBar : public CControlBar {
public:
    ~CToolBar() override;
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                  UINT id = AFX_IDW_TOOLBAR);
    // The buttons of the toolbar resource (AfxGetResourceHandle's module):
    // images cut from its bitmap, tool tips and status-bar prompts from the
    // string-table entries of the buttons' identifiers ("prompt\ntip").
    BOOL LoadToolBar(UINT id);
    CToolBarCtrl& GetToolBarCtrl() { return m_control; }
    int GetCount() const;
    UINT GetItemID(int index) const;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    CToolBarCtrl m_control;
    std::vector<UINT> m_buttons;
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Items without a command handler are disabled when the menu opens.
    BOOL m_bAutoMenuEnable = TRUE;

    // The menu bar (a menu of pop-ups) and its redraw after a change.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar();

    void EnableDocking(DWORD style);
    // Docks the bar on the side the identifier names (0: the first side its
    // docking style allows).
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    // Runs the update handlers of every control bar of the frame.
    void UpdateControlBars();
    void SetMessageText(LPCTSTR text);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CControlBar;
    friend class CToolBar;
    std::unique_ptr<CMenu> m_menu;
    std::vector<CControlBar*> m_bars;
};

class CMDIFrameWnd : public CFrameWnd {
public:
    // The active drawing window; null when none is open.
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);

private:
    friend class CMDIChildWnd;
    std::vector<CMDIChildWnd*> m_children;
    CMDIChildWnd* m_active = nullptr;
};

// A document window inside a multiple-document frame.
class CMDIChildWnd : public CFrameWnd {
public:
    ~CMDIChildWnd() override;
    // Joins the frame's child windows; the widget is the caller's.
    BOOL AttachToFrame(CMDIFrameWnd* frame, HWND window);
    CMDIFrameWnd* GetMDIFrame() const { return m_frame; }

private:
    CMDIFrameWnd* m_frame = nullptr;
};
