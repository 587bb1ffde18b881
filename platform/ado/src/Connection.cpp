#include "ado/ADODB.h"
#include "ado/ConnectionString.h"
#include "ado/SqliteServer.h"

#include "DriverError.h"
#include "vcl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace {

// How long a server may take to answer a connection attempt.
constexpr int connectTimeoutSeconds = 10;

TDatabaseProvider providerOf(const ado::ConnectionString& settings)
{
    const std::string name = settings.valueOr("Provider", "");
    if (SameText(name, "SQLite"))
        return TDatabaseProvider::SQLite;
    if (SameText(name, "PostgreSQL"))
        return TDatabaseProvider::PostgreSQL;
    throw EADOError("The connection string names the provider \"" + name
                    + "\": the providers are SQLite and PostgreSQL");
}

// A value of a libpq connection option, quoted.
QString optionValue(const std::string& value)
{
    QString quoted = QString::fromStdString(value);
    quoted.remove(QLatin1Char(';')); // the driver takes ";" for a separator
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void configureSqlite(QSqlDatabase& database, const ado::ConnectionString& settings, const TADOConnection& connection)
{
    const std::string source = settings.valueOr("Data Source", "");
    if (source.empty())
        throw EADOError("The connection string names no database file (Data Source)");
    const QString file =
        QDir(QString::fromStdString(connection.DataFolder)).absoluteFilePath(QString::fromStdString(source));
    // Opening would make a missing file an empty database.
    if (!QFileInfo(file).isFile())
        throw EADOError("The database file \"" + file.toStdString() + "\" does not exist");
    database.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (connection.Mode == cmRead)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    database.setConnectOptions(options);
}

// The settings a server session runs under, whatever the defaults of its
// role or database: sent with the connection request (libpq's "options"),
// they take precedence over those defaults, which an account may change for
// itself, and hold from the driver's first statement on. They are every
// setting whose default could make the session fail where it works: its
// timeouts, transaction kind, schemas, role (a default role of another
// group would lose the account's rights), ending the session at an error,
// and PL/pgSQL's checks that turn the functions' warnings into errors. (The
// driver sets the encoding, date style and binary output itself.)
QString sessionOptions(const TADOConnection& connection)
{
    const int timeout = std::max(0, connection.CommandTimeout) * 1000;
    const QString level = connection.IsolationLevel == ilSerializable ? QStringLiteral("serializable")
                                                                      : QStringLiteral("read\\ committed");
    return QStringLiteral("-c statement_timeout=%1 -c lock_timeout=%1").arg(timeout)
           // A session waits idle while its user chooses, and holds nothing then.
           + QStringLiteral(" -c idle_session_timeout=0 -c idle_in_transaction_session_timeout=0")
           + QStringLiteral(" -c default_transaction_isolation=") + level
           + QStringLiteral(" -c default_transaction_read_only=") + (connection.Mode == cmRead ? "on" : "off")
           + QStringLiteral(" -c default_transaction_deferrable=off -c search_path=public -c role=none")
           + QStringLiteral(" -c exit_on_error=off -c plpgsql.extra_errors=none");
}

void configureServer(QSqlDatabase& database, const ado::ConnectionString& settings, const TADOConnection& connection)
{
    const QString source = QString::fromStdString(settings.valueOr("Data Source", ""));
    const qsizetype comma = source.lastIndexOf(QLatin1Char(','));
    database.setHostName(comma < 0 ? source : source.left(comma).trimmed());
    if (comma >= 0) {
        bool valid = false;
        const int port = source.mid(comma + 1).trimmed().toInt(&valid);
        if (!valid || port <= 0 || port > 65535)
            throw EADOError("The connection string's Data Source \"" + source.toStdString() + "\" has no valid port");
        database.setPort(port);
    }
    database.setDatabaseName(QString::fromStdString(settings.valueOr("Initial Catalog", "")));
    database.setUserName(QString::fromStdString(settings.valueOr("User ID", "")));
    database.setPassword(QString::fromStdString(settings.valueOr("Password", "")));

    QStringList options{QStringLiteral("connect_timeout=%1").arg(connectTimeoutSeconds),
                        QStringLiteral("options=") + optionValue(sessionOptions(connection).toStdString())};
    std::string application = settings.valueOr("Application Name", "");
    if (const auto workstation = settings.value("Workstation ID"); workstation && !workstation->empty())
        application += (application.empty() ? "" : " on ") + *workstation;
    if (!application.empty())
        options << QStringLiteral("application_name=") + optionValue(application);
    if (settings.flag("Use Encryption for Data", false))
        options << QStringLiteral("sslmode=require");
    database.setConnectOptions(options.join(QLatin1Char(';')));
}

// What every SQLite session runs first: checks that the file is a database
// and enforces foreign keys (a server session's settings come with it).
const QStringList sqliteSessionSetup = {QStringLiteral("PRAGMA foreign_keys = ON"),
                                        QStringLiteral("SELECT count(*) FROM sqlite_master")};

// An SQLite session gets what a server gives its sessions from the server
// side that the process holds (ado/SqliteServer.h), if any.
void serveSqliteSession(const QSqlDatabase& database, const ado::ConnectionString& settings)
{
    const ado::SqliteServer* server = ado::SqliteServer::Current();
    if (server == nullptr)
        return;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw std::runtime_error("the SQLite driver gives no database handle");
    server->OpenSession(*static_cast<sqlite3* const*>(handle.constData()), settings);
}

std::string describe(TDatabaseProvider provider, const ado::ConnectionString& settings, const QSqlDatabase& database)
{
    if (provider == TDatabaseProvider::SQLite)
        return "the database file \"" + database.databaseName().toStdString() + "\"";
    return "the database \"" + settings.valueOr("Initial Catalog", "") + "\" on \""
           + settings.valueOr("Data Source", "") + "\"";
}

} // namespace

TADOConnection::TADOConnection() = default;

TADOConnection::~TADOConnection()
{
    Close();
}

void TADOConnection::Open()
{
    if (Connected())
        return;
    const ado::ConnectionString settings(ConnectionString);
    const TDatabaseProvider provider = providerOf(settings);
    static std::atomic<int> connections{0};
    const QString name = QStringLiteral("tavrin-ado-%1").arg(++connections);
    try {
        QSqlDatabase database = QSqlDatabase::addDatabase(
            provider == TDatabaseProvider::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        if (!database.isValid())
            throw EADOError("The database driver of the provider \"" + settings.valueOr("Provider", "")
                            + "\" is not installed");
        if (provider == TDatabaseProvider::SQLite)
            configureSqlite(database, settings, *this);
        else
            configureServer(database, settings, *this);
        if (!database.open())
            throw EADOError("Cannot connect to " + describe(provider, settings, database) + ": "
                            + ado::DriverError(database.lastError()));
        if (provider == TDatabaseProvider::SQLite) {
            for (const QString& statement : sqliteSessionSetup) {
                QSqlQuery query(database);
                if (!query.exec(statement))
                    throw EADOError("Cannot use " + describe(provider, settings, database) + ": "
                                    + ado::DriverError(query.lastError()));
            }
            try {
                serveSqliteSession(database, settings);
            } catch (const std::runtime_error& error) {
                throw EADOError("Cannot use " + describe(provider, settings, database) + ": " + error.what());
            }
        }
    } catch (...) {
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    name_ = name;
    provider_ = provider;
    if (!settings.flag("Persist Security Info", false))
        ConnectionString = settings.withoutPassword();
}

void TADOConnection::Close()
{
    if (!Connected())
        return;
    {
        QSqlDatabase database = QSqlDatabase::database(name_, false);
        if (inTransaction_)
            database.rollback();
        database.close();
    }
    inTransaction_ = false;
    QSqlDatabase::removeDatabase(std::exchange(name_, QString()));
}

void TADOConnection::BeginTrans()
{
    if (inTransaction_)
        throw EADOError("A transaction is already open on this connection");
    QSqlDatabase database = Database();
    if (!database.transaction())
        throw ado::DriverFailure("Cannot begin a transaction", database.lastError());
    inTransaction_ = true;
}

void TADOConnection::CommitTrans()
{
    if (!inTransaction_)
        throw EADOError("No transaction is open on this connection");
    QSqlDatabase database = Database();
    inTransaction_ = false;
    if (!database.commit()) {
        const QSqlError reason = database.lastError();
        database.rollback();
        throw ado::DriverFailure("Cannot commit the transaction", reason);
    }
}

void TADOConnection::RollbackTrans()
{
    if (!inTransaction_)
        throw EADOError("No transaction is open on this connection");
    QSqlDatabase database = Database();
    inTransaction_ = false;
    if (!database.rollback())
        throw ado::DriverFailure("Cannot roll back the transaction", database.lastError());
}

TDatabaseProvider TADOConnection::Provider() const
{
    if (!Connected())
        throw EADOError("The connection is not open");
    return provider_;
}

QSqlDatabase TADOConnection::Database() const
{
    if (!Connected())
        throw EADOError("The connection is not open");
    QSqlDatabase database = QSqlDatabase::database(name_, false);
    // The driver closes a session the server ended: every later step on it is
    // lost the same way until the connection is opened again, never silently
    // made on a new session without the old one's log-on.
    if (!database.isOpen())
        throw ado::ConnectionLost(database.lastError());
    return database;
}
