// The platform's error reporting: the error codes, a "last error" code per
// thread that a failing platform call leaves behind, the readable text of a
// code, and the framework's system-error exception built from it.
#pragma once

#include <string>

#include "vcl/SysUtils.h"
#include "win32/ResourcesTypes.h"

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_READ_FAULT = 30;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_OPEN_FAILED = 110;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_BAD_PATHNAME = 161;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_MORE_DATA = 234;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_BADDB = 1009;
inline constexpr DWORD ERROR_KEY_DELETED = 1018;
inline constexpr DWORD ERROR_NO_ASSOCIATION = 1155;
inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
inline constexpr DWORD ERROR_RESOURCE_LANG_NOT_FOUND = 1815;

// The calling thread's last error; platform calls set it when they fail and
// leave it alone when they succeed.
DWORD GetLastError();
void SetLastError(DWORD errorCode);

// The readable text of an error code ("The system cannot find the file
// specified." for ERROR_FILE_NOT_FOUND), for every code of the platform.
std::string SysErrorMessage(DWORD errorCode);

// The framework's system-error exception: a failed platform call.
class EOSError : public Exception {
public:
    EOSError(const std::string& message, DWORD errorCode) : Exception(message), ErrorCode(errorCode) {}

    DWORD ErrorCode;
};

// Raises EOSError for the given code, with the message
// "System Error.  Code: <code>.\n<text of the code>"; for code 0 (a call failed
// without saying why) the message is "A call to an OS function failed".
[[noreturn]] void RaiseLastOSError(DWORD errorCode);

// As above, for the calling thread's last error.
[[noreturn]] void RaiseLastOSError();
