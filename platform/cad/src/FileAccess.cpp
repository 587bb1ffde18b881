#include "FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cadhost {

namespace {

std::string systemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

Acad::ErrorStatus writeFileAtomically(const std::string& path, std::string_view content, std::string& message)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        message = systemError("cannot write beside", path);
        return Acad::eFileAccessErr;
    }
    bool written = ::fchmod(descriptor, creationMode()) == 0;
    for (std::size_t done = 0; written && done < content.size();) {
        const ssize_t count = ::write(descriptor, content.data() + done, content.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        done += written ? static_cast<std::size_t>(count) : 0;
    }
    written = written && ::fsync(descriptor) == 0;
    written = ::close(descriptor) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        message = systemError("cannot write", path);
        ::unlink(temporary.c_str());
        return Acad::eFileAccessErr;
    }
    return Acad::eOk;
}

Acad::ErrorStatus readWholeFile(const std::string& path, std::string& content, std::string& message)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = systemError("cannot open", path);
        return errno == ENOENT ? Acad::eFileNotFound : Acad::eFileAccessErr;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        message = systemError("cannot read", path);
        return Acad::eFileAccessErr;
    }
    content = std::move(buffer).str();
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
    unsigned long crc = 0xFFFFFFFFUL;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFUL;
}

} // namespace cadhost
