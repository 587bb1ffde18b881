/*
 * Reads screen colours from the X server over Qt's own xcb connection: a single device pixel near
 * a window position, the pointer's position in device pixels, and a scaled grab of a rectangle.
 * Each read that cannot reach the X server gives black or no value instead of failing. Where
 * canCaptureScreen is false, pickThroughPortal asks the desktop portal over D-Bus for a colour,
 * and portalResponse turns the answer into the picked signal.
 */
#include "ScreenSampler.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QWindow>

#include "vcl/CustomControl.h"

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

bool ScreenSampler::canCaptureScreen()
{
    // Either a Wayland platform or a Wayland session rules out capture, so in a Wayland session
    // even the xcb platform uses the portal.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland");
}

namespace {

// The X server's screen: its connection and root window.
struct XScreen {
    xcb_connection_t* connection;
    xcb_window_t root;
    QRect bounds; // device pixels
};

std::optional<XScreen> xScreen()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Not running on X11: every reader below falls back to black or no value.
    if (x11 == nullptr)
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    // The first screen in the connection's setup; its root window spans the whole screen.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return XScreen{connection, screen->root, QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels)};
}

// The screen's device pixels in the rectangle, read off the X server; parts
// beyond the screen black.
QImage readScreen(const XScreen& screen, const QRect& device)
{
    QImage picture(device.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    // A 4x1 rectangle at (-2, 0) reads only its 2x1 part at (0, 0), which lands in columns 2 and 3
    // of the picture.
    const QRect part = device.intersected(screen.bounds);
    if (part.isEmpty())
        return picture;
    // Requests the on-screen part in Z-pixmap format with every plane; a failed request gives a
    // null reply and leaves the picture all black.
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        screen.connection,
        xcb_get_image(screen.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, static_cast<std::int16_t>(part.x()),
                      static_cast<std::int16_t>(part.y()), static_cast<std::uint16_t>(part.width()),
                      static_cast<std::uint16_t>(part.height()), ~0U),
        nullptr);
    if (image == nullptr)
        return picture;
    // A true-colour screen keeps a pixel in four bytes, blue first, as the picture does.
    const auto rowBytes = static_cast<std::size_t>(part.width()) * 4;
    // Other depths, or a reply shorter than the rows need, leave the picture black.
    if ((image->depth == 24 || image->depth == 32) &&
        static_cast<std::size_t>(xcb_get_image_data_length(image)) >= rowBytes * static_cast<std::size_t>(part.height())) {
        const std::uint8_t* data = xcb_get_image_data(image);
        // Where the on-screen part starts inside the requested rectangle.
        const QPoint at = part.topLeft() - device.topLeft();
        for (int row = 0; row < part.height(); ++row)
            std::memcpy(picture.scanLine(at.y() + row) + at.x() * 4, data + rowBytes * static_cast<std::size_t>(row),
                        rowBytes);
    }
    // Each xcb reply is released with free once its data has been used.
    std::free(image);
    return picture;
}

} // namespace

QColor ScreenSampler::devicePixelNear(const QWindow& window, QPointF inWindow, QPoint offset)
{
    // Qt rounds global positions to whole units, which at a fractional scale name no device pixel
    // alone: the pixel is found from the window's device origin, read off the X server, and the
    // position in the window, which keeps its fraction.
    const std::optional<XScreen> screen = xScreen();
    if (!screen)
        return Qt::black;
    // The window's origin in root coordinates, in device pixels; a failed request gives black.
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        screen->connection,
        xcb_translate_coordinates(screen->connection, static_cast<xcb_window_t>(window.winId()), screen->root, 0, 0),
        nullptr);
    if (origin == nullptr)
        return Qt::black;
    // An origin of (100, 50), a position that DevicePixelOf maps to (10, 4), and an offset of (-1,
    // -1) give pixel (109, 53).
    const QPoint device =
        QPoint(origin->dst_x, origin->dst_y) + DevicePixelOf(inWindow, window.devicePixelRatio()) + offset;
    std::free(origin);
    return readScreen(*screen, QRect(device, QSize(1, 1))).pixelColor(0, 0);
}

std::optional<QPoint> ScreenSampler::pointerDevicePixel()
{
    const std::optional<XScreen> screen = xScreen();
    if (!screen)
        return std::nullopt;
    // The pointer in root coordinates; a null reply gives no value.
    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(screen->connection, xcb_query_pointer(screen->connection, screen->root), nullptr);
    if (pointer == nullptr)
        return std::nullopt;
    const QPoint device(pointer->root_x, pointer->root_y);
    std::free(pointer);
    return device;
}

QImage ScreenSampler::grab(const QRect& source, QSize size)
{
    const std::optional<XScreen> screen = xScreen();
    if (!screen) {
        QImage black(size, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    // Fast scaling enlarges each source pixel as a hard-edged block with no smoothing.
    return readScreen(*screen, source).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

void ScreenSampler::pickThroughPortal()
{
    // The request's object path is known in advance from the sender and the
    // token, so the response cannot arrive before we listen for it.
    const QString token = QStringLiteral("tavrin%1").arg(QRandomGenerator::global()->generate());
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The unique bus name without its leading ":" and with "." turned into "_": ":1.42" becomes
    // "1_42".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    bus.connect(portalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                this, SLOT(portalResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("PickColor"));
    // The empty string is the parent window identifier; handle_token fixes the request path built
    // above.
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    // The call's reply is not awaited; the result comes back only through the Response signal.
    bus.asyncCall(call);
}

void ScreenSampler::portalResponse(uint response, const QVariantMap& results)
{
    // A non-zero response, or results without "color", emits nothing.
    if (response != 0 || !results.contains(QStringLiteral("color")))
        return;
    double red = 0, green = 0, blue = 0;
    const QDBusArgument colour = results.value(QStringLiteral("color")).value<QDBusArgument>();
    colour.beginStructure();
    // The colour is a structure of three doubles in red, green, blue order, each taken as a
    // fraction from 0 to 1 by fromRgbF.
    colour >> red >> green >> blue;
    colour.endStructure();
    emit picked(QColor::fromRgbF(float(red), float(green), float(blue)));
}
