// Reading colours off the screen. Under X11 the screen is read directly; a
// desktop that refuses screen capture (a Wayland session) is asked through its
// colour-pick portal instead, where the user clicks the pixel to take.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>

#include <optional>

class QWindow;

class ScreenSampler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False where the desktop refuses to let programs read the screen.
    static bool canCaptureScreen();

    // The colour of the device pixel that lies the offset (in device pixels)
    // from the one under the pointer at the position in the window: at a
    // fractional scale a position in whole units names no device pixel alone.
    static QColor devicePixelNear(const QWindow& window, QPointF inWindow, QPoint offset);

    // The device pixel of the screen that the pointer stands on; none where
    // the screen is not an X server's. Qt's global position, in whole units,
    // names no device pixel alone at a fractional scale.
    static std::optional<QPoint> pointerDevicePixel();

    // A rectangle of the screen's device pixels, each enlarged to a block of
    // the picture of the given size (device pixels); parts beyond the screen
    // stay black.
    static QImage grab(const QRect& source, QSize size);

    // Asks the desktop's portal to let the user pick a colour; picked() follows
    // when the user has chosen, nothing when the request fails or is cancelled.
    void pickThroughPortal();

signals:
    void picked(const QColor& colour);

private slots:
    void portalResponse(uint response, const QVariantMap& results);
};
