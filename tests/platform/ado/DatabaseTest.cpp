// The database layer against both databases the online library runs on.
#include "TestDatabase.h"

#include "ado/Provider.h"
#include "vcl/DBClient.h"

#include "QtApplication.h"
#include "TempFolder.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class Database : public ::testing::TestWithParam<DatabaseKind> {
protected:
    // Members are initialised before the constructor body, so database_ already exists when
    // testApplication() runs.
    Database() { testApplication(); }

    // The admin flag picks the account that may change everything. DataFolder must be set because
    // the SQLite strings name the file relative to it. Open() throws EADOError if the connection
    // fails.
    void connect(TADOConnection& connection, TConnectMode mode, bool admin = false)
    {
        connection.ConnectionString = admin ? database_.AdminConnectionString() : database_.ClientConnectionString();
        connection.DataFolder = database_.DataFolder();
        connection.Mode = mode;
        connection.Open();
    }

    // The query is returned by value but still points to the connection, so the connection must
    // outlive it.
    static TADOQuery statement(TADOConnection& connection, const std::string& sql)
    {
        TADOQuery query;
        query.Connection = &connection;
        query.SetSQL(sql);
        return query;
    }

    // Each test gets a fresh database with the sample library, for the kind its parameter names;
    // it goes when the fixture goes.
    TestDatabase database_{GetParam()};
};

TEST_P(Database, TheReadingAccountReadsTheStandardLibraryAndChangesNothing)
{
    TADOConnection connection;
    connect(connection, cmRead);
    EXPECT_EQ(QueryRows(connection, R"(SELECT "Category" FROM "corecats" WHERE "CategoryID" = 1)"),
              std::vector<std::string>{"Interior Paint"});

    // The read-mode client must refuse a change; the unchanged count of 384 afterwards shows that
    // nothing was deleted.
    TADOQuery change = statement(connection, R"(DELETE FROM "Colors")");
    EXPECT_THROW(change.ExecSQL(), EADOError);
    EXPECT_EQ(QueryRows(connection, R"(SELECT count(*) FROM "Colors")"), std::vector<std::string>{"384"});
}

TEST_P(Database, TheClientAccountOfTheServerCannotReadTheUsers)
{
    // Both modes are checked because the refusals must come from the account's rights and not from
    // the connection mode.
    for (const TConnectMode mode : {cmRead, cmReadWrite}) {
        TADOConnection connection;
        connect(connection, mode);
        EXPECT_THROW(QueryRows(connection, R"(SELECT * FROM "USERS")"), EADOError);
        TADOQuery change = statement(connection, R"(UPDATE "Colors" SET "ColorName" = 'x')");
        EXPECT_THROW(change.ExecSQL(), EADOError);
    }
}

TEST_P(Database, ParametersAreBoundValuesNeverSqlText)
{
    TADOConnection connection;
    connect(connection, cmRead);
    // The same :name appears twice and one binding fills both places. The lookup "NAME" matches
    // it, so parameter names are matched without regard to case.
    TADOQuery query = statement(connection,
                                R"(SELECT count(*) FROM "Colors" WHERE "ColorName" = :name OR "ColorName" = :name)");
    // If the text were spliced into the SQL it would match every row; bound as a value it matches
    // none.
    query.Parameters.ParamByName("NAME").Value = QString("x' OR '1'='1");
    query.Open();
    EXPECT_EQ(query.FieldValue(0).toInt(), 0);

    query.Close();
    query.Parameters.ParamByName("name").Value = QString("Quiet Stone");
    query.Open();
    EXPECT_EQ(query.FieldValue(0).toInt(), 1);

    query.Close();
    // A null QVariant binds SQL NULL, and "= NULL" is true for no row, so the count is 0.
    query.Parameters.ParamByName("name").Value = QVariant();
    query.Open();
    EXPECT_EQ(query.FieldValue(0).toInt(), 0);
    // Asking for a parameter the statement does not have throws EADOError.
    EXPECT_THROW(query.Parameters.ParamByName("colour"), EADOError);
}

TEST_P(Database, ColumnsComeWithTheirKinds)
{
    TADOConnection connection;
    connect(connection, cmRead);
    TADOQuery query = statement(connection, R"(SELECT * FROM "MaterialData" ORDER BY "MaterialID")");
    query.Open();
    ASSERT_EQ(query.FieldCount(), 4);
    const std::vector<std::pair<std::string, QMetaType::Type>> expected = {
        {"MaterialDataID", QMetaType::Int},
        {"MaterialID", QMetaType::Int},
        {"LastUpdate", QMetaType::QDateTime},
        {"Bitmap", QMetaType::QByteArray},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(query.Columns()[static_cast<std::size_t>(i)].Name, expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(query.Columns()[static_cast<std::size_t>(i)].Kind, expected[static_cast<std::size_t>(i)].second);
    }
    // RecordCount is known before any row is read. FieldByName matches "lastupdate" without regard
    // to case and reads the first row.
    ASSERT_EQ(query.RecordCount(), 11);
    EXPECT_EQ(query.FieldByName("lastupdate").toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    EXPECT_TRUE(query.FieldByName("Bitmap").toByteArray().startsWith("BM"));
    int rows = 0;
    for (; !query.Eof(); query.Next())
        ++rows;
    EXPECT_EQ(rows, 11);
    // Once Eof is reached there is no current row, so reading a field throws.
    EXPECT_THROW(query.FieldValue(0), EADOError);
}

TEST_P(Database, ATransactionCommitsAllOrRollsBackAll)
{
    TADOConnection connection;
    // Runs under the admin account, because inserting into corecats needs its rights.
    connect(connection, cmReadWrite, true);
    TADOQuery insert = statement(connection,
                                 R"(INSERT INTO "corecats" ("CategoryID", "Category") VALUES (:id, 'New'))");

    connection.BeginTrans();
    insert.Parameters.ParamByName("id").Value = 100;
    insert.ExecSQL();
    // Transactions do not nest: a second BeginTrans while one is open throws, and the open
    // transaction stays as it was.
    EXPECT_THROW(connection.BeginTrans(), EADOError);
    connection.RollbackTrans();
    EXPECT_EQ(QueryRows(connection, R"(SELECT count(*) FROM "corecats" WHERE "CategoryID" = 100)"),
              std::vector<std::string>{"0"});

    connection.BeginTrans();
    // The parameter still holds 100 from before the rollback; bound values outlive ExecSQL.
    insert.ExecSQL();
    connection.CommitTrans();
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(QueryRows(connection, R"(SELECT count(*) FROM "corecats" WHERE "CategoryID" = 100)"),
              std::vector<std::string>{"1"});
}

TEST_P(Database, AFailedStatementLeavesNothingAndSaysWhy)
{
    TADOConnection connection;
    connect(connection, cmReadWrite, true);
    // CompanyID 999 names no manufacturer, so the foreign key must refuse the row.
    TADOQuery insert = statement(connection, R"(INSERT INTO "CoreLink" ("CategoryID", "CompanyID") VALUES (1, 999))");
    try {
        insert.ExecSQL();
        FAIL() << "a link to a manufacturer that does not exist was stored";
    } catch (const EADOError& error) {
        // The database's sentence alone: no severity, DETAIL line or SQLSTATE code.
        EXPECT_EQ(std::string(error.what()),
                  GetParam() == DatabaseKind::PostgreSQL
                      ? "The database refused the command: insert or update on table \"CoreLink\" violates foreign"
                        " key constraint \"CoreLink_CompanyID_fkey\""
                      : "The database refused the command: FOREIGN KEY constraint failed");
    }
    // The refused insert must have left no row.
    EXPECT_EQ(QueryRows(connection, R"(SELECT count(*) FROM "CoreLink" WHERE "CompanyID" = 999)"),
              std::vector<std::string>{"0"});
}

TEST_P(Database, AProcedureAnswersIntoItsOutputParameters)
{
    TADOConnection connection;
    connect(connection, cmRead);
    TADOStoredProc procedure;
    procedure.Connection = &connection;
    procedure.ProcedureName = "upper";
    // The text includes quotes so that the test shows it is passed as a value, and its uppercase
    // form comes back unchanged apart from case.
    procedure.Parameters.CreateParameter("@Text", QMetaType::QString, pdInput, 50, QString("krv 'x'"));
    // CreateParameter returns a reference that stays valid, so the output is read through it after
    // ExecProc.
    TParameter& result = procedure.Parameters.CreateParameter("@Result", QMetaType::QString, pdOutput, 50);
    procedure.ExecProc();
    EXPECT_EQ(result.Value.toString(), "KRV 'X'");
    // ExecProc returns no open result set.
    EXPECT_FALSE(procedure.Active());

    // A name with a statement appended must be refused, not run.
    procedure.ProcedureName = "upper; DROP TABLE x";
    EXPECT_THROW(procedure.ExecProc(), EADOError);
}

TEST_P(Database, WithoutPersistedSecurityTheConnectionStringForgetsThePassword)
{
    TADOConnection connection;
    // Both client strings contain "Persist Security Info=True;", which is cut out below so that
    // only the False setting appended here remains.
    connection.ConnectionString = database_.ClientConnectionString() + ";Persist Security Info=False";
    const auto at = connection.ConnectionString.find("Persist Security Info=True;");
    if (at != std::string::npos)
        connection.ConnectionString.erase(at, std::string("Persist Security Info=True;").size());
    connection.DataFolder = database_.DataFolder();
    connection.Open();
    // Once opened, the connection string keeps no Password value.
    EXPECT_FALSE(ado::ConnectionString(connection.ConnectionString).value("Password"));
    EXPECT_EQ(QueryRows(connection, R"(SELECT count(*) FROM "corecats")"), std::vector<std::string>{"7"});
}

TEST_P(Database, ASessionTheServerDropsFailsClearly)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "an SQLite file is no server that can go away";
    TADOConnection connection;
    connect(connection, cmRead);
    EXPECT_EQ(QueryRows(connection, R"(SELECT count(*) FROM "corecats")"), std::vector<std::string>{"7"});
    database_.DropClientSessions();
    // Two statements in a row are checked, so that the failure is reported the same way each time
    // after the session is gone.
    for (const char* attempt : {"the first statement after", "the next one"}) {
        SCOPED_TRACE(attempt);
        try {
            QueryRows(connection, R"(SELECT count(*) FROM "corecats")");
            ADD_FAILURE() << "answered";
        } catch (const EADOError& error) {
            // The message must start with this prefix and stay on one line.
            EXPECT_EQ(std::string(error.what()).rfind("The connection to the database was lost (", 0), 0u)
                << error.what();
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << error.what();
        }
    }
    // Closing and opening again makes a new session, which answers as before.
    connection.Close();
    connection.Open();
    EXPECT_EQ(QueryRows(connection, R"(SELECT count(*) FROM "corecats")"), std::vector<std::string>{"7"});
}

// A client dataset of the categories whose logged rows a handler inserts,
// each through a statement of the provider's connection.
class ProviderTest : public Database {
protected:
    // Opens the provider's connection as admin in read-write mode. The handler runs for each
    // logged change: it asserts that the change is an insert, inserts the row through a statement
    // of its own, then writes the Category back in upper case into the record and sets applied so
    // that the provider does no insert of its own.
    ProviderTest()
    {
        connect(connection_, cmReadWrite, true);
        query_.Connection = &connection_;
        query_.SetSQL(R"(SELECT "CategoryID", "Category" FROM "corecats" ORDER BY "CategoryID")");
        provider_.DataSet = &query_;
        provider_.KeyFields = {"CategoryID"};
        provider_.BeforeUpdateRecord = [this](TDeltaRecord& record, TUpdateKind kind, bool& applied) {
            ASSERT_EQ(kind, TUpdateKind::ukInsert);
            TADOQuery insert = statement(connection_,
                                         R"(INSERT INTO "corecats" ("CategoryID", "Category") VALUES (:id, :name))");
            insert.Parameters.ParamByName("id").Value = record.Value("CategoryID");
            insert.Parameters.ParamByName("name").Value = record.Value("Category");
            insert.ExecSQL();
            record.SetValue("Category", record.Value("Category").toString().toUpper());
            applied = true;
        };
        categories_.SetProvider(&provider_);
        categories_.Open();
    }

    // Each Post adds one insert to the client dataset's change log; nothing reaches the database
    // until ApplyUpdates.
    void append(int id, const char* name)
    {
        categories_.Append();
        categories_.FieldByName("CategoryID").SetAsInteger(id);
        categories_.FieldByName("Category").SetAsString(name);
        categories_.Post();
    }

    // Only rows with keys of 100 or above are read, so the seven sample categories are left out;
    // the rows are ordered by Category.
    std::vector<std::string> stored()
    {
        return QueryRows(connection_, R"(SELECT "Category" FROM "corecats" WHERE "CategoryID" >= 100 ORDER BY 1)");
    }

    TADOConnection connection_;
    TADOQuery query_;
    TDataSetProvider provider_;
    TClientDataSet categories_;
};

TEST_P(ProviderTest, FillsTheClientDatasetWithTheColumnsAndTheirKey)
{
    // KeyFields marks CategoryID as a key field, and Category's size of 50 comes from the column.
    EXPECT_EQ(categories_.RecordCount(), 7);
    EXPECT_EQ(categories_.FieldByName("CategoryID").DataType(), TFieldType::ftInteger);
    EXPECT_TRUE(categories_.FieldByName("CategoryID").InKey);
    EXPECT_EQ(categories_.FieldByName("Category").Size(), 50);
    EXPECT_FALSE(query_.Active()) << "the rows live in the client dataset";
}

// ApplyUpdates(0) allows no errors and returns the number that occurred. The database keeps the
// case as given, because the handler inserts before it changes the record, while the client takes
// back the uppercase value the handler set.
TEST_P(ProviderTest, AppliesEveryChangeInOneTransactionAndTakesBackTheValuesGiven)
{
    append(100, "Glazes");
    append(101, "Plasters");
    EXPECT_EQ(categories_.ApplyUpdates(0), 0);
    EXPECT_EQ(categories_.ChangeCount(), 0);
    EXPECT_EQ(stored(), (std::vector<std::string>{"Glazes", "Plasters"}));
    categories_.Last();
    EXPECT_EQ(categories_.FieldByName("Category").AsString(), "PLASTERS");
}

TEST_P(ProviderTest, KeepsNothingWhenARecordFailsAndTheClientKeepsItsLog)
{
    append(100, "Glazes");
    // Key 1 already exists, so this insert fails and the error count is 1; the row for 100,
    // applied earlier in the same transaction, must be rolled back too.
    append(1, "Twice the first key");
    EXPECT_EQ(categories_.ApplyUpdates(0), 1);
    EXPECT_EQ(stored(), std::vector<std::string>{});
    EXPECT_EQ(categories_.ChangeCount(), 2);
    EXPECT_FALSE(connection_.InTransaction());

    // A read-only provider refuses to apply updates at all.
    provider_.ReadOnly = true;
    EXPECT_THROW(categories_.ApplyUpdates(0), EDatabaseError);
}

// The generator names each instance after its database, as SQLite or PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Databases, ProviderTest, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         [](const auto& test) { return DatabaseName(test.param); });

INSTANTIATE_TEST_SUITE_P(Databases, Database, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         [](const auto& test) { return DatabaseName(test.param); });

// Connections that cannot be made: each raises with what failed, and leaves
// no connection behind.
struct RefusalCase {
    // Names the case in failure messages.
    const char* label;
    std::string connectionString;
    // A piece of text the error message must contain.
    const char* expected;
};

TEST(Connection, ThatCannotBeMadeSaysWhy)
{
    testApplication();
    const TempFolder folder;
    const TestDatabase server(DatabaseKind::PostgreSQL);
    std::string wrongPassword = server.ClientConnectionString();
    // 9 is the length of "Password=", so the first four characters of the password value are
    // overwritten.
    wrongPassword.replace(wrongPassword.find("Password=") + 9, 4, "Xx9!");
    const std::vector<RefusalCase> cases = {
        {"missing file", "Provider=SQLite;Data Source=" + folder.file("absent.db"), "does not exist"},
        {"no file named", "Provider=SQLite", "no database file"},
        {"no server", "Provider=PostgreSQL;User ID=x;Initial Catalog=y;Data Source=" + folder.file("nosocket"),
         "Cannot connect to the database \"y\""},
        {"wrong password", wrongPassword, "password authentication failed"},
        {"unknown provider", "Provider=SQLOLEDB.1;Data Source=host", "providers are SQLite and PostgreSQL"},
        {"bad port", "Provider=PostgreSQL;Data Source=localhost,http", "no valid port"},
    };
    for (const RefusalCase& c : cases) {
        TADOConnection connection;
        connection.ConnectionString = c.connectionString;
        try {
            connection.Open();
            ADD_FAILURE() << c.label << ": connected";
        } catch (const EADOError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << c.label << ": " << error.what();
        }
        // A refused Open must leave the connection closed, whatever the cause.
        EXPECT_FALSE(connection.Connected()) << c.label;
    }
    // Opening a missing SQLite file must not create it.
    EXPECT_FALSE(std::filesystem::exists(folder.file("absent.db")));
}

} // namespace
