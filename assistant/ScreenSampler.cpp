#include "ScreenSampler.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QWindow>

#include "vcl/CustomControl.h"

#include <cstdlib>

#include <xcb/xcb.h>

bool ScreenSampler::canCaptureScreen()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland");
}

QColor ScreenSampler::devicePixelNear(const QWindow& window, QPointF inWindow, QPoint offset)
{
    // Qt rounds global positions to whole units, which at a fractional scale name no device pixel
    // alone: the pixel is found from the window's device origin, read off the X server, and the
    // position in the window, which keeps its fraction, and read off the X server's screen.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return Qt::black;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window.winId()), root, 0, 0),
        nullptr);
    if (origin == nullptr)
        return Qt::black;
    const QPoint device =
        QPoint(origin->dst_x, origin->dst_y) + DevicePixelOf(inWindow, window.devicePixelRatio()) + offset;
    std::free(origin);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(device.x()),
                      static_cast<std::int16_t>(device.y()), 1, 1, ~0U),
        nullptr);
    if (image == nullptr)
        return Qt::black; // beyond the screen
    QColor colour(Qt::black);
    // A true-colour screen keeps a pixel in four bytes, blue first.
    if ((image->depth == 24 || image->depth == 32) && xcb_get_image_data_length(image) >= 4) {
        const std::uint8_t* bgr = xcb_get_image_data(image);
        colour = QColor(bgr[2], bgr[1], bgr[0]);
    }
    std::free(image);
    return colour;
}

QPixmap ScreenSampler::grab(const QRect& source, QSize size)
{
    QPixmap result(size);
    result.fill(Qt::black);
    QPainter painter(&result);
    const double scaleX = double(size.width()) / source.width();
    const double scaleY = double(size.height()) / source.height();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect part = source.intersected(screen->geometry());
        if (part.isEmpty())
            continue;
        const QRect local = part.translated(-screen->geometry().topLeft());
        const QPixmap shot = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
        const QRectF target((part.x() - source.x()) * scaleX, (part.y() - source.y()) * scaleY,
                            part.width() * scaleX, part.height() * scaleY);
        painter.drawPixmap(target, shot, QRectF(shot.rect()));
    }
    return result;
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
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    bus.connect(portalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                this, SLOT(portalResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    bus.asyncCall(call);
}

void ScreenSampler::portalResponse(uint response, const QVariantMap& results)
{
    if (response != 0 || !results.contains(QStringLiteral("color")))
        return;
    double red = 0, green = 0, blue = 0;
    const QDBusArgument colour = results.value(QStringLiteral("color")).value<QDBusArgument>();
    colour.beginStructure();
    colour >> red >> green >> blue;
    colour.endStructure();
    emit picked(QColor::fromRgbF(float(red), float(green), float(blue)));
}
