/*
 * Checks that TVersionInfo reads string values from a module's version resource. The values are
 * read either through the static GetVersionInfo, given a file name and a value name, or through
 * the per-value getters on an object whose FileName is set. Each failure is raised as an EOSError
 * that carries the operating-system error code, and the message starts with that code. Each getter
 * call opens the file again, so replacing the file between calls changes the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "VersionInfo.h"
#include "win32/Resources.h"

namespace {

// The code of the EOSError that reading the value raises.
DWORD failureOf(const std::string& fileName, const std::string& valueName = "CompanyName")
{
    try {
        // The value read is discarded; only the exception that the call raises matters here.
        TVersionInfo::GetVersionInfo(fileName, valueName);
    } catch (const EOSError& error) {
        // rfind with position 0 tests for a prefix, so the message must begin with the code line:
        // a code of 2 requires "System Error.  Code: 2.\n" at the start.
        EXPECT_EQ(error.Message().rfind("System Error.  Code: " + std::to_string(error.ErrorCode) + ".\n", 0), 0u)
            << error.Message();
        return error.ErrorCode;
    }
    // Reached only when no EOSError was thrown. The test is marked failed here, and ERROR_SUCCESS
    // is returned so that any expected code also fails to compare.
    ADD_FAILURE() << fileName << " gave a value";
    return ERROR_SUCCESS;
}

TEST(TVersionInfo, ReadsTheEightValues)
{
    TVersionInfo info;
    info.FileName = ENGLISH_MODULE;
    struct Case {
        // A pointer to a const member getter, so that one loop can call all eight getters on the
        // same object.
        std::string (TVersionInfo::*getter)() const;
        const char* value;
    };
    const Case cases[] = {
        {&TVersionInfo::GetCompanyName, "Velmora"},
        {&TVersionInfo::GetFileDescription, "English test module"},
        {&TVersionInfo::GetFileVersion, "1.02.0304"},
        {&TVersionInfo::GetInternalName, "english"},
        {&TVersionInfo::GetLegalCopyright, "Copyright (C) Velmora"},
        {&TVersionInfo::GetOriginalFilename, "version_english.so"},
        {&TVersionInfo::GetProductName, "Version probe"},
        {&TVersionInfo::GetProductVersion, "1.2.0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((info.*c.getter)(), c.value);
}

TEST(TVersionInfo, OnlyTheUSEnglish1252TableIsRead)
{
    // The German module's version resource has no US English 1252 table, so even its company name
    // is refused.
    EXPECT_EQ(failureOf(GERMAN_MODULE), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST(TVersionInfo, Failures)
{
    TempFolder folder;
    const auto text = folder.write("readme.txt", "no module");
    // An empty file name is rejected before any file is touched.
    EXPECT_EQ(failureOf(""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(failureOf((folder.path() / "missing.so").string()), ERROR_FILE_NOT_FOUND);
    // A plain text file exists but is not a loadable module.
    EXPECT_EQ(failureOf(text.string()), ERROR_BAD_FORMAT);
    EXPECT_EQ(failureOf(GetModuleName(nullptr)), ERROR_RESOURCE_DATA_NOT_FOUND); // no resources at all
    // The English module has a table, but it holds no "Comments" value.
    EXPECT_EQ(failureOf(ENGLISH_MODULE, "Comments"), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(TVersionInfo, EveryReadReadsTheFile)
{
    TempFolder folder;
    TVersionInfo info;
    info.FileName = (folder.path() / "module.so").string();
    // The copy is made after FileName is set, so the object holds only a path and never the file's
    // contents.
    std::filesystem::copy_file(ENGLISH_MODULE, info.FileName);
    EXPECT_EQ(info.GetCompanyName(), "Velmora");
    std::filesystem::copy_file(GERMAN_MODULE, info.FileName, std::filesystem::copy_options::overwrite_existing);
    // The same object now fails because the German module replaced the file, which shows that no
    // earlier value was kept.
    EXPECT_THROW(info.GetCompanyName(), EOSError);
}

TEST(TVersionInfo, TheColourAssistantScript)
{
    TVersionInfo info;
    info.FileName = TAVRIN_MODULE;
    EXPECT_EQ(info.GetProductName(), "Tavrin");
    EXPECT_EQ(info.GetFileVersion(), "2.02.0312");
    EXPECT_EQ(info.GetProductVersion(), "2.0.0.0");
    EXPECT_EQ(info.GetOriginalFilename(), "Tavrin.so");
}

} // namespace
