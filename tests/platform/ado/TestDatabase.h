// A database of one test, on either database the online library runs on: a
// copy of the embedded SQLite database in a temporary folder, or a database
// of the tests' PostgreSQL server (tests/support/postgres-server.sh, started
// by ctest) made from one of its templates. It goes when the object goes.
#pragma once

#include "TempFolder.h"
#include "ado/ADODB.h"
#include "ado/ConnectionString.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

enum class DatabaseKind { SQLite, PostgreSQL };

std::ostream& operator<<(std::ostream& out, DatabaseKind kind);

// The name of a parameterised test case run against each database.
std::string DatabaseName(DatabaseKind kind);

enum class DatabaseContents { SampleLibrary, EmptyTables };

class TestDatabase {
public:
    explicit TestDatabase(DatabaseKind kind, DatabaseContents contents = DatabaseContents::SampleLibrary);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    DatabaseKind kind() const { return kind_; }

    // The connection string of the account the assistant uses; with SQLite,
    // the file (relative to DataFolder(), as the embedded database is).
    std::string ClientConnectionString() const;
    // The same account reaching the server over TCP at 127.0.0.1, a source
    // of its own beside the Unix socket (PostgreSQL only).
    std::string ClientConnectionStringOverTcp() const;
    // The same database under an account that may change everything.
    std::string AdminConnectionString() const;
    std::string DataFolder() const { return folder_.path().string(); }

    // Runs one statement as the administrator.
    void Execute(const std::string& sql) const;
    // Ends every other session of the database at once, as a server that
    // goes away does (PostgreSQL only).
    void DropClientSessions() const;

private:

    DatabaseKind kind_;
    TempFolder folder_;
    std::string name_;
};

// The temporary folder of the tests' PostgreSQL server: its socket/ and the
// password files admin.password and client.password.
std::filesystem::path TestServerFolder();
// The port of that server, on its socket and on TCP at 127.0.0.1 (never 5432).
int TestServerPort();
// Runs one statement as the server's administrator, in the database postgres.
void RunAsServerAdmin(const std::string& sql);

// For the tests' own checks: a query's rows as texts, "a|b|c" each.
std::vector<std::string> QueryRows(TADOConnection& connection, const std::string& sql);
