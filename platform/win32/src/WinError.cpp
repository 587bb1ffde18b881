/*
 * Keeps a per-thread error code, maps codes to message texts through a fixed table, and turns a
 * code into an EOSError exception. SetLastError stores the code for the calling thread and
 * GetLastError reads it back. RaiseLastOSError reads the stored code, builds a message with
 * SysErrorMessage and throws.
 */
#include <utility>

#include "win32/WinError.h"

namespace {

// Thread-local, so a code set on one thread is never seen by GetLastError on another. Each thread
// starts at ERROR_SUCCESS.
thread_local DWORD lastError = ERROR_SUCCESS;

// The texts of the platform's codes, its resource calls' and the others'.
constexpr std::pair<DWORD, const char*> errorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_OPEN_FAILED, "The system cannot open the device or file specified."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_BADDB, "The configuration registry database is corrupt."},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_NO_ASSOCIATION, "No application is associated with the specified file for this operation."},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The specified image file did not contain a resource section."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The specified resource type cannot be found in the image file."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file."},
    {ERROR_RESOURCE_LANG_NOT_FOUND, "The specified resource language ID cannot be found in the image file."},
};

} // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD errorCode)
{
    lastError = errorCode;
}

// Searches the table in order and returns the first matching text. A code not in the table gets a
// generic text with its number, so 1234 gives "Unknown error 1234.".
std::string SysErrorMessage(DWORD errorCode)
{
    for (const auto& [code, text] : errorTexts)
        if (code == errorCode)
            return text;
    return Format("Unknown error %u.", errorCode);
}

void RaiseLastOSError(DWORD errorCode)
{
    // ERROR_SUCCESS means no failure was recorded, so the message only says that a call failed;
    // the exception still carries code 0.
    if (errorCode == ERROR_SUCCESS)
        throw EOSError("A call to an OS function failed", errorCode);
    // For example, code 5 (ERROR_ACCESS_DENIED) gives "System Error.  Code: 5." followed by a
    // newline and "Access is denied.".
    throw EOSError(Format("System Error.  Code: %d.\n%s", errorCode, SysErrorMessage(errorCode)), errorCode);
}

void RaiseLastOSError()
{
    // Reads the calling thread's code, so this must run on the thread that failed, before anything
    // else calls SetLastError.
    RaiseLastOSError(GetLastError());
}
