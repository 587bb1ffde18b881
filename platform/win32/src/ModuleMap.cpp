/*
 * Maps addresses and handles to the ELF objects loaded in the process, and keeps the blobs opened
 * as data files. Every query walks the loader's list afresh through dl_iterate_phdr. Each object
 * becomes a LoadedModule with its page-rounded load ranges, its path and any resource note, and
 * its handle is its lowest mapped address. Data-file handles are instead heap addresses with the
 * low bit set, tracked in a mutex-guarded set from open to close. ModuleResourceBlob tries a
 * handle as a data file first and then as a loaded module.
 */
#include "ModuleMap.h"

#include <algorithm>
#include <filesystem>
#include <link.h>
#include <memory>
#include <mutex>
#include <set>
#include <unistd.h>

#include "ResourceElfFile.h"
#include "win32/WinError.h"

namespace {

std::string mainProgramPath()
{
    std::error_code ignored;
    // An unreadable link yields an empty path, since the error is dropped.
    return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

// Names as the loader keeps them: the path given to dlopen, or found on the
// search path; a relative one is taken against the current folder.
std::string fullPath(const char* loaderName)
{
    std::error_code ignored;
    const std::filesystem::path path(loaderName);
    return path.is_absolute() ? path.string() : std::filesystem::absolute(path, ignored).string();
}

std::optional<std::span<const std::byte>> resourcesInMemory(const dl_phdr_info& info)
{
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const auto& header = info.dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        const std::span notes(reinterpret_cast<const std::byte*>(info.dlpi_addr + header.p_vaddr), header.p_memsz);
        // The note alignment is taken as 8 only for a segment aligned to 8; otherwise it is 4.
        if (const auto blob = FindResourceNote(notes, header.p_align == 8 ? 8 : 4))
            return blob;
    }
    return std::nullopt;
}

int collectModule(dl_phdr_info* info, std::size_t, void* data)
{
    auto& modules = *static_cast<std::vector<LoadedModule>*>(data);
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    LoadedModule module;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        // Starts are rounded down to the page so the handle is page-aligned: with 4096-byte pages,
        // a segment at 0x401234 yields 0x401000; the end is not rounded.
        module.ranges.emplace_back(start / page * page, start + header.p_memsz);
    }
    // Objects without a loadable segment are left out; returning 0 keeps the walk going.
    if (module.ranges.empty())
        return 0;
    module.handle = reinterpret_cast<HMODULE>(std::ranges::min(module.ranges).first);
    // The loader reports the main program first, without a name.
    const bool mainProgram = modules.empty();
    module.path = mainProgram ? mainProgramPath() : fullPath(info->dlpi_name);
    module.resources = resourcesInMemory(*info);
    modules.push_back(std::move(module));
    return 0;
}

// Data-file handles are tagged pointers to their blob; the set keeps the live
// ones so that a stale or foreign handle is refused, not followed.
struct DataFile {
    std::vector<std::byte> blob;
};

std::mutex dataFilesMutex;
std::set<const DataFile*> dataFiles;

const DataFile* taggedDataFile(HMODULE handle)
{
    const auto bits = reinterpret_cast<std::uintptr_t>(handle);
    // Only a handle with bit 0 set is taken as a data file, and the bit is cleared to get the
    // pointer back.
    return (bits & 1) == 0 ? nullptr : reinterpret_cast<const DataFile*>(bits & ~std::uintptr_t{1});
}

const DataFile* dataFileOf(HMODULE handle)
{
    const auto* file = taggedDataFile(handle);
    const std::lock_guard lock(dataFilesMutex);
    // Returned only when the pointer is in the set of open files, so a closed or foreign handle
    // gives null.
    return file != nullptr && dataFiles.contains(file) ? file : nullptr;
}

} // namespace

bool LoadedModule::contains(const void* address) const
{
    const auto bits = reinterpret_cast<std::uintptr_t>(address);
    // Ranges are half-open: the end address itself lies outside.
    return std::ranges::any_of(ranges, [&](const auto& range) { return range.first <= bits && bits < range.second; });
}

std::vector<LoadedModule> LoadedModules()
{
    std::vector<LoadedModule> modules;
    // A fresh snapshot each call; nothing is cached, so every lookup pays for a full walk.
    dl_iterate_phdr(collectModule, &modules);
    return modules;
}

std::optional<LoadedModule> LoadedModuleOf(const void* module)
{
    auto modules = LoadedModules();
    // Null picks the first module, the main program; with no modules at all, begin equals end and
    // nothing is found.
    const auto found = module == nullptr ? modules.begin()
                                         : std::ranges::find_if(modules, [&](const auto& m) { return m.contains(module); });
    if (found == modules.end())
        return std::nullopt;
    return std::move(*found);
}

HMODULE OpenDataFileHandle(std::vector<std::byte> blob)
{
    // The unique_ptr frees the file if insertion throws; ownership passes to the set only after
    // the file is recorded.
    auto file = std::make_unique<DataFile>(DataFile{std::move(blob)});
    const std::lock_guard lock(dataFilesMutex);
    dataFiles.insert(file.get());
    return reinterpret_cast<HMODULE>(reinterpret_cast<std::uintptr_t>(file.release()) | 1);
}

bool CloseDataFileHandle(HMODULE handle)
{
    const auto* file = taggedDataFile(handle);
    {
        const std::lock_guard lock(dataFilesMutex);
        // Erasing fails for a handle already closed, so a second close returns false instead of
        // deleting twice; the delete runs after the lock is dropped.
        if (file == nullptr || dataFiles.erase(file) == 0)
            return false;
    }
    delete file;
    return true;
}

std::optional<std::span<const std::byte>> ModuleResourceBlob(HMODULE module, DWORD& error)
{
    // A data file needs no module lookup and leaves error untouched.
    if (const auto* file = dataFileOf(module))
        return std::span<const std::byte>(file->blob);
    const auto found = LoadedModuleOf(module);
    if (!found) {
        error = ERROR_MOD_NOT_FOUND;
        return std::nullopt;
    }
    // A module without a resource note is still found but has no blob, and error says why.
    if (!found->resources)
        error = ERROR_RESOURCE_DATA_NOT_FOUND;
    return found->resources;
}
