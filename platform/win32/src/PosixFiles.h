// Small POSIX helpers shared by the registry and the named mutexes.
#pragma once

#include <optional>
#include <string>

namespace win32 {

// Owns a file descriptor and closes it.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();

private:
    int fd_ = -1;
};

// flock, retried when a signal interrupts it; false with errno set on failure.
bool lockFile(int fd, int operation);

// The whole content of a file; empty with errno set when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

// Writes the whole buffer; false with errno set on failure.
bool writeAll(int fd, const std::string& data);

// Creates the missing folders of path, each with mode 0700; false with errno
// set on failure.
bool makeFolders(const std::string& path);

// Makes path (whose parent exists) a folder of the effective user alone:
// created with mode 0700, or, when it exists, a real folder of that user whose
// mode is then narrowed to 0700. False with errno set (EACCES for a folder of
// another user, ENOTDIR for anything else).
bool makePrivateFolder(const std::string& path);

} // namespace win32
