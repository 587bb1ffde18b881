/*
 * Looks up the product web address in an INI-format settings file whose folder comes from an
 * environment variable or the user's configuration folder. The module's string-table entry is the
 * default value.
 */
#include "ProductWebSite.h"

#include "ModuleResources.h"

#include "win32/Resources.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr unsigned kProductWebSiteString = 273;

QString settingsFile()
{
    // An unset variable and an empty one both select the default folder.
    QString folder = qEnvironmentVariable("TAVRIN_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tavrin");
    return QDir(folder).filePath(QStringLiteral("tavrin.conf"));
}

} // namespace

std::string ProductWebSite()
{
    const QString fallback = QString::fromStdString(LoadStr(ModuleInstance(), kProductWebSiteString));
    const QSettings file(settingsFile(), QSettings::IniFormat);
    // QSettings yields the fallback when the file is missing or lacks the key.
    return file.value(QStringLiteral("ProductWebSite"), fallback).toString().toStdString();
}
