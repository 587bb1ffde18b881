// Files the fuzz targets hand to readers that open files by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

// The path of a file in memory (named through /proc) holding the bytes, or an
// empty path when they cannot be written. Every call reuses the one file.
inline std::string inputFile(const std::uint8_t* data, std::size_t size)
{
    static const int file = ::memfd_create("fuzz-input", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    if (::ftruncate(file, 0) != 0 || ::pwrite(file, data, size, 0) != static_cast<ssize_t>(size))
        return {};
    return path;
}

// A new folder for the run, named after prefix, removed when the run ends.
// A target makes one.
inline std::string runFolder(const char* prefix)
{
    static std::string folder;
    folder = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr)
        std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

} // namespace fuzz
