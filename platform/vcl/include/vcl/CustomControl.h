// The framework's custom-drawn control over a Qt widget: a window with a
// canvas, a paint hook, a window-creation hook and the framework's mouse and
// key handlers, which receive client coordinates, the button and the shift
// state, and virtual-key codes.
//
// The window's picture is an image of the client size that the canvas draws
// on. Paint runs when the window is invalidated (first showing, a resize,
// Invalidate, Repaint) and draws the whole picture; drawing on the canvas at
// any other time (a marker moved by the mouse) changes the picture at once and
// schedules the screen's update, as drawing on a window's device context did.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

#include "vcl/Canvas.h"

class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during an event.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEvent = std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;

// Virtual-key codes of the keys that the controls handle.
using TKey = std::uint16_t;
inline constexpr TKey VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
                      VK_RIGHT = 0x27, VK_DOWN = 0x28;

// The virtual-key code of a Qt key; 0 for a key that has none.
TKey VirtualKeyOf(int qtKey);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button);

// The device pixel that a pointer at the position (in units of ratio device
// pixels) stands on: pointers stand on whole device pixels, so this is the
// position times the ratio, but for rounding.
QPoint DevicePixelOf(QPointF position, qreal ratio);

// The position of the event's pointer in the receiver's window: it keeps its
// fraction, which Qt rounds off the position in the receiver and the global one.
QPointF PointerInWindow(const QMouseEvent& event, const QWidget& receiver);

// The system's sunken edges, drawn on the outermost pixels of a rectangle:
// the outer one (shadow above and left, highlight below and right), or both
// the outer and, inside it, the inner one (dark shadow and light).
enum class TEdge { SunkenOuter, Sunken };
void DrawEdge(TCanvas& canvas, const TRect& rect, TEdge edge);

class TCustomControl : public QWidget {
    Q_OBJECT
public:
    explicit TCustomControl(QWidget* parent = nullptr);

    int Tag = 0;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }

    // The window's canvas: what is drawn on it shows in the window.
    TCanvas& Canvas() { return canvas_; }
    // What the window shows.
    const QImage& WindowImage() const { return picture_; }

    // Whether the window has been created (CreateWnd has run).
    bool HandleAllocated() const { return created_; }
    // Creates the window now when it has not been created yet. Operations that
    // need what CreateWnd sets up call it first.
    void HandleNeeded();

    // The window and every window around it are shown and enabled.
    bool CanFocus() const { return isVisible() && isEnabled(); }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    // Whether Tab reaches the control; a click always focuses it.
    void SetTabStop(bool tabStop) { setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }

    // The device pixel under the pointer at the last mouse event, counted from
    // the control's first device pixel: at a fractional scale a control that
    // draws at the device's resolution tells its pixels from this.
    QPoint PointerDevicePixel() const { return pointerDevicePixel_; }

    // The whole window is painted afresh: soon, or at once.
    void Invalidate();
    void Repaint();

protected:
    // The window has just been created.
    virtual void CreateWnd() {}
    // Paints the whole window on the canvas.
    virtual void Paint() {}

    // The framework's handlers; the default ones raise the published events.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // A handler that sets the key to 0 consumes it; any other key goes on to
    // the windows around the control.
    virtual void KeyDown(TKey& key, TShiftState shift);
    virtual void KeyUp(TKey& key, TShiftState shift);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // A right press belongs to the control's own handlers: the windows around
    // it never take it as a request for their menu.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QImage picture_;
    QPoint pointerDevicePixel_;
    TCanvas canvas_;
    bool created_ = false;
    bool paintPending_ = true;
    bool painting_ = false;

    // The pixel of the window's picture that the screen shows under the
    // event's pointer: at a fractional scale, the position in window units
    // rounded would often name a neighbour of it.
    QPoint pictureUnitUnderPointer(const QMouseEvent& event);
    void press(QMouseEvent* event, TShiftState extra);
    void key(QKeyEvent* event, bool down);
};
