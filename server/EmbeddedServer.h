// The server side of the embedded database. An SQLite file has no server:
// what PostgreSQL's functions and account rights do for the users' library
// (sql/postgresql-online.sql, sql/postgresql-access.sql) is done here, in the
// process that opens the file, for each of its sessions:
//
//   LogOn(email, password)   1 when the user exists with that password (a
//                            salted bcrypt hash, PasswordHash.h), else 0; the
//                            session is logged on as that user, or off
//   OnlineUser()             the UserID the session logged on as, or NULL
//   SaveUserColor(mode, colorID, projectID, hex, krv, name, date, lineID)
//                            one colour into a project of that user; a
//                            project of another user is refused, a colour
//                            of another user answered as one that is gone;
//                            a new colour gets a random key
//   AddOnlineUser(email, password)   the owner's: a new user; its UserID
//   OnlineProjects, OnlineColors     tables of the projects and colours of
//                            the session's user, which the views
//                            "MyProjects" and "MyColors" read
//
// A client session has the rights of the server's client account: it may
// read the standard library and the materials, its user's projects and
// colours through those two tables, call the functions above but
// AddOnlineUser, and nothing else: no read of "USERS", "USERPROJECTS" and
// "UserColors", no change of any table, no schema change, pragma or attached
// file. The owner's session may do all.
//
// A file guards nothing from whoever can read it: these rules keep the
// assistant's own sessions to what the server would allow them. A library
// that many users share lives on the server.
#pragma once

#include <string>

struct sqlite3;

namespace embedded {

enum class Account { Owner, Client };

// The account of a session: the owner for the "User ID" OwnerAccountName
// (any case), the client for any other or none.
extern const char* const OwnerAccountName;
Account AccountOf(const std::string& userID);

// Gives the open session database its functions and tables and, for a
// client, its rights; they go with the session. Raises std::runtime_error when SQLite
// refuses them.
void OpenSession(sqlite3* database, Account account);

} // namespace embedded
