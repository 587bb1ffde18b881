/*
 * Its dialog always answers the keep-focus question with TRUE, and library initialisation does
 * nothing.
 */
#include "acui.h"

BEGIN_MESSAGE_MAP(CAcUiDialog, CDialog)
ON_MESSAGE(WM_ACAD_KEEPFOCUS, OnAcadKeepFocus)
END_MESSAGE_MAP()

CAcUiDialog::CAcUiDialog(UINT templateId, CWnd* parent, HINSTANCE /*resources*/) : CDialog(templateId, parent) {}

LRESULT CAcUiDialog::OnAcadKeepFocus(WPARAM /*wParam*/, LPARAM /*lParam*/) { return TRUE; }

void InitAcUiDLL() {}
