// Feeds arbitrary files to the readers of module files, opened for their
// resources and version information without loading them. A refusal is
// expected; a crash, undefined behaviour or an exception is a find.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "win32/Resources.h"
#include "win32/ResourcesVersion.h"

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = fuzz::inputFile(data, size);
    if (!file.empty())
        readModule(file.c_str());
    return 0;
}
