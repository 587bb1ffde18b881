/*
 * Builds and runs the module's docked toolbar. A function-local Toolbar holds an invisible owner
 * window and the bar. CreateCommandToolbar makes the owner first, then the bar, whose
 * notifications go to that owner. The owner enables the command buttons and passes each press to
 * MenuWatch as a WM_COMMAND message, so buttons and menu items share one path. ToggleToolbar shows
 * or hides the bar, creating it when it is missing, and keeps the pop-up's check mark in step.
 */
#include "CommandToolbar.h"

#include "CommandMenu.h"
#include "CommandTable.h"
#include "Guarded.h"
#include "ModuleResources.h"

#include "rxmfcapi.h"

#include <QWidget>

#include <memory>

namespace {

constexpr UINT kToolbarResource = 214;
constexpr UINT kOwnerWindowId = 10;

struct Toolbar {
    std::unique_ptr<CToolbarOwnerWnd> owner;
    std::unique_ptr<CAcToolBar> bar;
};

Toolbar& toolbar()
{
    static Toolbar instance;
    return instance;
}

// Does nothing while the pop-up is absent; AddCommandMenu sets the mark itself when it inserts the
// pop-up later.
void checkShowToolbar(bool checked)
{
    if (CMenu* menu = CommandMenu())
        menu->CheckMenuItem(ID_SPECTB, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

// ---- CAcToolBar ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAcToolBar, CToolBar)
ON_UPDATE_COMMAND_UI_RANGE(0, 0xFFFF, OnUpdateButton)
END_MESSAGE_MAP()

BOOL CAcToolBar::Create(CFrameWnd* parent, CWnd* owner, DWORD style, UINT id)
{
    m_owner = owner != nullptr ? owner : parent;
    if (!CToolBar::Create(parent, style, id))
        return FALSE;
    // TB_SETPARENT sends the toolbar control's notifications, button commands included, to the
    // owner instead of the frame.
    SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(m_owner->m_hWnd));
    return TRUE;
}

void CAcToolBar::OnUpdateButton(CCmdUI* state)
{
    // The owner decides; a button it leaves alone stays enabled.
    state->DoUpdate(m_owner, FALSE);
}

// ---- CToolbarOwnerWnd --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolbarOwnerWnd, CWnd)
ON_UPDATE_COMMAND_UI_RANGE(ID_SPECSURFACE, ID_SPECCOLOR, OnUpdateButton)
ON_UPDATE_COMMAND_UI(ID_SPECHELP, OnUpdateButton)
END_MESSAGE_MAP()

void CToolbarOwnerWnd::OnUpdateButton(CCmdUI* state) { state->Enable(TRUE); }

BOOL CToolbarOwnerWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // MenuWatch reads only the message type and the identifier word of wParam, so the other fields
    // stay empty.
    const MSG message{nullptr, WM_COMMAND, wParam, 0, 0, {}};
    MenuWatch(&message);
    return CWnd::OnCommand(wParam, lParam);
}

// ---- The toolbar's life --------------------------------------------------------------

CAcToolBar* CommandToolbar() { return toolbar().bar.get(); }

bool ToolbarShown()
{
    const CAcToolBar* bar = CommandToolbar();
    return bar != nullptr && bar->m_hWnd != nullptr && !bar->m_hWnd->isHidden();
}

void CreateCommandToolbar()
{
    RunGuarded("CreateCommandToolbar", [] {
        CMDIFrameWnd* frame = acedGetAcadFrame();
        if (frame == nullptr)
            return;
        const ResourceScope resources;
        Toolbar& current = toolbar();
        if (current.owner == nullptr) {
            auto owner = std::make_unique<CToolbarOwnerWnd>();
            // A 1x1 minimized child of the frame without WS_VISIBLE; it is there only to receive
            // the bar's commands and update requests.
            if (!owner->Create(nullptr, nullptr, WS_CHILD | WS_MINIMIZE, CRect(0, 0, 1, 1), frame, kOwnerWindowId))
                return;
            current.owner = std::move(owner);
        }
        if (current.bar == nullptr) {
            auto bar = std::make_unique<CAcToolBar>();
            const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY
                              | CBRS_SIZE_DYNAMIC;
            // On failure nothing is kept for the bar, so a later call tries again and reuses the
            // owner made earlier.
            if (!bar->Create(frame, current.owner.get(), style, AFX_IDW_TOOLBAR) || !bar->LoadToolBar(kToolbarResource))
                return;
            bar->EnableDocking(CBRS_ALIGN_ANY);
            bar->SetWindowText("KRV Commands");
            frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
            frame->ShowControlBar(bar.get(), TRUE, FALSE);
            current.bar = std::move(bar);
        }
    });
}

void DestroyCommandToolbar()
{
    RunGuarded("DestroyCommandToolbar", [] {
        // The bar goes first because it keeps a raw pointer to the owner window.
        toolbar().bar.reset();
        toolbar().owner.reset();
    });
}

void ToggleToolbar()
{
    RunGuarded("ToggleToolbar", [] {
        CAcToolBar* bar = CommandToolbar();
        if (bar == nullptr) {
            CreateCommandToolbar();
            checkShowToolbar(CommandToolbar() != nullptr);
            return;
        }
        const bool show = !ToolbarShown();
        // Goes through the frame when the bar has one, so the frame lays out its bars again; a bar
        // without a parent frame is shown or hidden directly.
        if (CFrameWnd* frame = bar->GetParentFrame())
            frame->ShowControlBar(bar, show ? TRUE : FALSE, FALSE);
        else
            bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
        checkShowToolbar(show);
    });
}
