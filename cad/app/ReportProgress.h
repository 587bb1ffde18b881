// The report's progress window: a modeless window with a gradient bar that
// prints the share done, and a Cancel Report button the report polls
// between two steps, after letting the window and the host answer their
// messages.
#pragma once

#include "SharedControls.h"

#include "afxwin.h"

#include <QImage>
#include <QPainter>

inline constexpr UINT IDD_REPORT_PROGRESS = 222;
inline constexpr int IDC_REPORT_PROGRESS = 239;
inline constexpr int IDC_CANCEL_REPORT = 263;

// A device context that collects the drawing in an image the size of the
// target's area and copies it onto the target in one step when it goes, so
// that what is drawn often does not flicker. Drawing coordinates stay those
// of the target.
class COffscreenDC : public CDC {
public:
    COffscreenDC(CDC* target, const CRect& area);
    ~COffscreenDC() override;
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

private:
    CDC* m_target;
    CRect m_area;
    QImage m_image;
    QPainter m_painter;
};

// The bar: it keeps its own range and position and paints itself whole, a
// gradient from the start colour (left end) to the end colour (right end)
// up to the position, and the percentage in the middle.
class CReportProgressBar : public CProgressCtrl {
public:
    CReportProgressBar();

    // Stores the range, sets the position to start and passes both on.
    void SetRange(int start, int end);
    // Stores the position; passes it on and repaints only when what the bar
    // shows changes (a report sets the position for every finish it writes).
    int SetPos(int position);

    // The width the gradient covers in a client area of the width; 0 when
    // the position is not strictly inside the range.
    int FillWidth(int clientWidth) const;
    // The share done as the bar prints it ("48%").
    CString PercentText() const;
    // Draws the whole bar into the client rectangle.
    void Draw(CDC& dc, const CRect& client) const;

    int m_nRangeStart = 0;
    int m_nRangeEnd = 100;
    int m_nPosition = 0;
    COLORREF m_clrStart = 0x0000FF;
    COLORREF m_clrEnd = 0xFF0000;
    COLORREF m_clrBkGround;
    COLORREF m_clrText = 0xFFFFFF;

protected:
    // The bar paints every pixel of itself: nothing beneath it is painted
    // first (the erase of the background is skipped).
    void PreSubclassWindow() override;
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // What the bar's picture depends on besides its colours: whether it
    // shows progress at all, where the gradient ends and the text.
    struct Shown {
        bool progress;
        int gradientEnd;
        CString text;
        bool operator==(const Shown&) const = default;
    };
    Shown ShownAt(int clientWidth) const;
    // The gradient's bands over a client area of the width: one per step of
    // the colour channel that changes most.
    struct Bands {
        int count;
        float width;
    };
    Bands BandsOver(int clientWidth) const;
    // Where the gradient ends at the fill width: the first band edge beyond
    // it; -1 when none is.
    int GradientEnd(int clientWidth, int fillWidth) const;
    void DrawGradient(CDC& dc, const CRect& client, int fillWidth) const;
};

class CReportProgressDlg : public CDialog {
public:
    // Builds the window from its template at once (modeless, hidden).
    explicit CReportProgressDlg(CWnd* parent);
    ~CReportProgressDlg() override;

    // The bar's range back to 0 .. the default end and its colours back to
    // those it had when the window was made.
    void ResetProgressBar();
    // Lets the window, and every window of the host's thread, answer the
    // messages waiting for them.
    void PumpMessages();

    bool m_bCancelled = false;
    CLogoStatic m_logo;
    CReportProgressBar m_progress;
    int m_nDefaultRangeEnd = 100;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    // The window's close box cancels the report as the button does.
    void OnCancel() override;
    void OnCancelReport();
    void OnLogoClicked();
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_clrText = 0;
    COLORREF m_clrBkGround = 0;
    COLORREF m_clrStart = 0;
    COLORREF m_clrEnd = 0;
};
