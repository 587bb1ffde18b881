#include "win32/Mutex.h"

#include "HandleTable.h"
#include "PosixFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The protocol. A holder keeps a shared flock on the name's file; the mutex
// exists while some description of that file holds one, which a probe sees by
// failing to take an exclusive lock without waiting. Opening, creating and
// closing run under an exclusive lock on the folder's gate file, so that no
// probe runs between a check and the hold that follows it, and so that the
// last holder can remove the name's file without racing a new creator. A
// holder that dies drops its hold at once; the file it leaves is reused or
// removed by the next call for that name.

namespace {

using namespace win32;

constexpr std::size_t longestFileName = 240;
constexpr const char* gateFileName = ".lock";

// A failure that the calling function reports through the last error.
struct MutexError {
    DWORD code;
};

// The exclusive lock on the folder's gate file, held for the object's life.
class FolderGate {
public:
    explicit FolderGate(int folder)
        : fd_(::openat(folder, gateFileName, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        held_ = fd_ && lockFile(fd_.get(), LOCK_EX);
    }

    bool held() const { return held_; }

private:
    UniqueFd fd_;
    bool held_ = false;
};

class NamedMutex {
public:
    NamedMutex(UniqueFd folder, std::string fileName, UniqueFd hold)
        : folder_(std::move(folder)), fileName_(std::move(fileName)), hold_(std::move(hold))
    {
    }

    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Gives up the hold; the last holder removes the name's file.
    ~NamedMutex()
    {
        const FolderGate gate(folder_.get());
        hold_ = UniqueFd();
        if (!gate.held())
            return;
        const UniqueFd probe(::openat(folder_.get(), fileName_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (probe && lockFile(probe.get(), LOCK_EX | LOCK_NB))
            ::unlinkat(folder_.get(), fileName_.c_str(), 0);
    }

private:
    UniqueFd folder_;
    std::string fileName_;
    UniqueFd hold_;
};

HandleTable<NamedMutex>& openMutexes()
{
    static HandleTable<NamedMutex> table;
    return table;
}

std::string runtimeBase()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return std::string(runtime) + "/tavrin";
    return "/tmp/tavrin-" + std::to_string(::geteuid());
}

UniqueFd openMutexFolder()
{
    const std::string folder = MutexFolder();
    if (!makePrivateFolder(runtimeBase()) || !makePrivateFolder(folder))
        throw MutexError{ERROR_ACCESS_DENIED};
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd)
        throw MutexError{ERROR_ACCESS_DENIED};
    return fd;
}

HANDLE openNamedMutex(const std::string& name, bool create)
{
    try {
        if (name.empty())
            throw MutexError{ERROR_INVALID_NAME};
        std::string fileName = MutexFileName(name);
        if (fileName.size() > longestFileName)
            throw MutexError{ERROR_FILENAME_EXCED_RANGE};
        UniqueFd folder = openMutexFolder();
        const FolderGate gate(folder.get());
        if (!gate.held())
            throw MutexError{ERROR_ACCESS_DENIED};

        UniqueFd hold(::openat(folder.get(), fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0),
                               0600));
        if (!hold)
            throw MutexError{errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED};
        const bool unheld = lockFile(hold.get(), LOCK_EX | LOCK_NB);
        if (!unheld && errno != EWOULDBLOCK)
            throw MutexError{ERROR_ACCESS_DENIED};
        if (unheld && !create) {
            ::unlinkat(folder.get(), fileName.c_str(), 0); // left by a holder that died
            throw MutexError{ERROR_FILE_NOT_FOUND};
        }
        if (!lockFile(hold.get(), LOCK_SH))
            throw MutexError{ERROR_ACCESS_DENIED};
        const HANDLE handle =
            openMutexes().add(std::make_unique<NamedMutex>(std::move(folder), std::move(fileName), std::move(hold)));
        SetLastError(unheld ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
        return handle;
    } catch (const MutexError& error) {
        SetLastError(error.code);
        return nullptr;
    }
}

} // namespace

HANDLE CreateMutex(const std::string& name)
{
    return openNamedMutex(name, true);
}

HANDLE OpenMutex(const std::string& name)
{
    return openNamedMutex(name, false);
}

BOOL CloseHandle(HANDLE handle)
{
    if (!openMutexes().remove(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace win32 {

std::string MutexFolder()
{
    return runtimeBase() + "/mutex";
}

std::string MutexFileName(const std::string& name)
{
    std::string fileName;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-' ||
            c == '_') {
            fileName += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            fileName += escaped;
        }
    }
    return fileName;
}

} // namespace win32
