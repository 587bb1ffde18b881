// What Tavrin.8bc tells the editor before it is loaded: its property list,
// byte for byte, and its version information, both read from the file.
#include "win32/Resources.h"
#include "win32/ResourcesVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads the file as data only, without running its code, and copies one resource's bytes out
// before freeing the module. EXPECT rather than ASSERT, since gtest's ASSERT macros only return
// from void functions.
std::vector<std::byte> resourceOfFile(const char* file, LPCSTR name, LPCSTR type, LANGID language)
{
    HMODULE module = LoadLibraryEx(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(module, nullptr);
    HRSRC resource = FindResourceEx(module, type, name, language);
    EXPECT_NE(resource, nullptr);
    const auto* data = static_cast<const std::byte*>(LockResource(LoadResource(module, resource)));
    std::vector<std::byte> bytes(data, data + SizeofResource(module, resource));
    FreeLibrary(module);
    return bytes;
}

TEST(PickerPropertyList, IsTheListOfAColourPickerByteForByte)
{
    // The length 178 is given because the expected bytes hold zeros that would end a plain C
    // string.
    const std::string expected(
        "\x01\x00" "\x00\x00\x00\x00" "\x07\x00\x00\x00"                      // version 1, list version 0, 7 properties
        "MIB8" "dnik" "\0\0\0\0" "\x04\0\0\0" "MCB8"                          // kind '8BCM'
        "MIB8" "eman" "\0\0\0\0" "\x08\0\0\0" "\x06Tavrin\0"                  // name "Tavrin"
        "MIB8" "gtac" "\0\0\0\0" "\x08\0\0\0" "\x03KRV\0\0\0\0"               // catg "KRV"
        "MIB8" "srev" "\0\0\0\0" "\x04\0\0\0" "\0\0\x01\0"                    // vers 1.0
        "MIB8" "emnp" "\0\0\0\0" "\x0C\0\0\0" "\x0AKRV Tavrin\0"              // pnme "KRV Tavrin"
        "MIB8" "68xw" "\0\0\0\0" "\x0C\0\0\0" "PluginMain\0\0"                // wx86 "PluginMain"
        "MIB8" "lbne" "\0\0\0\0" "\x08\0\0\0" "true\0\0\0\0",                 // enbl "true"
        178);
    // 1033 is the language id 0x0409 that the version translation below also names.
    const auto data = resourceOfFile(TAVRIN_PICKER_PATH, MAKEINTRESOURCE(16000), "PIPL", 1033);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data()), data.size()), expected);
}

TEST(PickerVersionInformation, NamesTheFileAndItsVersions)
{
    const DWORD size = GetFileVersionInfoSize(TAVRIN_PICKER_PATH, nullptr);
    ASSERT_GT(size, 0u);
    // uint32 words keep the buffer aligned; rounding up covers sizes that are not a multiple of
    // four, 1001 bytes taking 251 words.
    std::vector<std::uint32_t> block((size + 3) / 4);
    ASSERT_TRUE(GetFileVersionInfo(TAVRIN_PICKER_PATH, 0, size, block.data()));

    void* value = nullptr;
    UINT length = 0;
    // The root path asks for the fixed part: each version's high and low words are two of its four
    // numbers, so 0x00010001 and 0x000B0017 read 1.1.11.23.
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x000B0017u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000000u);

    // The file lists one translation, English (US) in code page 1252.
    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, sizeof(LANGANDCODEPAGE));
    EXPECT_EQ(static_cast<const LANGANDCODEPAGE*>(value)->wLanguage, 0x0409);
    EXPECT_EQ(static_cast<const LANGANDCODEPAGE*>(value)->wCodePage, 1252);

    const std::pair<const char*, const char*> texts[] = {
        {"FileVersion", "1.01.1123"},   {"FileDescription", "Tavrin"},       {"InternalName", "Tavrin"},
        {"ProductName", "Tavrin"},      {"OriginalFilename", "Tavrin.8bc"},
    };
    for (const auto& [name, text] : texts) {
        // The string table's name is the language and code page in hex, 0409 and 04E4, matching
        // the translation checked above.
        const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
        ASSERT_TRUE(VerQueryValue(block.data(), path.c_str(), &value, &length)) << name;
        EXPECT_STREQ(static_cast<const char*>(value), text) << name;
    }
}

} // namespace
