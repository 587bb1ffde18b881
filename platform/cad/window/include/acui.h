// The host's dialog classes for modules: a dialog that answers the host's
// keep-focus question, and the initialiser of the host's dialog library.
#pragma once

#include "afxdlgs.h"

// The host asks a dialog whether it keeps the focus while it is open.
inline constexpr UINT WM_ACAD_KEEPFOCUS = WM_USER + 0x6D01;

class CAcUiDialog : public CDialog {
public:
    explicit CAcUiDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE resources = nullptr);

protected:
    LRESULT OnAcadKeepFocus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// Called once by a module before it shows the host's dialogs.
void InitAcUiDLL();
