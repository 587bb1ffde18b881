/*
 * Tests the resource reader on the test program's own resources and on those of the probe library.
 * It covers string loading; finding, sizing and locking resources; language choice; the structured
 * cursor, menu, toolbar and dialog loads; module names and handles; and modules opened as data
 * files. Failing calls are judged by the last error they leave, mostly through errorOf. Expected
 * bytes come from the source files under RESOURCE_TEST_DIR. The data-file tests also cut or patch
 * copies of the probe library to check that damaged files are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProbeLibrary.h"
#include "TempFolder.h"
#include "win32/Resources.h"

namespace {

// Reads a whole file as bytes; a file that can't be opened gives an empty vector.
std::vector<std::byte> fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::byte> bytes;
    std::transform(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), std::back_inserter(bytes),
                   [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

// Copies a span into a vector so EXPECT_EQ can compare it with fileBytes.
std::vector<std::byte> bytesOf(std::span<const std::byte> span)
{
    return {span.begin(), span.end()};
}

const std::filesystem::path testDir = RESOURCE_TEST_DIR;

// Runs a lookup that must fail and returns the last error it left.
template <typename Call>
DWORD errorOf(Call call)
{
    // Clearing first means the returned code was set by this call and not left over from an
    // earlier one.
    SetLastError(ERROR_SUCCESS);
    // The call's result must convert to false, as a null handle, a zero or an empty optional does.
    EXPECT_FALSE(call());
    return GetLastError();
}

TEST(ModuleResources, StringTableOfTheCallingModule)
{
    char buffer[128];
    // The count excludes the terminator: "program" gives 7.
    ASSERT_EQ(LoadString(CurrentModule(), 1, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "program");
    EXPECT_EQ(LoadStr(CurrentModule(), 2), "%sdownloads/updates.asp?PID=ZTL&VER=%s");
    EXPECT_EQ(LoadStr(CurrentModule(), 266),
              "Inserts a Surface Specification Object...\nInsert a Surface Specification Object");
}

TEST(ModuleResources, LoadStringCutsToTheBuffer)
{
    // A 4-byte buffer holds 3 characters plus the terminator, so the count is 3 and the text is
    // "pro"; the "xyz" start shows the buffer was overwritten.
    char buffer[4] = "xyz";
    EXPECT_EQ(LoadString(CurrentModule(), 1, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "pro");
}

TEST(ModuleResources, LoadStringFailures)
{
    char buffer[16] = "untouched";
    EXPECT_EQ(errorOf([&] { return LoadString(CurrentModule(), 999, buffer, sizeof buffer); }),
              ERROR_RESOURCE_NAME_NOT_FOUND);
    // On a missing id the buffer is still emptied, so a caller sees "" rather than the old
    // contents.
    EXPECT_STREQ(buffer, "");
    // A null buffer or a zero size is refused as an invalid parameter before any lookup.
    EXPECT_EQ(errorOf([&] { return LoadString(CurrentModule(), 1, nullptr, 16); }), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(errorOf([&] { return LoadString(CurrentModule(), 1, buffer, 0); }), ERROR_INVALID_PARAMETER);
}

TEST(ModuleResources, LibraryAndProgramEachFindTheirOwn)
{
    char buffer[32];
    // Called from inside the library, CurrentModule resolves to the library, so string 1 comes
    // from the library's own table.
    ASSERT_GT(ProbeLibraryString(1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "library");
    EXPECT_EQ(LoadStr(CurrentModule(), 1), "program");
    EXPECT_NE(ProbeLibraryModule(), CurrentModule());
    // The library has no string 2; the program's must not show through.
    EXPECT_EQ(ProbeLibraryString(2, buffer, sizeof buffer), 0);
    // The miss reports the name as not found rather than reading the program's string 2.
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(ModuleResources, NullModuleIsTheMainProgram)
{
    EXPECT_EQ(GetModuleHandle(nullptr), CurrentModule());
    EXPECT_EQ(LoadStr(nullptr, 1), "program");
}

TEST(ModuleResources, BitmapOfTheCallingModule)
{
    const auto bitmap = FindResourceData(CurrentModule(), "IDB_SPHERE", RT_BITMAP);
    ASSERT_TRUE(bitmap);
    // The resource bytes must equal the source bitmap file exactly.
    EXPECT_EQ(bytesOf(*bitmap), fileBytes(testDir / "images/sphere.bmp"));
}

TEST(ModuleResources, FindLoadAndSizeAResource)
{
    const HMODULE module = CurrentModule();
    const HRSRC found = FindResource(module, MAKEINTRESOURCE(16000), "PIPL");
    ASSERT_NE(found, nullptr);
    // LoadResource gives the handle and LockResource the data pointer; the next check requires
    // that pointer to be 4-byte aligned.
    const auto* data = static_cast<const std::byte*>(LockResource(LoadResource(module, found)));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 4, 0u);
    const auto expected = fileBytes(testDir / "data/picker.pipl");
    // SizeofResource gives the file's exact size, not a padded one.
    ASSERT_EQ(SizeofResource(module, found), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), data));
}

TEST(ModuleResources, NamesAndTypesIgnoreCase)
{
    // The names were declared in upper case, yet lower-case lookups still match.
    EXPECT_TRUE(FindResource(CurrentModule(), "idb_sphere", RT_BITMAP));
    EXPECT_TRUE(FindResource(CurrentModule(), MAKEINTRESOURCE(16000), "pipl"));
}

TEST(ModuleResources, LookupFailuresNameTheirReason)
{
    const HMODULE module = CurrentModule();
    // Each failing step has its own code: an unknown type, an unknown name within a known type, a
    // known name in an undeclared language, a null name, and a handle that is no module, here a
    // stack address.
    EXPECT_EQ(errorOf([&] { return FindResource(module, "IDB_SPHERE", "NOSUCHTYPE"); }), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(errorOf([&] { return FindResource(module, "NOSUCHNAME", RT_BITMAP); }), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(errorOf([&] { return FindResourceEx(module, RT_BITMAP, "IDB_SPHERE", 0x040C); }),
              ERROR_RESOURCE_LANG_NOT_FOUND);
    EXPECT_EQ(errorOf([&] { return FindResource(module, nullptr, RT_BITMAP); }), ERROR_INVALID_PARAMETER);
    int onTheStack = 0;
    EXPECT_EQ(errorOf([&] { return FindResource(reinterpret_cast<HMODULE>(&onTheStack), "IDB_SPHERE", RT_BITMAP); }),
              ERROR_MOD_NOT_FOUND);
}

TEST(ModuleResources, ModuleWithoutResources)
{
    // The module holding GetLastError carries no resources at all, so the lookup reports missing
    // resource data rather than a missing name or type.
    const HMODULE reader = ModuleFromAddress(reinterpret_cast<const void*>(&GetLastError));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(errorOf([&] { return FindResource(reader, MAKEINTRESOURCE(1), RT_STRING); }),
              ERROR_RESOURCE_DATA_NOT_FOUND);
}

TEST(ModuleResources, ResourceHandleBelongsToItsModule)
{
    const HRSRC programs = FindResource(CurrentModule(), "IDB_SPHERE", RT_BITMAP);
    ASSERT_NE(programs, nullptr);
    // The handle came from the program, so pairing it with the library's module is refused rather
    // than read out of the wrong module.
    EXPECT_EQ(errorOf([&] { return LoadResource(ProbeLibraryModule(), programs); }), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(errorOf([&] { return SizeofResource(ProbeLibraryModule(), programs); }), ERROR_INVALID_PARAMETER);
}

TEST(ModuleResources, LanguagesAndTheDefaultOrder)
{
    struct Case {
        UINT id;
        LANGID language;
        const char* expected;
    };
    const Case cases[] = {
        {1, LANG_NEUTRAL, "program"},     // U.S. English before the other languages
        {1, 0x0407, "Programm"},          // an exact language
        {5, LANG_NEUTRAL, "neutral"},     // the neutral language first
        {7, LANG_NEUTRAL, "nur deutsch"}, // else the first declared
    };
    for (const auto& c : cases) {
        const HRSRC found = FindResourceEx(CurrentModule(), RT_STRING, MAKEINTRESOURCE(c.id), c.language);
        ASSERT_NE(found, nullptr) << c.id;
        // The string is read as SizeofResource raw bytes; no terminator is relied on.
        const auto* text = static_cast<const char*>(LoadResource(CurrentModule(), found));
        EXPECT_EQ(std::string(text, SizeofResource(CurrentModule(), found)), c.expected) << c.id;
    }
}

TEST(ModuleResources, Cursor)
{
    const auto cursor = LoadCursorResource(CurrentModule(), "CRDROPPER");
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->hotSpotX, 9);
    EXPECT_EQ(cursor->hotSpotY, 23);
    // The cursor keeps its image as the original PNG bytes, with the hot spot held separately.
    EXPECT_EQ(bytesOf(cursor->image), fileBytes(testDir / "images/dropper.png"));
}

TEST(ModuleResources, Menu)
{
    const auto menu = LoadMenuTemplate(CurrentModule(), MAKEINTRESOURCE(213));
    ASSERT_TRUE(menu);
    using Kind = MenuItemTemplate::Kind;
    // There are four top-level items; the popup's children sit in its own items rather than in
    // this list.
    ASSERT_EQ(menu->size(), 4u);
    EXPECT_EQ((*menu)[0].id, 32794u);
    EXPECT_EQ((*menu)[0].caption, "Show KRV Toolbar");
    EXPECT_TRUE((*menu)[0].checked);
    EXPECT_EQ((*menu)[1].kind, Kind::Separator);
    EXPECT_EQ((*menu)[2].caption, "Insert &Surface Specification Object...");
    EXPECT_FALSE((*menu)[2].checked);
    const auto& popup = (*menu)[3];
    EXPECT_EQ(popup.kind, Kind::Popup);
    EXPECT_EQ(popup.caption, "&More");
    ASSERT_EQ(popup.items.size(), 1u);
    EXPECT_EQ(popup.items[0].id, 300u);
    EXPECT_TRUE(popup.items[0].grayed);
}

TEST(ModuleResources, Toolbar)
{
    const auto toolbar = LoadToolbarTemplate(CurrentModule(), MAKEINTRESOURCE(214));
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->buttonWidth, 16);
    EXPECT_EQ(toolbar->buttonHeight, 15);
    EXPECT_EQ(toolbar->buttons, (std::vector<UINT>{269, 266, 0, 32793}));
    // The toolbar names its bitmap, which must be found as a bitmap in the same module.
    EXPECT_TRUE(FindResource(CurrentModule(), toolbar->bitmap.get(), RT_BITMAP));
}

TEST(ModuleResources, Dialog)
{
    const auto dialog = LoadDialogTemplate(CurrentModule(), MAKEINTRESOURCE(223));
    ASSERT_TRUE(dialog);
    using Kind = DialogControlTemplate::Kind;
    using Control = DialogControlTemplate;
    EXPECT_EQ(dialog->title, "Velmora Edit Change");
    EXPECT_EQ(dialog->width, 291);
    EXPECT_EQ(dialog->height, 79);
    EXPECT_EQ(dialog->style, DialogTemplate::Caption | DialogTemplate::SystemMenu | DialogTemplate::ModalFrame);
    EXPECT_EQ(dialog->fontName, "MS Sans Serif");
    EXPECT_EQ(dialog->fontSize, 8);
    ASSERT_EQ(dialog->controls.size(), 4u);
    const Control& label = dialog->controls[0];
    EXPECT_EQ(label.kind, Kind::CentredLabel);
    EXPECT_EQ(label.id, Control::kStatic);
    EXPECT_EQ(label.flags, Control::Sunken);
    const Control& check = dialog->controls[1];
    EXPECT_EQ(check.kind, Kind::CheckBox);
    EXPECT_EQ(check.id, 241);
    EXPECT_EQ(check.text, "Do not show this message again");
    EXPECT_EQ((std::vector<WORD>{check.x, check.y, check.width, check.height}), (std::vector<WORD>{18, 58, 200, 10}));
    const Control& list = dialog->controls[2];
    EXPECT_EQ(list.flags, Control::DropDownList | Control::VScroll);
    // A drop-down list carries its entries in items, in the order they were declared.
    EXPECT_EQ(list.items, (std::vector<std::string>{"Paint", "Door Frame"}));
    EXPECT_EQ(dialog->controls[3].kind, Kind::DefaultButton);
}

TEST(ModuleResources, StructuredLoadOfTheWrongKind)
{
    // Id 214 is the toolbar, so asking for it as a menu reports the name as not found.
    EXPECT_EQ(errorOf([] { return LoadMenuTemplate(CurrentModule(), MAKEINTRESOURCE(214)).has_value(); }),
              ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(ModuleFileName, OfTheProgramAndOfALibrary)
{
    // The main program's name is the path that /proc/self/exe links to.
    EXPECT_EQ(GetModuleName(nullptr), std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(GetModuleName(CurrentModule()), GetModuleName(nullptr));
    // equivalent compares the files themselves, so a different spelling of the library path still
    // matches.
    EXPECT_TRUE(std::filesystem::equivalent(GetModuleName(ProbeLibraryModule()), PROBE_LIBRARY_PATH));
    EXPECT_EQ(ModuleFromAddress(reinterpret_cast<const void*>(&ProbeLibraryString)), ProbeLibraryModule());
}

TEST(ModuleFileName, IntoABuffer)
{
    const auto path = GetModuleName(nullptr);
    std::vector<char> buffer(path.size() + 1);
    // With room for the terminator, the call returns the full length.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())), path.size());
    EXPECT_EQ(std::string(buffer.data()), path);

    SetLastError(ERROR_SUCCESS);
    char small[5];
    // When the path doesn't fit, the call returns the buffer size, sets ERROR_INSUFFICIENT_BUFFER,
    // and keeps size - 1 characters plus a terminator: 4 characters in 5 bytes.
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), path.substr(0, 4));
}

TEST(ModuleFileName, HandleByName)
{
    const auto path = GetModuleName(ProbeLibraryModule());
    // A bare file name and a full path both find the loaded library.
    EXPECT_EQ(GetModuleHandle(std::filesystem::path(path).filename().c_str()), ProbeLibraryModule());
    EXPECT_EQ(GetModuleHandle(path.c_str()), ProbeLibraryModule());
    EXPECT_EQ(errorOf([] { return GetModuleHandle("libnothing-like-this.so"); }), ERROR_MOD_NOT_FOUND);
    int onTheStack = 0;
    EXPECT_EQ(errorOf([&] { return ModuleFromAddress(&onTheStack); }), ERROR_MOD_NOT_FOUND);
}

TEST(DataFile, ReadsResourcesWithoutLoadingTheFile)
{
    // LOAD_LIBRARY_AS_DATAFILE opens the file for its resources, and the handle then works with
    // the usual lookups.
    const HMODULE file = LoadLibraryEx(PROBE_LIBRARY_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(LoadStr(file, 1), "library");
    const auto typelib = FindResourceData(file, MAKEINTRESOURCE(1), "TYPELIB");
    ASSERT_TRUE(typelib);
    const std::string text(reinterpret_cast<const char*>(typelib->data()), typelib->size());
    EXPECT_EQ(text, "probe type library");
    EXPECT_TRUE(FreeLibrary(file));
    // The first free closes the handle, so a second free fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(errorOf([&] { return FreeLibrary(file); }), ERROR_INVALID_HANDLE);
}

TEST(DataFile, PropertyListOfAModuleFile)
{
    const HMODULE file = LoadLibraryEx(GetModuleName(nullptr).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(file, nullptr);
    const HRSRC found = FindResourceEx(file, "PIPL", MAKEINTRESOURCE(16000), LANG_ENGLISH_US);
    ASSERT_NE(found, nullptr);
    const auto expected = fileBytes(testDir / "data/picker.pipl");
    ASSERT_EQ(SizeofResource(file, found), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), static_cast<const std::byte*>(LoadResource(file, found))));
    FreeLibrary(file);
}

TEST(DataFile, Failures)
{
    TempFolder folder;
    const auto text = folder.write("notes.txt", "no module");
    struct Case {
        std::string path;
        DWORD flags;
        DWORD error;
    };
    // Each error names its cause: a missing file or a missing parent folder, a path that passes
    // through a regular file, a folder, a file that is no module, a module without resources, an
    // empty path, and flags other than LOAD_LIBRARY_AS_DATAFILE.
    const Case cases[] = {
        {(folder.path() / "missing.so").string(), LOAD_LIBRARY_AS_DATAFILE, ERROR_FILE_NOT_FOUND},
        {(folder.path() / "missing/x.so").string(), LOAD_LIBRARY_AS_DATAFILE, ERROR_FILE_NOT_FOUND},
        {(text / "x.so").string(), LOAD_LIBRARY_AS_DATAFILE, ERROR_PATH_NOT_FOUND},
        {folder.path().string(), LOAD_LIBRARY_AS_DATAFILE, ERROR_ACCESS_DENIED},
        {text.string(), LOAD_LIBRARY_AS_DATAFILE, ERROR_BAD_FORMAT},
        {WIN32RES_LIBRARY_PATH, LOAD_LIBRARY_AS_DATAFILE, ERROR_RESOURCE_DATA_NOT_FOUND},
        {"", LOAD_LIBRARY_AS_DATAFILE, ERROR_INVALID_PARAMETER},
        {PROBE_LIBRARY_PATH, 0, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { return LoadLibraryEx(c.path.c_str(), nullptr, c.flags); }), c.error) << c.path;
}

TEST(DataFile, TruncatedModuleIsRefused)
{
    TempFolder folder;
    const auto whole = fileBytes(PROBE_LIBRARY_PATH);
    // Cuts the library at 10 bytes, 64 bytes, half its size and one byte short; each cut copy is
    // written as cut.so and must be refused as a bad format.
    for (const std::size_t size : {std::size_t{10}, std::size_t{64}, whole.size() / 2, whole.size() - 1}) {
        const auto cut = folder.write("cut.so", std::string(reinterpret_cast<const char*>(whole.data()), size));
        const HMODULE file = LoadLibraryEx(cut.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        EXPECT_EQ(file, nullptr) << size;
        EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT) << size;
    }
}

// The probe library with four bytes at offset from the start of its marker
// (the resource blob's "TRSC" or the version block's "TVER") replaced.
std::string patchedProbe(const char* marker, std::size_t offset, std::uint32_t value)
{
    const auto whole = fileBytes(PROBE_LIBRARY_PATH);
    std::string bytes(reinterpret_cast<const char*>(whole.data()), whole.size());
    // Only the first occurrence of the marker is patched.
    const auto at = bytes.find(marker);
    EXPECT_NE(at, std::string::npos);
    for (int i = 0; i < 4; ++i)
        bytes[at + offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

TEST(DataFile, CorruptResourcesAreRefused)
{
    TempFolder folder;
    struct Case {
        const char* marker;
        std::size_t offset;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"TRSC", 8, 0xFFFFFFFF},  // entry count
        {"TRSC", 12, 12},         // blob size
        {"TRSC", 16 + 20, 1u << 30}, // first entry's data offset
        {"TRSC", 16 + 4, 1u << 30},  // first entry's type text offset
    };
    for (const auto& c : cases) {
        const auto path = folder.write("corrupt.so", patchedProbe(c.marker, c.offset, c.value));
        const HMODULE file = LoadLibraryEx(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        // The damaged file still opens; the damage shows only when a lookup reads the blob, which
        // must then fail with ERROR_BAD_FORMAT.
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(errorOf([&] { return FindResource(file, MAKEINTRESOURCE(1), RT_STRING); }), ERROR_BAD_FORMAT)
            << c.offset;
        FreeLibrary(file);
    }
}

} // namespace
