#include "Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString settingsFile()
{
    QString folder = qEnvironmentVariable("TAVRIN_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tavrin");
    return QDir(folder).filePath(QStringLiteral("tavrin.conf"));
}

std::string setting(const char* key, const char* fallback)
{
    const QSettings file(settingsFile(), QSettings::IniFormat);
    return file.value(QLatin1String(key), QLatin1String(fallback)).toString().toStdString();
}

} // namespace

namespace settings {

std::string SiteBase()
{
    std::string base = setting("SiteBase", "https://velmora.example/");
    if (base.empty() || base.back() != '/')
        base += '/';
    return base;
}

std::string ProductWebSite()
{
    return setting("ProductWebSite", "https://velmora.example/tavrin/");
}

bool IsWebAddress(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

std::string TollFreeNumber()
{
    return setting("TollFreeNumber", "1-800-555-0142");
}

} // namespace settings
