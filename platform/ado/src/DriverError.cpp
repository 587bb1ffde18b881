#include "DriverError.h"

#include <QRegularExpression>

namespace ado {

std::string DriverError(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC|WARNING):\\s*"));
    static const QRegularExpression sqlState(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)$"));
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed().remove(severity).remove(sqlState).trimmed();
        if (!line.isEmpty())
            return line.toStdString();
    }
    return text.trimmed().toStdString();
}

namespace {

// Whether the failure is the loss of the server's connection: the server
// ended the session or went away, or the link to it broke.
bool connectionLost(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
        || code == QLatin1String("57P03"))
        return true;
    // libpq's own words when the server's answer is missing altogether.
    const QString text = error.databaseText() + QLatin1Char('\n') + error.driverText();
    for (const char* words : {"server closed the connection unexpectedly", "no connection to the server",
                              "terminating connection", "could not receive data from server",
                              "could not send data to server"})
        if (text.contains(QLatin1String(words)))
            return true;
    return false;
}

} // namespace

EADOError DriverFailure(const std::string& what, const QSqlError& error)
{
    if (connectionLost(error))
        return ConnectionLost(error);
    return EADOError(what + ": " + DriverError(error));
}

EADOError ConnectionLost(const QSqlError& error)
{
    const std::string reason = DriverError(error);
    return EADOError("The connection to the database was lost (" + (reason.empty() ? "the session has ended" : reason)
                     + ")");
}

} // namespace ado
