// The users' library on a server that many users share, against both
// databases: the log-on checked by the database against salted hashes, the
// session's user, and the database itself refusing one user's reads and
// writes of another user's projects and colours, whatever SQL a client sends.
#include "OnlineUsers.h"
#include "TestDatabase.h"

#include "QtApplication.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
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
// table) until the other session has looked.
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
    bool held = false;
    while (!held && !done)
        held = QueryRows(other, "SELECT count(*) FROM pg_locks WHERE NOT granted AND database ="
                                " (SELECT oid FROM pg_database WHERE datname = current_database())")
                   .front()
               != "0";
    EXPECT_TRUE(held) << "the log-on ran to its end before the other session looked";
    const auto statements = QueryRows(other, "SELECT coalesce(query, '') FROM pg_stat_activity"
                                             " WHERE pid <> pg_backend_pid()");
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

INSTANTIATE_TEST_SUITE_P(Databases, OnlineServer, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         [](const auto& test) { return DatabaseName(test.param); });

} // namespace
