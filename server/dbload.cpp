// dbload: makes the online library's database and fills it with the sample
// standard library, or adds a user to the users' library.
//
//   dbload [--empty] [--colours N] --sqlite FILE
//   dbload [--empty] [--colours N] --server CONNECTION-STRING
//   dbload --add-user EMAIL [--project NAME] (--sqlite FILE | --server CONNECTION-STRING)
//   dbload --superuser --client ACCOUNT --server CONNECTION-STRING
//
// --sqlite writes a new database file (replacing FILE once it is complete);
// --server loads into an existing PostgreSQL database, the account's password
// taken from $TAVRIN_DB_PASSWORD when the connection string has none.
// --empty makes the tables without rows.
// --add-user adds a user to an existing database, as the database's owner,
// with a first project when --project names one; the user's password is
// $TAVRIN_USER_PASSWORD, or else the first line of the standard input.
// --superuser, with a superuser's connection to an existing PostgreSQL
// database, takes from every account but its owner what the server itself
// lets them see or do there, and gives the client account ACCOUNT the
// settings only a superuser may change (LibraryLoader.h).
#include "EmbeddedServer.h"
#include "LibraryLoader.h"
#include "OnlineUsers.h"
#include "SampleLibrary.h"
#include "ado/ADODB.h"
#include "ado/ConnectionString.h"

#include <QCoreApplication>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

int usage()
{
    std::cerr << "usage: dbload [--empty] [--colours N] (--sqlite FILE | --server CONNECTION-STRING)\n"
                 "       dbload --add-user EMAIL [--project NAME] (--sqlite FILE | --server CONNECTION-STRING)\n"
                 "       dbload --superuser --client ACCOUNT --server CONNECTION-STRING\n";
    return 2;
}

std::string withPassword(const std::string& connection)
{
    const char* password = std::getenv("TAVRIN_DB_PASSWORD");
    if (!password || ado::ConnectionString(connection).value("Password"))
        return connection;
    return connection + ";Password=" + ado::QuoteConnectionValue(password);
}

std::string newUsersPassword()
{
    if (const char* password = std::getenv("TAVRIN_USER_PASSWORD"))
        return password;
    std::string password;
    std::getline(std::cin, password);
    return password;
}

void addUser(TADOConnection& owner, const std::string& email, const std::optional<std::string>& project)
{
    const std::string password = newUsersPassword();
    if (password.empty())
        throw EADOError("The new user needs a password ($TAVRIN_USER_PASSWORD or the standard input)");
    owner.Open();
    owner.BeginTrans();
    try {
        const int user = sampledb::AddOnlineUser(owner, email, password);
        if (project)
            sampledb::AddOnlineProject(owner, user, *project);
        owner.CommitTrans();
    } catch (...) {
        if (owner.InTransaction())
            owner.RollbackTrans();
        throw;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    bool empty = false, superuser = false;
    int colours = sampledb::defaultColourCount;
    std::optional<std::string> sqliteFile, server, newUser, project, client;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--empty")
            empty = true;
        else if (option == "--colours" && hasValue)
            colours = std::atoi(argv[++i]);
        else if (option == "--sqlite" && hasValue)
            sqliteFile = argv[++i];
        else if (option == "--server" && hasValue)
            server = argv[++i];
        else if (option == "--add-user" && hasValue)
            newUser = argv[++i];
        else if (option == "--project" && hasValue)
            project = argv[++i];
        else if (option == "--superuser")
            superuser = true;
        else if (option == "--client" && hasValue)
            client = argv[++i];
        else
            return usage();
    }
    if (sqliteFile.has_value() == server.has_value() || colours < 0 || (project && !newUser)
        || (superuser && (!server || !client || newUser || empty)) || (client && !superuser))
        return usage();
    if (newUser && newUser->find_first_not_of(" \t") == std::string::npos) {
        std::cerr << "dbload: --add-user needs the new user's e-mail address, not an empty text\n";
        return 2;
    }
    try {
        if (superuser) {
            TADOConnection connection;
            connection.ConnectionString = withPassword(*server);
            sampledb::RestrictServerObjects(connection, *client);
            return 0;
        }
        if (newUser) {
            TADOConnection owner;
            owner.ConnectionString = sqliteFile ? std::string("Provider=SQLite;User ID=") + embedded::OwnerAccountName
                                                      + ";Data Source=" + ado::QuoteConnectionValue(*sqliteFile)
                                                : withPassword(*server);
            addUser(owner, *newUser, project);
            return 0;
        }
        const sampledb::SampleLibrary library = sampledb::MakeSampleLibrary(empty ? 0 : colours);
        const sampledb::SampleLibrary* contents = empty ? nullptr : &library;
        if (sqliteFile) {
            sampledb::WriteSqliteDatabase(*sqliteFile, contents);
        } else {
            TADOConnection connection;
            connection.ConnectionString = withPassword(*server);
            sampledb::LoadDatabase(connection, contents);
        }
    } catch (const std::exception& error) {
        std::cerr << "dbload: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
