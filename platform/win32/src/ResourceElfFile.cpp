/*
 * Reads the resource blob out of an ELF file on disk. It checks the identification bytes, reads
 * the 32-bit or 64-bit file header and section header table, and scans the SHT_NOTE sections in
 * table order for a note with the resource owner and type, returning a copy of its descriptor. All
 * file access goes through ElfFile, which bounds reads by the file's size and records a failure in
 * its error field; ReadResourceBlob hands that code back, with errno values translated to Windows
 * error codes.
 */
#include "ResourceElfFile.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ResourceFormat.h"
#include "win32/WinError.h"

// Headers are copied byte for byte into the elf.h structs, which only matches on a little-endian
// host; files with big-endian data are refused in readElf.
static_assert(std::endian::native == std::endian::little, "ELF headers are read in the host's byte order");

namespace {

std::size_t padded(std::size_t size, std::size_t alignment)
{
    // Rounds up to a multiple of alignment: size 5 with alignment 4 gives 8, size 0 gives 0.
    return (size + alignment - 1) / alignment * alignment;
}

DWORD errorOfErrno(int code)
{
    // Any errno not listed becomes ERROR_OPEN_FAILED.
    switch (code) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_OPEN_FAILED;
    }
}

// A file opened for reading, closed with the object; reads are bounded by the
// file's size so that a corrupt header cannot ask for more than the file holds.
class ElfFile {
public:
    explicit ElfFile(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC))
    {
        struct stat status {};
        // When open failed, fstat is skipped, so errno still holds open's failure.
        if (fd_ < 0 || ::fstat(fd_, &status) != 0)
            error = errorOfErrno(errno);
        else if (S_ISDIR(status.st_mode))
            error = ERROR_ACCESS_DENIED;
        else
            size_ = static_cast<std::uint64_t>(status.st_size);
    }
    ~ElfFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    // size bytes at offset; empty (error set) when they lie outside the file.
    std::optional<std::vector<std::byte>> read(std::uint64_t offset, std::uint64_t size)
    {
        // Checking offset first lets size be compared against size_ - offset without overflow.
        if (offset > size_ || size > size_ - offset) {
            error = ERROR_BAD_FORMAT;
            return std::nullopt;
        }
        std::vector<std::byte> bytes(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto got = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            // An interrupted read is retried from the same place.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // A read of 0 bytes means the file ended before its recorded size.
                error = got < 0 ? errorOfErrno(errno) : ERROR_BAD_FORMAT;
                return std::nullopt;
            }
            done += static_cast<std::size_t>(got);
        }
        return bytes;
    }

    template <typename T>
    std::optional<T> readStruct(std::uint64_t offset)
    {
        const auto bytes = read(offset, sizeof(T));
        if (!bytes)
            return std::nullopt;
        // Copying out of the vector avoids relying on the alignment of its bytes; T must be
        // trivially copyable.
        T value;
        std::memcpy(&value, bytes->data(), sizeof(T));
        return value;
    }

    DWORD error = ERROR_SUCCESS;

private:
    int fd_;
    std::uint64_t size_ = 0;
};

// The blob from the note sections; empty with file.error set otherwise.
template <typename Ehdr, typename Shdr>
std::optional<std::vector<std::byte>> readBlob(ElfFile& file)
{
    const auto header = file.readStruct<Ehdr>(0);
    if (!header)
        return std::nullopt;
    // Without a section table there can be no note sections: reported as no resource data, not as
    // a format error.
    if (header->e_shoff == 0) {
        file.error = ERROR_RESOURCE_DATA_NOT_FOUND;
        return std::nullopt;
    }
    std::uint64_t count = header->e_shnum;
    if (count == 0) {
        // Extended numbering: the real count is in the first section header.
        const auto first = file.readStruct<Shdr>(header->e_shoff);
        if (!first)
            return std::nullopt;
        // If this is 0 too, the table is empty and the search ends with no resource data.
        count = first->sh_size;
    }
    // The entry size must equal the struct so the table can be copied entry by entry; the count
    // cap keeps count * sizeof(Shdr) far from overflow, and read bounds it by the file.
    if (header->e_shentsize != sizeof(Shdr) || count > UINT32_MAX) {
        file.error = ERROR_BAD_FORMAT;
        return std::nullopt;
    }
    const auto table = file.read(header->e_shoff, count * sizeof(Shdr));
    if (!table)
        return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        Shdr section;
        std::memcpy(&section, table->data() + i * sizeof(Shdr), sizeof(Shdr));
        if (section.sh_type != SHT_NOTE)
            continue;
        // A note section that cannot be read ends the whole search instead of being skipped.
        const auto notes = file.read(section.sh_offset, section.sh_size);
        if (!notes)
            return std::nullopt;
        // Sections aligned to 8 pad their notes to 8 bytes, all others to 4; the first matching
        // note in table order wins.
        if (const auto blob = FindResourceNote(*notes, section.sh_addralign == 8 ? 8 : 4))
            return std::vector<std::byte>(blob->begin(), blob->end());
    }
    file.error = ERROR_RESOURCE_DATA_NOT_FOUND;
    return std::nullopt;
}

// The blob of a file whose identification bytes name its class.
std::optional<std::vector<std::byte>> readElf(ElfFile& file)
{
    const auto ident = file.read(0, EI_NIDENT);
    if (!ident)
        return std::nullopt;
    const auto byte = [&](int index) { return static_cast<unsigned char>((*ident)[index]); };
    // Only little-endian files of class 32 or 64 are read; anything else is ERROR_BAD_FORMAT.
    if (std::memcmp(ident->data(), ELFMAG, SELFMAG) == 0 && byte(EI_DATA) == ELFDATA2LSB) {
        if (byte(EI_CLASS) == ELFCLASS32)
            return readBlob<Elf32_Ehdr, Elf32_Shdr>(file);
        if (byte(EI_CLASS) == ELFCLASS64)
            return readBlob<Elf64_Ehdr, Elf64_Shdr>(file);
    }
    file.error = ERROR_BAD_FORMAT;
    return std::nullopt;
}

} // namespace

std::optional<std::span<const std::byte>> FindResourceNote(std::span<const std::byte> notes, std::size_t alignment)
{
    // Each note starts with its name size, descriptor size and type, 4 bytes each.
    constexpr std::size_t noteHeader = 12;
    constexpr std::size_t ownerSize = sizeof resource_format::noteOwner;
    std::size_t pos = 0;
    // pos never passes notes.size() (the step below is clamped), so the subtraction cannot wrap.
    while (notes.size() - pos >= noteHeader) {
        std::uint32_t nameSize, descSize, type;
        std::memcpy(&nameSize, notes.data() + pos, 4);
        std::memcpy(&descSize, notes.data() + pos + 4, 4);
        std::memcpy(&type, notes.data() + pos + 8, 4);
        const std::size_t nameStart = pos + noteHeader;
        const std::size_t room = notes.size() - nameStart;
        // The padded name and the descriptor must both fit what is left: with nameSize 5 and
        // alignment 4 the name takes 8 bytes. A note that overruns the data ends the search with
        // nothing.
        if (padded(nameSize, alignment) > room || descSize > room - padded(nameSize, alignment))
            return std::nullopt;
        const std::size_t descStart = nameStart + padded(nameSize, alignment);
        // nameSize must equal the full size of noteOwner, and those bytes must match.
        if (type == resource_format::noteType && nameSize == ownerSize
            && std::memcmp(notes.data() + nameStart, resource_format::noteOwner, ownerSize) == 0)
            return notes.subspan(descStart, descSize);
        // The last descriptor's padding may be cut off by the end of the data; clamping lets the
        // loop stop cleanly.
        pos = descStart + std::min(padded(descSize, alignment), notes.size() - descStart);
    }
    return std::nullopt;
}

std::optional<std::vector<std::byte>> ReadResourceBlob(const char* path, DWORD& error)
{
    if (path == nullptr || *path == '\0') {
        error = ERROR_INVALID_PARAMETER;
        return std::nullopt;
    }
    ElfFile file(path);
    // The file is only parsed when opening and sizing it succeeded.
    auto blob = file.error == ERROR_SUCCESS ? readElf(file) : std::nullopt;
    if (!blob)
        error = file.error;
    return blob;
}
