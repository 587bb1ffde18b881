// Named mutexes within a process and across processes.
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "win32/Mutex.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <cctype>

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Probes a name by trying to open it. A missing name must fail with ERROR_FILE_NOT_FOUND, so any
// other failure also fails the calling test. The handle is closed at once, so the probe leaves no
// hold behind.
bool exists(const std::string& name)
{
    const HANDLE handle = OpenMutex(name);
    if (!handle) {
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        return false;
    }
    CloseHandle(handle);
    return true;
}

class NamedMutexTest : public ::testing::Test {
protected:
    // Sorted so that comparisons with expected lists do not depend on the order the directory is
    // read in.
    std::vector<std::string> mutexFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(win32::MutexFolder()))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    TempFolder scratch_;
    // Declared after scratch_, so the folder exists before the variable points at it. The override
    // is also undone before the folder goes away, and each test's mutex folder starts empty.
    ScopedEnvironment runtimeFolder_{"XDG_RUNTIME_DIR", scratch_.path().c_str()};
};

// A process that holds a mutex until it is told to end, or is killed.
class HoldingProcess {
public:
    explicit HoldingProcess(const std::string& name)
    {
        // held carries the child's result to the parent, and release_ lets end() wake the child.
        // The constructor returns only after the child holds the mutex, so the test sees the name
        // at once.
        int held[2];
        EXPECT_EQ(::pipe(held), 0);
        EXPECT_EQ(::pipe(release_), 0);
        pid_ = ::fork();
        // The child creates the mutex, reports y or n, then blocks reading release_ until end()
        // writes a byte or kills it.
        if (pid_ == 0) {
            const char ok = CreateMutex(name) ? 'y' : 'n';
            [[maybe_unused]] const auto written = ::write(held[1], &ok, 1);
            char ignored;
            [[maybe_unused]] const auto read = ::read(release_[0], &ignored, 1);
            ::_exit(0); // without closing the handle: ending drops the hold
        }
        char ok = 0;
        // Blocks until the child has written its answer.
        EXPECT_EQ(::read(held[0], &ok, 1), 1);
        EXPECT_EQ(ok, 'y');
        ::close(held[0]);
        ::close(held[1]);
    }

    // Lets the process end by itself, or kills it; returns once it is gone.
    void end(bool kill)
    {
        // SIGKILL gives the child no chance to run anything, so its mutex is left behind by a dead
        // process instead of released.
        if (kill)
            ::kill(pid_, SIGKILL);
        else
            EXPECT_EQ(::write(release_[1], "x", 1), 1);
        int status = 0;
        EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
        // A killed child must show as signalled, and one that read its release byte as a normal
        // exit.
        EXPECT_EQ(kill, WIFSIGNALED(status));
        ::close(release_[0]);
        ::close(release_[1]);
    }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
};

TEST_F(NamedMutexTest, ExistsWhileAHandleIsOpen)
{
    EXPECT_FALSE(exists("VERADAZurov"));
    const HANDLE handle = CreateMutex("VERADAZurov");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(exists("VERADAZurov"));
    EXPECT_FALSE(exists("veradazurov")) << "names are exact";

    EXPECT_EQ(CloseHandle(handle), TRUE);
    EXPECT_FALSE(exists("VERADAZurov"));
    EXPECT_EQ(mutexFiles(), std::vector<std::string>{".lock"}) << "the last holder removes the name's file";
}

TEST_F(NamedMutexTest, CreatingAnExistingMutexOpensIt)
{
    const HANDLE first = CreateMutex("VERADAZurov");
    ASSERT_NE(first, nullptr);
    // The second call returns a handle but sets ERROR_ALREADY_EXISTS, and each handle keeps the
    // name alive on its own.
    const HANDLE second = CreateMutex("VERADAZurov");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    CloseHandle(first);
    EXPECT_TRUE(exists("VERADAZurov")) << "the second handle still holds it";
    CloseHandle(second);
    EXPECT_FALSE(exists("VERADAZurov"));
}

TEST_F(NamedMutexTest, HeldByAnotherProcessUntilItEnds)
{
    HoldingProcess holder("PravixSuite");
    EXPECT_TRUE(exists("PravixSuite"));
    // The child's name shows here as already existing. Closing this handle leaves the child's hold
    // in place.
    const HANDLE mine = CreateMutex("PravixSuite");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(mine);
    EXPECT_TRUE(exists("PravixSuite"));

    holder.end(false);
    EXPECT_FALSE(exists("PravixSuite"));
}

TEST_F(NamedMutexTest, GoneWhenItsHolderIsKilled)
{
    HoldingProcess holder("PravixSuite");
    EXPECT_TRUE(exists("PravixSuite"));
    holder.end(true);

    // Nothing released the mutex, so its disappearance shows that a holder's death is detected.
    EXPECT_FALSE(exists("PravixSuite"));
    EXPECT_EQ(mutexFiles(), std::vector<std::string>{".lock"}) << "the dead holder's file is cleared away";
    const HANDLE fresh = CreateMutex("PravixSuite");
    ASSERT_NE(fresh, nullptr);
    // ERROR_SUCCESS, not ERROR_ALREADY_EXISTS, shows the name starts fresh.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(fresh);
}

struct NameCase {
    std::string name;
    std::string fileName;
};

// The case by its name, for the test names: letters and digits kept, anything
// else written as "_" and its hexadecimal code, so that the name stays one word.
void PrintTo(const NameCase& c, std::ostream* out)
{
    // For example, ".." prints as _2E_2E and "a/b" as a_2Fb.
    for (const char ch : std::string_view(c.name))
        if (std::isalnum(static_cast<unsigned char>(ch)))
            *out << ch;
        else
            *out << '_' << std::hex << std::uppercase << int(static_cast<unsigned char>(ch)) << std::dec;
}

class MutexName : public NamedMutexTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MutexName, IsAFileInsideTheFolder)
{
    // MutexFileName percent-escapes names so that each maps to one plain file in the folder. The
    // cases below list which characters are escaped.
    EXPECT_EQ(win32::MutexFileName(GetParam().name), GetParam().fileName);
    const HANDLE handle = CreateMutex(GetParam().name);
    ASSERT_NE(handle, nullptr);
    std::vector<std::string> expected{".lock", GetParam().fileName};
    std::ranges::sort(expected);
    EXPECT_EQ(mutexFiles(), expected);
    // Counts entries of the scratch folder itself. An escaped name such as "../escape" must create
    // nothing outside the mutex folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 1)
        << "nothing beside the tavrin folder";
    EXPECT_TRUE(exists(GetParam().name));
    CloseHandle(handle);
}

// ".lock" is escaped so that it cannot clash with the folder's own .lock file. "%" is escaped too,
// so an escaped name cannot be mistaken for another name.
INSTANTIATE_TEST_SUITE_P(Names, MutexName,
                         ::testing::Values(NameCase{"VERADAZurov", "VERADAZurov"},
                                           NameCase{"../escape", "%2E%2E%2Fescape"}, NameCase{"..", "%2E%2E"},
                                           NameCase{".lock", "%2Elock"}, NameCase{"a/b", "a%2Fb"},
                                           NameCase{"Global\\Pravix Suite", "Global%5CPravix%20Suite"},
                                           NameCase{"50%_done", "50%25_done"}, NameCase{"\xC3\xBC", "%C3%BC"}));

TEST_F(NamedMutexTest, UnusableNamesAreRefused)
{
    // An empty name is refused with its own error, apart from the length errors.
    EXPECT_EQ(CreateMutex(""), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // 241 characters is already too long. 81 slashes escape to 81 × 3 = 243 characters, so a short
    // name can also fail once escaped.
    EXPECT_EQ(CreateMutex(std::string(241, 'x')), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(CreateMutex(std::string(81, '/')), nullptr) << "escaped, the name is too long";
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(NamedMutexTest, ClosingAHandleTwiceFails)
{
    const HANDLE handle = CreateMutex("VERADAZurov");
    EXPECT_EQ(CloseHandle(handle), TRUE);
    // The second close finds no open handle. Closing nullptr also returns FALSE.
    EXPECT_EQ(CloseHandle(handle), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CloseHandle(nullptr), FALSE);
}

TEST_F(NamedMutexTest, FolderIsMadePrivate)
{
    // A base folder made beforehand with every permission bit set must be narrowed to owner-only
    // access, as must the mutex folder, once a mutex is created.
    const fs::path base = scratch_.path() / "tavrin";
    ASSERT_TRUE(fs::create_directory(base));
    fs::permissions(base, fs::perms::all);
    const HANDLE handle = CreateMutex("VERADAZurov");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(fs::status(base).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(win32::MutexFolder()).permissions(), fs::perms::owner_all);
    CloseHandle(handle);
}

TEST_F(NamedMutexTest, FolderOfAnotherUserIsRefused)
{
    // Only root can hand a folder to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the right to give a folder away";
    const fs::path base = scratch_.path() / "tavrin";
    ASSERT_TRUE(fs::create_directory(base));
    // Gives the base folder to another user id. CreateMutex must then refuse to use it.
    ASSERT_EQ(::chown(base.c_str(), 65534, 65534), 0);
    EXPECT_EQ(CreateMutex("VERADAZurov"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(MutexFolder, FallsBackToAFolderOfTheUserInTmp)
{
    // Without XDG_RUNTIME_DIR, the folder is named by the effective user id: for example, 1000
    // gives a folder ending in -1000/mutex.
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(win32::MutexFolder(), "/tmp/tavrin-" + std::to_string(::geteuid()) + "/mutex");
}

} // namespace
