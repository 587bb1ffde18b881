/*
 * Implements the shared controls and the helpers that dialogs call from their own message
 * handlers: the owner-drawn swatch button, the logo drawn from an image list, the logo's click and
 * cursor handling, the swatch area and the date stamp. Storing a swatch colour and painting it are
 * split: StoreSwatchColor records the colour and invalidates the area, and the window's WM_PAINT
 * handler then passes the stored value to PaintSwatch.
 */
#include "SharedControls.h"

#include "ColourBinding.h"
#include "ModuleResources.h"
#include "ProductWebSite.h"

#include "aced.h"
#include "rxmfcapi.h"

#include "win32/Shell.h"

#include <ctime>
#include <string>

namespace {

constexpr UINT kLogoBitmap = 284;
constexpr UINT kHandCursor = 273;
constexpr COLORREF kLogoBackground = RGB(212, 208, 200);
constexpr int IDC_SWATCH = 237;
constexpr int IDC_INVALID_KRV = 238;

// Gives the frame's rectangle in the window's client coordinates, or an empty rectangle when the
// window has no frame control, so that invalidating or filling it then covers nothing.
CRect swatchArea(const CWnd& window)
{
    CRect area;
    if (const CWnd* swatch = window.GetDlgItem(IDC_SWATCH)) {
        swatch->GetWindowRect(&area);
        window.ScreenToClient(&area);
    }
    return area;
}

} // namespace

// ---- CColorSwatchButton ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorSwatchButton, CButton)
END_MESSAGE_MAP()

CColorSwatchButton::CColorSwatchButton() { SetColor(kNoColour); }

void CColorSwatchButton::SetColor(COLORREF colour)
{
    m_bShowCaption = !IsColour(colour);
    // Without a colour the face takes the system button colour and looks like an ordinary button
    // with its caption.
    m_color = m_bShowCaption ? GetSysColor(COLOR_BTNFACE) : colour;
}

void CColorSwatchButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The owner-draw style is what makes the control call DrawItem for every paint.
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
    // A pressed button shifts the caption one pixel right and down. Centring example: an area 80
    // wide and a caption 30 wide give x = 40 + 0 - 15 = 25.
    const int pressed = (item->itemState & ODS_SELECTED) != 0 ? 1 : 0;
    const int x = (area.left + area.right) / 2 + pressed - extent.cx / 2;
    const int y = (area.top + area.bottom) / 2 + pressed - extent.cy / 2;
    // A transparent background keeps the face colour behind the letters; the previous mode is put
    // back at the end.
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
    // One 96 by 21 masked 32-bit image; if the bitmap fails to load, the list stays empty and the
    // logo paints nothing.
    m_images.Create(96, 21, ILC_COLOR32 | ILC_MASK, 1, 1);
    const ResourceScope resources;
    CBitmap logo;
    // Pixels of the background colour become the mask, so ILD_TRANSPARENT leaves them unpainted.
    if (logo.LoadBitmap(kLogoBitmap))
        m_images.Add(&logo, kLogoBackground);
    // The image list holds its own copy of the added bitmap, so the bitmap can be released here.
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
    const std::string site = ProductWebSite();
    if (!win32::IsWebAddress(site)) {
        acedAlert(("The product web site \"" + site + "\" is not a web address.").c_str());
        return;
    }
    CMDIFrameWnd* frame = acedGetAcadFrame();
    // The host frame owns any window the shell shows; with no frame the call passes a null owner.
    ShellExecute(frame != nullptr ? frame->m_hWnd : nullptr, "open", site, "", ".", SW_SHOWNORMAL);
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
    // The window rectangle and the cursor position are both in screen coordinates, so no
    // conversion is needed.
    if (!area.PtInRect(mouse))
        return false;
    // Returning true lets the dialog return TRUE, so default handling does not replace the hand
    // cursor.
    SetCursor(LoadCursor(ModuleInstance(), MAKEINTRESOURCE(kHandCursor)));
    return true;
}

// ---- The swatch area and the date stamp ----------------------------------------------

bool StoreSwatchColor(CWnd& window, COLORREF colour, COLORREF& stored)
{
    const bool valid = IsColour(colour);
    // Every value that is not a colour is stored as kNoColour.
    stored = valid ? colour : kNoColour;
    const CRect area = swatchArea(window);
    // Erasing matters: without it the old colour would stay under the label that shows in its
    // place.
    window.InvalidateRect(&area, TRUE);
    return valid;
}

void PaintSwatch(CWnd& window, COLORREF colour)
{
    CPaintDC dc(&window);
    dc.SetBkMode(TRANSPARENT);
    const CRect area = swatchArea(window);
    CWnd* invalid = window.GetDlgItem(IDC_INVALID_KRV);
    if (IsColour(colour)) {
        if (invalid != nullptr)
            invalid->ShowWindow(SW_HIDE);
        dc.FillSolidRect(&area, colour);
    } else if (invalid != nullptr) {
        invalid->ShowWindow(SW_SHOW);
    }
}

COLORREF SwatchColorOf(const CWnd& window, int krvEditId)
{
    char typed[32] = "";
    // At most 31 characters are read; a longer code is cut before it is checked.
    window.GetDlgItemText(krvEditId, typed, sizeof typed);
    return KrvCodeIsValid(typed) ? KrvCodeToColor(typed) : kNoColour;
}

void StampDate(CWnd& window, int descriptionId)
{
    CString description;
    window.GetDlgItemText(descriptionId, description);
    char date[16] = "";
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%m/%d/%y", std::localtime(&now));
    const std::string stamped = std::string(description.GetString()) + "\r\nDate Specified: " + date + " \r\n";
    // The whole stamped text must fit: the stamp adds 29 characters, so a 2019-character
    // description becomes 2048 and is stamped, while 2020 would make 2049 and is refused.
    if (stamped.size() > static_cast<std::size_t>(kDescriptionLimit)) {
        acedAlert("The description has no room left for the date stamp.");
        return;
    }
    window.SetDlgItemText(descriptionId, stamped.c_str());
}
