/*
 * Reads one named string from a file's version resource: it sizes and loads the whole block, then
 * queries a single fixed string-table path for the value, and each failing call raises the last OS
 * error.
 */
#include "VersionInfo.h"

#include <vector>

#include "vcl/SysUtils.h"
#include "win32/ResourcesVersion.h"

std::string TVersionInfo::GetVersionInfo(const std::string& fileName, const std::string& valueName)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(fileName.c_str(), &handle);
    if (size == 0)
        RaiseLastOSError();
    std::vector<char> block(size);
    if (!GetFileVersionInfo(fileName.c_str(), handle, size, block.data()))
        RaiseLastOSError();
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.data(), Format("\\StringFileInfo\\040904E4\\%s", valueName).c_str(), &value, &length))
        RaiseLastOSError();
    // The value points into block, so it is copied into the returned string before block is freed.
    return static_cast<const char*>(value);
}
