/*
 * Builds the library's tables, and optionally the standard library's rows, in one transaction on
 * either a PostgreSQL or an embedded SQLite connection. LoadDatabase runs the split scripts in a
 * fixed order, adding the PostgreSQL-only ones, and then fill inserts the rows through insertRows
 * with positional parameters. WriteSqliteDatabase builds into a side file created with a chosen
 * mode and renames it over the target only after the load has committed, so the target keeps its
 * old content until then. The Restrict functions run further PostgreSQL scripts on connections the
 * caller supplies.
 */
#include "LibraryLoader.h"

#include "EmbeddedServer.h"
#include "SqlScript.h"
#include "SqlScripts.h"
#include "ado/ADODB.h"
#include "ado/ConnectionString.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace sampledb {

namespace {

void runScript(TADOConnection& connection, const char* script)
{
    // One query object runs every statement of the script in turn, in the order SplitStatements
    // returns them.
    TADOQuery statement;
    statement.Connection = &connection;
    for (const std::string& text : SplitStatements(script)) {
        statement.SetSQL(text);
        statement.ExecSQL();
    }
}

// Inserts one row per item: the statement's parameters, in order, take the
// values that values gives for the item.
template <typename Item>
void insertRows(TADOConnection& connection, const std::string& sql, const std::vector<Item>& items,
                const std::function<std::vector<QVariant>(const Item&)>& values)
{
    TADOQuery insert;
    insert.Connection = &connection;
    insert.SetSQL(sql);
    for (const Item& item : items) {
        const std::vector<QVariant> row = values(item);
        // Parameters are taken by position, not by name: values must list them in the order the
        // placeholders appear in sql, and row.at raises std::out_of_range when it gives fewer.
        for (int i = 0; i < insert.Parameters.Count(); ++i)
            insert.Parameters[i].Value = row.at(static_cast<std::size_t>(i));
        insert.ExecSQL();
    }
}

QVariant text(const std::string& value)
{
    return QString::fromStdString(value);
}

void fill(TADOConnection& connection, const SampleLibrary& library)
{
    // Tables are filled parents first: categories and companies before the links that pair them,
    // companies before product lines, and lines before colours, so each ID a row names is already
    // present.
    insertRows<Category>(
        connection,
        R"(INSERT INTO "corecats" ("CategoryID", "Category", "downloadable") VALUES (:id, :name, :downloadable))",
        library.categories, [](const Category& c) -> std::vector<QVariant> {
            return {c.categoryID, text(c.name), c.downloadable ? 1 : 0};
        });
    insertRows<Company>(
        connection,
        R"(INSERT INTO "ResCompanies" ("CompanyID", "CompanyName", "ColorChart") VALUES (:id, :name, :chart))",
        library.companies, [](const Company& c) -> std::vector<QVariant> {
            return {c.companyID, text(c.name), c.colorChart};
        });
    insertRows<CategoryLink>(connection,
                             R"(INSERT INTO "CoreLink" ("CategoryID", "CompanyID") VALUES (:category, :company))",
                             library.links, [](const CategoryLink& l) -> std::vector<QVariant> {
                                 return {l.categoryID, l.companyID};
                             });
    insertRows<ProductLine>(
        connection, R"(INSERT INTO "Products" ("LineID", "CompanyID", "ProductName") VALUES (:line, :company, :name))",
        library.lines, [](const ProductLine& l) -> std::vector<QVariant> {
            return {l.lineID, l.companyID, text(l.name)};
        });
    insertRows<Colour>(connection,
                       R"(INSERT INTO "Colors" ("ColorID", "LineID", "KRV", "ColorName", "SortID"))"
                       R"( VALUES (:id, :line, :krv, :name, :sort))",
                       library.colours, [](const Colour& c) -> std::vector<QVariant> {
                           return {c.colorID, c.lineID, text(c.krv), text(c.name), c.sortID};
                       });
    insertRows<Material>(connection,
                         R"(INSERT INTO "MaterialData" ("MaterialDataID", "MaterialID", "LastUpdate", "Bitmap"))"
                         R"( VALUES (:id, :material, :stamp, :bitmap))",
                         library.materials, [](const Material& m) -> std::vector<QVariant> {
                             return {m.materialDataID, m.materialID, m.lastUpdate, m.bitmap};
                         });
}

// The users' password hashes and colours are their owner's: a new database
// file is read and written by its owner only, one that replaces a file takes
// that file's mode (which its owner may have set either way).
mode_t modeOfReplaced(const std::string& path)
{
    struct stat replaced {};
    // Only the permission bits are kept, including setuid, setgid and sticky, and not the file
    // type. When there is no file to replace, or stat fails, the mode is 0600; a replaced file of
    // mode 0644 gives 0644.
    return ::stat(path.c_str(), &replaced) == 0 ? replaced.st_mode & 07777 : S_IRUSR | S_IWUSR;
}

// An empty file with exactly that mode, whatever the umask.
void createPrivately(const std::string& path, mode_t mode)
{
    // O_EXCL makes this fail when the file already exists, and the 0600 given here is cut by the
    // umask; the fchmod below then sets the exact mode, which the umask does not touch.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (file < 0)
        throw EADOError("Cannot write the database file \"" + path + "\"");
    const bool moded = ::fchmod(file, mode) == 0;
    ::close(file);
    if (!moded)
        throw EADOError("Cannot set the mode of the database file \"" + path + "\"");
}

} // namespace

void LoadDatabase(TADOConnection& connection, const SampleLibrary* library)
{
    connection.Open();
    // The type, online-function, access and database-rights scripts exist only for PostgreSQL, so
    // SQLite gets just the schema and the views.
    const bool server = connection.Provider() == TDatabaseProvider::PostgreSQL;
    connection.BeginTrans();
    try {
        if (server)
            runScript(connection, PostgresTypesScript);
        runScript(connection, SchemaScript);
        if (server)
            runScript(connection, PostgresOnlineScript);
        runScript(connection, OnlineViewsScript);
        if (server) {
            runScript(connection, PostgresAccessScript);
            runScript(connection, PostgresDatabaseScript);
        }
        if (library)
            fill(connection, *library);
        connection.CommitTrans();
    } catch (...) {
        // The check avoids a rollback when no transaction is open any more, and the exception is
        // rethrown either way.
        if (connection.InTransaction())
            connection.RollbackTrans();
        throw;
    }
}

void RestrictDatabase(TADOConnection& connection)
{
    runScript(connection, PostgresDatabaseScript);
}

void RestrictServerObjects(TADOConnection& superuser, const std::string& clientAccount)
{
    runScript(superuser, PostgresSuperuserScript);
    TADOQuery name;
    name.Connection = &superuser;
    // With false, set_config keeps the value for the rest of this session, so the client-account
    // script run next on the same connection can read it; as a parameter the name never enters the
    // SQL text.
    name.SetSQL("SELECT set_config('tavrin.client', :client, false)");
    name.Parameters.ParamByName("client").Value = QString::fromStdString(clientAccount);
    name.Open();
    name.Close();
    runScript(superuser, PostgresClientAccountScript);
}

void WriteSqliteDatabase(const std::string& path, const SampleLibrary* library)
{
    const std::string partial = path + ".partial";
    // A side file left by an earlier failed run would make the O_EXCL open fail, so it is removed
    // first.
    std::remove(partial.c_str());
    try {
        createPrivately(partial, modeOfReplaced(path));
        {
            TADOConnection connection;
            // Logging on as OwnerAccountName gives the session the owner's rights, which creating
            // tables needs.
            connection.ConnectionString = std::string("Provider=SQLite;User ID=") + embedded::OwnerAccountName
                                          + ";Data Source=" + ado::QuoteConnectionValue(partial);
            // The enclosing block destroys the connection before the file is renamed.
            LoadDatabase(connection, library);
        }
        // rename replaces any file at path in one step, so path holds either the old file or the
        // complete new one; on failure the handler below removes the side file.
        if (std::rename(partial.c_str(), path.c_str()) != 0)
            throw EADOError("Cannot replace the database file \"" + path + "\"");
    } catch (...) {
        std::remove(partial.c_str());
        throw;
    }
}

} // namespace sampledb
