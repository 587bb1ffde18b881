// The database's own explanation of a failure, as the driver reports it.
#pragma once

#include <QSqlError>

#include <string>

namespace ado {

inline std::string DriverError(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed().toStdString();
}

} // namespace ado
