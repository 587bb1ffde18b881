// The scripts of server/sql, built in.
#pragma once

namespace sampledb {

// The tables, for either database.
extern const char* const SchemaScript;
// PostgreSQL only: what the schema needs first, and the accounts' rights after it.
extern const char* const PostgresTypesScript;
extern const char* const PostgresAccessScript;

} // namespace sampledb
