/*
 * Bridges Qt widget events to the framework's control model. Key, modifier and button translations
 * turn Qt events into virtual keys and shift states. Pointer positions are mapped through device
 * pixels to the picture pixel on screen. TCustomControl keeps an off-screen picture that its
 * canvas draws into. Paint runs only when a paint is pending, and paintEvent then copies the
 * picture to the screen. Changes made to the canvas outside Paint only request an update.
 */
#include "vcl/CustomControl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <cstring>

#include "vcl/Controls.h"

// Keys with no mapping give 0, which key() treats as unhandled.
TKey VirtualKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: break;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<TKey>(qtKey); // the same codes as the characters
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<TKey>(0x70 + (qtKey - Qt::Key_F1));
    return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
    }
}

QPoint DevicePixelOf(QPointF position, qreal ratio)
{
    // The small nudge makes a product that falls just under a whole number from rounding error,
    // such as 49.9999999, count as 50 and not 49.
    constexpr double rounding = 1e-6;
    return QPoint(static_cast<int>(std::floor(position.x() * ratio + rounding)),
                  static_cast<int>(std::floor(position.y() * ratio + rounding)));
}

QPointF PointerInWindow(const QMouseEvent& event, const QWidget& receiver)
{
    // An event a program makes carries the receiver's position as both.
    if (event.scenePosition() == event.position())
        return event.position() + QPointF(receiver.mapTo(receiver.window(), QPoint(0, 0)));
    return event.scenePosition();
}

namespace {

TColor systemColour(QPalette::ColorRole role)
{
    return QColorToColor(QApplication::palette().color(role));
}

// One ring of an edge: the top and left lines in one colour, the bottom and
// right ones in another.
void drawRing(TCanvas& canvas, const TRect& rect, TColor topLeft, TColor bottomRight)
{
    // The pen is saved and restored, so the caller's pen is untouched. Because LineTo leaves out
    // end pixels, the bottom-left and top-right corners are drawn last in the bottom-right colour.
    const TPen saved = canvas.Pen;
    canvas.Pen = TPen{topLeft};
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right, rect.Top);
    canvas.Pen.Color = bottomRight;
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
    canvas.LineTo(rect.Right - 1, rect.Top - 1);
    canvas.Pen = saved;
}

// Where the window's picture puts the edge before its pixel at that position
// (window units) at the ratio of device pixels per unit: on the device pixel
// nearest to it, a half rounded up, as the painter draws a scaled picture.
int deviceEdgeOf(int position, qreal ratio) { return static_cast<int>(std::floor(position * ratio + 0.5)); }

// The pixel of the window's picture that the device pixel shows: one that
// covers one device pixel or two at a fractional ratio.
int pictureUnitAt(int device, qreal ratio)
{
    // Starts from the plain quotient, then moves until deviceEdgeOf(position) <= device <
    // deviceEdgeOf(position + 1). Example at ratio 1.5: device 4 gives unit 2, since its edge at 3
    // <= 4 and the next edge at 5 > 4. Device 5 gives unit 3.
    int position = static_cast<int>(std::floor(device / ratio));
    while (deviceEdgeOf(position + 1, ratio) <= device)
        ++position;
    while (deviceEdgeOf(position, ratio) > device)
        --position;
    return position;
}

} // namespace

void DrawEdge(TCanvas& canvas, const TRect& rect, TEdge edge)
{
    // Every edge has the outer ring. Sunken adds a second ring inset by one pixel.
    drawRing(canvas, rect, systemColour(QPalette::Dark), systemColour(QPalette::Light));
    if (edge == TEdge::Sunken)
        drawRing(canvas, {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, systemColour(QPalette::Shadow),
                 systemColour(QPalette::Midlight));
}

TCustomControl::TCustomControl(QWidget* parent) : QWidget(parent), canvas_(&picture_)
{
    setMouseTracking(true); // the framework's controls see every move, pressed or not
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent always draws the whole picture, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_.OnChange = [this] {
        // During Paint each canvas change would request another update. The picture is copied to
        // the screen right after Paint anyway.
        if (!painting_)
            update();
    };
}

void TCustomControl::HandleNeeded()
{
    if (created_)
        return;
    created_ = true;
    CreateWnd();
}

void TCustomControl::Invalidate()
{
    // Only a pending paint makes paintEvent call Paint; other paint events just copy the cached
    // picture.
    paintPending_ = true;
    update();
}

void TCustomControl::Repaint()
{
    paintPending_ = true;
    // A hidden control keeps the paint pending until it is shown.
    if (isVisible())
        repaint();
}

void TCustomControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TCustomControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TCustomControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TCustomControl::KeyDown(TKey&, TShiftState) {}

void TCustomControl::KeyUp(TKey&, TShiftState) {}

void TCustomControl::showEvent(QShowEvent* event)
{
    HandleNeeded();
    QWidget::showEvent(event);
}

void TCustomControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An empty size leaves a null picture. Otherwise the overlap is kept, the new area gets the
    // button face colour, and a full Paint is requested.
    if (width() <= 0 || height() <= 0) {
        picture_ = QImage();
        return;
    }
    QImage resized(width(), height(), QImage::Format_RGB32);
    resized.fill(ColorToQRgb(clBtnFace()));
    const int rows = std::min(height(), picture_.height()), columns = std::min(width(), picture_.width());
    for (int y = 0; y < rows; ++y)
        std::memcpy(resized.scanLine(y), picture_.constScanLine(y), static_cast<std::size_t>(columns) * sizeof(QRgb));
    picture_ = std::move(resized);
    paintPending_ = true;
}

void TCustomControl::paintEvent(QPaintEvent*)
{
    if (paintPending_) {
        HandleNeeded();
        paintPending_ = false;
        painting_ = true;
        Paint();
        painting_ = false;
    }
    QPainter(this).drawImage(0, 0, picture_);
}

QPoint TCustomControl::pictureUnitUnderPointer(const QMouseEvent& event)
{
    const qreal ratio = devicePixelRatioF();
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    const QPoint device = DevicePixelOf(PointerInWindow(event, *this), ratio);
    // The pointer's device pixel is kept relative to the control's own device-pixel origin. The
    // value returned is in picture units, relative to the control.
    pointerDevicePixel_ = device - QPoint(deviceEdgeOf(origin.x(), ratio), deviceEdgeOf(origin.y(), ratio));
    return QPoint(pictureUnitAt(device.x(), ratio), pictureUnitAt(device.y(), ratio)) - origin;
}

void TCustomControl::press(QMouseEvent* event, TShiftState extra)
{
    const auto button = MouseButtonOf(event->button());
    // Buttons other than left, right and middle go to QWidget's default handling.
    if (!button)
        return QWidget::mousePressEvent(event);
    const QPoint at = pictureUnitUnderPointer(*event);
    MouseDown(*button, ShiftStateOf(event->modifiers(), event->buttons()) | extra, at.x(), at.y());
}

void TCustomControl::mousePressEvent(QMouseEvent* event)
{
    press(event, 0);
}

void TCustomControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    press(event, ssDouble);
}

void TCustomControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = pictureUnitUnderPointer(*event);
    MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* event)
{
    const auto button = MouseButtonOf(event->button());
    if (!button)
        return QWidget::mouseReleaseEvent(event);
    const QPoint at = pictureUnitUnderPointer(*event);
    MouseUp(*button, ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
}

void TCustomControl::key(QKeyEvent* event, bool down)
{
    TKey code = VirtualKeyOf(event->key());
    // Auto-repeated releases are dropped, so each held key gives one KeyUp. Unmapped keys are left
    // for the parent.
    if (code == 0 || (!down && event->isAutoRepeat())) {
        event->ignore();
        return;
    }
    const TShiftState shift = ShiftStateOf(event->modifiers(), Qt::NoButton);
    if (down)
        KeyDown(code, shift);
    else
        KeyUp(code, shift);
    // A handler marks a key as handled by setting it to 0. Only then is the event accepted;
    // otherwise it goes on to the parent.
    event->setAccepted(code == 0);
}

void TCustomControl::keyPressEvent(QKeyEvent* event)
{
    key(event, true);
}

void TCustomControl::keyReleaseEvent(QKeyEvent* event)
{
    key(event, false);
}

void TCustomControl::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting stops the context menu request from reaching a parent widget.
    event->accept();
}
