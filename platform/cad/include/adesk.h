// Fixed-width integer names of the CAD host's interface, and the marker that
// makes a declaration part of the host library's public interface.
#pragma once

#include <cstdint>

namespace Adesk {
using Int8 = std::int8_t;
using UInt8 = std::uint8_t;
using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using Boolean = bool;
using GsMarker = std::intptr_t;
constexpr Boolean kTrue = true;
constexpr Boolean kFalse = false;
} // namespace Adesk

// The host library is built with hidden symbols; what carries this marker is
// what modules link against.
#define CADHOST_API __attribute__((visibility("default")))
// Private members of exported classes that take the host's internal types.
#define CADHOST_INTERNAL __attribute__((visibility("hidden")))
