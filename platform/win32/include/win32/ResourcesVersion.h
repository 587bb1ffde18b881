// Version information of a module file, read from the file on disk without
// loading it. The block that GetFileVersionInfo fills is read with
// VerQueryValue at the paths
//   "\"                                      the fixed part (VS_FIXEDFILEINFO)
//   "\VarFileInfo\Translation"               the translation list (LANGANDCODEPAGE[])
//   "\StringFileInfo\<lang+cp>\<value name>" a text, e.g. "\StringFileInfo\040904E4\CompanyName"
// Block keys and value names compare ignoring ASCII case.
#pragma once

#include "win32/WinError.h"
#include "win32/ResourcesTypes.h"

// The fixed part: version numbers as two 32-bit halves each (major << 16 |
// minor, build << 16 | revision) and the file's flags and kind.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;      // VS_FFI_SIGNATURE
    DWORD dwStrucVersion;   // VS_FFI_STRUCVERSION
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
inline constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;

// One entry of the translation list.
struct LANGANDCODEPAGE {
    WORD wLanguage;
    WORD wCodePage;
};

// The size of the file's version information, 0 on failure: the file errors
// (ERROR_FILE_NOT_FOUND ...), ERROR_INVALID_PARAMETER for an empty name,
// ERROR_BAD_FORMAT for a file that is no module, ERROR_RESOURCE_DATA_NOT_FOUND
// for a module without resources, ERROR_RESOURCE_TYPE_NOT_FOUND for one
// without version information. *handle (when given) is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle);

// Reads the version information into data (size bytes, 4-byte aligned, at
// least what GetFileVersionInfoSize reported: ERROR_INSUFFICIENT_BUFFER
// otherwise). The handle argument is ignored.
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);

// Finds a value in a block from GetFileVersionInfo: *buffer points into the
// block, *length is the text's length in characters including its terminating
// zero, or the size in bytes of the fixed part or of the translation list.
// Errors: ERROR_RESOURCE_TYPE_NOT_FOUND for a string table the block lacks,
// ERROR_RESOURCE_NAME_NOT_FOUND for a missing value or an empty translation
// list, ERROR_INVALID_PARAMETER for another path or a null argument,
// ERROR_BAD_FORMAT for a block that is no version information.
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);
