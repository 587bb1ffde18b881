// Feeds arbitrary text to the reader of the registry's hive files, which a
// user or another program may have written by hand. A text that reads is
// written again and must read back to the same hive: what the registry
// stores it can always load. RegistryFormatError is the reader's refusal; a
// crash, undefined behaviour, any other exception or a hive that changes on
// its way through its own file is a find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RegistryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::string_view root = "HKEY_CURRENT_USER";
    std::string written;
    try {
        written = win32::formatHive(win32::parseHive(std::string_view(reinterpret_cast<const char*>(data), size), root), root);
    } catch (const win32::RegistryFormatError&) {
        return 0;
    }
    if (win32::formatHive(win32::parseHive(written, root), root) != written)
        std::abort();
    return 0;
}
