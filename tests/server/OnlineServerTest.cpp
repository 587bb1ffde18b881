// The users' library on a server that many users share, against both
// databases: the log-on checked by the database against salted hashes, the
// session's user, and the database itself refusing one user's reads and
// writes of another user's projects and colours, whatever SQL a client sends.
#include "OnlineUsers.h"
#include "TestDatabase.h"

#include "QtApplication.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <thread>

namespace {

constexpr const char* alicesPassword = "correct horse battery";
constexpr const char* bobsPassword = "tr0ub4dor &3";

class OnlineServer : public ::testing::TestWithParam<DatabaseKind> {
protected:
    OnlineServer()
    {
        testApplication();
        owner_.ConnectionString = database_.AdminConnectionString();
        owner_.DataFolder = database_.DataFolder();
        alice_ = sampledb::AddOnlineUser(owner_, "alice@example.org", alicesPassword);
        bob_ = sampledb::AddOnlineUser(owner_, "bob@example.org", bobsPassword);
        alicesProject_ = sampledb::AddOnlineProject(owner_, alice_, "Kitchen", "North wall");
        bobsProject_ = sampledb::AddOnlineProject(owner_, bob_, "Office");
        alicesColour_ = std::stoi(
            QueryRows(owner_, R"(INSERT INTO "UserColors" ("ProjectID", "HexValue", "KRV", "ColorName", "Date"))"
                              R"( VALUES ()" + std::to_string(alicesProject_)
                                  + R"(, 'A1B2C3', 'ALICE-KRV', 'Alice''s', '2025-05-06 07:08:09') RETURNING "ColorID")")
                .front());
    }

    void connect(TADOConnection& connection)
    {
        connection.ConnectionString = database_.ClientConnectionString();
        connection.DataFolder = database_.DataFolder();
        connection.Open();
    }

    static int logOn(TADOConnection& connection, const QVariant& email, const QVariant& password)
    {
        TADOQuery query;
        query.Connection = &connection;
        query.SetSQL(R"(SELECT "LogOn"(:nEmail, :aPassword) AS "countMatch")");
        query.Parameters.ParamByName("nEmail").Value = email;
        query.Parameters.ParamByName("aPassword").Value = password;
        query.Open();
        return query.FieldByName("countMatch").toInt();
    }

    // SaveUserColor as the assistant calls it; the ColorID it answers.
    static QVariant save(TADOConnection& connection, int mode, const QVariant& colorID, const QVariant& projectID,
                         const std::string& name = "Sage")
    {
        TADOStoredProc procedure;
        procedure.Connection = &connection;
        procedure.ProcedureName = "SaveUserColor";
        procedure.Parameters.CreateParameter("RETURN_VALUE", QMetaType::Int, pdReturnValue);
        procedure.Parameters.CreateParameter("@UpdateMode", QMetaType::Int, pdInput, 0, mode);
        procedure.Parameters.CreateParameter("@ColorID", QMetaType::Int, pdInputOutput, 0, colorID);
        procedure.Parameters.CreateParameter("@ProjectID", QMetaType::Int, pdInput, 0, projectID);
        procedure.Parameters.CreateParameter("@HexValue", QMetaType::QString, pdInput, 50, QString("8FBC8F"));
        procedure.Parameters.CreateParameter("@KRV", QMetaType::QString, pdInput, 50, QString("KRV-SAGE"));
        procedure.Parameters.CreateParameter("@ColorName", QMetaType::QString, pdInput, 50,
                                             QString::fromStdString(name));
        procedure.Parameters.CreateParameter("@Date", QMetaType::QDateTime, pdInput, 0,
                                             QDateTime(QDate(2026, 3, 4), QTime(10, 30)));
        procedure.Parameters.CreateParameter("@LineID", QMetaType::Int, pdInput, 0, 0);
        procedure.ExecProc();
        return procedure.Parameters.ParamByName("@ColorID").Value;
    }

    std::vector<std::string> ownersView(const std::string& sql) { return QueryRows(owner_, sql); }

    // The client account from another source: over TCP at 127.0.0.1, where
    // connect() comes through the server's Unix socket.
    void connectOverTcp(TADOConnection& connection)
    {
        connection.ConnectionString = database_.ClientConnectionStringOverTcp();
        connection.Open();
    }

    // The error of a log-on, or empty when it was answered.
    static std::string logOnRefusal(TADOConnection& connection, const std::string& email, const std::string& password)
    {
        try {
            logOn(connection, QString::fromStdString(email), QString::fromStdString(password));
        } catch (const EADOError& error) {
            return error.what();
        }
        return {};
    }

    static bool heldBack(const std::string& refusal)
    {
        return refusal.find("Too many failed log-ons") != std::string::npos;
    }

    static void execute(TADOConnection& connection, const std::string& sql)
    {
        TADOQuery statement;
        statement.Connection = &connection;
        statement.SetSQL(sql);
        statement.ExecSQL();
    }

    TestDatabase database_{GetParam(), DatabaseContents::EmptyTables};
    TADOConnection owner_;
    int alice_ = 0, bob_ = 0, alicesProject_ = 0, bobsProject_ = 0, alicesColour_ = 0;
};

TEST_P(OnlineServer, PasswordsAreKeptOnlyAsSaltedHashes)
{
    sampledb::AddOnlineUser(owner_, "carol@example.org", alicesPassword);
    const auto hashes = ownersView(R"(SELECT "Password" FROM "USERS" WHERE "UserID" <> )" + std::to_string(bob_)
                                   + R"( ORDER BY "UserID")");
    ASSERT_EQ(hashes.size(), 2u);
    for (const std::string& hash : hashes) {
        EXPECT_EQ(hash.rfind("$2", 0), 0u) << hash;
        EXPECT_EQ(hash.find(alicesPassword), std::string::npos);
    }
    EXPECT_NE(hashes[0], hashes[1]) << "the same password must get another salt";
}

struct LogOnCase {
    const char* label;
    QVariant email;
    QVariant password;
    int match;
};

TEST_P(OnlineServer, LogsOnOnlyWithTheRightPasswordAndMarksTheSession)
{
    const LogOnCase cases[] = {
        {"right", QString("alice@example.org"), QString(alicesPassword), 1},
        {"another user's", QString("alice@example.org"), QString(bobsPassword), 0},
        {"unknown address", QString("mallory@example.org"), QString(alicesPassword), 0},
        {"address in other case", QString("Alice@Example.org"), QString(alicesPassword), 0},
        {"password with a trailing space", QString("alice@example.org"), QString(alicesPassword) + " ", 0},
        {"empty password", QString("alice@example.org"), QString(""), 0},
        {"no password", QString("alice@example.org"), QVariant(), 0},
        {"a password that is SQL", QString("alice@example.org"), QString("' OR '1'='1"), 0},
    };
    for (const LogOnCase& c : cases) {
        SCOPED_TRACE(c.label);
        TADOConnection connection;
        connect(connection);
        EXPECT_EQ(logOn(connection, c.email, c.password), c.match);
        const std::string user = QueryRows(connection, R"(SELECT "OnlineUser"())").front();
        EXPECT_EQ(user, c.match ? std::to_string(alice_) : "");
    }
}

// A failed log-on takes as long whatever failed, so that its time tells
// nothing about which addresses have accounts: a known address without a
// password costs the hash that a wrong password and an unknown address cost.
TEST_P(OnlineServer, EveryFailedLogOnCostsTheSameHash)
{
    TADOConnection connection;
    connect(connection);
    const auto median = [&connection](const char* email, const QVariant& password) {
        std::vector<std::chrono::steady_clock::duration> times;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(logOn(connection, QString(email), password), 0);
            times.push_back(std::chrono::steady_clock::now() - start);
        }
        std::sort(times.begin(), times.end());
        return std::chrono::duration<double>(times[times.size() / 2]).count();
    };
    const double wrongPassword = median("bob@example.org", QString("guess"));
    const struct {
        const char* label;
        double seconds;
    } failures[] = {
        {"a known address without a password", median("alice@example.org", QVariant())},
        {"an unknown address without a password", median("mallory@example.org", QVariant())},
        {"an unknown address with a password", median("trent@example.org", QString("guess"))},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.label);
        EXPECT_GT(failure.seconds, wrongPassword / 4) << "a wrong password takes " << wrongPassword << " s";
        EXPECT_LT(failure.seconds, wrongPassword * 4) << "a wrong password takes " << wrongPassword << " s";
    }
}

// Guesses at one address are held back after a few failures, however the
// caller undoes what its log-on did: Alice's address guessed in transactions
// rolled back, an unknown one in statements that fail after the log-on. Both
// are refused alike, the right password too, but only for seconds.
TEST_P(OnlineServer, FailedLogOnsOfOneAddressAreHeldBackForSecondsEvenWhenUndone)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database is a file its reader reads whole, hashes and all";
    const struct {
        const char* email;
        const char* password;
        bool inTransaction;
    } addresses[] = {
        {"alice@example.org", alicesPassword, true},
        {"mallory@example.org", "anything", false},
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address.email);
        TADOConnection connection;
        connect(connection);
        const auto guess = [&] {
            const std::string email = std::string("'") + address.email + "'";
            if (!address.inTransaction) {
                QueryRows(connection, "SELECT CASE WHEN \"LogOn\"(" + email
                                          + ", 'guess') = 0 THEN 1 / (0 * random())::INTEGER END");
                return;
            }
            connection.BeginTrans();
            try {
                EXPECT_EQ(logOn(connection, QString(address.email), QString("guess")), 0);
            } catch (const EADOError&) {
                connection.RollbackTrans();
                throw;
            }
            connection.RollbackTrans();
        };
        std::string refusal;
        for (int attempt = 0; attempt < 20 && refusal.empty(); ++attempt) {
            try {
                guess();
            } catch (const EADOError& error) {
                if (std::string(error.what()).find("Too many") != std::string::npos)
                    refusal = error.what();
            }
        }
        ASSERT_FALSE(refusal.empty()) << "twenty failed guesses in a row went through";
        try {
            logOn(connection, QString(address.email), QString(address.password));
            ADD_FAILURE() << "the log-on went through while the address is held back";
        } catch (const EADOError& error) {
            const std::string message = error.what();
            const std::string says = "Too many failed log-ons with this address: try again in ";
            ASSERT_NE(message.find(says), std::string::npos) << message;
            const int seconds = std::stoi(message.substr(message.find(says) + says.size()));
            EXPECT_GT(seconds, 0);
            EXPECT_LE(seconds, 6) << "the rightful user waits seconds, not minutes";
        }
    }
}

TEST_P(OnlineServer, AFailedLogOnEndsTheEarlierOneAndAnotherSessionIsNotLoggedOn)
{
    TADOConnection first, second;
    connect(first);
    connect(second);
    ASSERT_EQ(logOn(first, QString("alice@example.org"), QString(alicesPassword)), 1);
    EXPECT_EQ(QueryRows(second, R"(SELECT "OnlineUser"())").front(), "");
    EXPECT_THROW(save(second, 1, QVariant(), alicesProject_), EADOError);

    EXPECT_EQ(logOn(first, QString("alice@example.org"), QString("guess")), 0);
    EXPECT_EQ(QueryRows(first, R"(SELECT "OnlineUser"())").front(), "");
    EXPECT_THROW(save(first, 1, QVariant(), alicesProject_), EADOError);
}

// A session that ends leaves its mark in "OnlineSessions" behind; the next
// log-on of any session takes it away.
TEST_P(OnlineServer, ALogOnTakesAwayTheMarksOfSessionsThatEnded)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database keeps its sessions in the process";
    std::string ended;
    {
        TADOConnection first;
        connect(first);
        ASSERT_EQ(logOn(first, QString("alice@example.org"), QString(alicesPassword)), 1);
        ended = QueryRows(first, "SELECT pg_backend_pid()").front();
    }
    while (ownersView("SELECT count(*) FROM pg_stat_activity WHERE pid = " + ended).front() != "0")
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(ownersView(R"(SELECT "BackendPID" FROM "OnlineSessions")"), std::vector<std::string>{ended});

    TADOConnection second;
    connect(second);
    ASSERT_EQ(logOn(second, QString("bob@example.org"), QString(bobsPassword)), 1);
    EXPECT_EQ(ownersView(R"(SELECT "BackendPID" FROM "OnlineSessions")"), QueryRows(second, "SELECT pg_backend_pid()"));
}

TEST_P(OnlineServer, AUserReadsOnlyTheirOwnProjectsAndColours)
{
    TADOConnection connection;
    connect(connection);
    EXPECT_TRUE(QueryRows(connection, R"(SELECT "ProjectName" FROM "MyProjects")").empty()) << "before logging on";
    ASSERT_EQ(logOn(connection, QString("bob@example.org"), QString(bobsPassword)), 1);
    EXPECT_EQ(QueryRows(connection, R"(SELECT "ProjectName", "EMail" FROM "MyProjects")"),
              std::vector<std::string>{"Office|bob@example.org"});
    EXPECT_TRUE(QueryRows(connection, R"(SELECT * FROM "MyProjects" WHERE "EMail" = 'alice@example.org')").empty());
    EXPECT_TRUE(QueryRows(connection, R"(SELECT * FROM "MyColors")").empty());
}

// What a client might send to get at what is not theirs; the database itself
// refuses each, logged on or not.
TEST_P(OnlineServer, TheClientAccountCannotReachTheUsersTablesThemselves)
{
    const std::string alicesProject = std::to_string(alicesProject_), alicesColour = std::to_string(alicesColour_);
    const std::vector<std::string> statements = {
        R"(SELECT "EMail", "Password" FROM "USERS")",
        R"(SELECT count(*) FROM "USERS")",
        R"(SELECT * FROM "USERPROJECTS")",
        R"(SELECT * FROM "UserColors" WHERE "ProjectID" = )" + alicesProject,
        R"(SELECT * FROM "MyProjects" WHERE EXISTS (SELECT 1 FROM "USERS"))",
        R"(UPDATE "UserColors" SET "ColorName" = 'mine' WHERE "ColorID" = )" + alicesColour,
        R"(DELETE FROM "UserColors")",
        R"(INSERT INTO "UserColors" ("ProjectID", "KRV", "ColorName") VALUES ()" + alicesProject + ", 'K', 'x')",
        R"(INSERT INTO "USERPROJECTS" ("UserID", "ProjectName", "Date") VALUES ()" + std::to_string(bob_)
            + ", 'x', '2026-01-01')",
        R"(UPDATE "USERS" SET "Password" = 'x')",
        R"(SELECT "AddOnlineUser"('mallory@example.org', 'x'))",
        R"(CREATE TABLE "Loot" ("x" INTEGER))",
        R"(CREATE VIEW "Loot" AS SELECT * FROM "USERS")",
        R"(DROP VIEW "MyProjects")",
    };
    for (const bool loggedOn : {false, true}) {
        TADOConnection connection;
        connect(connection);
        if (loggedOn) {
            ASSERT_EQ(logOn(connection, QString("bob@example.org"), QString(bobsPassword)), 1);
        }
        for (const std::string& sql : statements) {
            SCOPED_TRACE(sql);
            TADOQuery query;
            query.Connection = &connection;
            query.SetSQL(sql);
            EXPECT_THROW(sql.rfind("SELECT", 0) == 0 ? query.Open() : static_cast<void>(query.ExecSQL()), EADOError);
        }
    }
    EXPECT_EQ(ownersView(R"(SELECT "ColorName" FROM "UserColors")"), std::vector<std::string>{"Alice's"});
    EXPECT_EQ(ownersView(R"(SELECT count(*) FROM "USERS")"), std::vector<std::string>{"2"});
}

// What the client account might send to make the server quote, or betray by
// failing, a row of the views that is not the session user's: conditions that
// fail on a guessed value (a cast, a division by zero, an overflow) and a
// cheap function that raises an error quoting every value it sees (made by
// the owner, since the client account may make none of its own). Run logged
// off and logged on as Bob, none of them may fail or show anything of Alice's;
// Alice herself still reads her rows. An SQLite file guards nothing from
// whoever can read it, so this is the server's alone.
TEST_P(OnlineServer, TheViewsBetrayNoOtherUsersRowThroughErrorsOrFunctions)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database is a file its reader reads whole";
    database_.Execute(R"(CREATE FUNCTION "Quote"(value TEXT) RETURNS BOOLEAN LANGUAGE plpgsql COST 0.0000001 AS $$)"
                      R"( BEGIN IF value NOT IN ('Office', '', 'bob@example.org') THEN)"
                      R"( RAISE EXCEPTION 'quoted: %', value; END IF; RETURN TRUE; END $$)");
    database_.Execute(R"(GRANT EXECUTE ON FUNCTION "Quote"(TEXT) TO PUBLIC)");
    const std::vector<std::string> probes = {
        R"(SELECT * FROM "MyColors" WHERE "ColorName"::INTEGER = 0)",
        R"(SELECT * FROM "MyColors" WHERE "KRV"::INTEGER = 0)",
        R"(SELECT * FROM "MyColors" WHERE "EMail"::INTEGER = 0)",
        R"(SELECT * FROM "MyColors" WHERE 1 / (length("ColorName") - 7) = 0)",
        R"(SELECT * FROM "MyColors" WHERE CASE WHEN "KRV" LIKE 'A%' THEN "ColorID" + 2147483647 ELSE 0 END > 0)",
        R"(SELECT * FROM "MyColors" WHERE "Quote"("ColorName") AND "Quote"("KRV"))",
        R"(SELECT * FROM "MyProjects" WHERE CASE WHEN "ProjectName" <> 'Office' THEN "ProjectName"::INTEGER END = 0)",
        R"(SELECT * FROM "MyProjects" WHERE 1 / (position('K' IN "ProjectName") - 1) = 0)",
        R"(SELECT * FROM "MyProjects" WHERE CASE WHEN "Description" LIKE 'N%' THEN "ProjectID" + 2147483647 END > 0)",
        R"(SELECT * FROM "MyProjects" WHERE "Quote"("ProjectName") AND "Quote"("Description") AND "Quote"("EMail"))",
    };
    const std::vector<std::string> alicesTexts = {"Kitchen", "North wall", "Alice's", "ALICE-KRV", "alice@"};
    for (const bool loggedOn : {false, true}) {
        TADOConnection connection;
        connect(connection);
        if (loggedOn) {
            ASSERT_EQ(logOn(connection, QString("bob@example.org"), QString(bobsPassword)), 1);
        }
        for (const std::string& sql : probes) {
            SCOPED_TRACE((loggedOn ? "as Bob: " : "logged off: ") + sql);
            std::vector<std::string> rows;
            try {
                rows = QueryRows(connection, sql);
            } catch (const EADOError& error) {
                ADD_FAILURE() << error.what();
            }
            for (const std::string& row : rows)
                for (const std::string& text : alicesTexts)
                    EXPECT_EQ(row.find(text), std::string::npos) << row;
        }
    }
    TADOConnection alices;
    connect(alices);
    ASSERT_EQ(logOn(alices, QString("alice@example.org"), QString(alicesPassword)), 1);
    EXPECT_EQ(QueryRows(alices, R"(SELECT "ColorName", "KRV", "EMail" FROM "MyColors")"),
              std::vector<std::string>{"Alice's|ALICE-KRV|alice@example.org"});
    EXPECT_EQ(QueryRows(alices, R"(SELECT "ProjectName", "Description" FROM "MyProjects")"),
              std::vector<std::string>{"Kitchen|North wall"});
}

// What the planner shows of a query: the client account may ask EXPLAIN
// ANALYZE how many rows each step of its own query met, with the planner's
// choices pushed one way or another. A guess that matches one of Alice's
// values and one that matches nothing must give the same plan, the same row
// counts and the same "Rows Removed" figures (the guess itself aside), logged
// off and logged on as Bob.
TEST_P(OnlineServer, TheViewsBetrayNoOtherUsersRowThroughPlans)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database is a file its reader reads whole";
    const struct {
        std::string condition; // "?" stands for the guess
        std::string alicesValue, noValue;
    } guesses[] = {
        {R"("MyColors" WHERE "ColorName" = ?)", "'Alice''s'", "'Nobody''s'"},
        {R"("MyColors" WHERE "KRV" = ?)", "'ALICE-KRV'", "'BOBBY-KRV'"},
        {R"("MyColors" WHERE starts_with("KRV", ?))", "'AL'", "'ZZ'"},
        {R"("MyColors" WHERE "KRV" >= ?)", "'A'", "'Z'"},
        {R"("MyColors" WHERE "HexValue" < ?)", "'B'", "'0'"},
        {R"("MyColors" WHERE "Date" = ?)", "'2025-05-06 07:08:09'", "'2025-05-06 07:08:10'"},
        {R"("MyColors" WHERE "ColorID" = ?)", std::to_string(alicesColour_), std::to_string(alicesColour_ + 1000)},
        {R"("MyColors" WHERE "ProjectID" = ?)", std::to_string(alicesProject_), std::to_string(alicesProject_ + 1000)},
        {R"("MyColors" WHERE "EMail" = ?)", "'alice@example.org'", "'mallory@example.org'"},
        {R"("MyProjects" WHERE "ProjectID" = ?)", std::to_string(alicesProject_), std::to_string(alicesProject_ + 1000)},
        {R"("MyProjects" WHERE "ProjectName" = ?)", "'Kitchen'", "'Pantry'"},
        {R"("MyProjects" WHERE "Description" >= ?)", "'N'", "'O'"},
        {R"("MyProjects" WHERE "EMail" = ?)", "'alice@example.org'", "'mallory@example.org'"},
    };
    const std::vector<std::string> planners[] = {
        {},
        {"SET enable_seqscan = off"},
        {"SET enable_indexscan = off", "SET enable_bitmapscan = off"},
        {"SET enable_seqscan = off", "SET enable_indexscan = off"},
    };
    // The plan of the query with the guess, the guess taken out again.
    const auto plan = [](TADOConnection& connection, const std::string& condition, const std::string& guess) {
        const std::size_t mark = condition.find('?');
        std::string shown;
        for (std::string line :
             QueryRows(connection, "EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) SELECT 1 FROM "
                                       + condition.substr(0, mark) + guess + condition.substr(mark + 1))) {
            const bool showsGuess = line.find("Filter: ") != std::string::npos || line.find("Cond: ") != std::string::npos;
            if (showsGuess && line.find("Rows Removed") == std::string::npos)
                for (std::size_t at = line.find(guess); at != std::string::npos; at = line.find(guess, at))
                    line.replace(at, guess.size(), "?");
            shown += line + "\n";
        }
        return shown;
    };
    for (const bool loggedOn : {false, true}) {
        TADOConnection connection;
        connect(connection);
        if (loggedOn) {
            ASSERT_EQ(logOn(connection, QString("bob@example.org"), QString(bobsPassword)), 1);
        }
        for (const auto& settings : planners) {
            TADOQuery set;
            set.Connection = &connection;
            for (const char* sql : {"RESET enable_seqscan", "RESET enable_indexscan", "RESET enable_bitmapscan"}) {
                set.SetSQL(sql);
                set.ExecSQL();
            }
            for (const std::string& sql : settings) {
                set.SetSQL(sql);
                set.ExecSQL();
            }
            for (const auto& guess : guesses) {
                SCOPED_TRACE((loggedOn ? "as Bob" : "logged off") + (settings.empty() ? "" : ", " + settings.front())
                             + ": " + guess.condition);
                EXPECT_EQ(plan(connection, guess.condition, guess.alicesValue),
                          plan(connection, guess.condition, guess.noValue));
            }
        }
    }
}

// The client account makes nothing of its own on the server, not even for
// its session; counts nothing of the tables (their statistics, sizes and the
// planner's counts tell how many users, projects and colours there are);
// ends or cancels no other session, though all share the account; and
// cannot read what another of its sessions sends: the driver sends bound
// values inside the statement's text, so a log-on that runs would show its
// password. The log-on is held while it runs (the owner locks the sessions'
// table) until the other session has tried to look.
TEST_P(OnlineServer, TheClientAccountMakesNothingCountsNothingAndReachesNoOtherSession)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database's refusals are the table's case above";
    TADOConnection other, victim;
    connect(other);
    connect(victim);
    const std::string victims = QueryRows(victim, "SELECT pg_backend_pid()").front();
    for (const std::string& sql : {
             std::string(R"(CREATE TEMPORARY TABLE "Loot" ("x" INTEGER))"),
             std::string(R"(CREATE FUNCTION pg_temp."Peek"(TEXT) RETURNS BOOLEAN LANGUAGE sql AS 'SELECT TRUE')"),
             std::string(R"(CREATE SCHEMA "Loot")"),
             std::string(R"(SELECT relname, n_live_tup, n_tup_ins FROM pg_stat_user_tables)"),
             std::string(R"(SELECT pg_stat_get_live_tuples('"UserColors"'::REGCLASS))"),
             std::string(R"(SELECT reltuples, relpages FROM pg_class WHERE relname = 'UserColors')"),
             std::string(R"(SELECT pg_total_relation_size('"UserColors"'), pg_relation_size('"USERS"'))"),
             std::string(R"(SELECT pg_database_size(current_database()))"),
             "SELECT pg_cancel_backend(" + victims + ")",
             "SELECT pg_terminate_backend(" + victims + ")",
         }) {
        SCOPED_TRACE(sql);
        TADOQuery statement;
        statement.Connection = &other;
        statement.SetSQL(sql);
        EXPECT_THROW(statement.ExecSQL(), EADOError);
    }
    EXPECT_EQ(QueryRows(victim, "SELECT pg_backend_pid()"), std::vector<std::string>{victims});

    owner_.BeginTrans();
    TADOQuery hold;
    hold.Connection = &owner_;
    hold.SetSQL(R"(LOCK TABLE "OnlineSessions" IN ACCESS EXCLUSIVE MODE)");
    hold.ExecSQL();
    int match = -1;
    std::atomic<bool> done{false};
    std::thread alice([this, &match, &done] {
        TADOConnection alices;
        connect(alices);
        match = logOn(alices, QString("alice@example.org"), QString(alicesPassword));
        done = true;
    });
    // The client may not see the locks either: the administrator watches.
    TADOConnection watcher;
    watcher.ConnectionString = database_.AdminConnectionString();
    bool held = false;
    while (!held && !done)
        held = QueryRows(watcher, "SELECT count(*) FROM pg_locks WHERE NOT granted AND database ="
                                  " (SELECT oid FROM pg_database WHERE datname = current_database())")
                   .front()
               != "0";
    EXPECT_TRUE(held) << "the log-on ran to its end before the other session looked";
    std::vector<std::string> statements;
    EXPECT_THROW(statements = QueryRows(other, "SELECT coalesce(query, '') FROM pg_stat_activity"
                                               " WHERE pid <> pg_backend_pid()"),
                 EADOError)
        << "the client sees the other sessions";
    owner_.CommitTrans();
    alice.join();
    EXPECT_EQ(match, 1);
    for (const std::string& statement : statements)
        EXPECT_EQ(statement.find(alicesPassword), std::string::npos) << statement;
}

TEST_P(OnlineServer, SaveUserColorRefusesAnotherUsersProject)
{
    TADOConnection connection;
    connect(connection);
    ASSERT_EQ(logOn(connection, QString("bob@example.org"), QString(bobsPassword)), 1);
    const struct {
        const char* label;
        int mode;
        QVariant colour;
        QVariant project;
    } refused[] = {
        {"add into her project", 1, QVariant(), alicesProject_},
        {"change her colour in her project", 0, alicesColour_, alicesProject_},
        {"delete her colour in her project", 2, alicesColour_, alicesProject_},
        {"add into no project", 1, QVariant(), QVariant()},
        {"add into a project that does not exist", 1, QVariant(), 9999},
        {"an unknown update mode", 3, QVariant(), bobsProject_},
    };
    for (const auto& attempt : refused) {
        SCOPED_TRACE(attempt.label);
        EXPECT_THROW(save(connection, attempt.mode, attempt.colour, attempt.project), EADOError);
    }
    try {
        save(connection, 1, QVariant(), alicesProject_);
    } catch (const EADOError& error) {
        EXPECT_EQ(std::string(error.what()), "The database refused the command: The project "
                                                 + std::to_string(alicesProject_) + " is not one of your online projects")
            << "the server's sentence, without its CONTEXT or SQLSTATE";
    }
    EXPECT_EQ(ownersView(R"(SELECT "ProjectID", "ColorName" FROM "UserColors")"),
              std::vector<std::string>{std::to_string(alicesProject_) + "|Alice's"});
}

// Bob sends the number of one of Alice's colours and a number nobody uses:
// both are colours he has not got, and the answers are alike, so that they
// tell nothing about which numbers are other users' colours. Hers stays.
TEST_P(OnlineServer, SaveUserColorAnswersAnotherUsersColourAsOneThatDoesNotExist)
{
    TADOConnection connection;
    connect(connection);
    ASSERT_EQ(logOn(connection, QString("bob@example.org"), QString(bobsPassword)), 1);
    const int unused = alicesColour_ + 1000;
    for (const int colour : {alicesColour_, unused}) {
        SCOPED_TRACE(colour == unused ? "a number nobody uses" : "Alice's colour");
        EXPECT_EQ(save(connection, 2, colour, bobsProject_), colour) << "deleting what he has not got changes nothing";
        const QVariant changed = save(connection, 0, colour, bobsProject_, "Changed " + std::to_string(colour));
        EXPECT_NE(changed.toInt(), colour) << "a change of what he has not got is saved anew";
        EXPECT_NE(changed.toInt(), unused);
        EXPECT_EQ(QueryRows(connection, R"(SELECT "ProjectID", "ColorName" FROM "MyColors" WHERE "ColorID" = )"
                                            + changed.toString().toStdString()),
                  std::vector<std::string>{std::to_string(bobsProject_) + "|Changed " + std::to_string(colour)});
    }
    EXPECT_EQ(ownersView(R"(SELECT "ProjectID", "ColorName" FROM "UserColors" WHERE "ColorID" = )"
                         + std::to_string(alicesColour_)),
              std::vector<std::string>{std::to_string(alicesProject_) + "|Alice's"});
}

TEST_P(OnlineServer, SaveUserColorAddsChangesAndDeletesTheUsersColours)
{
    TADOConnection connection;
    connect(connection);
    ASSERT_EQ(logOn(connection, QString("alice@example.org"), QString(alicesPassword)), 1);
    const QVariant added = save(connection, 1, 12345, alicesProject_, "Sage");
    ASSERT_FALSE(added.isNull());
    EXPECT_NE(added.toInt(), 12345) << "a new colour gets its key from the database";
    EXPECT_EQ(QueryRows(connection, R"(SELECT "ColorName", "HexValue", "KRV", "LineID", "EMail" FROM "MyColors")"
                                    R"( WHERE "ColorID" = )" + added.toString().toStdString()),
              std::vector<std::string>{"Sage|8FBC8F|KRV-SAGE|0|alice@example.org"});

    EXPECT_EQ(save(connection, 0, added, alicesProject_, "Sage Green"), added);
    EXPECT_EQ(save(connection, 0, alicesColour_, alicesProject_, "Renamed"), alicesColour_);
    const QVariant readded = save(connection, 0, 99999, alicesProject_, "Deleted online");
    EXPECT_NE(readded.toInt(), 99999) << "a colour deleted online is saved anew";
    EXPECT_EQ(save(connection, 2, added, alicesProject_), added);
    EXPECT_EQ(save(connection, 2, added, alicesProject_), added) << "deleting what is gone changes nothing";
    EXPECT_TRUE(save(connection, 2, QVariant(), alicesProject_).isNull());
    EXPECT_EQ(ownersView(R"(SELECT "ColorName" FROM "UserColors" ORDER BY "ColorName")"),
              (std::vector<std::string>{"Deleted online", "Renamed"}));
}

// What the client account might send to take what the whole server shares
// (its lock table, its disk), to count others' saves by the server's own
// counters, to watch the other sessions, or to undo the settings a superuser
// gave it: the server refuses each.
TEST_P(OnlineServer, TheClientAccountTakesNoSharedResourceAndUndoesNoSuperusersSetting)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no server";
    TADOConnection client;
    connect(client);
    const std::string database = QueryRows(client, "SELECT current_database()").front();
    const std::vector<std::string> refused = {
        "SELECT count(pg_advisory_lock(i)) FROM generate_series(1, 10) i",
        "SELECT pg_try_advisory_lock(1)",
        "SELECT pg_advisory_xact_lock(1, 2)",
        "SELECT pg_advisory_lock_shared(1)",
        "SELECT lo_from_bytea(0, 'loot')",
        "SELECT lo_creat(-1)",
        "SELECT pg_logical_emit_message(false, 'loot', 'x')",
        "SELECT pg_tablespace_size('pg_default')",
        "SELECT pg_tablespace_size(1663)",
        "SELECT pg_current_wal_lsn()",
        "SELECT txid_current()",
        "SELECT pg_current_xact_id()",
        "SELECT pg_current_snapshot()",
        "SELECT wal_records FROM pg_stat_wal",
        "SELECT buffers_alloc FROM pg_stat_bgwriter",
        "SELECT checkpoint_lsn FROM pg_control_checkpoint()",
        "SELECT locktype, objid FROM pg_locks",
        "SELECT pid, client_addr FROM pg_stat_activity",
        "SELECT pg_blocking_pids(pg_backend_pid())",
        "SET temp_file_limit = -1",
        "SET log_min_error_statement = error",
        "SET track_activities = on",
        "ALTER ROLE CURRENT_USER SET temp_file_limit = -1",
        "ALTER ROLE CURRENT_USER RESET log_min_error_statement",
        "ALTER ROLE CURRENT_USER IN DATABASE " + database + " SET log_statement = 'all'",
    };
    for (const std::string& sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(execute(client, sql), EADOError);
    }
    // A sort that would spill hundreds of megabytes to the server's disk stops at the limit.
    execute(client, "SET work_mem = '64kB'");
    try {
        QueryRows(client, "SELECT count(*) FROM (SELECT g FROM generate_series(1, 8000000) g ORDER BY g DESC) s");
        ADD_FAILURE() << "the sort spilled without a limit";
    } catch (const EADOError& error) {
        EXPECT_NE(std::string(error.what()).find("temp_file_limit"), std::string::npos) << error.what();
    }
}

// The lock table's attack, in a session of its own: the statement that
// filled the server's shared lock table (bounded here: it is refused before
// its first lock) leaves every account its new connections.
TEST_P(OnlineServer, NoStatementOfTheClientFillsTheServersLockTable)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no server";
    TADOConnection attacker;
    connect(attacker);
    EXPECT_THROW(QueryRows(attacker, "SELECT count(pg_advisory_lock(i)) FROM generate_series(1, 1000) i"), EADOError);
    EXPECT_THROW(QueryRows(attacker, "SELECT count(pg_try_advisory_lock_shared(i)) FROM generate_series(1, 1000) i"),
                 EADOError);
    TADOConnection installation, administrator;
    connect(installation);
    EXPECT_EQ(logOn(installation, QString("alice@example.org"), QString(alicesPassword)), 1);
    administrator.ConnectionString = database_.AdminConnectionString();
    EXPECT_EQ(QueryRows(administrator, "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'"),
              std::vector<std::string>{"0"});
}

// The server logs a failed statement with its text, and the driver sends a
// log-on's values inside it: no failure of the client's, the log-on's own
// refusal among them, writes its password to the server's log. (The owner's
// failures are logged as ever, which shows that the log is written.)
TEST_P(OnlineServer, NoPasswordOfALogOnReachesTheServersLog)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no server log";
    const std::string password = "logged-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand());
    const std::string ownersMark = "owners_" + password.substr(7);
    TADOConnection client;
    connect(client);
    std::string refusal;
    for (int attempt = 0; attempt < 20 && !heldBack(refusal); ++attempt)
        refusal = logOnRefusal(client, "alice@example.org", password);
    ASSERT_TRUE(heldBack(refusal)) << refusal;
    TADOQuery failing;
    failing.Connection = &client;
    failing.SetSQL(R"(SELECT "LogOn"(:nEmail, :aPassword) / 0)");
    failing.Parameters.ParamByName("nEmail").Value = QString("bob@example.org");
    failing.Parameters.ParamByName("aPassword").Value = QString::fromStdString(password);
    EXPECT_THROW(failing.Open(), EADOError);
    try {
        database_.Execute("SELECT 1 / 0 AS " + ownersMark);
    } catch (const EADOError&) {
        // Its text goes to the log.
    }
    std::ifstream in(TestServerFolder() / "server.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(ownersMark), std::string::npos) << "the server's log holds no failed statement";
    EXPECT_EQ(log.find(password), std::string::npos) << "the password is in the server's log";
}

// Guesses from one source (the client over TCP) hold back that source, on
// the victim's own address and on one invented address after another, and
// leave the victim's log-on from another source (the Unix socket) as it was.
TEST_P(OnlineServer, GuessesFromOneSourceLeaveAnotherSourcesLogOnAsItWas)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database is a file its reader reads whole, hashes and all";
    const struct {
        const char* label;
        bool inventedAddresses;
    } attacks[] = {
        {"the victim's own address", false},
        {"one invented address after another", true},
    };
    TADOConnection attacker;
    connectOverTcp(attacker);
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.label);
        std::string refusal;
        int guesses = 0;
        while (guesses < 100 && !heldBack(refusal)) {
            ++guesses;
            const std::string address =
                attack.inventedAddresses ? "nobody" + std::to_string(guesses) + "@example.org" : "alice@example.org";
            refusal = logOnRefusal(attacker, address, "guess");
        }
        ASSERT_TRUE(heldBack(refusal)) << guesses << " guesses went through";
        EXPECT_TRUE(heldBack(logOnRefusal(attacker, "alice@example.org", alicesPassword)))
            << "the attacker's source is held back, the right password too";

        TADOConnection victim;
        connect(victim);
        EXPECT_EQ(logOnRefusal(victim, "alice@example.org", alicesPassword), "");
        EXPECT_EQ(QueryRows(victim, R"(SELECT "OnlineUser"())").front(), std::to_string(alice_));
    }
}

// Guesses sent at once are counted before any is checked: no more go
// through than one after another would.
TEST_P(OnlineServer, SimultaneousGuessesAreCountedBeforeTheyAreChecked)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database is a file its reader reads whole, hashes and all";
    constexpr int sessions = 20;
    std::atomic<int> waiting{sessions}, checked{0}, held{0};
    std::vector<std::string> failures(sessions);
    std::vector<std::thread> threads;
    for (int i = 0; i < sessions; ++i)
        threads.emplace_back([&, i] {
            // A connection belongs to the thread that opens it.
            TADOConnection guesser;
            connect(guesser);
            --waiting;
            while (waiting > 0)
                std::this_thread::yield();
            const std::string refusal = logOnRefusal(guesser, "alice@example.org", "guess");
            if (refusal.empty())
                ++checked;
            else if (heldBack(refusal))
                ++held;
            else
                failures[static_cast<std::size_t>(i)] = refusal;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures)
        EXPECT_EQ(failure, "");
    EXPECT_EQ(checked + held, sessions);
    EXPECT_LE(checked, 11) << "ten guesses in a row go through, and at most one more while the counts start";
}

// A transaction of the client's that began before another installation
// logged on, in either isolation, logs on in it afterwards: the clean-up of
// ended sessions sees the server's sessions as they are, and Alice stays
// logged on.
TEST_P(OnlineServer, ALogOnInAnOldTransactionLogsNoOtherSessionOff)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database keeps its sessions in the process";
    for (const char* isolation : {"READ COMMITTED", "REPEATABLE READ"}) {
        SCOPED_TRACE(isolation);
        TADOConnection attacker, alices;
        connect(attacker);
        execute(attacker, std::string("BEGIN ISOLATION LEVEL ") + isolation);
        EXPECT_EQ(logOn(attacker, QString("nobody@example.org"), QString("guess")), 0);
        connect(alices);
        ASSERT_EQ(logOn(alices, QString("alice@example.org"), QString(alicesPassword)), 1);
        EXPECT_EQ(logOn(attacker, QString("nobody@example.org"), QString("guess")), 0);
        execute(attacker, "COMMIT");
        EXPECT_EQ(QueryRows(alices, R"(SELECT "ProjectName" FROM "MyProjects")"), std::vector<std::string>{"Kitchen"});
        EXPECT_FALSE(save(alices, 1, QVariant(), alicesProject_).isNull());
    }
}

// Any login account may give itself defaults for the settings any session
// may change; the assistant's sessions bring their own for each that could
// make them fail, so the client's default disturbs no installation.
TEST_P(OnlineServer, ADefaultTheClientAccountGivesItselfDisturbsNoSession)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no account defaults";
    TADOConnection attacker;
    connect(attacker);
    // PL/pgSQL's settings are known once a function of it has run.
    EXPECT_EQ(logOn(attacker, QString("nobody@example.org"), QString("guess")), 0);
    const std::string database = QueryRows(attacker, "SELECT current_database()").front();
    for (const char* setting : {"role = 'tavrin_reader'", "default_transaction_read_only = on", "exit_on_error = on",
                                "search_path = pg_catalog", "statement_timeout = 1", "lock_timeout = 1",
                                "idle_in_transaction_session_timeout = 1", "default_transaction_isolation = serializable",
                                "default_transaction_deferrable = on", "plpgsql.extra_errors = 'all'"}) {
        SCOPED_TRACE(setting);
        // Only for the test's own database, so that no other test meets it.
        execute(attacker, "ALTER ROLE CURRENT_USER IN DATABASE " + database + " SET " + setting);
        TADOConnection installation;
        connect(installation);
        EXPECT_EQ(QueryRows(installation, "SELECT current_user").front(), "tavrin_client");
        ASSERT_EQ(logOn(installation, QString("alice@example.org"), QString(alicesPassword)), 1);
        EXPECT_THROW(save(installation, 1, QVariant(), bobsProject_), EADOError) << "an error ends no session";
        const QVariant saved = save(installation, 1, QVariant(), alicesProject_, setting);
        EXPECT_EQ(QueryRows(installation, R"(SELECT "ColorName" FROM "MyColors" WHERE "ColorID" = )"
                                              + saved.toString().toStdString()),
                  std::vector<std::string>{setting});
        execute(attacker, "ALTER ROLE CURRENT_USER IN DATABASE " + database + " RESET ALL");
    }
}

// What EXPLAIN (ANALYZE, BUFFERS) shows of the functions: the pages a log-on
// reads are the same for an address that has an account and one that has
// none, and the same whatever planner settings the caller chose, with three
// users or hundreds; Bob deleting one of Alice's colours reads what deleting
// a number nobody uses reads.
TEST_P(OnlineServer, ThePagesTheFunctionsReadTellNoAddressAndNoColour)
{
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database is a file its reader reads whole";
    // The fewest pages of a statement's three runs: a run may also read the
    // server's catalogue into the session's caches, at first, or again when
    // the server's own analysis of a table (after the crowd came) made the
    // function plan its statements anew.
    const auto pages = [](TADOConnection& connection, const std::string& sql) {
        int fewest = std::numeric_limits<int>::max();
        for (int run = 0; run < 3; ++run) {
            int read = 0;
            for (const std::string& line :
                 QueryRows(connection, "EXPLAIN (ANALYZE, BUFFERS, COSTS OFF, TIMING OFF, SUMMARY OFF) SELECT " + sql)) {
                if (line.find("Buffers:") == std::string::npos)
                    continue;
                for (const char* kind : {"hit=", "read="})
                    if (const auto at = line.find(kind); at != std::string::npos)
                        read += std::stoi(line.substr(at + std::strlen(kind)));
                break;
            }
            fewest = std::min(fewest, read);
        }
        return fewest;
    };
    const std::string alicesHash = ownersView(R"(SELECT "Password" FROM "USERS" WHERE "UserID" = )"
                                              + std::to_string(alice_)).front();
    const std::vector<std::string> planners[] = {
        {},
        {"SET enable_indexscan = off", "SET enable_bitmapscan = off"},
        {"SET enable_seqscan = off", "SET enable_indexscan = off"},
    };
    TADOConnection client;
    connect(client);
    int guess = 0;
    for (const int crowd : {0, 400}) {
        SCOPED_TRACE(std::to_string(crowd) + " more users");
        if (crowd)
            database_.Execute(R"(INSERT INTO "USERS" ("EMail", "Password") SELECT 'crowd' || g || '@example.org', ')"
                           + alicesHash + "' FROM generate_series(1, " + std::to_string(crowd) + ") g");
        std::optional<int> first;
        for (const auto& settings : planners) {
            SCOPED_TRACE(settings.empty() ? "the default planner" : settings.back());
            for (const char* sql : {"RESET enable_seqscan", "RESET enable_indexscan", "RESET enable_bitmapscan"})
                execute(client, sql);
            for (const std::string& sql : settings)
                execute(client, sql);
            // Each address a few times only, so that no limit holds it back.
            ++guess;
            const std::string address = crowd ? "crowd" + std::to_string(guess) + "@example.org" : "alice@example.org";
            const int known = pages(client, "\"LogOn\"('" + address + "', 'x')");
            const int unknown = pages(client, "\"LogOn\"('nobody" + std::to_string(guess) + "@example.org', 'x')");
            EXPECT_EQ(known, unknown);
            if (!first)
                first = known;
            EXPECT_EQ(known, *first) << "the planner settings change the pages a log-on reads";
        }
    }

    ASSERT_EQ(logOn(client, QString("bob@example.org"), QString(bobsPassword)), 1);
    database_.Execute(R"(INSERT INTO "UserColors" ("ProjectID", "KRV", "ColorName") SELECT )"
                   + std::to_string(alicesProject_) + ", 'K' || g, 'Crowd' FROM generate_series(1, 300) g");
    const int unused = alicesColour_ == 1 ? 2 : alicesColour_ - 1;
    ASSERT_EQ(ownersView(R"(SELECT count(*) FROM "UserColors" WHERE "ColorID" = )" + std::to_string(unused)),
              std::vector<std::string>{"0"});
    const auto deletion = [&](int colour) {
        return pages(client, "\"SaveUserColor\"(2, " + std::to_string(colour) + ", " + std::to_string(bobsProject_)
                                 + ", '8FBC8F', 'KRV', 'Sage', NULL, 0)");
    };
    for (const auto& settings : planners) {
        SCOPED_TRACE(settings.empty() ? "the default planner" : settings.back());
        for (const std::string& sql : settings)
            execute(client, sql);
        EXPECT_EQ(deletion(alicesColour_), deletion(unused));
    }
}

// The keys of a user's new colours are drawn at random, so that they tell
// nothing of how many colours others saved in between; the assistant reads
// them as the 32-bit numbers its library files hold.
TEST_P(OnlineServer, NewColoursGetKeysThatTellNothingOfOthersSaves)
{
    TADOConnection bobs, alices;
    connect(bobs);
    connect(alices);
    ASSERT_EQ(logOn(bobs, QString("bob@example.org"), QString(bobsPassword)), 1);
    ASSERT_EQ(logOn(alices, QString("alice@example.org"), QString(alicesPassword)), 1);
    std::vector<qint64> keys;
    for (int i = 0; i < 12; ++i) {
        const QVariant key = save(bobs, 1, QVariant(), bobsProject_);
        bool number = false;
        keys.push_back(key.toLongLong(&number));
        ASSERT_TRUE(number) << key.toString().toStdString();
        EXPECT_GE(keys.back(), 1);
        EXPECT_LE(keys.back(), 2147483647);
        save(alices, 1, QVariant(), alicesProject_);
    }
    EXPECT_FALSE(std::is_sorted(keys.begin(), keys.end())) << "the keys come from a counter";
    EXPECT_EQ(std::set<qint64>(keys.begin(), keys.end()).size(), keys.size());
    EXPECT_EQ(QueryRows(bobs, R"(SELECT count(*) FROM "MyColors")"), std::vector<std::string>{"12"});
}

INSTANTIATE_TEST_SUITE_P(Databases, OnlineServer, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         [](const auto& test) { return DatabaseName(test.param); });

} // namespace
