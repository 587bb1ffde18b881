// The toolbar "KRV Commands" (resource 214) and the invisible window that
// owns it: the owner enables the buttons and hands their commands to the
// window-message watch. Both are made once and live until the module unloads.
#pragma once

#include "afxext.h"

// A toolbar whose buttons' commands and update requests go to an owner window.
class CAcToolBar : public CToolBar {
public:
    // Creates the bar in the frame; its notifications go to the owner (the
    // parent when none is given).
    BOOL Create(CFrameWnd* parent, CWnd* owner, DWORD style, UINT id);

protected:
    void OnUpdateButton(CCmdUI* state);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_owner = nullptr;
};

class CToolbarOwnerWnd : public CWnd {
protected:
    void OnUpdateButton(CCmdUI* state);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};

void CreateCommandToolbar();
void DestroyCommandToolbar();
// SPECTB: hides a shown toolbar and shows a hidden one (creating it when it
// is missing), with the check mark of "Show KRV Toolbar" to match.
void ToggleToolbar();
// The toolbar while it exists; null otherwise.
CAcToolBar* CommandToolbar();
// True while the toolbar exists and neither the user nor SPECTB has hidden it.
bool ToolbarShown();
