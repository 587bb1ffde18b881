// The file format of a compiled type library (the TYPELIB resource of a
// server, or a .tlb file). All integers are little-endian; a text is its
// length (u32) and its UTF-8 bytes; a GUID is Data1 (u32), Data2, Data3 (u16)
// and the 8 bytes of Data4.
//
//   "TVTL" u16 version (1)
//   GUID libid, u16 major, u16 minor, u32 lcid, text name, text help
//   u32 number of types, then each type:
//     u8 kind (1 interface, 2 class), GUID, text name, text help, u16 flags
//     interface: u32 number of members, each:
//       i32 dispatch identifier, u8 kind (1 method, 2 get, 4 put), text name, text help,
//       u16 number of parameters, each: text name, text type name, u8 by reference, u16 flags
//     class: u32 number of interfaces, each: u32 index of the type, u16 flags
#pragma once

#include "TypeLibModel.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

namespace com::tlb {

// Bytes that are no type library of this format: code is TYPE_E_UNSUPFORMAT
// (another format or version) or TYPE_E_INVDATAREAD (damaged, or breaking the
// rules of CheckLibrary).
class FormatError : public std::runtime_error {
public:
    FormatError(HRESULT code, const std::string& message) : std::runtime_error(message), code_(code) {}
    HRESULT code() const { return code_; }

private:
    HRESULT code_;
};

std::vector<std::byte> WriteLibrary(const Library& library);
Library ReadLibrary(std::span<const std::byte> bytes);

} // namespace com::tlb
