/*
 * Draws a report's progress as a banded colour gradient with a centred percentage, inside a dialog
 * that can be cancelled. CReportProgressBar keeps its own range and position. SetPos asks for a
 * repaint only when the Shown summary (visible flag, gradient end, percent text) changes. OnPaint
 * draws into a COffscreenDC, whose destructor copies the finished image to the real DC.
 * CReportProgressDlg creates its window in the constructor, snapshots the bar's colours in
 * OnInitDialog so ResetProgressBar can restore them, and records a cancel in m_bCancelled.
 * PumpMessages runs pending events so that Cancel can be handled during a report.
 */
#include "ReportProgress.h"

#include "aced.h"
#include "vcl/SysUtils.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// COLORREF holds red in the low byte, green next and blue above it; RGB(10,20,30) is 0x1E140A.
int redOf(COLORREF colour) { return static_cast<int>(colour & 0xFF); }
int greenOf(COLORREF colour) { return static_cast<int>(colour >> 8 & 0xFF); }
int blueOf(COLORREF colour) { return static_cast<int>(colour >> 16 & 0xFF); }

} // namespace

// ---- COffscreenDC ---------------------------------------------------------------------

COffscreenDC::COffscreenDC(CDC* target, const CRect& area)
    : m_target(target), m_area(area),
      m_image(std::max<int>(area.Width(), 1), std::max<int>(area.Height(), 1), QImage::Format_RGB32)
{
    m_painter.begin(&m_image);
    m_painter.setFont(target->Painter().font());
    // The shift lets callers paint in client coordinates: the pixel at area.left, area.top lands
    // at the image's origin.
    m_painter.translate(-area.left, -area.top);
    AttachPainter(&m_painter);
}

COffscreenDC::~COffscreenDC()
{
    m_painter.end();
    // The painter must end before the image is drawn onto the target.
    m_target->Painter().drawImage(m_area.left, m_area.top, m_image);
}

// ---- CReportProgressBar ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReportProgressBar, CProgressCtrl)
ON_WM_PAINT()
END_MESSAGE_MAP()

CReportProgressBar::CReportProgressBar() : m_clrBkGround(GetSysColor(COLOR_BTNFACE)) {}

void CReportProgressBar::SetRange(int start, int end)
{
    m_nRangeStart = start;
    m_nRangeEnd = end;
    // A new range always puts the position back at its start.
    m_nPosition = start;
    // The control takes 32-bit bounds: a report's range can pass 16 bits.
    if (m_hWnd)
        SetRange32(start, end);
}

int CReportProgressBar::SetPos(int position)
{
    if (!m_hWnd)
        return std::exchange(m_nPosition, position);
    CRect client;
    GetClientRect(&client);
    const Shown before = ShownAt(client.Width());
    const int previous = std::exchange(m_nPosition, position);
    // The control repaints on most changes of its value (its own record of
    // what it painted last stays behind, as the bar paints itself), so it
    // is only told when the picture changes.
    if (ShownAt(client.Width()) != before) {
        CProgressCtrl::SetPos(position);
        Invalidate(FALSE);
    }
    return previous;
}

CReportProgressBar::Shown CReportProgressBar::ShownAt(int clientWidth) const
{
    // A position equal to either bound counts as no progress and shows a blank bar.
    const bool progress = m_nRangeStart < m_nPosition && m_nPosition < m_nRangeEnd;
    return progress ? Shown{true, GradientEnd(clientWidth, FillWidth(clientWidth)), PercentText()}
                    : Shown{false, 0, CString()};
}

CReportProgressBar::Bands CReportProgressBar::BandsOver(int clientWidth) const
{
    // The band count is the largest channel difference, at least 1, so each band steps each
    // channel by at most one level. From RGB(0,0,255) to RGB(255,0,0) on a 510-pixel bar, this
    // gives 255 bands, each 2.0 pixels wide.
    const int count = std::max({std::abs(redOf(m_clrEnd) - redOf(m_clrStart)), std::abs(greenOf(m_clrEnd) - greenOf(m_clrStart)),
                                std::abs(blueOf(m_clrEnd) - blueOf(m_clrStart)), 1});
    return {count, static_cast<float>(clientWidth) / static_cast<float>(count)};
}

int CReportProgressBar::GradientEnd(int clientWidth, int fillWidth) const
{
    const Bands bands = BandsOver(clientWidth);
    // This finds the right edge of the first band that passes the fill. With 2-pixel bands and a
    // fill of 101, band 50 ends at 102. It returns -1 when no band passes the fill.
    for (int band = 0; band < bands.count; ++band)
        if (const int right = static_cast<int>((static_cast<float>(band) + 1.0f) * bands.width); right > fillWidth)
            return right;
    return -1;
}

CString CReportProgressBar::PercentText() const
{
    // The percentage is the share of m_nRangeEnd; position 50 with an end of 200 gives 5000 / 200,
    // shown as "25%".
    const float share = static_cast<float>(m_nPosition) * 100.0f;
    return Format("%.0f%%", static_cast<double>(share) / m_nRangeEnd).c_str();
}

void CReportProgressBar::PreSubclassWindow()
{
    CProgressCtrl::PreSubclassWindow();
    // Qt then skips clearing the background before each paint; Draw covers the whole client area
    // in both branches.
    m_hWnd->setAttribute(Qt::WA_OpaquePaintEvent);
}

int CReportProgressBar::FillWidth(int clientWidth) const
{
    if (!(m_nRangeStart < m_nPosition && m_nPosition < m_nRangeEnd))
        return 0;
    // The width scales with the same share as the text; position 50 of an end of 200 on a
    // 400-pixel bar fills 100 pixels.
    return static_cast<int>(static_cast<double>(m_nPosition) / m_nRangeEnd * clientWidth);
}

void CReportProgressBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Draw(dc, client);
}

void CReportProgressBar::Draw(CDC& dc, const CRect& client) const
{
    if (m_nRangeStart < m_nPosition && m_nPosition < m_nRangeEnd) {
        // The offscreen scope ends at the closing brace, so its image reaches dc before Draw
        // returns.
        COffscreenDC offscreen(&dc, client);
        DrawGradient(offscreen, client, FillWidth(client.Width()));
    } else {
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }
}

void CReportProgressBar::DrawGradient(CDC& dc, const CRect& client, int fillWidth) const
{
    const int startRed = redOf(m_clrStart), startGreen = greenOf(m_clrStart), startBlue = blueOf(m_clrStart);
    const int deltaRed = redOf(m_clrEnd) - startRed;
    const int deltaGreen = greenOf(m_clrEnd) - startGreen;
    const int deltaBlue = blueOf(m_clrEnd) - startBlue;
    const auto [bands, bandWidth] = BandsOver(client.Width());
    const float stepRed = static_cast<float>(deltaRed) / static_cast<float>(bands);
    const float stepGreen = static_cast<float>(deltaGreen) / static_cast<float>(bands);
    const float stepBlue = static_cast<float>(deltaBlue) / static_cast<float>(bands);
    for (int band = 0; band < bands; ++band) {
        const auto i = static_cast<float>(band);
        // The band is one pixel taller than the client area, leaving no unpainted row at the
        // bottom.
        const CRect area(static_cast<int>(i * bandWidth), 0, static_cast<int>((i + 1.0f) * bandWidth), client.Height() + 1);
        const auto channel = [&](int start, float step) {
            // Each channel is the start value plus the band's share of the difference, truncated
            // and kept to one byte.
            return static_cast<BYTE>(static_cast<int>(static_cast<float>(start) + i * step) & 0xFF);
        };
        dc.FillSolidRect(&area, RGB(channel(startRed, stepRed), channel(startGreen, stepGreen), channel(startBlue, stepBlue)));
        // The first band that reaches past the fill ends the loop: everything to its right gets
        // the background colour, and the text is drawn once over the whole bar.
        if (area.right > fillWidth) {
            const CRect rest(area.right, 0, client.Width(), client.Height());
            dc.FillSolidRect(&rest, m_clrBkGround);
            const CString text = PercentText();
            const CSize extent = dc.GetTextExtent(text);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(m_clrText);
            // The text is centred on the full client area, not on the filled part.
            dc.TextOut((client.Width() - extent.cx) / 2, (client.Height() - extent.cy) / 2, text);
            return;
        }
    }
}

// ---- CReportProgressDlg ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReportProgressDlg, CDialog)
ON_BN_CLICKED(IDC_CANCEL_REPORT, OnCancelReport)
ON_STN_CLICKED(IDC_LOGO, OnLogoClicked)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CReportProgressDlg::CReportProgressDlg(CWnd* parent) : CDialog(IDD_REPORT_PROGRESS, parent)
{
    // The window is created here and not through DoModal, so the caller keeps running while the
    // dialog is up.
    Create(IDD_REPORT_PROGRESS, parent);
    if (m_hWnd) // while it is shown, the host's other windows take no input
        m_hWnd->setWindowModality(Qt::ApplicationModal);
}

CReportProgressDlg::~CReportProgressDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

void CReportProgressDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LOGO, m_logo);
    DDX_Control(exchange, IDC_REPORT_PROGRESS, m_progress);
}

BOOL CReportProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bCancelled = false;
    // The bar's colours are copied after DDX has subclassed it, keeping them for ResetProgressBar.
    m_clrText = m_progress.m_clrText;
    m_clrBkGround = m_progress.m_clrBkGround;
    m_clrStart = m_progress.m_clrStart;
    m_clrEnd = m_progress.m_clrEnd;
    return TRUE;
}

void CReportProgressDlg::ResetProgressBar()
{
    // This puts the range back to 0 to m_nDefaultRangeEnd with the position at 0, and restores the
    // snapshotted colours.
    m_progress.SetRange(0, m_nDefaultRangeEnd);
    m_progress.m_clrText = m_clrText;
    m_progress.m_clrBkGround = m_clrBkGround;
    m_progress.m_clrStart = m_clrStart;
    m_progress.m_clrEnd = m_clrEnd;
}

void CReportProgressDlg::OnCancelReport()
{
    m_bCancelled = true;
    acedAlert("Your report has been cancelled.");
}

void CReportProgressDlg::OnLogoClicked() { ::OnLogoClicked(); }

BOOL CReportProgressDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    return SetLogoCursor(*this) ? TRUE : CDialog::OnSetCursor(window, hitTest, message);
}

void CReportProgressDlg::OnCancel()
{
    // Escape or the close box lands here and never closes the dialog; only the first one marks the
    // report cancelled and shows the alert.
    if (!m_bCancelled)
        OnCancelReport();
}

void CReportProgressDlg::PumpMessages()
{
    // This handles every pending event, including paints and the Cancel click, then returns to the
    // report.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
