// The server side that a process holds for its SQLite sessions: the
// connection hands it each new session, with its settings, before the first
// statement; a session it refuses is no connection. This program links no
// server of its own, so the sessions it opens without one are plain.
#include "QtApplication.h"
#include "TempFolder.h"
#include "ado/ADODB.h"
#include "ado/ConnectionString.h"
#include "ado/SqliteServer.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace {

// Gives each session the function ServedBy(), which answers this server's
// name and the User ID the session was opened with.
class NamingServer final : public ado::SqliteServer {
public:
    explicit NamingServer(std::string name) : name_(std::move(name)) {}

    void OpenSession(sqlite3* session, const ado::ConnectionString& settings) const override
    {
        auto* answer = new std::string(name_ + " for " + settings.valueOr("User ID", "nobody"));
        const int result = sqlite3_create_function_v2(
            session, "ServedBy", 0, SQLITE_UTF8, answer,
            [](sqlite3_context* context, int, sqlite3_value**) {
                const auto* text = static_cast<const std::string*>(sqlite3_user_data(context));
                sqlite3_result_text(context, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            },
            nullptr, nullptr, [](void* text) { delete static_cast<std::string*>(text); });
        if (result != SQLITE_OK)
            throw std::runtime_error("cannot add ServedBy");
    }

private:
    std::string name_;
};

class RefusingServer final : public ado::SqliteServer {
public:
    void OpenSession(sqlite3*, const ado::ConnectionString&) const override
    {
        throw std::runtime_error("the account has no rights here");
    }
};

class SqliteServerTest : public ::testing::Test {
protected:
    SqliteServerTest()
    {
        testApplication();
        folder_.write("plain.db", ""); // an empty file is an empty database
        connection_.DataFolder = folder_.path().string();
        connection_.ConnectionString = "Provider=SQLite;Data Source=plain.db;User ID=ann";
    }

    std::string servedBy()
    {
        TADOQuery query;
        query.Connection = &connection_;
        query.SetSQL("SELECT ServedBy() AS answer");
        query.Open();
        return query.FieldByName("answer").toString().toStdString();
    }

    TempFolder folder_;
    TADOConnection connection_;
};

TEST_F(SqliteServerTest, WithoutAServerASessionIsPlain)
{
    EXPECT_EQ(ado::SqliteServer::Current(), nullptr);
    connection_.Open();
    TADOQuery statement;
    statement.Connection = &connection_;
    statement.SetSQL("CREATE TABLE Notes (Text VARCHAR(20))");
    EXPECT_NO_THROW(statement.ExecSQL());
    EXPECT_THROW(servedBy(), EADOError) << "no server gave the session its functions";
}

TEST_F(SqliteServerTest, TheServerHeldLastServesEachNewSessionWithItsSettings)
{
    const NamingServer first("first");
    {
        const NamingServer second("second");
        EXPECT_EQ(ado::SqliteServer::Current(), &second);
        connection_.Open();
        EXPECT_EQ(servedBy(), "second for ann");
        connection_.Close();
    }
    EXPECT_EQ(ado::SqliteServer::Current(), &first);
    connection_.ConnectionString = "Provider=SQLite;Data Source=plain.db;User ID=bob";
    connection_.Open();
    EXPECT_EQ(servedBy(), "first for bob") << "a server that goes gives way to the one before it";
}

TEST_F(SqliteServerTest, ASessionTheServerRefusesIsNoConnectionAndSaysWhy)
{
    const RefusingServer server;
    try {
        connection_.Open();
        ADD_FAILURE() << "connected";
    } catch (const EADOError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Cannot use the database file"), std::string::npos) << message;
        EXPECT_NE(message.find("the account has no rights here"), std::string::npos) << message;
    }
    EXPECT_FALSE(connection_.Connected());
}

} // namespace
