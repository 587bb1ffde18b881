// "Save to Web..." of the My Colors tab against both databases of the online
// library: the log-on, the project chooser, and the upload of the library's
// logged changes in one transaction.
#include "OnlineLibraryTestSupport.h"

#include "DisplayColours.h"
#include "DownloadDM.h"
#include "LoginFailedDlg1.h"
#include "MyColorsDM.h"
#include "MyColorsFrame.h"
#include "OnlineUsers.h"
#include "myProjects.h"
#include "passwrdDlg.h"
#include "win32/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <functional>

namespace {

constexpr const char* alicesPassword = "correct horse battery";
// The code of a pure red display colour.
const std::string poppy = [] {
    // CodeOfDisplayColour fills the code through its out parameter, so an immediately invoked
    // lambda lets this namespace-scope constant be built once and then shared by every row the
    // tests append.
    std::string code;
    CodeOfDisplayColour(0x0000FF, code);
    return code;
}();

// Answers the modal dialogs that come up, one after another, in order.
class ModalAnswers {
public:
    using Answer = std::function<void(QDialog&)>;
    // QPushButton::click blocks while a modal dialog runs its own event loop, so the answers come
    // from a timer that fires every 5 ms inside that nested loop. The object must live as long as
    // the click that opens the dialogs.
    explicit ModalAnswers(std::deque<Answer> answers) : answers_(std::move(answers))
    {
        // Capturing this is sound only because timer_ is a member: the connection ends when the
        // object and its timer are destroyed.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // activeModalWidget is null, or not a QDialog, between dialogs, and the cast then
            // gives null.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Once active: a dialog fills its fields when it becomes active.
            if (!dialog || !dialog->isActiveWindow() || dialog == answered_)
                return;
            // The timer keeps firing while a dialog stays open, so the pointer of the dialog last
            // answered stops it from being answered again on every tick.
            answered_ = dialog;
            // The name is recorded before any answer runs, so shown() also lists the surplus
            // dialog that is rejected below.
            shown_.push_back(dialog->objectName().toStdString());
            if (answers_.empty()) {
                dialog->reject(); // one dialog more than expected: the test fails instead of waiting
                return;
            }
            // The answer is moved out and popped before it runs, because running it may close the
            // dialog and let the next one appear.
            Answer answer = std::move(answers_.front());
            answers_.pop_front();
            answer(*dialog);
        });
        timer_.start(5);
    }
    // The object names of the dialogs answered.
    const std::vector<std::string>& shown() const { return shown_; }

private:
    // One answer for each expected dialog, in the order the dialogs appear.
    std::deque<Answer> answers_;
    QTimer timer_;
    // Used only for the pointer comparison above and never dereferenced.
    QDialog* answered_ = nullptr;
    // Compared by saveToWeb with the names it expects, so a missing or extra dialog fails the
    // test.
    std::vector<std::string> shown_;
};

// Builds an answer that fills the log-on dialog's e-mail and password fields and presses OK. The
// reference dynamic_cast throws std::bad_cast when the active dialog is of another type, so the
// wrong dialog cannot be answered in silence.
ModalAnswers::Answer logOnAs(const std::string& email, const std::string& password)
{
    // The strings are captured by value because the answer runs later, inside the modal loop,
    // after the caller's arguments may be gone.
    return [email, password](QDialog& dialog) {
        auto& logOn = dynamic_cast<TPasswordDlg&>(dialog);
        logOn.EditUserEMail->setText(QString::fromStdString(email));
        logOn.Password->setText(QString::fromStdString(password));
        logOn.OKBtn->click();
    };
}

// An answer for dialogs that only need dismissing, such as the notice of a failed log-in.
void accept(QDialog& dialog)
{
    dialog.accept();
}

// Fixture parameterised by database kind: each test runs once against each database that the
// instantiation at the end lists.
class SaveToWeb : public OnlineLibraryTest {
protected:
    // Two users are seeded, each with one project: kitchen_ belongs to alice_ and office_ to bob_.
    // The tests rely on these owners when they choose which user logs on.
    SaveToWeb()
    {
        // owner_ uses the database's admin connection string and data folder, and the fixture uses
        // it to seed rows and read them back.
        owner_.ConnectionString = database_.AdminConnectionString();
        owner_.DataFolder = database_.DataFolder();
        alice_ = sampledb::AddOnlineUser(owner_, "alice@example.org", alicesPassword);
        bob_ = sampledb::AddOnlineUser(owner_, "bob@example.org", "bobs password");
        kitchen_ = sampledb::AddOnlineProject(owner_, alice_, "Kitchen", "North wall");
        office_ = sampledb::AddOnlineProject(owner_, bob_, "Office");
    }

    // A library of the frame with rows saved before (their keys from the
    // server) and the given rows; its change log holds the latter.
    void openLibrary(const std::vector<std::pair<std::string, QVariant>>& uploaded,
                     const std::vector<std::string>& added, const std::string& fileName = "mine.xml")
    {
        // An empty data set with the library's seven fields is written to a file and then loaded
        // by the frame, so the frame's data set gets exactly these fields.
        TClientDataSet empty;
        empty.FieldDefs = {{"ColorID", TFieldType::ftInteger},           {"ProjectID", TFieldType::ftInteger},
                           {"HexValue", TFieldType::ftString, 20},       {"KRV", TFieldType::ftString, 20, true},
                           {"ColorName", TFieldType::ftString, 30, true}, {"Date", TFieldType::ftDateTime, 0, true},
                           {"LineID", TFieldType::ftInteger}};
        empty.CreateDataSet();
        empty.SaveToFile(file(fileName));
        // The frame's library path must be set before Load, or Load would read another file.
        frame_.SetLibraryFile(file(fileName));
        frame_.Load();
        TClientDataSet& library = *frame_.cdsLibrary;
        // The saved rows get their server ColorID and the project kitchen_, as rows that have
        // already been uploaded would have.
        for (const auto& [colourName, colorID] : uploaded)
            append(colourName, colorID, kitchen_);
        // MergeChangeLog folds the rows just appended into the base data, so the change log holds
        // only the edits that follow and those rows count as already saved.
        library.MergeChangeLog();
        // New rows have no ColorID. They take kitchen_ only when saved rows exist, and otherwise
        // have no project, so Save to Web has to ask for one. For example, openLibrary({},
        // {"Added"}) leaves one logged insert whose ProjectID is null.
        for (const std::string& colourName : added)
            append(colourName, QVariant(), uploaded.empty() ? QVariant() : QVariant(kitchen_));
    }

    // Every row gets the same code and date. HexValue and LineID stay null, so whatever the tests
    // later find in them was filled in by the upload.
    void append(const std::string& name, const QVariant& colorID, const QVariant& project)
    {
        TClientDataSet& library = *frame_.cdsLibrary;
        library.Append();
        library.FieldByName("ColorName").SetAsString(name);
        library.FieldByName("KRV").SetAsString(poppy);
        library.FieldByName("Date").SetAsDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4)));
        library.FieldByName("ColorID").SetValue(colorID);
        library.FieldByName("ProjectID").SetValue(project);
        library.Post();
    }

    // The cursor is left on the first row with the name, so a following Edit, Delete or
    // FieldByName acts on that row. When no row matches, it is left at Eof and the result is
    // false.
    bool locate(const std::string& name)
    {
        TClientDataSet& library = *frame_.cdsLibrary;
        for (library.First(); !library.Eof(); library.Next())
            if (library.FieldByName("ColorName").AsString() == name)
                return true;
        return false;
    }

    // A colour of Alice's on the server; its ColorID.
    int serverColour(const std::string& name, int project)
    {
        // The row is inserted straight through owner_ with the literal code 'K' and no HexValue or
        // LineID, which shows up in serverRows as "project|Kept||K|". The first field of the
        // RETURNING row is turned into the key.
        return std::stoi(QueryRows(owner_, R"(INSERT INTO "UserColors" ("ProjectID", "KRV", "ColorName"))"
                                           R"( VALUES ()" + std::to_string(project) + ", 'K', '" + name
                                               + R"(') RETURNING "ColorID")")
                             .front());
    }

    std::vector<std::string> serverRows()
    {
        // The tests compare each row as its fields joined by '|', with nulls as empty fields, in
        // name order, so the expected vectors list the rows alphabetically.
        return QueryRows(owner_, R"(SELECT "ProjectID", "ColorName", "HexValue", "KRV", "LineID" FROM "UserColors")"
                                 R"( ORDER BY "ColorName")");
    }

    // The answers are armed just before the click. Because the click returns only when Save to Web
    // and all its dialogs are done, the list of dialogs shown is complete when it is compared.
    void saveToWeb(std::deque<ModalAnswers::Answer> answers, std::vector<std::string> expectedDialogs)
    {
        ModalAnswers modal(std::move(answers));
        // ToolButton2 is the My Colors tab's Save to Web button.
        frame_.ToolButton2->click();
        EXPECT_EQ(modal.shown(), expectedDialogs);
    }

    TADOConnection owner_;
    int alice_ = 0, bob_ = 0, kitchen_ = 0, office_ = 0;
    TfrmMyColors frame_;
    // Records the message boxes instead of showing them, so a test reads their texts from boxes()
    // without anyone clicking.
    win32::MessageBoxRecorder boxes_;
};

TEST_P(SaveToWeb, UploadsTheLoggedInsertsChangesAndDeletesAndTakesBackTheKeys)
{
    const int kept = serverColour("Kept", kitchen_), renamed = serverColour("Old name", kitchen_),
              deleted = serverColour("Deleted", kitchen_);
    // Three rows as saved before, plus one logged insert, "Added", without a key.
    openLibrary({{"Kept", kept}, {"Old name", renamed}, {"Deleted", deleted}}, {"Added"});
    ASSERT_TRUE(locate("Old name"));
    // Changing only the name gives a logged modification of a row that has a server key.
    frame_.cdsLibrary->Edit();
    frame_.cdsLibrary->FieldByName("ColorName").SetAsString("New name");
    frame_.cdsLibrary->Post();
    ASSERT_TRUE(locate("Deleted"));
    // Deleting a saved row gives a logged deletion.
    frame_.cdsLibrary->Delete();

    // Only the log-on appears: every new row already has kitchen_, so no project is asked for.
    saveToWeb({logOnAs("alice@example.org", alicesPassword)}, {"PasswordDlg"});
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Your colors have been successfully saved\ninto your color folder at velmora.example");

    const std::string project = std::to_string(kitchen_), hex = "FF0000";
    ASSERT_EQ(HexValueOfCode(poppy), hex) << "six upper-case digits, red first";
    // The deleted row is gone, the insert arrived with its hex and LineID 0, and the renamed row
    // arrived with them too. "Kept", which was not in the log, still has its null fields, so
    // unchanged rows are not sent.
    EXPECT_EQ(serverRows(), (std::vector<std::string>{project + "|Added|" + hex + "|" + poppy + "|0", project + "|Kept||K|",
                                                      project + "|New name|" + hex + "|" + poppy + "|0"}));
    TClientDataSet& library = *frame_.cdsLibrary;
    // A successful upload empties the change log. The three rows are "Kept", "New name" and
    // "Added", and the deleted one stays gone.
    EXPECT_EQ(library.ChangeCount(), 0);
    EXPECT_EQ(library.RecordCount(), 3);
    ASSERT_TRUE(locate("Added"));
    // The inserted row takes back the key that the server gave it.
    EXPECT_FALSE(library.FieldByName("ColorID").IsNull());
    EXPECT_EQ(library.FieldByName("ProjectID").AsInteger(), kitchen_);
    EXPECT_EQ(library.FieldByName("HexValue").AsString(), hex);
    EXPECT_EQ(library.FieldByName("LineID").AsInteger(), 0);
    ASSERT_TRUE(locate("New name"));
    // The renamed row keeps its old key, so the change went up as an update and not as a delete
    // and insert.
    EXPECT_EQ(library.FieldByName("ColorID").AsInteger(), renamed);
}

TEST_P(SaveToWeb, ALibraryWithoutAProjectAsksForOneAndOkWaitsForAProject)
{
    // No saved rows, so the new row has no project and the chooser must come up.
    openLibrary({}, {"Added"});
    saveToWeb({logOnAs("bob@example.org", "bobs password"),
               [](QDialog& dialog) {
                   auto& chooser = dynamic_cast<TmyProjectsDlg&>(dialog);
                   // The chooser of bob_, who has one project, opens with that project current, so
                   // OK is enabled at once.
                   EXPECT_TRUE(chooser.OKBtn->isEnabled()) << "Bob's project is the current row";
                   chooser.OKBtn->click();
               }},
              {"PasswordDlg", "myProjectsDlg"});
    EXPECT_EQ(serverRows().size(), 1u);
    // The text before the first '|' is the row's ProjectID, which must be bob_'s only project.
    EXPECT_EQ(serverRows().front().substr(0, serverRows().front().find('|')), std::to_string(office_));
    // The chosen project is written back into the library's row.
    EXPECT_EQ(frame_.cdsLibrary->FieldByName("ProjectID").AsInteger(), office_);

    // A user without any project cannot choose one: OK stays disabled.
    sampledb::AddOnlineUser(owner_, "carol@example.org", "carols password");
    // A separate file gives a fresh library whose one change is the only row in the log.
    openLibrary({}, {"Carol's"}, "carols.xml");
    saveToWeb({logOnAs("carol@example.org", "carols password"),
               [](QDialog& dialog) {
                   auto& chooser = dynamic_cast<TmyProjectsDlg&>(dialog);
                   EXPECT_FALSE(chooser.OKBtn->isEnabled());
                   // With OK disabled, Cancel is the only way out of the chooser.
                   chooser.CancelBtn->click();
               }},
              {"PasswordDlg", "myProjectsDlg"});
    // The server still holds only bob_'s row, and the cancelled library keeps its logged insert.
    EXPECT_EQ(serverRows().size(), 1u);
    EXPECT_EQ(frame_.cdsLibrary->ChangeCount(), 1);
}

TEST_P(SaveToWeb, AWrongPasswordShowsTheLoginFailedNoticeAndUploadsNothing)
{
    openLibrary({}, {"Added"});
    // A wrong password brings up the log-in-failed notice after the log-on dialog, and accept
    // dismisses it.
    saveToWeb({logOnAs("alice@example.org", "guess"), accept}, {"PasswordDlg", "LoginFailedDlg"});
    EXPECT_TRUE(boxes_.boxes().empty());
    EXPECT_TRUE(serverRows().empty());
    EXPECT_EQ(frame_.cdsLibrary->ChangeCount(), 1);
}

// A row the server refuses after others went through (the owner's rule
// refuses the name "Refused"): nothing of the upload stays on the server, and
// the library keeps its log and its values.
TEST_P(SaveToWeb, ARefusedRowLeavesBothSidesAsTheyWere)
{
    // The same rule is built in each dialect: PostgreSQL needs a trigger function and then a
    // trigger that also covers updates, and SQLite uses a WHEN clause with RAISE(ABORT) on inserts
    // only.
    if (GetParam() == DatabaseKind::PostgreSQL) {
        database_.Execute(R"(CREATE FUNCTION "RefuseColour"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN)"
                          R"( IF NEW."ColorName" = 'Refused' THEN RAISE EXCEPTION 'The colour name Refused is taken';)"
                          R"( END IF; RETURN NEW; END $$)");
        database_.Execute(R"(CREATE TRIGGER "RefuseColour" BEFORE INSERT OR UPDATE ON "UserColors")"
                          R"( FOR EACH ROW EXECUTE FUNCTION "RefuseColour"())");
    } else {
        database_.Execute(R"(CREATE TRIGGER "RefuseColour" BEFORE INSERT ON "UserColors")"
                          R"( WHEN NEW."ColorName" = 'Refused')"
                          R"( BEGIN SELECT RAISE(ABORT, 'The colour name Refused is taken'); END)");
    }
    const int kept = serverColour("Kept", kitchen_);
    // The library ends with one saved row and two logged inserts, and the second insert,
    // "Refused", is the one the trigger refuses.
    openLibrary({{"Kept", kept}}, {"Added", "Refused"});
    ASSERT_TRUE(locate("Kept"));
    // Renaming the saved row adds a logged update, so the log holds three changes: two inserts and
    // one update.
    frame_.cdsLibrary->Edit();
    frame_.cdsLibrary->FieldByName("ColorName").SetAsString("Renamed");
    frame_.cdsLibrary->Post();
    // A snapshot of the server taken before the upload, to show that the rollback undoes
    // everything.
    const std::vector<std::string> before = serverRows();

    saveToWeb({logOnAs("alice@example.org", alicesPassword)}, {"PasswordDlg"});
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    // The message joins a fixed lead-in, the server's own error sentence and a closing note that
    // the library keeps its changes.
    EXPECT_EQ(boxes_.boxes()[0].text, "Your colors could not be saved to the web: The database refused the command: "
                                      "The colour name Refused is taken"
                                      "\nNothing was saved to the web, and your library keeps its changes for the "
                                      "next Save to Web.")
        << "the server's sentence alone, without its CONTEXT or SQLSTATE";
    // Nothing of the failed upload stays on the server: the accepted insert and the update are
    // undone along with the refused row.
    EXPECT_EQ(serverRows(), before);
    EXPECT_EQ(frame_.cdsLibrary->ChangeCount(), 3);
    ASSERT_TRUE(locate("Added"));
    // The row keeps a null key and hex, so values are taken back from the server only after a
    // successful upload.
    EXPECT_TRUE(frame_.cdsLibrary->FieldByName("ColorID").IsNull());
    EXPECT_TRUE(frame_.cdsLibrary->FieldByName("HexValue").IsNull());
}

TEST_P(SaveToWeb, AnUnreachableDatabaseSaysSoAndLosesNothing)
{
    // The fixture's connection is pointed at a database that cannot be reached before anything is
    // loaded or clicked.
    useConnection(unreachable());
    openLibrary({}, {"Added"});
    saveToWeb({logOnAs("alice@example.org", alicesPassword)}, {"PasswordDlg"});
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    // The two kinds report the failure in different words, so only a fragment of each is expected.
    const char* says = GetParam() == DatabaseKind::SQLite ? "does not exist" : "Cannot";
    EXPECT_NE(boxes_.boxes()[0].text.find(says), std::string::npos) << boxes_.boxes()[0].text;
    EXPECT_EQ(frame_.cdsLibrary->ChangeCount(), 1);
    // The change stays logged and gets no key.
    EXPECT_TRUE(frame_.cdsLibrary->FieldByName("ColorID").IsNull());
}

// The database goes away between the log-on and the upload (SQLite: the
// colours' table is gone): the error says so, and the library loses nothing.
TEST_P(SaveToWeb, ADatabaseThatGoesAwayBeforeTheUploadLosesNothing)
{
    openLibrary({}, {"Added"});
    // The second answer runs only once the chooser is up, which is after the log-on has succeeded,
    // and then breaks the database before pressing OK.
    saveToWeb({logOnAs("alice@example.org", alicesPassword),
               [this](QDialog& dialog) {
                   // PostgreSQL loses the client's sessions, while SQLite, a file with no
                   // sessions, loses the colours' table instead.
                   if (GetParam() == DatabaseKind::PostgreSQL)
                       database_.DropClientSessions();
                   else
                       database_.Execute(R"(ALTER TABLE "UserColors" RENAME TO "UserColorsGone")");
                   // OK is pressed after the break, so the upload itself meets the broken
                   // database.
                   dynamic_cast<TmyProjectsDlg&>(dialog).OKBtn->click();
               }},
              {"PasswordDlg", "myProjectsDlg"});
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    const std::string& message = boxes_.boxes()[0].text;
    EXPECT_NE(message.find("Nothing was saved to the web"), std::string::npos) << message;
    if (GetParam() == DatabaseKind::PostgreSQL) {
        EXPECT_NE(message.find("The connection to the database was lost"), std::string::npos) << message;
        // The message is written in the program's own words, without the server's raw "FATAL"
        // text.
        EXPECT_EQ(message.find("FATAL"), std::string::npos) << message;
    }
    EXPECT_EQ(frame_.cdsLibrary->ChangeCount(), 1);
    // The chosen project is not written back when the upload fails.
    EXPECT_TRUE(frame_.cdsLibrary->FieldByName("ProjectID").IsNull());
}

// The client account may change its own defaults on the server, for every
// installation that shares it: a statement or a lock wait cut after a
// millisecond, idle sessions ended at once, read-only transactions, a search
// path that finds nothing. The assistant's sessions keep the settings they
// rely on: the log-on, the project chooser and the upload go through, and so
// does a download of the standard library.
TEST_P(SaveToWeb, GoesThroughWhateverDefaultsTheClientAccountGaveItself)
{
    // The test needs role settings, which only the PostgreSQL kind has.
    if (GetParam() != DatabaseKind::PostgreSQL)
        GTEST_SKIP() << "an SQLite file has no accounts";
    {
        // The client account changes the defaults of its own role in the current database. The
        // block scope closes this connection before the assistant opens its own.
        TADOConnection client;
        client.ConnectionString = database_.ClientConnectionString();
        const std::string database = QueryRows(client, "SELECT current_database()").front();
        TADOQuery alter;
        alter.Connection = &client;
        // Each of these defaults, left alone, would break a session: a one-millisecond timeout,
        // read-only transactions, or a search path that finds no tables.
        for (const char* setting : {"statement_timeout = '1ms'", "lock_timeout = '1ms'", "idle_session_timeout = '1ms'",
                                    "idle_in_transaction_session_timeout = '1ms'",
                                    "default_transaction_read_only = on", "search_path = nowhere"}) {
            // PostgreSQL applies role defaults when a session starts, so every session the
            // assistant opens later starts with all six.
            alter.SetSQL("ALTER ROLE CURRENT_USER IN DATABASE " + database + " SET " + setting);
            alter.ExecSQL();
        }
    }

    openLibrary({}, {"Added"});
    // bob_ logs on and the chooser's OK takes his one project, since the new row has none.
    saveToWeb({logOnAs("bob@example.org", "bobs password"),
               [](QDialog& dialog) { dynamic_cast<TmyProjectsDlg&>(dialog).OKBtn->click(); }},
              {"PasswordDlg", "myProjectsDlg"});
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Your colors have been successfully saved\ninto your color folder at velmora.example");
    EXPECT_EQ(serverRows().size(), 1u);

    // The download of the standard library goes through the same client account, and its callback
    // does nothing.
    TdmlDownload download;
    download.DownloadToFiles(file("categories.clb"), file("colors.clb"), [] {});
    TClientDataSet categories;
    categories.LoadFromFile(file("categories.clb"));
    // A downloaded category file with rows shows that the download's session kept its settings
    // too.
    EXPECT_GT(categories.RecordCount(), 0);
}

// Runs every SaveToWeb test once on SQLite and once on PostgreSQL, with case names from
// DatabaseCaseName.
INSTANTIATE_TEST_SUITE_P(Databases, SaveToWeb, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         DatabaseCaseName);

} // namespace
