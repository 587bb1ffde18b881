// The basic types of COM and OLE Automation as the system's code names them,
// beyond the fixed-width ones of win32/WinDef.h. Text crossing COM is UTF-16
// (OLECHAR is char16_t); a 32-bit "long" of an interface is LONG.
#pragma once

#include "win32/WinDef.h"

#include <cstdint>

using ULONG = std::uint32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using INT = int;
using FLOAT = float;

// A locale identifier; type libraries carry one (1033 = U.S. English).
using LCID = DWORD;
inline constexpr LCID LOCALE_NEUTRAL = 0x0000;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// The result of every COM call: 0 or positive for success, negative (the top
// bit set) for failure.
using HRESULT = std::int32_t;
using SCODE = HRESULT;

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// A length-prefixed UTF-16 text allocated by SysAllocString (com/Bstr.h); a
// null BSTR is the empty text.
using BSTR = OLECHAR*;

// An automation truth value: VARIANT_TRUE has all bits set.
using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// A colour value as automation carries it: 32 bits in the colour value layout
// (red in bits 0-7), travelling as a VT_I4.
using OLE_COLOR = DWORD;

// The identifier of an automation member (a dispatch identifier).
using DISPID = LONG;
using MEMBERID = DISPID;
