// The resource blob: what the resource compiler writes and the reader reads.
//
// Placement. The blob is the descriptor of one ELF note, owner "Tavrin",
// type 1, in an allocated note section ".note.tavrin.rsrc" of the module
// (4-byte alignment). The linker maps it with the program's other notes, so
// a running module finds it through its PT_NOTE program headers, and a file
// on disk through its SHT_NOTE section headers.
//
// Layout. Integers are little-endian; offsets count from the blob's start.
//   header (16 bytes): char[4] "TRSC", uint32 version 1, uint32 entry count,
//                      uint32 blob size
//   directory: per resource, in script order, 7 x uint32 (28 bytes):
//       type number, type text offset, name number, name text offset,
//       language, data offset, data size
//     A text offset of 0 means the identifier is the number; otherwise it
//     points to the zero-terminated text (ASCII, compared ignoring case).
//   texts and data, each data block starting on a 4-byte boundary.
//
// Data of the numbered types:
//   cursor (1):   uint16 hot spot x, uint16 hot spot y, then the image file
//   bitmap (2):   the image file (PNG or BMP) unchanged
//   menu (4):     an item list: uint32 count, then per item uint16 kind
//                 (0 command, 1 separator, 2 pop-up), uint16 flags (1 checked,
//                 2 grayed), uint32 id, uint32 caption length, caption bytes;
//                 a pop-up is followed by its own item list
//   dialog (5):   uint16 width, uint16 height (dialog units), uint32 style,
//                 uint16 font size, title and font name (each uint32 length,
//                 bytes), uint32 control count, per control uint16 kind,
//                 uint16 id, uint32 flags, uint16 x, y, width, height, the
//                 text (uint32 length, bytes), uint32 item count, per item
//                 uint32 length, bytes (DialogTemplate in win32/Resources.h)
//   string (6):   one resource per entry, named by the entry's number: the
//                 UTF-8 text without terminator
//   version (16): name 1, the version block below
//   toolbar (241): uint16 button width, uint16 button height, the bitmap
//                 identifier (uint32 number, uint32 text length, text bytes),
//                 uint32 button count, per button uint32 command id (0 separator)
//   any other type: the named file unchanged
//
// Version block (also the buffer GetFileVersionInfo fills):
//   char[4] "TVER", uint32 block size,
//   VS_FIXEDFILEINFO (13 x uint32, at offset 8),
//   uint32 translation count, per entry uint16 language, uint16 code page,
//   uint32 string-table count, per table char[8] key (upper-case hexadecimal
//   language and code page, "040904E4"), uint32 value count, per value
//   uint32 name length, name, 0, uint32 text length, text, 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win32/ResourcesTypes.h"

namespace resource_format {

inline constexpr char sectionName[] = ".note.tavrin.rsrc";
inline constexpr char noteOwner[] = "Tavrin";
inline constexpr std::uint32_t noteType = 1;
inline constexpr std::size_t noteAlignment = 4;

inline constexpr char blobMagic[4] = {'T', 'R', 'S', 'C'};
inline constexpr std::uint32_t blobVersion = 1;
inline constexpr std::size_t headerSize = 16;
inline constexpr std::size_t entrySize = 28;
inline constexpr std::size_t dataAlignment = 4;

inline constexpr char versionMagic[4] = {'T', 'V', 'E', 'R'};
inline constexpr std::size_t fixedInfoOffset = 8;
inline constexpr std::size_t fixedInfoSize = 13 * 4;
inline constexpr WORD versionResourceName = 1;

enum MenuItemFlags : WORD { menuChecked = 1, menuGrayed = 2 };

// Appends little-endian integers and bytes to a growing blob.
class Writer {
public:
    void u16(std::uint16_t value) { little(value, 2); }
    void u32(std::uint32_t value) { little(value, 4); }
    void text(std::string_view value) { raw(value.data(), value.size()); }
    void raw(const void* data, std::size_t size)
    {
        const auto* first = static_cast<const std::byte*>(data);
        out.insert(out.end(), first, first + size);
    }
    void alignTo(std::size_t alignment)
    {
        while (out.size() % alignment != 0)
            out.push_back(std::byte{0});
    }
    void patchU32(std::size_t offset, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out[offset + i] = static_cast<std::byte>(value >> (8 * i));
    }

    std::vector<std::byte> out;

private:
    void little(std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            out.push_back(static_cast<std::byte>(value >> (8 * i)));
    }
};

// Reads little-endian integers and texts from a bounded span; every read
// past the end marks the reader failed instead of reading outside.
class Reader {
public:
    explicit Reader(std::span<const std::byte> data, std::size_t position = 0) : data_(data), pos_(position)
    {
        if (pos_ > data_.size())
            fail();
    }

    std::uint16_t u16() { return static_cast<std::uint16_t>(read(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(read(4)); }

    // size bytes at the current position.
    std::span<const std::byte> take(std::size_t size)
    {
        if (!has(size)) {
            fail();
            return {};
        }
        auto result = data_.subspan(pos_, size);
        pos_ += size;
        return result;
    }

    // Everything from the current position on.
    std::span<const std::byte> rest() { return take(ok_ ? data_.size() - pos_ : 0); }

    std::string_view text(std::size_t size)
    {
        const auto span = take(size);
        return {reinterpret_cast<const char*>(span.data()), span.size()};
    }

    bool has(std::size_t size) const { return ok_ && size <= data_.size() - pos_; }
    bool ok() const { return ok_; }
    std::size_t position() const { return pos_; }
    void fail() { ok_ = false; }

private:
    std::uint64_t read(std::size_t size)
    {
        std::uint64_t value = 0;
        const auto span = take(size);
        for (std::size_t i = 0; i < span.size(); ++i)
            value |= static_cast<std::uint64_t>(span[i]) << (8 * i);
        return value;
    }

    std::span<const std::byte> data_;
    std::size_t pos_;
    bool ok_ = true;
};

} // namespace resource_format
