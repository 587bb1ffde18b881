// The scripts of server/sql, built in.
#pragma once

namespace sampledb {

// The tables, for either database.
extern const char* const SchemaScript;
// The views a client reads its own projects and colours through, for either database.
extern const char* const OnlineViewsScript;
// PostgreSQL only: what the schema needs first, the users' library's
// functions after it, the accounts' rights at the end, and last the rights on
// the database itself.
extern const char* const PostgresTypesScript;
extern const char* const PostgresOnlineScript;
extern const char* const PostgresAccessScript;
extern const char* const PostgresDatabaseScript;
// PostgreSQL, run by a superuser in the database: the server's own objects.
extern const char* const PostgresSuperuserScript;
// PostgreSQL, run by a superuser: the settings of the client account.
extern const char* const PostgresClientAccountScript;

} // namespace sampledb
