/*
 * Replaces a file by writing a hidden temporary in the target's folder, syncing it and renaming it
 * over the target. Reads go through a descriptor with pread, so reads at different offsets share
 * no file position. readWholeFile builds on InputFile and grows its buffer while the file keeps
 * growing, and crc32Of is a table-driven CRC-32. Failures come back as an ErrorStatus with a
 * message built from errno.
 */
#include "FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cadhost {

namespace {

std::string systemError(const std::string& what, const std::string& path)
{
    // Reads errno, so it must run before any other call can change it.
    return what + " " + path + ": " + std::strerror(errno);
}

mode_t creationMode()
{
    // umask can only be read by setting it, so it is set to 0 and restored; a mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

Acad::ErrorStatus writeFileAtomically(const std::string& path, std::string_view content, std::string& message)
{
    return writeFileAtomically(path, std::vector<std::string_view>{content}, message);
}

Acad::ErrorStatus writeFileAtomically(const std::string& path, const std::vector<std::string_view>& pieces,
                                      std::string& message)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Kept in the target's folder so the rename stays on one filesystem; "out/a.dwg" uses
    // "out/.a.dwg.XXXXXX".
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        message = systemError("cannot write beside", path);
        return Acad::eFileAccessErr;
    }
    // mkstemp creates the file for its owner only; this gives it the mode an ordinary create
    // would.
    bool written = ::fchmod(descriptor, creationMode()) == 0;
    for (const std::string_view content : pieces)
        for (std::size_t done = 0; written && done < content.size();) {
            const ssize_t count = ::write(descriptor, content.data() + done, content.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            // A write of zero bytes counts as failure, so the loop cannot spin.
            written = count > 0;
            done += written ? static_cast<std::size_t>(count) : 0;
        }
    written = written && ::fsync(descriptor) == 0;
    // close runs even after a failure. On any failure the temporary is removed and the target is
    // left as it was.
    written = ::close(descriptor) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        message = systemError("cannot write", path);
        ::unlink(temporary.c_str());
        return Acad::eFileAccessErr;
    }
    return Acad::eOk;
}

InputFile::~InputFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

Acad::ErrorStatus InputFile::open(const std::string& path, std::string& message)
{
    m_path = path;
    m_descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // This stat is the baseline that size and changedSinceOpened compare against.
    if (m_descriptor < 0 || ::fstat(m_descriptor, &m_opened) != 0) {
        message = systemError("cannot open", path);
        return errno == ENOENT ? Acad::eFileNotFound : Acad::eFileAccessErr;
    }
    return Acad::eOk;
}

std::uint64_t InputFile::size() const { return m_opened.st_size > 0 ? static_cast<std::uint64_t>(m_opened.st_size) : 0; }

std::ptrdiff_t InputFile::readAt(std::uint64_t offset, char* buffer, std::size_t size, std::string& message)
{
    std::size_t done = 0;
    while (done < size) {
        // Short reads are continued at the next offset, and a count of zero means end of file.
        const ssize_t count = ::pread(m_descriptor, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            message = systemError("cannot read", m_path);
            return -1;
        }
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<std::ptrdiff_t>(done);
}

bool InputFile::changedSinceOpened() const
{
    struct stat now {};
    // A failed fstat also counts as changed.
    return ::fstat(m_descriptor, &now) != 0 || now.st_size != m_opened.st_size ||
           now.st_mtim.tv_sec != m_opened.st_mtim.tv_sec || now.st_mtim.tv_nsec != m_opened.st_mtim.tv_nsec;
}

Acad::ErrorStatus readWholeFile(const std::string& path, std::vector<std::uint8_t>& content, std::string& message)
{
    InputFile file;
    if (const Acad::ErrorStatus status = file.open(path, message); status != Acad::eOk)
        return status;
    // Room for the size the file has and one byte more, which the read at its
    // end leaves empty; a file that grows meanwhile is read to its new end.
    content.assign(file.size() + 1, 0);
    std::size_t done = 0;
    while (true) {
        const std::ptrdiff_t count =
            file.readAt(done, reinterpret_cast<char*>(content.data()) + done, content.size() - done, message);
        if (count < 0)
            return Acad::eFileAccessErr;
        done += static_cast<std::size_t>(count);
        if (done < content.size())
            break;
        // A 10-byte file gets 11 bytes and reads 10, and 10 < 11 ends the loop. Had it grown to 15
        // bytes, the first read fills all 11, the buffer doubles to 22 and the next read adds 4.
        // An empty file ends as an empty vector.
        content.resize(2 * content.size());
    }
    content.resize(done);
    return Acad::eOk;
}

unsigned long crc32Of(std::string_view bytes)
{
    static const std::array<unsigned long, 256> table = [] {
        std::array<unsigned long, 256> entries{};
        for (unsigned long n = 0; n < 256; ++n) {
            unsigned long c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    // A reflected CRC that starts from all ones and inverts the result, so empty input gives 0.
    unsigned long crc = 0xFFFFFFFFUL;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFUL;
}

} // namespace cadhost
