/*
 * Wraps the few system calls the registry and the named mutexes need. Each wrapper retries when a
 * signal interrupts it and reports any other failure through errno. UniqueFd closes what it holds
 * when destroyed or reassigned, and release hands the descriptor on without closing it.
 */
#include "PosixFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    // The self-move check keeps a descriptor from being closed and then adopted by the same
    // object.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int UniqueFd::release()
{
    const int fd = fd_;
    // -1 marks an empty owner, so the destructor and later moves leave the returned descriptor
    // open.
    fd_ = -1;
    return fd;
}

bool lockFile(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

std::optional<std::string> readFile(const std::string& path)
{
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    // Reads 64 KiB at a time until read returns 0 at end of file; an interrupted read is retried.
    while (true) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count == 0)
            return content;
        if (count > 0)
            content.append(buffer, static_cast<std::size_t>(count));
        else if (errno != EINTR)
            return std::nullopt;
    }
}

bool writeAll(int fd, const std::string& data)
{
    std::size_t written = 0;
    while (written < data.size()) {
        // A short write resumes at the first unwritten byte.
        const ssize_t count = ::write(fd, data.data() + written, data.size() - written);
        if (count > 0)
            written += static_cast<std::size_t>(count);
        else if (count < 0 && errno != EINTR)
            return false;
    }
    return true;
}

bool makeFolders(const std::string& path)
{
    // Creates each prefix ending before a '/', then the whole path: "/a/b" makes "/a" then "/a/b",
    // and a folder that already exists is accepted.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    // The final stat follows links and confirms the path ends at a folder, since EEXIST alone
    // could mean a plain file.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool makePrivateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    // lstat does not follow a link, so a symbolic link at path is refused as ENOTDIR rather than
    // taken for its target.
    if (::lstat(path.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if (status.st_uid != ::geteuid()) {
        errno = EACCES;
        return false;
    }
    // Any group or other bit triggers a chmod: a folder of mode 0755 keeps 055 after masking and
    // becomes 0700.
    return (status.st_mode & 077) == 0 || ::chmod(path.c_str(), 0700) == 0;
}

} // namespace win32
