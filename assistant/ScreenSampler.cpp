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

bool ScreenSampler::canCaptureScreen()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland");
}

QColor ScreenSampler::pixelAt(QPoint position)
{
    const QPixmap pixel = grab(QRect(position, QSize(1, 1)), QSize(1, 1));
    return pixel.toImage().pixelColor(0, 0);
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
