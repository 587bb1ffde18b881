// Module handles, module file names and data files.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "ModuleMap.h"
#include "ResourceElfFile.h"
#include "win32/Resources.h"

HMODULE ModuleFromAddress(const void* address)
{
    // A null address counts as not found here, although LoadedModuleOf would take null as the main
    // program.
    const auto module = address == nullptr ? std::nullopt : LoadedModuleOf(address);
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return module->handle;
}

HMODULE GetModuleHandle(LPCSTR moduleName)
{
    if (moduleName == nullptr)
        return LoadedModuleOf(nullptr)->handle;
    const std::string_view wanted(moduleName);
    // A name containing '/' must equal a module's full path; any other name is compared with the
    // file name alone, so "libx.so" matches "/opt/lib/libx.so".
    const bool byPath = wanted.find('/') != std::string_view::npos;
    for (const auto& module : LoadedModules()) {
        const std::filesystem::path path(module.path);
        if (byPath ? module.path == wanted : path.filename() == wanted)
            return module.handle;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

std::string GetModuleName(HMODULE module)
{
    const auto found = LoadedModuleOf(module);
    if (!found) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return {};
    }
    return found->path;
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size)
{
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto path = GetModuleName(module);
    // GetModuleName has already set the last error.
    if (path.empty())
        return 0;
    // Truncates to leave room for the NUL: with size 5 and a 9-character path, four characters are
    // copied and 5 is returned with ERROR_INSUFFICIENT_BUFFER; a path that fits returns its length
    // without the NUL.
    const auto copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(fileName, path.data(), copied);
    fileName[copied] = '\0';
    if (copied < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(copied);
}

HMODULE LoadLibraryEx(LPCSTR fileName, void* reserved, DWORD flags)
{
    // Only loading as a data file is supported, with no reserved pointer.
    if (reserved != nullptr || flags != LOAD_LIBRARY_AS_DATAFILE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD error = ERROR_SUCCESS;
    auto blob = ReadResourceBlob(fileName, error);
    if (!blob) {
        SetLastError(error);
        return nullptr;
    }
    return OpenDataFileHandle(std::move(*blob));
}

BOOL FreeLibrary(HMODULE module)
{
    // Only data-file handles can be freed; a loaded module's handle is page-aligned, lacks the tag
    // bit, and so fails with ERROR_INVALID_HANDLE.
    if (!CloseDataFileHandle(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
