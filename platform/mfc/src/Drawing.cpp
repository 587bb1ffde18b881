/*
 * Implements the drawing side of device contexts on a QPainter: filling, sunken edges, text,
 * embossed disabled text, bitmaps loaded from resources, image lists and owner-drawn buttons.
 * PaintWindow records which widget is being painted and sends WM_PAINT through the window's own
 * procedure. A CPaintDC built during that call for the same widget claims the paint and draws on
 * the widget. Any other CPaintDC draws into a throwaway 1×1 image and asks the widget to repaint.
 * CButton uses this path for owner-drawn buttons, handing DrawItem a context that is live only
 * inside a paint.
 */
#include "afxwin.h"

#include "Painting.h"
#include "WindowMap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <vector>

namespace {

// COLORREF keeps red in the low byte, then green, then blue, so 0x00FF8000 gives red 0x00, green
// 0x80, blue 0xFF.
QColor toQColor(COLORREF colour) { return {int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF)}; }

// Width and height are right minus left and bottom minus top, so {10, 20, 30, 50} becomes x 10, y
// 20, width 20, height 30.
QRect toQRect(const RECT& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

// The paint event being delivered, and whether a CPaintDC drew it.
struct PaintInProgress {
    QWidget* widget = nullptr;
    bool painted = false;
};

// Holds the record of the paint now being delivered; it is nullptr outside every PaintWindow call.
PaintInProgress*& currentPaint()
{
    static PaintInProgress* current = nullptr;
    return current;
}

} // namespace

// Returns whether a CPaintDC claimed this paint. The previous record is kept, so nested paints of
// other widgets restore the outer one when they finish.
bool mfc::PaintWindow(CWnd& window, QWidget* widget)
{
    PaintInProgress paint{widget, false};
    PaintInProgress* const outer = std::exchange(currentPaint(), &paint);
    // Restoring in a destructor puts the outer record back even if WindowProc leaves by an
    // exception.
    struct Restore {
        PaintInProgress* outer;
        ~Restore() { currentPaint() = outer; }
    } restore{outer};
    // WM_PAINT goes through the window's procedure with zero parameters. A CPaintDC constructed by
    // its handler finds the record through currentPaint().
    window.WindowProc(WM_PAINT, 0, 0);
    return paint.painted;
}

COLORREF GetSysColor(int index)
{
    // Only COLOR_BTNFACE follows the application palette; every other index gives white.
    const QColor colour = index == COLOR_BTNFACE ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white);
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

// ---- Device contexts ------------------------------------------------------------

CDC::~CDC() = default;

// No lookup is done: the handle value is taken to be the CDC's own address.
CDC* CDC::FromHandle(HDC dc) { return reinterpret_cast<CDC*>(dc); }

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour)
{
    // A null rectangle draws nothing.
    if (rect != nullptr)
        m_painter->fillRect(toQRect(*rect), toQColor(colour));
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT /*flags*/)
{
    // Only EDGE_SUNKEN is drawn and the flags are ignored; any other edge returns FALSE without
    // drawing.
    if (rect == nullptr || edge != EDGE_SUNKEN)
        return FALSE;
    // Outer edge: shadow above and left, light below and right; inner edge:
    // dark shadow above and left, face below and right.
    const QPalette palette = QApplication::palette();
    const QRect area = toQRect(*rect);
    // Each call draws four one-pixel lines. QRect's right() and bottom() are the last pixel
    // inside, so for a box at 0,0 sized 10×10 the right line falls at x 9.
    const auto frame = [this](QRect box, const QColor& topLeft, const QColor& bottomRight) {
        m_painter->fillRect(box.left(), box.top(), box.width(), 1, topLeft);
        m_painter->fillRect(box.left(), box.top(), 1, box.height(), topLeft);
        m_painter->fillRect(box.left(), box.bottom(), box.width(), 1, bottomRight);
        m_painter->fillRect(box.right(), box.top(), 1, box.height(), bottomRight);
    };
    frame(area, palette.color(QPalette::Mid), palette.color(QPalette::Light));
    // The inner frame is inset by one pixel on every side.
    frame(area.adjusted(1, 1, -1, -1), palette.color(QPalette::Shadow), palette.color(QPalette::Button));
    return TRUE;
}

CSize CDC::GetTextExtent(const CString& text) const
{
    // Measures with the painter's current font: width is the horizontal advance and height is the
    // font's line height.
    const QFontMetrics metrics(m_painter->font());
    return {metrics.horizontalAdvance(mfc::toQString(text.GetString())), metrics.height()};
}

// Returns the previous mode, as SetTextColor below returns the previous colour.
int CDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

COLORREF CDC::SetTextColor(COLORREF colour) { return std::exchange(m_textColour, colour); }

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    const QString shown = mfc::toQString(text.GetString());
    const QFontMetrics metrics(m_painter->font());
    const QRect area(x, y, metrics.horizontalAdvance(shown), metrics.height());
    // OPAQUE always paints white behind the text, because no background colour is stored.
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(area, Qt::white);
    m_painter->setPen(toQColor(m_textColour));
    m_painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    return TRUE;
}

BOOL CDC::DrawState(CPoint point, CSize size, LPCTSTR text, UINT flags, BOOL prefixText, int textLength)
{
    if (text == nullptr)
        return FALSE;
    // A positive length takes exactly that many characters, so "Hello" with length 3 shows "Hel".
    // Otherwise the text is read up to its terminator.
    const QString shown = textLength > 0 ? mfc::toQString(std::string(text, static_cast<std::size_t>(textLength)).c_str())
                                         : mfc::toQString(text);
    // Either the argument or DST_PREFIXTEXT turns on mnemonic handling of '&'.
    const bool prefixes = prefixText != FALSE || (flags & DST_PREFIXTEXT) != 0;
    const int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | (prefixes ? Qt::TextShowMnemonic : 0);
    const QFontMetrics metrics(m_painter->font());
    // The given size is used only when both sides are positive; otherwise the text is measured
    // with the same flags it is drawn with.
    const QSize extent = size.cx > 0 && size.cy > 0 ? QSize(size.cx, size.cy) : metrics.size(textFlags, shown);
    const QRect area(QPoint(point.x, point.y), extent);
    const QPalette palette = QApplication::palette();
    // When disabled, the text is drawn twice: a light copy offset by one pixel, then the
    // Mid-coloured text over it.
    if ((flags & DSS_DISABLED) != 0) {
        // Embossed: a light copy one pixel down and right under a shadowed one.
        m_painter->setPen(palette.color(QPalette::Light));
        m_painter->drawText(area.translated(1, 1), textFlags, shown);
        m_painter->setPen(palette.color(QPalette::Mid));
    } else {
        m_painter->setPen(palette.color(QPalette::ButtonText));
    }
    m_painter->drawText(area, textFlags, shown);
    return TRUE;
}

struct CPaintDC::Surface {
    // Drawing target for a CPaintDC that did not claim a paint; whatever is drawn here is
    // discarded.
    QImage nowhere{1, 1, QImage::Format_ARGB32_Premultiplied};
    QPainter painter;
};

CPaintDC::CPaintDC(CWnd* window) : m_pWnd(window), m_surface(std::make_unique<Surface>())
{
    QWidget* widget = window != nullptr ? window->m_hWnd : nullptr;
    PaintInProgress* paint = currentPaint();
    // Claims the paint only for the widget being painted, and only once. A second CPaintDC in the
    // same paint, or one created outside PaintWindow, draws into the throwaway image.
    if (widget != nullptr && paint != nullptr && paint->widget == widget && !paint->painted) {
        paint->painted = true;
        m_surface->painter.begin(widget);
        m_surface->painter.setFont(widget->font());
    } else {
        m_surface->painter.begin(&m_surface->nowhere);
        if (widget != nullptr)
            widget->update();
    }
    // Gives the CDC base the painter that its drawing methods use.
    AttachPainter(&m_surface->painter);
}

CPaintDC::~CPaintDC() { m_surface->painter.end(); }

// ---- Bitmaps and image lists -------------------------------------------------------

CBitmap::CBitmap() = default;

CBitmap::~CBitmap() = default;

BOOL CBitmap::LoadBitmap(UINT id)
{
    // The ID is cut to 16 bits before it is used as a resource name.
    const auto data = FindResourceData(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<WORD>(id)), RT_BITMAP);
    if (!data)
        return FALSE;
    auto image = std::make_unique<QImage>();
    // On failure the previously loaded image, if any, is kept.
    if (!image->loadFromData(reinterpret_cast<const uchar*>(data->data()), static_cast<int>(data->size())))
        return FALSE;
    m_image = std::move(image);
    return TRUE;
}

BOOL CBitmap::DeleteObject()
{
    // Returns TRUE only when there was an image to release.
    const bool had = m_image != nullptr;
    m_image.reset();
    return had ? TRUE : FALSE;
}

struct CImageList::Images {
    QSize size;
    bool masked = false;
    std::vector<QImage> images;
};

CImageList::CImageList() = default;

CImageList::~CImageList() = default;

// The initial and grow counts are ignored, and of the flags only ILC_MASK is read. Calling Create
// again replaces the set and drops any images added earlier.
BOOL CImageList::Create(int width, int height, UINT flags, int /*initial*/, int /*grow*/)
{
    if (width <= 0 || height <= 0)
        return FALSE;
    m_images = std::make_unique<Images>();
    m_images->size = QSize(width, height);
    m_images->masked = (flags & ILC_MASK) != 0;
    return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    if (m_images == nullptr || bitmap == nullptr || bitmap->Image() == nullptr)
        return -1;
    const QImage source = bitmap->Image()->convertToFormat(QImage::Format_ARGB32);
    // The bitmap is a horizontal strip. A 100-pixel strip cut into 16-pixel images gives 6 images,
    // and the last 4 columns are dropped.
    const int count = source.width() / m_images->size.width();
    if (count == 0)
        return -1;
    // The returned index is that of the first image this call adds.
    const int first = GetImageCount();
    const QRgb transparent = qRgb(static_cast<int>(mask & 0xFF), static_cast<int>(mask >> 8 & 0xFF),
                                  static_cast<int>(mask >> 16 & 0xFF));
    for (int index = 0; index < count; ++index) {
        QImage image = source.copy(index * m_images->size.width(), 0, m_images->size.width(), m_images->size.height());
        if (m_images->masked)
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                        line[x] = 0;
            }
        m_images->images.push_back(std::move(image));
    }
    return first;
}

int CImageList::GetImageCount() const { return m_images != nullptr ? static_cast<int>(m_images->images.size()) : 0; }

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT /*style*/)
{
    // An out-of-range index, or no image list, returns FALSE.
    if (dc == nullptr || image < 0 || image >= GetImageCount())
        return FALSE;
    dc->Painter().drawImage(QPoint(point.x, point.y), m_images->images[static_cast<std::size_t>(image)]);
    return TRUE;
}

// ---- Owner-drawn buttons -------------------------------------------------------------

void CButton::DrawItem(LPDRAWITEMSTRUCT /*item*/) {}

// Handles only WM_PAINT for a QAbstractButton whose style is BS_OWNERDRAW; everything else goes to
// CWnd. The item state is built from the button's down, enabled and focus states, and the
// rectangle is the client area. DrawItem is then called, and its default draws nothing.
LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = qobject_cast<QAbstractButton*>(m_hWnd);
    if (message != WM_PAINT || button == nullptr || (m_style & BS_TYPEMASK) != BS_OWNERDRAW)
        return CWnd::DefWindowProc(message, wParam, lParam);
    // Created before DrawItem so that its handle is the one placed in hDC; it draws on the button
    // only inside a PaintWindow call for this widget.
    CPaintDC dc(this);
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID());
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (button->isDown() ? ODS_SELECTED : 0) | (button->isEnabled() ? 0 : ODS_DISABLED)
                   | (button->hasFocus() ? ODS_FOCUS : 0);
    item.hwndItem = m_hWnd;
    item.hDC = dc.GetSafeHdc();
    GetClientRect(&item.rcItem);
    DrawItem(&item);
    return 0;
}
