#include "SharedControls.h"

#include "ColourBinding.h"
#include "ModuleResources.h"
#include "ProductWebSite.h"

#include "rxmfcapi.h"

#include "win32/Shell.h"

namespace {

constexpr UINT kLogoBitmap = 284;
constexpr UINT kHandCursor = 273;
constexpr COLORREF kLogoBackground = RGB(212, 208, 200);

} // namespace

// ---- CColorSwatchButton ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorSwatchButton, CButton)
END_MESSAGE_MAP()

CColorSwatchButton::CColorSwatchButton() { SetColor(kNoColour); }

void CColorSwatchButton::SetColor(COLORREF colour)
{
    m_bShowCaption = !IsColour(colour);
    m_color = m_bShowCaption ? GetSysColor(COLOR_BTNFACE) : colour;
}

void CColorSwatchButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    ModifyStyle(0, BS_OWNERDRAW);
}

void CColorSwatchButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect area(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
    dc->FillSolidRect(&area, m_color);
    dc->DrawEdge(&area, EDGE_SUNKEN, BF_RECT);
    CString caption;
    GetWindowText(caption);
    if (!m_bShowCaption || caption.IsEmpty())
        return;
    const CSize extent = dc->GetTextExtent(caption);
    const int pressed = (item->itemState & ODS_SELECTED) != 0 ? 1 : 0;
    const int x = (area.left + area.right) / 2 + pressed - extent.cx / 2;
    const int y = (area.top + area.bottom) / 2 + pressed - extent.cy / 2;
    const int mode = dc->SetBkMode(TRANSPARENT);
    if ((item->itemState & ODS_DISABLED) != 0)
        dc->DrawState(CPoint(x, y), extent, caption, DSS_DISABLED, TRUE, 0);
    else
        dc->TextOut(x, y, caption);
    dc->SetBkMode(mode);
}

// ---- CLogoStatic ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLogoStatic, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CLogoStatic::CLogoStatic()
{
    m_images.Create(96, 21, ILC_COLOR32 | ILC_MASK, 1, 1);
    const ResourceScope resources;
    CBitmap logo;
    if (logo.LoadBitmap(kLogoBitmap))
        m_images.Add(&logo, kLogoBackground);
    logo.DeleteObject();
}

void CLogoStatic::OnPaint()
{
    CPaintDC dc(this);
    m_images.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
}

// ---- The logo's click and cursor --------------------------------------------------------

void OnLogoClicked()
{
    CMDIFrameWnd* frame = acedGetAcadFrame();
    ShellExecute(frame != nullptr ? frame->m_hWnd : nullptr, "open", ProductWebSite(), "", ".", SW_SHOWNORMAL);
}

bool SetLogoCursor(const CWnd& dialog)
{
    const CWnd* logo = dialog.GetDlgItem(IDC_LOGO);
    if (logo == nullptr)
        return false;
    CRect area;
    logo->GetWindowRect(&area);
    POINT mouse;
    GetCursorPos(&mouse);
    if (!area.PtInRect(mouse))
        return false;
    SetCursor(LoadCursor(ModuleInstance(), MAKEINTRESOURCE(kHandCursor)));
    return true;
}
