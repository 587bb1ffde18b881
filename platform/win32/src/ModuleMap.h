// The modules a handle can name: the loaded modules of the process (the main
// program first) and the files opened as data files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "win32/ResourcesTypes.h"

struct LoadedModule {
    HMODULE handle = nullptr;                   // the lowest mapped address
    std::string path;                           // full path of its file
    std::optional<std::span<const std::byte>> resources;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges; // mapped address ranges

    bool contains(const void* address) const;
};

// Every loaded module, the main program first.
std::vector<LoadedModule> LoadedModules();

// The loaded module a handle (or any address inside the module) names, null
// naming the main program; empty when no module contains the address.
std::optional<LoadedModule> LoadedModuleOf(const void* module);

// A handle for a data file's blob, and its release: false when the handle
// names no open data file.
HMODULE OpenDataFileHandle(std::vector<std::byte> blob);
bool CloseDataFileHandle(HMODULE handle);

// The resource blob of a module handle (null: the main program); empty with
// the reason in error (ERROR_MOD_NOT_FOUND, ERROR_RESOURCE_DATA_NOT_FOUND).
std::optional<std::span<const std::byte>> ModuleResourceBlob(HMODULE module, DWORD& error);
