// The server set-up of server/README.md, run as a new user runs it: every
// "sh" block of its PostgreSQL section in order, in one shell, against the
// tests' server with names of the test's own, once over TCP and once over its
// Unix socket, on the server's port (never the default 5432); then the
// assistant, pointed at the new database by the settings file those steps
// wrote, downloads the standard library and logs the new user on, and the
// client account reaches no other database and no other session.
#include "AssistantTestSupport.h"
#include "TestDatabase.h"

#include "DownloadDM.h"
#include "MyColorsDM.h"

#include <QProcess>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include <fstream>
#include <sstream>

namespace {

constexpr const char* section = "## A PostgreSQL server for many users";

// The shell blocks of the README's server section, their indentation taken off.
std::string setupSteps()
{
    std::ifstream readme(TAVRIN_SERVER_README);
    std::string line, steps;
    bool inSection = false, inBlock = false;
    std::size_t indent = 0;
    while (std::getline(readme, line)) {
        if (line.rfind("## ", 0) == 0)
            inSection = line == section;
        if (!inSection)
            continue;
        const std::size_t text = line.find_first_not_of(' ');
        const std::string trimmed = text == std::string::npos ? "" : line.substr(text);
        if (!inBlock && trimmed == "```sh") {
            inBlock = true;
            indent = text;
        } else if (inBlock && trimmed == "```") {
            inBlock = false;
        } else if (inBlock) {
            steps += (line.size() > indent ? line.substr(indent) : "") + "\n";
        }
    }
    return steps;
}

std::string firstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Held while a test runs the steps, which rewrite the server's client
// authentication file: the routes' tests run them one at a time.
class AuthenticationFileLock {
public:
    AuthenticationFileLock() : file_(::open((TestServerFolder() / "hba.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (file_ < 0 || ::flock(file_, LOCK_EX) != 0)
            throw std::runtime_error("cannot lock the server's authentication file for the steps");
    }
    ~AuthenticationFileLock()
    {
        if (file_ >= 0)
            ::close(file_);
    }
    AuthenticationFileLock(const AuthenticationFileLock&) = delete;
    AuthenticationFileLock& operator=(const AuthenticationFileLock&) = delete;

private:
    int file_;
};

class ReadmeServer : public AssistantTest {
protected:
    ~ReadmeServer() override
    {
        for (const std::string& sql : {"DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)",
                                       "DROP ROLE IF EXISTS " + client_, "DROP ROLE IF EXISTS " + owner_}) {
            try {
                RunAsServerAdmin(sql);
            } catch (const std::exception&) {
                // The server goes at the end of the run and takes them along.
            }
        }
    }

    const std::string suffix_ = std::to_string(::getpid());
    const std::string database_ = "readme_" + suffix_, owner_ = "readme_owner_" + suffix_,
                      client_ = "readme_client_" + suffix_;
    const std::string user_ = "designer@example.org", userPassword_ = "their own; \"password\"";
};

// How the steps reach the server: its host address, or the folder of its socket.
struct Route {
    const char* name;
    std::string server;
};

class ReadmeServerRoute : public ReadmeServer, public ::testing::WithParamInterface<Route> {};

TEST_P(ReadmeServerRoute, ItsStepsSetUpADatabaseTheAssistantDownloadsFromAndLogsOnTo)
{
    const std::string steps = setupSteps();
    ASSERT_NE(steps.find("dbload --add-user"), std::string::npos) << steps;
    ASSERT_EQ(steps.find("server=db.example"), std::string::npos) << "the reader's own values are no step";
    const std::string server = GetParam().server.empty() ? (TestServerFolder() / "socket").string() : GetParam().server;
    const std::string port = std::to_string(TestServerPort());
    ASSERT_NE(port, "5432");

    const AuthenticationFileLock lock;
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QString(DBLOAD_FOLDER) + ":" + environment.value("PATH"));
    environment.insert("PGPASSWORD", QString::fromStdString(firstLine(TestServerFolder() / "admin.password")));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(QString::fromStdString(folder()));
    const std::string values = "server='" + server + "' port=" + port + " superuser=tavrin_admin\n"
                               + "database=" + database_ + " owner=" + owner_ + " client=" + client_ + "\n"
                               + "owner_password='owner; \"pass\"' client_password='Client-pass-42'\n"
                               + "user=" + user_ + " user_password='" + userPassword_ + "'\n";
    shell.start("bash", {"-euo", "pipefail", "-c", QString::fromStdString(values + steps)});
    ASSERT_TRUE(shell.waitForFinished(120000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    struct stat settingsFile {};
    ASSERT_EQ(::stat((qEnvironmentVariable("TAVRIN_CONFIG_DIR").toStdString() + "/tavrin.conf").c_str(), &settingsFile),
              0);
    EXPECT_EQ(settingsFile.st_mode & 0777, 0600u) << "the settings file holds the client's password";

    ModuleDir = folder() + "/";
    TdmlDownload download;
    download.DownloadToFiles(folder() + "/categories.clb", folder() + "/colors.clb", [] {});
    TClientDataSet categories;
    categories.LoadFromFile(folder() + "/categories.clb");
    EXPECT_EQ(categories.RecordCount(), 6);

    TDataModuleMyColors online;
    EXPECT_FALSE(online.CheckLogin(user_, "guess"));
    ASSERT_TRUE(online.CheckLogin(user_, userPassword_));
    online.OpenProjects(user_);
    EXPECT_EQ(online.cdsProjects->FieldByName("ProjectName").AsString(), "Kitchen");
    EXPECT_EQ(QueryRows(online.ADOConnection1, "SHOW track_activities"), std::vector<std::string>{"off"});
    for (const char* sql : {R"(SELECT * FROM "USERS")", "SELECT pg_terminate_backend(pg_backend_pid())",
                            "SELECT n_live_tup FROM pg_stat_user_tables"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(QueryRows(online.ADOConnection1, sql), EADOError);
    }

    // The client account may connect to no other database, where it could
    // make temporary objects and end its own other sessions.
    for (const char* other : {"postgres", "template1"}) {
        SCOPED_TRACE(other);
        TADOConnection elsewhere;
        elsewhere.ConnectionString = "Provider=PostgreSQL;User ID=" + client_ + ";Password=Client-pass-42"
                                     + ";Initial Catalog=" + other + ";Data Source=" + server + "," + port;
        EXPECT_THROW(elsewhere.Open(), EADOError);
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, ReadmeServerRoute, ::testing::Values(Route{"TCP", "127.0.0.1"}, Route{"Socket", ""}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ReadmeServer, DbloadRefusesAUserWithoutAnAddress)
{
    for (const char* address : {"", "  "}) {
        SCOPED_TRACE(std::string("\"") + address + "\"");
        QProcess dbload;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TAVRIN_USER_PASSWORD", "secret");
        dbload.setProcessEnvironment(environment);
        dbload.start(QString(DBLOAD_FOLDER) + "/dbload",
                     {"--add-user", address, "--sqlite", QString::fromStdString(folder() + "/none.db")});
        ASSERT_TRUE(dbload.waitForFinished(60000));
        EXPECT_NE(dbload.exitCode(), 0);
        EXPECT_EQ(dbload.readAllStandardError().toStdString(),
                  "dbload: --add-user needs the new user's e-mail address, not an empty text\n");
    }
}

} // namespace
