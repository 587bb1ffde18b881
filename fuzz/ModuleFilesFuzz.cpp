// Feeds arbitrary files to the readers that take whole files from outside:
// module files opened for their resources and version information without
// loading them, and drawings in the DWG stream. The first byte chooses the
// reader; the rest is the file. A refusal is expected; a crash, undefined
// behaviour or an exception is a find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "dbmain.h"
#include "win32/Resources.h"
#include "win32/ResourcesVersion.h"

namespace {

// The file each input is written to, removed when the run ends.
const std::string& inputFile()
{
    static const std::string path = [] {
        std::atexit([] { ::unlink(inputFile().c_str()); });
        return "/tmp/tavrin-fuzz-input-" + std::to_string(::getpid());
    }();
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string& file = inputFile();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    if (data[0] % 2 == 0) {
        readModule(file.c_str());
    } else {
        AcDbDatabase drawing(false);
        drawing.readDwgFile(file.c_str());
    }
    return 0;
}
