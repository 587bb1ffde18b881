// Whole files in and out: written beside the target and renamed over it, so
// that a file is replaced whole or not at all; read whole, or in pieces as
// often as a reader needs.
#pragma once

#include "acadstrc.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

// A file open for reading, read in pieces from any offset.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // eFileNotFound or eFileAccessErr, with the message, when it cannot be opened.
    Acad::ErrorStatus open(const std::string& path, std::string& message);
    const std::string& path() const { return m_path; }
    // The size the file had when it was opened.
    std::uint64_t size() const;
    // Up to size bytes from the offset, fewer only at the end of the file;
    // -1 when reading fails, with the message.
    std::ptrdiff_t readAt(std::uint64_t offset, char* buffer, std::size_t size, std::string& message);
    // True when the file's size or modification time is not what it was when opened.
    bool changedSinceOpened() const;

private:
    int m_descriptor = -1;
    std::string m_path;
    struct stat m_opened {};
};

Acad::ErrorStatus writeFileAtomically(const std::string& path, std::string_view content,
                                      std::string& message);
// The same for content made in pieces, written one after the other.
Acad::ErrorStatus writeFileAtomically(const std::string& path, const std::vector<std::string_view>& pieces,
                                      std::string& message);
Acad::ErrorStatus readWholeFile(const std::string& path, std::vector<std::uint8_t>& content, std::string& message);

// CRC-32 (the polynomial of zip and PNG) of the bytes.
unsigned long crc32Of(std::string_view bytes);

} // namespace cadhost
