/*
 * Tests how remembered log-on details are kept in the machine registry hive. SaveLogOn enciphers
 * the e-mail and password with the global LogOnCryptKey. LoadLogOn reads them back and deciphers
 * them. TPasswordDlg fills its fields from LoadLogOn and, on OK, stores what it holds. Each test
 * runs with a fixed key text that the fixture puts in place and restores afterwards, and it reads
 * the hive back through stored() to check what was written. The key text can also come from the
 * settings file, where it is made on first use and kept; several tests check that this file and
 * the hive end up readable only by their owner.
 */
#include "AssistantTestSupport.h"

#include "CryptoTEA.h"
#include "Settings.h"
#include "passwrdDlg.h"
#include "win32/MessageBox.h"
#include "win32/Registry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

class LogOnTest : public AssistantTest {
protected:
    // Swaps in a fixed key text for every test, and the destructor puts the previous one back, so
    // a test that clears or replaces the global cannot leak into the next.
    LogOnTest() : previousKey_(std::exchange(LogOnCryptKey, "a key text of the tests")) {}
    ~LogOnTest() override { LogOnCryptKey = previousKey_; }

    // Raw values of the LogOn key; remember is optional so that a missing value can be told apart
    // from a stored 0.
    struct Stored {
        std::optional<int> remember;
        std::string id;
        std::string pw;
    };

    // The LogOn key as it stands in the machine hive; empty when absent.
    static std::optional<Stored> stored()
    {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // Opened read-only, so checking never creates the key; the first-load test expects nullopt
        // here before LoadLogOn runs.
        if (!registry.OpenKeyReadOnly(LogOnKey))
            return std::nullopt;
        Stored values;
        if (registry.ValueExists("remember"))
            values.remember = registry.ReadInteger("remember");
        values.id = registry.ReadString("id");
        values.pw = registry.ReadString("pw");
        return values;
    }

    std::string machineHive() const { return folder() + "/registry/HKEY_LOCAL_MACHINE.reg"; }

    // An installation whose settings set the key text empty.
    void setAnEmptyKeyText() const
    {
        // Both sources of the key text are emptied: the global, and the settings entry that the
        // temporary QSettings writes when it is destroyed.
        LogOnCryptKey.clear();
        QSettings(QString::fromStdString(folder() + "/config/tavrin.conf"), QSettings::IniFormat)
            .setValue("LogOnCryptKey", QString());
    }

private:
    std::string previousKey_;
};

TEST_F(LogOnTest, TheFirstLoadMakesTheKeyWithNothingRemembered)
{
    EXPECT_FALSE(stored());
    const TLogOnDetails details = LoadLogOn();
    EXPECT_FALSE(details.remember);
    EXPECT_EQ(details.email, "");
    EXPECT_EQ(details.password, "");
    const auto values = stored();
    ASSERT_TRUE(values);
    EXPECT_EQ(values->remember, 0);
    EXPECT_EQ(values->id, "");
    EXPECT_EQ(values->pw, "");
}

TEST_F(LogOnTest, RememberedDetailsAreEncipheredAndReadBackWithTheirSpaces)
{
    SaveLogOn(true, "designer@example.org", "pass word  ");
    const auto values = stored();
    ASSERT_TRUE(values);
    EXPECT_EQ(values->remember, 1);
    // The stored id must not hold the address in plain text.
    EXPECT_EQ(values->id.find("designer"), std::string::npos);
    std::string plain;
    TCrypto().DecipherText({values->pw}, LogOnCryptKey, plain);
    // Deciphered, the stored password ends in a line break and padding spaces; LoadLogOn below
    // must drop these and still keep the two spaces the password itself ends with.
    EXPECT_EQ(plain, "pass word  \r\n   ");

    const TLogOnDetails details = LoadLogOn();
    EXPECT_TRUE(details.remember);
    EXPECT_EQ(details.email, "designer@example.org");
    EXPECT_EQ(details.password, "pass word  ");

    struct stat status {};
    ASSERT_EQ(::stat(machineHive().c_str(), &status), 0);
    // Only the owner may read or write the hive file that holds the enciphered details.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(LogOnTest, ForgettingClearsBothValues)
{
    SaveLogOn(true, "designer@example.org", "secret");
    // Saving with remember false overwrites the earlier values with 0 and empty strings rather
    // than leaving them.
    SaveLogOn(false, "designer@example.org", "secret");
    const auto values = stored();
    EXPECT_EQ(values->remember, 0);
    EXPECT_EQ(values->id, "");
    EXPECT_EQ(values->pw, "");
}

TEST_F(LogOnTest, AnEmptyKeyTextStoresNothing)
{
    SaveLogOn(true, "before@example.org", "old");
    const auto before = stored();
    setAnEmptyKeyText();
    // A failing save must leave the earlier values as they were, checked value by value below, and
    // loading with an empty key text must fail too.
    EXPECT_THROW(SaveLogOn(true, "designer@example.org", "secret"), Exception);
    const auto after = stored();
    EXPECT_EQ(after->remember, before->remember);
    EXPECT_EQ(after->id, before->id);
    EXPECT_EQ(after->pw, before->pw);
    EXPECT_THROW(LoadLogOn(), Exception);
}

TEST_F(LogOnTest, AnInstallationWithoutAKeyTextMakesItsOwnAtTheFirstUseAndKeepsIt)
{
    LogOnCryptKey.clear();
    SaveLogOn(true, "designer@example.org", "secret");
    const std::string made = settings::LogOnCryptKey();
    // The made key is 47 printable characters with no spaces, and the global holds the same value.
    EXPECT_EQ(made.size(), 47u);
    EXPECT_TRUE(std::all_of(made.begin(), made.end(), [](char c) { return c > ' ' && c < 0x7F; })) << made;
    EXPECT_EQ(LogOnCryptKey, made);
    struct stat status {};
    ASSERT_EQ(::stat((folder() + "/config/tavrin.conf").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Reading the key back from settings, as a fresh load would, must give the same key and
    // decipher the saved password; a different config directory must yield a different key.
    LogOnCryptKey = settings::LogOnCryptKey(); // the library loaded again
    EXPECT_EQ(settings::EnsureLogOnCryptKey(), made);
    EXPECT_EQ(LoadLogOn().password, "secret");

    const ScopedEnvironment anotherInstallation("TAVRIN_CONFIG_DIR", (folder() + "/other").c_str());
    EXPECT_NE(settings::EnsureLogOnCryptKey(), made);
}

// A settings file written by hand, as the server's README has it, holds the
// online library's password; the key joins it there, and from then on only
// its owner reads it, however it was made.
TEST_F(LogOnTest, TheSettingsFileThatTheKeyGoesIntoIsItsOwnersOnly)
{
    const std::string file = folder() + "/config/tavrin.conf";
    // With umask 0, neither the chmod modes nor a new file's mode are masked, so every 0600 result
    // comes from the save itself; the umask is put back at the end.
    const mode_t umaskBefore = ::umask(0);
    // Whatever mode the hand-written file starts with, saving the key narrows it to 0600 and keeps
    // the connection string already in it.
    for (const mode_t made : {mode_t(0644), mode_t(0666), mode_t(0600)}) {
        SCOPED_TRACE(made);
        std::filesystem::create_directories(folder() + "/config");
        {
            std::ofstream out(file, std::ios::trunc);
            out << "[General]\nRemoteConnectionString=\"Provider=PostgreSQL;User ID=c;Password=secret\"\n";
        }
        ASSERT_EQ(::chmod(file.c_str(), made), 0);
        LogOnCryptKey.clear();
        SaveLogOn(true, "designer@example.org", "secret");
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(settings::RemoteConnectionString(), "Provider=PostgreSQL;User ID=c;Password=secret");
    }
    // With the file removed, the save creates it, and it must still be 0600 even though umask 0
    // would let a plain create be wider.
    std::filesystem::remove(file);
    LogOnCryptKey.clear();
    SaveLogOn(true, "designer@example.org", "secret");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "a new file, whatever the umask";
    ::umask(umaskBefore);
}

TEST_F(LogOnTest, AKeyWithoutTheRememberValueFailsToLoad)
{
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(LogOnKey, true));
    // Only id is written, so the key exists without remember and LoadLogOn must throw
    // ERegistryException.
    registry.WriteString("id", "");
    EXPECT_THROW(LoadLogOn(), ERegistryException);
}

TEST_F(LogOnTest, TheDialogFillsItsFieldsOnceAndKeepsWhatTheUserTyped)
{
    SaveLogOn(true, "designer@example.org", "secret");
    TPasswordDlg dialog;
    dialog.FormActivate();
    EXPECT_TRUE(dialog.CheckBoxSavePW->isChecked());
    EXPECT_EQ(dialog.EditUserEMail->text(), "designer@example.org");
    EXPECT_EQ(dialog.Password->text(), "secret");
    EXPECT_EQ(dialog.Password->echoMode(), QLineEdit::Password);

    dialog.Password->setText("typed");
    // A second activation must not overwrite what the user typed.
    dialog.FormActivate();
    EXPECT_EQ(dialog.Password->text(), "typed");
}

TEST_F(LogOnTest, OkClosesWithOkEvenWhenStoringFails)
{
    win32::MessageBoxRecorder boxes;
    // With an empty key text SaveLogOn throws; OK must still accept, show one message naming
    // LogOnCryptKey, and leave nothing remembered.
    setAnEmptyKeyText();
    TPasswordDlg dialog;
    dialog.CheckBoxSavePW->setChecked(true);
    dialog.EditUserEMail->setText("designer@example.org");
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.OKBtn->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.front().front().toInt(), QDialog::Accepted);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes().front().text.find("LogOnCryptKey"), std::string::npos);
    EXPECT_FALSE(stored() && stored()->remember == 1);
}

TEST_F(LogOnTest, OkRemembersWhatTheDialogHolds)
{
    TPasswordDlg dialog;
    dialog.CheckBoxSavePW->setChecked(true);
    dialog.EditUserEMail->setText("designer@example.org");
    dialog.Password->setText("secret");
    // OK must store the dialog's contents so that LoadLogOn returns them.
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TLogOnDetails details = LoadLogOn();
    EXPECT_EQ(details.email, "designer@example.org");
    EXPECT_EQ(details.password, "secret");
}

} // namespace
