/*
 * Tests the version-information calls on the probe library. GetFileVersionInfoSize and
 * GetFileVersionInfo copy out its version block, and VerQueryValue reads strings, the fixed part
 * and the translation list from that copy. query clears the last error before each lookup, so a
 * failure can be checked by its code. Further cases cover lookups that miss, a buffer one byte
 * short, files with no version block, and a library copy whose translation count was corrupted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "win32/Resources.h"
#include "win32/ResourcesVersion.h"

namespace {

// The probe library's version block, read as callers read it.
std::vector<char> probeVersionBlock()
{
    // Starts at 99 so that the check shows the call sets the handle to 0.
    DWORD handle = 99;
    const DWORD size = GetFileVersionInfoSize(PROBE_LIBRARY_PATH, &handle);
    EXPECT_EQ(handle, 0u);
    // The buffer has exactly the reported size.
    std::vector<char> block(size);
    EXPECT_TRUE(GetFileVersionInfo(PROBE_LIBRARY_PATH, 0, size, block.data()));
    return block;
}

struct Found {
    BOOL ok;
    const void* value;
    UINT length;
};

Found query(const std::vector<char>& block, const char* path)
{
    LPVOID value = nullptr;
    UINT length = 0;
    SetLastError(ERROR_SUCCESS);
    const BOOL ok = VerQueryValue(block.data(), path, &value, &length);
    return {ok, value, length};
}

TEST(FileVersionInfo, StringValues)
{
    const auto block = probeVersionBlock();
    struct Case {
        const char* path;
        const char* text;
    };
    // Block keys and value names ignore case, and the leading backslash is optional.
    const Case cases[] = {
        {"\\StringFileInfo\\040904E4\\CompanyName", "Velmora"},
        {"\\StringFileInfo\\040904E4\\FileVersion", "1.01.1123"},
        {"\\StringFileInfo\\040904E4\\OriginalFilename", "libresource_probe.so"},
        {"\\StringFileInfo\\040704B0\\CompanyName", "Velmora GmbH"},
        {"\\StringFileInfo\\040904e4\\companyname", "Velmora"},
        {"StringFileInfo\\040904E4\\ProductName", "Probe"},
    };
    for (const auto& c : cases) {
        const auto found = query(block, c.path);
        ASSERT_TRUE(found.ok) << c.path;
        EXPECT_STREQ(static_cast<const char*>(found.value), c.text) << c.path;
        // The length counts the terminator, so a 7-character value gives 8.
        EXPECT_EQ(found.length, std::strlen(c.text) + 1) << c.path;
    }
}

TEST(FileVersionInfo, FixedPart)
{
    const auto block = probeVersionBlock();
    const auto found = query(block, "\\");
    ASSERT_TRUE(found.ok);
    // A lone backslash selects the fixed part, and its length is the size of the structure.
    ASSERT_EQ(found.length, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(found.value);
    EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed.dwStrucVersion, VS_FFI_STRUCVERSION);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010001u); // 1.1.11.23
    EXPECT_EQ(fixed.dwFileVersionLS, 0x000B0017u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u); // 1.0.0.0
    EXPECT_EQ(fixed.dwProductVersionLS, 0u);
    EXPECT_EQ(fixed.dwFileType, 2u);
}

TEST(FileVersionInfo, TranslationListFollowsTheTables)
{
    const auto block = probeVersionBlock();
    const auto found = query(block, "\\VarFileInfo\\Translation");
    ASSERT_TRUE(found.ok);
    // The list holds one language and code page pair for each string table.
    ASSERT_EQ(found.length, 2 * sizeof(LANGANDCODEPAGE));
    const auto* list = static_cast<const LANGANDCODEPAGE*>(found.value);
    EXPECT_EQ(list[0].wLanguage, 0x0409);
    EXPECT_EQ(list[0].wCodePage, 1252);
    EXPECT_EQ(list[1].wLanguage, 0x0407);
    EXPECT_EQ(list[1].wCodePage, 1200);
}

TEST(FileVersionInfo, QueryFailures)
{
    const auto block = probeVersionBlock();
    struct Case {
        const char* path;
        DWORD error;
    };
    // A table that doesn't exist reports the type as missing, and a missing value in an existing
    // table reports the name as missing. A path that stops at a table or lies outside the known
    // roots is invalid.
    const Case cases[] = {
        {"\\StringFileInfo\\040C04E4\\CompanyName", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"\\StringFileInfo\\040904E4\\Comments", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"\\StringFileInfo\\040704B0\\ProductName", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"\\StringFileInfo\\040904E4", ERROR_INVALID_PARAMETER},
        {"\\Something\\Else", ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        const auto found = query(block, c.path);
        EXPECT_FALSE(found.ok) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    const std::vector<char> notABlock(64, 'x');
    // Sixty-four bytes of "x" are not a version block, so even the root lookup fails as a bad
    // format.
    EXPECT_FALSE(query(notABlock, "\\").ok);
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
}

TEST(FileVersionInfo, BufferSmallerThanTheBlockIsRefused)
{
    const DWORD size = GetFileVersionInfoSize(PROBE_LIBRARY_PATH, nullptr);
    std::vector<char> block(size, 'u');
    SetLastError(ERROR_SUCCESS);
    // A buffer one byte short is refused, and the buffer is left untouched, still all "u".
    EXPECT_FALSE(GetFileVersionInfo(PROBE_LIBRARY_PATH, 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(block, std::vector<char>(size, 'u'));
}

TEST(FileVersionInfo, FilesWithoutVersionInformation)
{
    TempFolder folder;
    const auto text = folder.write("readme.txt", "plain text, no module");
    struct Case {
        std::string path;
        DWORD error;
    };
    const Case cases[] = {
        {"", ERROR_INVALID_PARAMETER},
        {(folder.path() / "missing.so").string(), ERROR_FILE_NOT_FOUND},
        {text.string(), ERROR_BAD_FORMAT},
        {WIN32RES_LIBRARY_PATH, ERROR_RESOURCE_DATA_NOT_FOUND},      // a module without resources
        {GetModuleName(nullptr), ERROR_RESOURCE_TYPE_NOT_FOUND},     // resources, but no version
    };
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        // Each file fails both calls with the same code.
        EXPECT_EQ(GetFileVersionInfoSize(c.path.c_str(), nullptr), 0u) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        std::vector<char> block(256);
        EXPECT_FALSE(GetFileVersionInfo(c.path.c_str(), 0, 256, block.data())) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
}

TEST(FileVersionInfo, CorruptBlockIsRefused)
{
    TempFolder folder;
    const auto whole = probeVersionBlock();
    std::string bytes;
    {
        std::ifstream in(PROBE_LIBRARY_PATH, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The block's first eight bytes locate it inside the library file.
    const auto at = bytes.find(std::string(whole.data(), 8));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 60] = '\x7F'; // the translation count, now far beyond the block
    const auto path = folder.write("corrupt.so", bytes);
    // The buffer is the size of the good block, so the failure comes from the bad count and not
    // from a short buffer.
    std::vector<char> block(whole.size());
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetFileVersionInfo(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
}

} // namespace
