/*
 * Builds one database for each test and the connection strings that reach it. With SQLite, the
 * constructor copies the sample library file into the object's temporary folder, or writes empty
 * tables there. With PostgreSQL, it asks the administrator, connected to the database postgres, to
 * create a database with a unique name from a template, restricts it, and drops it in the
 * destructor. Server connection strings come from the ctest fixture's state folder, its port file
 * and its password files, each read as a first line. QueryRows flattens a query's result into
 * texts for the tests' comparisons.
 */
#include "TestDatabase.h"

#include "EmbeddedServer.h"
#include "LibraryLoader.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

constexpr const char* embeddedFile = "TavrinOnline.db";

// Throws when the file cannot be opened or is empty, since getline then fails; the message points
// to the ctest fixture that writes these files.
std::string readFirstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line))
        throw std::runtime_error("cannot read " + file.string()
                                 + ": the PostgreSQL server of the tests is started by ctest (fixture postgres)");
    return line;
}

std::string serverConnection(const std::string& account, const std::string& catalog,
                             const std::string& host = (TestServerFolder() / "socket").string())
{
    const std::string password = readFirstLine(TestServerFolder()
                                               / (account == "tavrin_admin" ? "admin.password" : "client.password"));
    return "Provider=PostgreSQL;Password=" + ado::QuoteConnectionValue(password)
           + ";Persist Security Info=True;User ID=" + account + ";Initial Catalog=" + catalog
           + ";Data Source=" + host + "," + std::to_string(TestServerPort())
           + ";Application Name=Tavrin tests";
}

} // namespace

// The state file of the server: $TAVRIN_POSTGRES_STATE (for a program that
// starts a server of its own), else the one of ctest's fixture.
std::filesystem::path TestServerFolder()
{
    // The state file holds the folder as its first line; the environment variable, when set,
    // overrides the built-in path.
    const char* state = std::getenv("TAVRIN_POSTGRES_STATE");
    return readFirstLine(state ? state : TAVRIN_POSTGRES_STATE);
}

int TestServerPort()
{
    // std::stoi throws if the port file's first line does not start with a number.
    return std::stoi(readFirstLine(TestServerFolder() / "port"));
}

// Connects to the database postgres because CREATE and DROP DATABASE cannot run inside the
// database they name.
void RunAsServerAdmin(const std::string& sql)
{
    TADOConnection admin;
    admin.ConnectionString = serverConnection("tavrin_admin", "postgres");
    TADOQuery statement;
    statement.Connection = &admin;
    statement.SetSQL(sql);
    statement.ExecSQL();
}

std::ostream& operator<<(std::ostream& out, DatabaseKind kind)
{
    return out << DatabaseName(kind);
}

std::string DatabaseName(DatabaseKind kind)
{
    return kind == DatabaseKind::SQLite ? "SQLite" : "PostgreSQL";
}

TestDatabase::TestDatabase(DatabaseKind kind, DatabaseContents contents) : kind_(kind)
{
    // An SQLite database leaves name_ empty, which tells the destructor there is nothing to drop.
    if (kind == DatabaseKind::SQLite) {
        const std::string file = folder_.file(embeddedFile);
        if (contents == DatabaseContents::SampleLibrary)
            std::filesystem::copy_file(TAVRIN_EMBEDDED_DATABASE, file);
        else
            sampledb::WriteSqliteDatabase(file, nullptr);
        return;
    }
    // The process id keeps parallel test processes apart, and the atomic counter keeps databases
    // within one process apart; the third database of process 4242 is tavrin_test_4242_3.
    static std::atomic<int> databases{0};
    name_ = "tavrin_test_" + std::to_string(::getpid()) + "_" + std::to_string(++databases);
    RunAsServerAdmin("CREATE DATABASE " + name_ + " TEMPLATE "
                     + (contents == DatabaseContents::SampleLibrary ? "tavrin_sample" : "tavrin_empty"));
    TADOConnection admin;
    admin.ConnectionString = AdminConnectionString();
    sampledb::RestrictDatabase(admin);
}

TestDatabase::~TestDatabase()
{
    // Empty for SQLite databases.
    if (name_.empty())
        return;
    // A destructor must not throw, so a failed drop is swallowed; WITH (FORCE) drops the database
    // even while sessions still use it.
    try {
        RunAsServerAdmin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The server stops at the end of the run and takes the database along.
    }
}

std::string TestDatabase::ClientConnectionString() const
{
    // Only the file name is given, so a connection using this string must also set DataFolder to
    // this object's folder.
    if (kind_ == DatabaseKind::SQLite)
        return std::string("Provider=SQLite;Persist Security Info=True;Data Source=") + embeddedFile;
    return serverConnection("tavrin_client", name_);
}

std::string TestDatabase::ClientConnectionStringOverTcp() const
{
    if (kind_ != DatabaseKind::PostgreSQL)
        throw std::logic_error("only a server is reached over TCP");
    return serverConnection("tavrin_client", name_, "127.0.0.1");
}

std::string TestDatabase::AdminConnectionString() const
{
    // With SQLite the admin account is the client string plus the owner's User ID.
    if (kind_ == DatabaseKind::SQLite)
        return ClientConnectionString() + ";User ID=" + embedded::OwnerAccountName;
    return serverConnection("tavrin_admin", name_);
}

void TestDatabase::Execute(const std::string& sql) const
{
    TADOConnection admin;
    admin.ConnectionString = AdminConnectionString();
    // Needed so that an SQLite admin string, which names only the file, resolves into this
    // object's folder.
    admin.DataFolder = DataFolder();
    TADOQuery statement;
    statement.Connection = &admin;
    statement.SetSQL(sql);
    statement.ExecSQL();
}

void TestDatabase::DropClientSessions() const
{
    if (kind_ != DatabaseKind::PostgreSQL)
        throw std::logic_error("only a server has sessions to drop");
    // Ends every session of this database except the admin session running the statement itself,
    // which pg_backend_pid() excludes.
    Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
            "pg_backend_pid()");
}

std::vector<std::string> QueryRows(TADOConnection& connection, const std::string& sql)
{
    TADOQuery query;
    query.Connection = &connection;
    query.SetSQL(sql);
    query.Open();
    std::vector<std::string> rows;
    // Rows are kept in the order the query returns them. Fields are joined with '|', and a NULL
    // becomes empty text, so the row (7, NULL, "x") becomes "7||x".
    for (; !query.Eof(); query.Next()) {
        std::string row;
        for (int i = 0; i < query.FieldCount(); ++i)
        {
            const QVariant value = query.FieldValue(i);
            row += (i ? "|" : "") + (value.isNull() ? std::string() : value.toString().toStdString());
        }
        rows.push_back(row);
    }
    return rows;
}
