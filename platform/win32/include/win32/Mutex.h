// Named mutexes: markers between processes of this user. A mutex exists while
// any process holds a handle to it, and ceases to exist when its last holder
// closes the handle or ends (also when it is killed). Names are exact (case
// matters); nothing waits on these mutexes, so they offer no ownership.
//
// Each name is a file in the folder MutexFolder(); a holder keeps a shared
// lock on it, so the kernel drops the hold when the process dies.
#pragma once

#include "win32/WinDef.h"
#include "win32/WinError.h"

#include <string>

// Creates the mutex, or opens it when it exists (GetLastError() then gives
// ERROR_ALREADY_EXISTS, else 0). Null on failure, with GetLastError() telling
// why (ERROR_INVALID_NAME for an empty name, ERROR_FILENAME_EXCED_RANGE for
// one that is too long, ERROR_ACCESS_DENIED when the folder is not the user's
// own).
HANDLE CreateMutex(const std::string& name);

// Opens the mutex when it exists; null with ERROR_FILE_NOT_FOUND otherwise.
HANDLE OpenMutex(const std::string& name);

// Closes a handle; FALSE with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);

namespace win32 {

// The folder of the mutex files: $XDG_RUNTIME_DIR/tavrin/mutex, or
// /tmp/tavrin-<uid>/mutex without a runtime folder. Both levels are made
// mode 0700 and must belong to the user.
std::string MutexFolder();

// The file name that stands for a mutex name: letters, digits, "-" and "_"
// as they are, every other byte as %XX, so that no name leaves the folder.
std::string MutexFileName(const std::string& name);

} // namespace win32
