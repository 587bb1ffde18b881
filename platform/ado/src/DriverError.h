// The database's own explanation of a failure, as the driver reports it.
#pragma once

#include "ado/ADODB.h"

#include <QSqlError>

#include <string>

namespace ado {

// The database's message sentence: a server's first line without its
// severity ("ERROR:", "FATAL:") and without what the driver adds after it
// (CONTEXT and DETAIL lines, the SQLSTATE code in brackets).
std::string DriverError(const QSqlError& error);

// The error of a step that failed: "what: sentence", or, when the connection
// was lost, that it was lost.
EADOError DriverFailure(const std::string& what, const QSqlError& error);

// "The connection to the database was lost (reason)": the driver's sentence,
// or that the session has ended when the driver gives none.
EADOError ConnectionLost(const QSqlError& error);

} // namespace ado
