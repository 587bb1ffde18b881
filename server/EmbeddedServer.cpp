/*
 * Puts an SQLite connection under one account's rights, and gives it online-library functions and
 * tables that all share one Session. OpenSession registers LogOn, SaveUserColor, AddOnlineUser and
 * OnlineUser, the eponymous read-only tables OnlineProjects and OnlineColors, and an authorizer,
 * each pointing at that Session. LogOn sets the session's user, and OnlineUser, SaveUserColor and
 * both tables then limit their work to that user's rows. A client account is kept mostly to
 * reading, and never of the protected tables. The functions' and tables' own statements get
 * through because each Statement raises ownStatements for its whole life, and the authorizer
 * treats a raised count as the owner.
 */
#include "EmbeddedServer.h"

#include "PasswordHash.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace embedded {

// AccountOf compares a user ID with this name ignoring case, so "OWNER" also gives Account::Owner.
const char* const OwnerAccountName = "owner";

namespace {

// Gives false when either name is null; otherwise it uses SQLite's case-insensitive comparison, so
// "users" matches "USERS".
bool sameName(const char* a, const char* b)
{
    return a && b && sqlite3_stricmp(a, b) == 0;
}

// A refusal or failure of a function: its message becomes the statement's error.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// There is one Session per connection, made by OpenSession and freed with the connection through
// the last registered function's destructor.
struct Session {
    sqlite3* database;
    Account account;
    // Holds the logged-on user's UserID. It is empty until LogOn succeeds and is emptied again at
    // the start of every LogOn call.
    std::optional<sqlite3_int64> user;
    // How deep the functions' own statements are: they run with the owner's rights.
    int ownStatements = 0;
};

// A client statement may not read these tables directly; they are matched ignoring case.
constexpr std::array protectedTables = {"USERS", "USERPROJECTS", "UserColors"};

bool isOneOf(const char* name, const auto& names)
{
    return std::any_of(names.begin(), names.end(), [name](const char* n) { return sameName(name, n); });
}

// The client account's rights, asked by SQLite while it prepares a statement.
int authorize(void* data, int action, const char* first, const char* second, const char*, const char*)
{
    const auto& session = *static_cast<const Session*>(data);
    // The owner is never checked, and neither is any statement prepared while a Statement of this
    // file is alive.
    if (session.account == Account::Owner || session.ownStatements > 0)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // For a function call SQLite passes the function's name as the second string, so a client
        // statement calling AddOnlineUser never prepares.
        return sameName(second, "AddOnlineUser") ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_READ:
        // For a read the first string is the table. Every other table, the online tables included,
        // stays readable.
        return isOneOf(first, protectedTables) ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// Owns a value made by sqlite3_value_dup and frees it when its Row goes away.
struct FreeValue {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using Value = std::unique_ptr<sqlite3_value, FreeValue>;
using Row = std::vector<Value>;

// One statement of a function, run with the owner's rights.
class Statement {
public:
    // The count is raised before preparing because SQLite asks the authorizer during prepare. A
    // throwing constructor runs no destructor, so a failed prepare lowers the count itself.
    Statement(Session& session, const char* sql) : session_(session)
    {
        ++session_.ownStatements;
        if (sqlite3_prepare_v2(session_.database, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            --session_.ownStatements;
            throw Refusal(sqlite3_errmsg(session_.database));
        }
    }
    ~Statement()
    {
        // A temporary Statement, like the delete in SaveUserColor, is finalized here at the end of
        // its full expression.
        sqlite3_finalize(statement_);
        --session_.ownStatements;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds an argument with its own type, so an SQL NULL stays NULL.
    Statement& bind(int index, sqlite3_value* value)
    {
        check(sqlite3_bind_value(statement_, index, value));
        return *this;
    }
    Statement& bind(int index, std::optional<sqlite3_int64> value)
    {
        // An empty optional binds NULL, which matches no row in an = comparison.
        check(value ? sqlite3_bind_int64(statement_, index, *value) : sqlite3_bind_null(statement_, index));
        return *this;
    }
    Statement& bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string, such as the hash in
        // AddOnlineUser, may end right after the call.
        check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }

    // True while there is a row.
    bool step()
    {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return true;
        // Any result other than a row or done, such as a constraint failure, throws with the
        // connection's message.
        if (result != SQLITE_DONE)
            throw Refusal(sqlite3_errmsg(session_.database));
        return false;
    }
    sqlite3_int64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
    // The current row's values, kept beyond the statement.
    Row row() const
    {
        Row values;
        for (int i = 0; i < sqlite3_column_count(statement_); ++i) {
            // Each value is duplicated because column values last only until the next step or
            // finalize. A null duplicate means SQLite had no memory.
            values.emplace_back(sqlite3_value_dup(sqlite3_column_value(statement_, i)));
            if (!values.back())
                throw Refusal("The database has no memory left for a row");
        }
        return values;
    }
    std::string text(int column) const
    {
        const auto* text = sqlite3_column_text(statement_, column);
        // A NULL column gives an empty string, and the text stops at its first zero byte.
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    }

private:
    void check(int result) const
    {
        if (result != SQLITE_OK)
            throw Refusal(sqlite3_errmsg(session_.database));
    }

    Session& session_;
    sqlite3_stmt* statement_ = nullptr;
};

Session& sessionOf(sqlite3_context* context)
{
    // The user data is the Session that OpenSession passed to every sqlite3_create_function_v2
    // call.
    return *static_cast<Session*>(sqlite3_user_data(context));
}

std::optional<sqlite3_int64> integerArgument(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    // Any value other than NULL is converted by SQLite, so the text '12' gives 12 and 'abc' gives
    // 0.
    return sqlite3_value_int64(value);
}

std::optional<std::string> textArgument(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    // The text is asked for before its length, so the byte count is of the UTF-8 form, and zero
    // bytes inside it are kept.
    const auto* text = sqlite3_value_text(value);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

void setResult(sqlite3_context* context, std::optional<sqlite3_int64> value)
{
    if (value)
        sqlite3_result_int64(context, *value);
    else
        sqlite3_result_null(context);
}

// Runs a function's body, its refusal becoming the statement's error.
template <typename Body>
void run(sqlite3_context* context, Body body)
{
    try {
        // Any std::exception becomes the calling statement's error, whether it is a Refusal or
        // comes from allocation; SQLite copies the message.
        body(sessionOf(context));
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

void onlineUser(sqlite3_context* context, int, sqlite3_value**)
{
    // Answers NULL before a successful LogOn.
    setResult(context, sessionOf(context).user);
}

void logOn(sqlite3_context* context, int, sqlite3_value** arguments)
{
    run(context, [&](Session& session) {
        // The user is logged off first, so a refused, failed or throwing log-on leaves no earlier
        // user behind.
        session.user.reset();
        const auto password = textArgument(arguments[1]);
        // Every address and every password, none among them, costs one hash.
        Statement account(session, R"(SELECT "UserID", "Password" FROM "USERS" WHERE "EMail" = ?)");
        // The address keeps its own type. A NULL address matches no row and takes the no-account
        // path, which answers 0 just as a wrong password does.
        if (!account.bind(1, arguments[0]).step()) {
            SpendPasswordCheck(password.value_or(""));
            sqlite3_result_int(context, 0);
            return;
        }
        // PasswordMatches runs before the NULL test, so a NULL password still costs one check but
        // never logs on. Column 0 is UserID and column 1 the stored password.
        const bool matches = PasswordMatches(password.value_or(""), account.text(1)) && password;
        if (matches)
            session.user = account.integer(0);
        sqlite3_result_int(context, matches ? 1 : 0);
    });
}

// A key for a new colour that no colour holds: random among the positive
// 32-bit numbers (the assistant holds ColorID as one), so that the keys a
// user gets tell nothing of how many colours others saved in between.
sqlite3_int64 freeColorID(Session& session)
{
    // Allows ten tries, and each try makes and finalizes its own Statement.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::uint32_t bits = 0;
        sqlite3_randomness(sizeof bits, &bits);
        // bits % 2147483647 lies in 0..2147483646, so keys run from 1 to 2147483647. For example,
        // bits 4294967295 leaves 1, which gives key 2.
        const sqlite3_int64 key = 1 + bits % 2147483647u;
        Statement taken(session, R"(SELECT 1 FROM "UserColors" WHERE "ColorID" = ?)");
        if (!taken.bind(1, key).step())
            return key;
    }
    throw Refusal("No free key for a new colour was found");
}

void saveUserColor(sqlite3_context* context, int, sqlite3_value** arguments)
{
    run(context, [&](Session& session) {
        // Every mode needs a logged-on user.
        if (!session.user)
            throw Refusal("Log on to the online library before saving colours");
        // The arguments are mode, ColorID and ProjectID, then HexValue, KRV, ColorName, Date and
        // LineID as arguments 3 to 7.
        const auto mode = integerArgument(arguments[0]);
        const auto colorID = integerArgument(arguments[1]);
        const auto projectID = integerArgument(arguments[2]);
        if (!mode || *mode < 0 || *mode > 2)
            throw Refusal("The update mode " + (mode ? std::to_string(*mode) : std::string("NULL"))
                          + " is none of 0 (change), 1 (add) and 2 (delete)");

        // The project must be the user's in every mode, deletes included; a NULL ProjectID matches
        // nothing and is refused.
        Statement project(session, R"(SELECT 1 FROM "USERPROJECTS" WHERE "ProjectID" = ? AND "UserID" = ?)");
        if (!project.bind(1, projectID).bind(2, session.user).step())
            throw Refusal("The project " + (projectID ? std::to_string(*projectID) : std::string("(none)"))
                          + " is not one of your online projects");

        // Another user's colour is answered as one that does not exist.
        bool ownColour = false;
        // Adding never looks up the given key, and a NULL ColorID is never counted as the user's
        // own.
        if (*mode != 1 && colorID) {
            Statement own(session, R"(SELECT 1 FROM "UserColors" c JOIN "USERPROJECTS" p)"
                                   R"( ON p."ProjectID" = c."ProjectID" WHERE c."ColorID" = ? AND p."UserID" = ?)");
            ownColour = own.bind(1, colorID).bind(2, session.user).step();
        }

        // A delete answers the given ColorID whether or not a row went away, so another user's
        // colour and a missing one look the same.
        if (*mode == 2) {
            if (ownColour)
                Statement(session, R"(DELETE FROM "UserColors" WHERE "ColorID" = ?)").bind(1, colorID).step();
            setResult(context, colorID);
            return;
        }
        // A change of a colour that is not the user's own falls through and adds a new colour with
        // a fresh key. That covers a missing, another user's or NULL ColorID.
        if (*mode == 0 && ownColour) {
            Statement change(session, R"(UPDATE "UserColors" SET "ProjectID" = ?, "HexValue" = ?, "KRV" = ?,)"
                                      R"( "ColorName" = ?, "Date" = ?, "LineID" = ? WHERE "ColorID" = ?)");
            change.bind(1, projectID);
            // Arguments 3..7 go to parameters 2..6, because parameter 1 is ProjectID and parameter
            // 7 is ColorID.
            for (int i = 3; i <= 7; ++i)
                change.bind(i - 1, arguments[i]);
            change.bind(7, colorID).step();
            setResult(context, colorID);
            return;
        }
        // Reached for mode 1, and for mode 0 without an own colour; the caller's ColorID is never
        // used as the new key.
        const sqlite3_int64 added = freeColorID(session);
        Statement add(session, R"(INSERT INTO "UserColors" ("ColorID", "ProjectID", "HexValue", "KRV", "ColorName",)"
                               R"( "Date", "LineID") VALUES (?, ?, ?, ?, ?, ?, ?))");
        add.bind(1, added).bind(2, projectID);
        for (int i = 3; i <= 7; ++i)
            add.bind(i, arguments[i]);
        add.step();
        setResult(context, added);
    });
}

void addOnlineUser(sqlite3_context* context, int, sqlite3_value** arguments)
{
    run(context, [&](Session& session) {
        // The authorizer also refuses a client's call at prepare time; this test guards the
        // function body too.
        if (session.account != Account::Owner)
            throw Refusal("Only the owner of the database adds users");
        const auto password = textArgument(arguments[1]);
        if (!password)
            throw Refusal("A new user needs a password");
        Statement add(session, R"(INSERT INTO "USERS" ("EMail", "Password") VALUES (?, ?))");
        add.bind(1, arguments[0]).bind(2, HashPassword(*password)).step();
        // Answers the rowid of the new USERS row on this connection.
        setResult(context, sqlite3_last_insert_rowid(session.database));
    });
}

// The tables "OnlineProjects" and "OnlineColors": the rows of the session's
// user that one statement of the owner's gives, fetched whole when a query
// starts reading them. SQLite sees the result only, so a caller's conditions
// never reach the users' tables.
struct UsersRows {
    // Used both as the module's name and as the name of its eponymous table.
    const char* name;
    // Given to sqlite3_declare_vtab, which ignores the table name x. The column order must match
    // the query's, because usersRowsColumn reads values by position.
    const char* columns;
    // Holds one parameter, the session's user.
    const char* query;
};

constexpr std::array usersRows = {
    UsersRows{"OnlineProjects",
              R"(CREATE TABLE x("ProjectName" VARCHAR(50), "Description" VARCHAR(50), "Date" TIMESTAMP,)"
              R"( "Guest" BOOLEAN, "ProjectID" INTEGER, "EMail" VARCHAR(255)))",
              R"(SELECT p."ProjectName", p."Description", p."Date", p."Guest", p."ProjectID", u."EMail")"
              R"( FROM "USERPROJECTS" p JOIN "USERS" u ON u."UserID" = p."UserID" WHERE p."UserID" = ?)"},
    UsersRows{"OnlineColors",
              R"(CREATE TABLE x("ColorID" INTEGER, "ProjectID" INTEGER, "HexValue" VARCHAR(50), "KRV" VARCHAR(50),)"
              R"( "ColorName" VARCHAR(50), "Date" TIMESTAMP, "LineID" INTEGER, "EMail" VARCHAR(255)))",
              R"(SELECT c."ColorID", c."ProjectID", c."HexValue", c."KRV", c."ColorName", c."Date", c."LineID",)"
              R"( u."EMail" FROM "UserColors" c JOIN "USERPROJECTS" p ON p."ProjectID" = c."ProjectID")"
              R"( JOIN "USERS" u ON u."UserID" = p."UserID" WHERE p."UserID" = ?)"},
};

// There is one of these per registered module, tying that module to the shared session and to its
// query.
struct UsersRowsSource {
    Session* session;
    const UsersRows* rows;
};

struct UsersRowsTable : sqlite3_vtab {
    const UsersRowsSource* source;
};

struct UsersRowsCursor : sqlite3_vtab_cursor {
    // Holds the rows copied out of the owner's query when a scan starts; at is the index of the
    // current row.
    std::vector<Row> rows;
    std::size_t at = 0;
};

int connectUsersRows(sqlite3* database, void* source, int, const char* const*, sqlite3_vtab** table, char**)
{
    const int declared = sqlite3_declare_vtab(database, static_cast<UsersRowsSource*>(source)->rows->columns);
    if (declared != SQLITE_OK)
        return declared;
    // It shows a session its own rows only, so views may read it.
    sqlite3_vtab_config(database, SQLITE_VTAB_INNOCUOUS);
    // Zero-initialised, so the base's zErrMsg starts null for the sqlite3_free in fetchUsersRows.
    auto* rows = new UsersRowsTable{};
    rows->source = static_cast<UsersRowsSource*>(source);
    *table = rows;
    return SQLITE_OK;
}

int disconnectUsersRows(sqlite3_vtab* table)
{
    delete static_cast<UsersRowsTable*>(table);
    return SQLITE_OK;
}

// Every condition is left to SQLite, on the rows fetched.
int planUsersRows(sqlite3_vtab*, sqlite3_index_info* plan)
{
    // No constraint is marked as used and the costs are constants, so xFilter needs no arguments
    // and every plan scans the whole fetched set.
    plan->estimatedCost = 10;
    plan->estimatedRows = 10;
    return SQLITE_OK;
}

int openUsersRows(sqlite3_vtab*, sqlite3_vtab_cursor** cursor)
{
    *cursor = new UsersRowsCursor{};
    return SQLITE_OK;
}

int closeUsersRows(sqlite3_vtab_cursor* cursor)
{
    delete static_cast<UsersRowsCursor*>(cursor);
    return SQLITE_OK;
}

int fetchUsersRows(sqlite3_vtab_cursor* base, int, const char*, int, sqlite3_value**)
{
    auto& cursor = static_cast<UsersRowsCursor&>(*base);
    auto& table = static_cast<UsersRowsTable&>(*base->pVtab);
    // A cursor may be filtered more than once, so earlier rows are dropped first.
    cursor.rows.clear();
    cursor.at = 0;
    Session& session = *table.source->session;
    // With no logged-on user the table is empty, not an error.
    if (!session.user)
        return SQLITE_OK;
    try {
        // Prepared while the client's outer statement runs, but with ownStatements raised, so its
        // reads of the protected tables pass the authorizer.
        Statement query(session, table.source->rows->query);
        query.bind(1, session.user);
        while (query.step())
            cursor.rows.push_back(query.row());
    } catch (const std::exception& error) {
        // An earlier message is freed before it is replaced; SQLite reports the new one as the
        // statement's error.
        sqlite3_free(table.zErrMsg);
        table.zErrMsg = sqlite3_mprintf("%s", error.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int nextUsersRow(sqlite3_vtab_cursor* cursor)
{
    ++static_cast<UsersRowsCursor*>(cursor)->at;
    return SQLITE_OK;
}

int usersRowsEnd(sqlite3_vtab_cursor* base)
{
    const auto& cursor = static_cast<const UsersRowsCursor&>(*base);
    return cursor.at >= cursor.rows.size();
}

int usersRowsColumn(sqlite3_vtab_cursor* base, sqlite3_context* context, int column)
{
    const auto& cursor = static_cast<const UsersRowsCursor&>(*base);
    // Reads the duplicated row by column position; SQLite copies the value into the result.
    sqlite3_result_value(context, cursor.rows[cursor.at][static_cast<std::size_t>(column)].get());
    return SQLITE_OK;
}

int usersRowsRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid)
{
    *rowid = static_cast<sqlite3_int64>(static_cast<const UsersRowsCursor*>(cursor)->at);
    return SQLITE_OK;
}

// Eponymous only (no xCreate) and read-only (no xUpdate).
const sqlite3_module usersRowsModule = [] {
    // Zero-initialised, so every callback not set below stays null.
    sqlite3_module module{};
    module.xConnect = connectUsersRows;
    module.xBestIndex = planUsersRows;
    module.xDisconnect = disconnectUsersRows;
    module.xOpen = openUsersRows;
    module.xClose = closeUsersRows;
    module.xFilter = fetchUsersRows;
    module.xNext = nextUsersRow;
    module.xEof = usersRowsEnd;
    module.xColumn = usersRowsColumn;
    module.xRowid = usersRowsRowid;
    return module;
}();

void destroySession(void* session)
{
    delete static_cast<Session*>(session);
}

struct Function {
    const char* name;
    // The argument count SQLite enforces on calls; flags are ORed with SQLITE_UTF8 when the
    // function is registered.
    int arguments;
    int flags;
    void (*body)(sqlite3_context*, int, sqlite3_value**);
};

// The functions that change or check accounts run only when a statement
// calls them itself, never from a view or trigger of the file; OnlineUser
// only tells a session its own user, so the views may use it.
constexpr std::array functions = {
    Function{"LogOn", 2, SQLITE_DIRECTONLY, logOn},
    Function{"SaveUserColor", 8, SQLITE_DIRECTONLY, saveUserColor},
    Function{"AddOnlineUser", 2, SQLITE_DIRECTONLY, addOnlineUser},
    Function{"OnlineUser", 0, SQLITE_INNOCUOUS, onlineUser},
};

} // namespace

Account AccountOf(const std::string& userID)
{
    return sameName(userID.c_str(), OwnerAccountName) ? Account::Owner : Account::Client;
}

void OpenSession(sqlite3* database, Account account)
{
    // The connection owns the session once the last function is registered.
    auto* session = new Session{database, account, std::nullopt, 0};
    // The last function frees the session when the connection closes (or at
    // once when SQLite refuses it).
    for (std::size_t i = 0; i < functions.size(); ++i) {
        const Function& function = functions[i];
        // Only the last function gets destroySession, so the session is freed once, when that
        // function goes away.
        const bool last = i + 1 == functions.size();
        const int result = sqlite3_create_function_v2(database, function.name, function.arguments,
                                                      SQLITE_UTF8 | function.flags, session, function.body, nullptr,
                                                      nullptr, last ? destroySession : nullptr);
        if (result != SQLITE_OK) {
            // For the last function SQLite runs destroySession itself on refusal, so deleting here
            // as well would free the session twice.
            if (!last)
                delete session;
            throw std::runtime_error(std::string("The database refused its function ") + function.name + ": "
                                     + sqlite3_errstr(result));
        }
    }
    for (const UsersRows& rows : usersRows) {
        // Each module gets its own source pointing at the shared session, and the lambda frees
        // that source when SQLite releases the module.
        const int result = sqlite3_create_module_v2(database, rows.name, &usersRowsModule,
                                                    new UsersRowsSource{session, &rows},
                                                    [](void* source) { delete static_cast<UsersRowsSource*>(source); });
        if (result != SQLITE_OK)
            throw std::runtime_error(std::string("The database refused its table ") + rows.name + ": "
                                     + sqlite3_errstr(result));
    }
    // Set last, with the same session, so every statement this connection prepares from here on is
    // checked against the account.
    if (sqlite3_set_authorizer(database, authorize, session) != SQLITE_OK)
        throw std::runtime_error("The database refused the rights of its client account");
}

} // namespace embedded
