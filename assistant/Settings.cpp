/*
 * Reads the installation's settings from an INI file whose folder comes from an environment
 * variable or, failing that, the user's generic configuration folder. Each getter opens the file
 * afresh and falls back to a built-in default when the key is absent. The log-on key is the only
 * value written: EnsureLogOnCryptKey creates it once with owner-only permissions, then reads it
 * back through LogOnCryptKey, so both return the same text.
 */
#include "Settings.h"

#include "CryptoTEA.h"
#include "vcl/SysUtils.h"
#include "win32/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace {

QString settingsFile()
{
    // A set, non-empty variable wins; for example, a value of /tmp/c gives /tmp/c/tavrin.conf.
    QString folder = qEnvironmentVariable("TAVRIN_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tavrin");
    return QDir(folder).filePath(QStringLiteral("tavrin.conf"));
}

std::string setting(const char* key, const std::string& fallback)
{
    // A new QSettings on every call, so a value changed in the file by another process is seen on
    // the next read.
    const QSettings file(settingsFile(), QSettings::IniFormat);
    // The fallback is turned into a QString so that a missing key and a stored one take the same
    // conversion path below.
    const QVariant value = file.value(QLatin1String(key), QString::fromStdString(fallback));
    // An unquoted text with commas reads as a list of its parts.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The key deciphers the remembered log-on values, and the file may hold the
// online library's password: only its owner reads it. A missing file is made
// so before anything is written into it, so that it is never readable by
// others, not even for a moment.
bool makeOwnersOnly(const QString& path)
{
    // The file is created with owner-only permissions before anything is written to it; an
    // existing file is left as it is here.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).path());
        QFile(path).open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    }
    // Runs for an existing file too, so a file made readable by others is tightened; false when
    // the permissions cannot be set.
    return QFile::setPermissions(path, ownerOnly);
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

void RequireWebAddress(const std::string& address, const std::string& what)
{
    if (!win32::IsWebAddress(address))
        throw Exception(Format("The %s \"%s\" is not a web address.", what, address));
}

std::string TollFreeNumber()
{
    return setting("TollFreeNumber", "1-800-555-0142");
}

std::string RemoteConnectionString()
{
    // The connection string separates its key=value pairs with ';', so a ';' in the host name
    // would otherwise start a new pair.
    const std::string workstation = QSysInfo::machineHostName().remove(QLatin1Char(';')).toStdString();
    return setting("RemoteConnectionString",
                   "Provider=SQLite;Password=;Persist Security Info=True;User ID=;Initial Catalog=TavrinOnline;"
                   "Data Source=TavrinOnline.db;Network Library=dbmssocn;Use Procedure for Prepare=1;"
                   "Auto Translate=True;Packet Size=4096;Application Name=Tavrin;Workstation ID="
                       + workstation + ";Use Encryption for Data=False;Tag with column collation when possible=False");
}

std::string LogOnCryptKey()
{
    return setting("LogOnCryptKey", "");
}

std::string EnsureLogOnCryptKey()
{
    const QString key = QStringLiteral("LogOnCryptKey");
    {
        // Scoped so that this writer is destroyed before LogOnCryptKey opens its own reader on the
        // same file.
        QSettings file(settingsFile(), QSettings::IniFormat);
        if (!file.contains(key)) {
            // Permissions first, so the key text never lands in a file others can read.
            if (!makeOwnersOnly(settingsFile()))
                throw std::runtime_error("Cannot make " + settingsFile().toStdString() + " its owner's only");
            // Printable characters that the settings file keeps as they are:
            // no quote, backslash, separator or comment sign.
            static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                               "!$%&()*+-./:<>?@^_{|}~";
            QString made;
            for (int i = 0; i < LogOnCryptKeyLength; ++i)
                made += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
            file.setValue(key, made);
            file.sync();
            // The permissions are set once more after the write, so the file as written ends up
            // owner-only too.
            if (file.status() != QSettings::NoError || !makeOwnersOnly(settingsFile()))
                throw std::runtime_error("Cannot write the log-on key text into " + settingsFile().toStdString());
        }
    }
    return LogOnCryptKey();
}

TEscapeTriples LogOnEscapeTriples()
{
    TEscapeTriples triples;
    // Each current member is passed as the fallback, so a key that is not set keeps its default.
    triples.nul = setting("LogOnEscapeNul", triples.nul);
    triples.cr = setting("LogOnEscapeCR", triples.cr);
    triples.lf = setting("LogOnEscapeLF", triples.lf);
    triples.bracket = setting("LogOnEscapeBracket", triples.bracket);
    triples.Validate();
    return triples;
}

} // namespace settings
