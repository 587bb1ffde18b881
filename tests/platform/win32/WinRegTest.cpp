// The registry functions: names, enumeration, sizes, access and deletion.
#include "RegistryTestSupport.h"

namespace {

// The names an enumeration gives, index 0 up to the first failure.
template <typename Enumerate>
std::vector<std::string> enumerated(Enumerate enumerate)
{
    std::vector<std::string> names;
    std::string name;
    // Indexes from 0 until the first call that does not succeed, normally ERROR_NO_MORE_ITEMS. A
    // failure at index 0 yields an empty list, the same as having no entries.
    for (DWORD index = 0; enumerate(index, &name) == ERROR_SUCCESS; ++index)
        names.push_back(name);
    return names;
}

std::vector<std::string> subKeyNames(HKEY key)
{
    return enumerated([key](DWORD index, std::string* name) { return RegEnumKeyEx(key, index, name); });
}

std::vector<std::string> valueNames(HKEY key)
{
    return enumerated([key](DWORD index, std::string* name) { return RegEnumValue(key, index, name); });
}

LONG openResult(HKEY root, const std::string& path, REGSAM access = KEY_READ)
{
    // Opens and closes at once, returning only the status, so tests can check existence without
    // leaving a handle open.
    HKEY key = nullptr;
    const LONG result = RegOpenKeyEx(root, path, access, &key);
    if (key)
        RegCloseKey(key);
    return result;
}

using Names = std::vector<std::string>;

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    const HKEY options = createKey(HKEY_CURRENT_USER, "Software\\Velmora\\Tavrin\\Photoshop\\Options");
    ASSERT_EQ(setText(options, "HelpPath", "/opt/help"), ERROR_SUCCESS);
    // The name matches "HelpPath" regardless of case, so this overwrites that value's data while
    // the value keeps its first spelling.
    ASSERT_EQ(setText(options, "HELPPATH", "/opt/guide"), ERROR_SUCCESS);

    HKEY key = nullptr;
    DWORD disposition = 0;
    // Differently cased path components reach the same key, which the disposition reports as
    // opened rather than created.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\velmora\\TAVRIN\\Photoshop\\OPTIONS", KEY_READ, &key,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(query(key, "helppath"), textValue(REG_SZ, "/opt/guide"));
    EXPECT_EQ(valueNames(key), Names{"HelpPath"});
    RegCloseKey(key);

    // "software" opens the existing key, and the subkey keeps the spelling it was created with.
    EXPECT_EQ(subKeyNames(createKey(HKEY_CURRENT_USER, "software")), Names{"Velmora"});
}

TEST_F(RegistryTest, SubkeysEnumerateInNameOrderAndValuesInCreationOrder)
{
    const HKEY commands = createKey(HKEY_LOCAL_MACHINE, "Software\\Marquell\\Commands");
    for (const char* name : {"SPECPLAN", "specedit", "SPECDETAILS"}) {
        createKey(commands, name);
        ASSERT_EQ(setText(commands, name, name), ERROR_SUCCESS);
    }
    // Subkeys sort by name ignoring case: D, E, P gives SPECDETAILS, specedit, SPECPLAN. Values
    // stay in the order they were set.
    EXPECT_EQ(subKeyNames(commands), (Names{"SPECDETAILS", "specedit", "SPECPLAN"}));
    EXPECT_EQ(valueNames(commands), (Names{"SPECPLAN", "specedit", "SPECDETAILS"}));

    std::string name;
    DWORD type = 0;
    // Index 3 is one past the three entries.
    EXPECT_EQ(RegEnumKeyEx(commands, 3, &name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumValue(commands, 1, &name, &type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(RegEnumValue(commands, 3, &name), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, QueryReportsSizesAndShortBuffers)
{
    const HKEY loader = createKey(HKEY_LOCAL_MACHINE, "Software\\Marquell\\Loader");
    ASSERT_EQ(setText(loader, "MODULE", "/opt/Marquell.arx"), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueEx(loader, "MODULE", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // "/opt/Marquell.arx" has 17 characters; with the NUL that makes 18.
    EXPECT_EQ(size, 18u) << "the text and its terminating NUL";

    BYTE shortBuffer[4] = {};
    size = sizeof shortBuffer;
    // A 4-byte buffer is too small: the call returns ERROR_MORE_DATA and writes the needed 18 into
    // size.
    EXPECT_EQ(RegQueryValueEx(loader, "MODULE", nullptr, shortBuffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 18u);

    EXPECT_EQ(RegQueryValueEx(loader, "Missing", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(loader, "", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND) << "no default value set";
    // A data buffer with no size pointer is refused outright.
    EXPECT_EQ(RegQueryValueEx(loader, "MODULE", nullptr, shortBuffer, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, HandlesDoOnlyWhatTheirAccessAllows)
{
    createKey(HKEY_CURRENT_USER, "Software\\Velmora\\Existing");
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Velmora", KEY_READ, &readOnly), ERROR_SUCCESS);
    HKEY writeOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Velmora", KEY_WRITE, &writeOnly), ERROR_SUCCESS);

    EXPECT_EQ(setText(readOnly, "a", "b"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(readOnly, "a"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    // A read-only handle cannot create a new subkey, but it may reach an existing one through
    // RegCreateKeyEx, since nothing is created.
    EXPECT_EQ(RegCreateKeyEx(readOnly, "New", KEY_READ, &sub), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(readOnly, "Existing", KEY_READ, &sub), ERROR_SUCCESS) << "opening needs no right";
    RegCloseKey(sub);
    EXPECT_EQ(RegDeleteTree(readOnly, "Existing"), ERROR_ACCESS_DENIED);

    // A write-only handle may set values but may neither query nor enumerate.
    EXPECT_EQ(setText(writeOnly, "a", "b"), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(writeOnly, "a", nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    std::string name;
    EXPECT_EQ(RegEnumKeyEx(writeOnly, 0, &name), ERROR_ACCESS_DENIED);

    RegCloseKey(readOnly);
    RegCloseKey(writeOnly);
}

TEST_F(RegistryTest, DeletingKeysAndTrees)
{
    const HKEY clsid = createKey(HKEY_CLASSES_ROOT, "CLSID\\{16F49336-9443-4F92-9ED5-F2F29024B1E0}");
    ASSERT_EQ(setText(clsid, "", "Tavrin"), ERROR_SUCCESS);
    const HKEY server = createKey(clsid, "InprocServer32");
    ASSERT_EQ(setText(server, "ThreadingModel", "Apartment"), ERROR_SUCCESS);
    createKey(clsid, "ProgID");
    createKey(HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000001}");

    // RegDeleteKey removes only leaves, and refuses a key that has subkeys with
    // ERROR_ACCESS_DENIED.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{16F49336-9443-4F92-9ED5-F2F29024B1E0}"), ERROR_ACCESS_DENIED)
        << "a key with subkeys is no leaf";
    EXPECT_EQ(RegDeleteKey(clsid, "ProgID"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(clsid, "ProgID"), ERROR_FILE_NOT_FOUND);

    // RegDeleteTree removes the key with all its descendants, matching the path without regard to
    // case. The sibling CLSID key stays.
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "clsid\\{16f49336-9443-4f92-9ed5-f2f29024b1e0}"), ERROR_SUCCESS);
    EXPECT_EQ(openResult(HKEY_CLASSES_ROOT, "CLSID\\{16F49336-9443-4F92-9ED5-F2F29024B1E0}"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(openResult(HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000001}"), ERROR_SUCCESS);
    // server is still open on a key deleted with the tree. Writes through it return
    // ERROR_KEY_DELETED and queries find nothing.
    EXPECT_EQ(setText(server, "ThreadingModel", "Both"), ERROR_KEY_DELETED);
    EXPECT_FALSE(query(server, "ThreadingModel"));
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID\\{16F49336-9443-4F92-9ED5-F2F29024B1E0}"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DeletingATreeWithoutSubkeyNameEmptiesTheKey)
{
    const HKEY logOn = createKey(HKEY_LOCAL_MACHINE, "Software\\Velmora\\LogOn");
    ASSERT_EQ(setText(logOn, "id", "x"), ERROR_SUCCESS);
    createKey(logOn, "Old");

    // With an empty subkey name, RegDeleteTree clears the key's values and subkeys but keeps the
    // key itself.
    EXPECT_EQ(RegDeleteTree(logOn, ""), ERROR_SUCCESS);
    EXPECT_TRUE(valueNames(logOn).empty());
    EXPECT_TRUE(subKeyNames(logOn).empty());
    EXPECT_EQ(openResult(HKEY_LOCAL_MACHINE, "Software\\Velmora\\LogOn"), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKey(logOn, ""), ERROR_SUCCESS) << "an empty name deletes the key itself";
    EXPECT_EQ(openResult(HKEY_LOCAL_MACHINE, "Software\\Velmora\\LogOn"), ERROR_FILE_NOT_FOUND);
    // The same empty-name call on a predefined root is refused.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED) << "a hive's root stays";
}

TEST_F(RegistryTest, DeletingValues)
{
    const HKEY key = createKey(HKEY_CURRENT_USER, "Software");
    ASSERT_EQ(setText(key, "Gone", "x"), ERROR_SUCCESS);
    // The name matches regardless of case, and a second deletion finds nothing.
    EXPECT_EQ(RegDeleteValue(key, "GONE"), ERROR_SUCCESS);
    EXPECT_FALSE(query(key, "Gone"));
    EXPECT_EQ(RegDeleteValue(key, "Gone"), ERROR_FILE_NOT_FOUND);
}

struct PathCase {
    const char* path;
    // The status RegCreateKeyEx must return for path.
    LONG result;
};

// The case by its path, for the test names: letters and digits kept, anything
// else written as "_" and its hexadecimal code, so that the name stays one word.
void PrintTo(const PathCase& c, std::ostream* out)
{
    // Each character that is not alphanumeric becomes "_" and its hex code: "Software\\" prints as
    // "Software_5C" and "Soft\nware" as "Soft_Aware". std::dec restores the base for later output.
    for (const char ch : std::string_view(c.path))
        if (std::isalnum(static_cast<unsigned char>(ch)))
            *out << ch;
        else
            *out << '_' << std::hex << std::uppercase << int(static_cast<unsigned char>(ch)) << std::dec;
}

class KeyPathSyntax : public RegistryTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(KeyPathSyntax, IsCheckedBeforeAnythingIsCreated)
{
    HKEY key = nullptr;
    // A trailing backslash is accepted. A leading backslash or an empty component gives
    // ERROR_BAD_PATHNAME, and a line feed in the path gives ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, GetParam().path, KEY_ALL_ACCESS, &key), GetParam().result);
    if (key)
        RegCloseKey(key);
}

INSTANTIATE_TEST_SUITE_P(Paths, KeyPathSyntax,
                         ::testing::Values(PathCase{"Software\\", ERROR_SUCCESS},
                                           PathCase{"Software\\Velmora\\", ERROR_SUCCESS},
                                           PathCase{"\\Software", ERROR_BAD_PATHNAME},
                                           PathCase{"Software\\\\Velmora", ERROR_BAD_PATHNAME},
                                           PathCase{"Soft\nware", ERROR_INVALID_PARAMETER}));

TEST_F(RegistryTest, ValuesOfUnknownShapeAreRefused)
{
    const HKEY key = createKey(HKEY_CURRENT_USER, "Software");
    const BYTE three[3] = {1, 2, 3};
    // A REG_DWORD needs more than three bytes, type 7 is refused, null data with a nonzero size is
    // refused, and a line feed may not appear in a value name. The empty name list afterwards
    // shows that no refused call stored anything.
    EXPECT_EQ(RegSetValueEx(key, "Short", REG_DWORD, three, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, "Multi", 7, three, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, "Null", REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(setText(key, "Line\nBreak", "x"), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(valueNames(key).empty());
}

TEST_F(RegistryTest, ClosedAndUnknownHandlesAreRefused)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A handle is invalid once closed, for both a second close and any use. Closing a predefined
    // root reports success but leaves the root usable.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(setText(key, "a", "b"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS) << "the roots stay open";
    EXPECT_EQ(openResult(HKEY_CURRENT_USER, "Software"), ERROR_SUCCESS);
}

} // namespace
