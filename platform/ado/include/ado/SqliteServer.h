// The server side of SQLite sessions. An SQLite file has no server: a program
// that serves a database from a file (its SQL functions, its accounts'
// rights) does it in the process that opens the file, by holding a
// SqliteServer for as long as it serves; every SQLite session a connection
// opens meanwhile is handed to it before its first statement. Without one,
// a session is a plain SQLite session.
#pragma once

struct sqlite3;

namespace ado {

class ConnectionString;

class SqliteServer {
public:
    // Serves the process's SQLite sessions for the lifetime of this object;
    // the one made last serves, and gives way in turn when it goes.
    SqliteServer();
    virtual ~SqliteServer();
    SqliteServer(const SqliteServer&) = delete;
    SqliteServer& operator=(const SqliteServer&) = delete;

    // Prepares a session just opened with settings. Raises std::runtime_error
    // when the session cannot be served.
    virtual void OpenSession(sqlite3* session, const ConnectionString& settings) const = 0;

    // The server of the process's SQLite sessions, or nullptr.
    static const SqliteServer* Current();

private:
    static const SqliteServer*& current();

    const SqliteServer* previous_;
};

} // namespace ado
