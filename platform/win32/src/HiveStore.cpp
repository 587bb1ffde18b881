/*
 * Finds each hive's file, lock file and temporary file under the registry folder, reads a hive
 * under a shared lock, and applies a change under an exclusive lock. A change re-parses the file,
 * lets the caller edit the tree, and writes a whole new file that is renamed over the old one. A
 * failing file operation becomes a RegistryError whose code comes from errno and whose text names
 * the path; a file that cannot be parsed gives ERROR_BADDB with its line. Paths are worked out
 * anew on every call, so a changed environment takes effect on the next call.
 */
#include "HiveStore.h"

#include "PosixFiles.h"
#include "RegistryFile.h"
#include "win32/WinReg.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

struct HivePaths {
    std::string folder;
    std::string file;
    std::string lock;
    std::string temporary;
};

// For HKEY_CURRENT_USER in folder F the paths are F/HKEY_CURRENT_USER.reg,
// F/HKEY_CURRENT_USER.reg.lock and F/HKEY_CURRENT_USER.reg.tmp.
HivePaths pathsOf(Hive hive)
{
    HivePaths paths;
    paths.folder = RegistryFolder();
    paths.file = paths.folder + '/' + std::string(hiveName(hive)) + ".reg";
    paths.lock = paths.file + ".lock";
    paths.temporary = paths.file + ".tmp";
    return paths;
}

// Permission errors (EACCES, EPERM, EROFS) become ERROR_ACCESS_DENIED; any other errno gives the
// caller's code, so ENOSPC while writing becomes ERROR_WRITE_FAULT.
LONG codeOfErrno(int error, LONG otherwise)
{
    return (error == EACCES || error == EPERM || error == EROFS) ? ERROR_ACCESS_DENIED : otherwise;
}

// Raises the failure of the file operation that just set errno.
[[noreturn]] void raiseFileError(LONG otherwise, const std::string& action, const std::string& path)
{
    // errno is copied first because building the message can call functions that change it.
    const int error = errno;
    throw RegistryError(codeOfErrno(error, otherwise), "Cannot " + action + " '" + path + "': " + std::strerror(error));
}

UniqueFd openLock(const HivePaths& paths)
{
    // Creates the lock file (mode 0600) when it is absent; the descriptor is invalid when the
    // folder is missing or cannot be written.
    return UniqueFd(::open(paths.lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600));
}

RegistryKey parseFile(Hive hive, const HivePaths& paths)
{
    const std::optional<std::string> text = readFile(paths.file);
    if (!text) {
        // A missing file is an empty hive, not an error.
        if (errno == ENOENT)
            return {};
        raiseFileError(ERROR_READ_FAULT, "read the registry file", paths.file);
    }
    try {
        return parseHive(*text, hiveName(hive));
    } catch (const RegistryFormatError& error) {
        // Thrown before updateHive calls its change, so a file that cannot be parsed is never
        // overwritten.
        throw RegistryError(ERROR_BADDB, "Registry file '" + paths.file + "', line " + std::to_string(error.line()) +
                                             ": " + error.what());
    }
}

// Replaces the hive file by a new one holding text: written beside it, made
// durable, then renamed over it, so that readers see the old or the new file.
void replaceFile(const HivePaths& paths, const std::string& text)
{
    struct stat status {};
    // Keeps the permission bits of the existing file; a first file gets 0600.
    const mode_t mode = ::stat(paths.file.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0600;
    // O_TRUNC discards a temporary file left behind by an earlier write that failed midway.
    UniqueFd fd(::open(paths.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (!fd)
        raiseFileError(ERROR_WRITE_FAULT, "write the registry file", paths.temporary);
    const auto failWrite = [&] {
        // unlink may overwrite errno, so the write's error is saved and put back for the message.
        const int error = errno;
        ::unlink(paths.temporary.c_str());
        errno = error;
        raiseFileError(ERROR_WRITE_FAULT, "write the registry file", paths.temporary);
    };
    // fchmod sets the mode again, because open filters it through the umask and leaves it alone
    // when the temporary file already exists; fsync comes before rename so the new contents are on
    // disk before they become visible; release hands the descriptor to close so its error is
    // checked and UniqueFd does not close it a second time.
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), text) || ::fsync(fd.get()) != 0 ||
        ::close(fd.release()) != 0)
        failWrite();
    if (::rename(paths.temporary.c_str(), paths.file.c_str()) != 0)
        failWrite();
    // Syncing the folder makes the rename itself durable; its failure is ignored because the new
    // file is already in place.
    const UniqueFd folder(::open(paths.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        ::fsync(folder.get());
}

} // namespace

std::string_view hiveName(Hive hive)
{
    switch (hive) {
    case Hive::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case Hive::CurrentUser:
        return "HKEY_CURRENT_USER";
    case Hive::LocalMachine:
        // Falls through to the return after the switch, so the function returns a name for any
        // value, including one outside the enumeration.
        break;
    }
    return "HKEY_LOCAL_MACHINE";
}

RegistryKey readHive(Hive hive)
{
    const HivePaths paths = pathsOf(hive);
    // Without a lock file (a folder not yet made, or one this user may not
    // write) the hive is read unlocked: files are only ever replaced whole.
    const UniqueFd lock = openLock(paths);
    if (lock && !lockFile(lock.get(), LOCK_SH))
        raiseFileError(ERROR_READ_FAULT, "lock the registry file", paths.lock);
    return parseFile(hive, paths);
}

void updateHive(Hive hive, const std::function<bool(RegistryKey&)>& change)
{
    const HivePaths paths = pathsOf(hive);
    // The folder must exist before the lock file can be created in it.
    if (!makeFolders(paths.folder))
        raiseFileError(ERROR_WRITE_FAULT, "create the registry folder", paths.folder);
    const UniqueFd lock = openLock(paths);
    if (!lock)
        raiseFileError(ERROR_WRITE_FAULT, "create the registry lock file", paths.lock);
    if (!lockFile(lock.get(), LOCK_EX))
        raiseFileError(ERROR_WRITE_FAULT, "lock the registry file", paths.lock);
    // The file is read while the exclusive lock is held, and the lock stays held until this
    // function returns, so the read, the change and the write form one step that no other writer
    // can interleave with.
    RegistryKey root = parseFile(hive, paths);
    if (change(root))
        replaceFile(paths, formatHive(root, hiveName(hive)));
}

std::string RegistryFolder()
{
    // An empty TAVRIN_REGISTRY_DIR is ignored, and XDG_CONFIG_HOME counts only when it is an
    // absolute path.
    if (const char* folder = std::getenv("TAVRIN_REGISTRY_DIR"); folder && *folder)
        return folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/tavrin/registry";
    const char* home = std::getenv("HOME");
    // With no HOME, the password entry's home folder is used; if there is no entry either, the
    // result is "/.config/tavrin/registry".
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : "";
    }
    return std::string(home) + "/.config/tavrin/registry";
}

} // namespace win32
