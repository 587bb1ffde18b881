// The basic types of the platform interface, as the system's code names them:
// fixed-width integers, 8-bit text pointers, module and resource handles, and
// resource identifiers that are either a number or a name.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LANGID = WORD;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using PUINT = UINT*;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// A loaded module is named by the lowest address of its mapping; a file opened
// as a data file by a tagged pointer with the lowest bit set.
struct ModuleHandleTag;
using HMODULE = ModuleHandleTag*;
using HINSTANCE = HMODULE;

// A found resource (its directory entry) and its loaded data.
struct ResourceInfoTag;
using HRSRC = ResourceInfoTag*;
using HGLOBAL = void*;

// A resource type or name is a text pointer, or a number 1-65535 carried in
// the pointer value itself.
inline LPCSTR MAKEINTRESOURCE(WORD id)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}

inline bool IS_INTRESOURCE(LPCSTR id)
{
    return (reinterpret_cast<std::uintptr_t>(id) >> 16) == 0;
}

// The numbered resource types the resource compiler writes.
enum ResourceTypeNumber : WORD {
    RESOURCE_TYPE_CURSOR = 1,
    RESOURCE_TYPE_BITMAP = 2,
    RESOURCE_TYPE_MENU = 4,
    RESOURCE_TYPE_DIALOG = 5,
    RESOURCE_TYPE_STRING = 6,
    RESOURCE_TYPE_RCDATA = 10,
    RESOURCE_TYPE_VERSION = 16,
    RESOURCE_TYPE_TOOLBAR = 241,
};

inline const LPCSTR RT_CURSOR = MAKEINTRESOURCE(RESOURCE_TYPE_CURSOR);
inline const LPCSTR RT_BITMAP = MAKEINTRESOURCE(RESOURCE_TYPE_BITMAP);
inline const LPCSTR RT_MENU = MAKEINTRESOURCE(RESOURCE_TYPE_MENU);
inline const LPCSTR RT_DIALOG = MAKEINTRESOURCE(RESOURCE_TYPE_DIALOG);
inline const LPCSTR RT_STRING = MAKEINTRESOURCE(RESOURCE_TYPE_STRING);
inline const LPCSTR RT_RCDATA = MAKEINTRESOURCE(RESOURCE_TYPE_RCDATA);
inline const LPCSTR RT_VERSION = MAKEINTRESOURCE(RESOURCE_TYPE_VERSION);
inline const LPCSTR RT_TOOLBAR = MAKEINTRESOURCE(RESOURCE_TYPE_TOOLBAR);

// Languages: neutral, and U.S. English, the fallback of the search order.
inline constexpr LANGID LANG_NEUTRAL = 0x0000;
inline constexpr LANGID LANG_ENGLISH_US = 0x0409;
