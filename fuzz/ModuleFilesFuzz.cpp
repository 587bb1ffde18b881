// Feeds arbitrary files to the readers that take whole files from outside:
// module files opened for their resources and version information without
// loading them, drawings in the DWG stream, and DXF drawings (read in pieces,
// twice), both read with the object module Trevalon loaded so that its finish
// classes read their own records. The first byte chooses the reader; the rest
// is the file. A refusal is expected; a crash, undefined behaviour or an
// exception is a find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "dbmain.h"
#include "rxregsvc.h"
#include "win32/Resources.h"
#include "win32/ResourcesVersion.h"

namespace {

// The file each input is written to: a file in memory, named through /proc.
const std::string& inputFile(int& descriptor)
{
    static const int file = ::memfd_create("fuzz-input", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    descriptor = file;
    return path;
}

void readModule(const char* file)
{
    if (const HMODULE module = LoadLibraryEx(file, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        FindResourceData(module, "LOGO", RT_BITMAP);
        FindResourceData(module, MAKEINTRESOURCE(16000), "PIPL");
        LoadStr(module, 2);
        FreeLibrary(module);
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(file, &handle);
    if (size == 0 || size > (1u << 24))
        return;
    std::vector<std::byte> block(size);
    if (!GetFileVersionInfo(file, handle, size, block.data()))
        return;
    void* value = nullptr;
    UINT length = 0;
    VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\ProductName", &value, &length);
    VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length);
    VerQueryValue(block.data(), "\\", &value, &length);
}

// The registry the object module writes its demand-load entries to: a
// folder of its own, removed when the run ends.
void useOwnRegistry()
{
    static std::string folder = (std::filesystem::temp_directory_path() / "fuzz-registry-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        std::abort();
    ::setenv("TAVRIN_REGISTRY_DIR", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    useOwnRegistry();
    if (!acrxDynamicLinker->loadModule(TREVALON_FILE, true))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    int descriptor = -1;
    const std::string& file = inputFile(descriptor);
    if (::ftruncate(descriptor, 0) != 0 ||
        ::pwrite(descriptor, data + 1, size - 1, 0) != static_cast<ssize_t>(size - 1))
        return 0;
    AcDbDatabase drawing(false);
    switch (data[0] % 3) {
    case 0:
        readModule(file.c_str());
        break;
    case 1:
        drawing.readDwgFile(file.c_str());
        break;
    default:
        drawing.dxfIn(file.c_str());
        break;
    }
    return 0;
}
