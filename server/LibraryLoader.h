// Loads the online library's tables, and a standard library to fill them,
// into an SQLite file or a PostgreSQL database.
#pragma once

#include "SampleLibrary.h"

#include <string>

class TADOConnection;

namespace sampledb {

// Makes the tables in the database of connection, which must be able to
// write, and fills them with library unless it is null; one transaction, so
// the database gets all of it or nothing. On PostgreSQL also the group role
// tavrin_reader, which may read the standard library and nothing else, and
// the rights on the database itself (RestrictDatabase).
void LoadDatabase(TADOConnection& connection, const SampleLibrary* library);

// PostgreSQL: only the assistant's groups may connect to the database of
// connection, and no session but the owner's may make temporary objects. A
// database copied from a template starts without this and needs it again.
void RestrictDatabase(TADOConnection& connection);

// PostgreSQL, with a superuser's connection to the database: takes from
// every account but the database's owner what the server itself lets them
// see or do there (ending other sessions of their own account, the server's
// lock table, large objects, the statistics, sizes and counters that count
// others' rows and saves; sql/postgresql-superuser.sql), and gives the
// client account clientAccount the settings that only a superuser may
// change (sql/postgresql-client-account.sql). A database copied from a
// template keeps the first; the second holds on the whole server.
void RestrictServerObjects(TADOConnection& superuser, const std::string& clientAccount);

// A new SQLite database file at path with the tables and library (unless
// null). A file there is replaced only once the new one is complete, and
// the new file takes its mode; a file where there was none is its owner's
// only (0600).
void WriteSqliteDatabase(const std::string& path, const SampleLibrary* library);

} // namespace sampledb
