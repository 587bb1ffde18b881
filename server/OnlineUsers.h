// The owner's side of the users' library: accounts and projects, as the web
// site's registration makes them. Passwords are stored only as salted bcrypt
// hashes, made by the database ("AddOnlineUser").
#pragma once

#include <string>

class TADOConnection;

namespace sampledb {

// A new user; returns its UserID. connection is the owner's.
int AddOnlineUser(TADOConnection& connection, const std::string& email, const std::string& password);

// A new project of the user; returns its ProjectID.
int AddOnlineProject(TADOConnection& connection, int userID, const std::string& name,
                     const std::string& description = "");

} // namespace sampledb
