// The hive files: their text, values through them, hand-edited and broken
// files, and writers in two processes.
#include "RegistryTestSupport.h"
#include "win32/Registry.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The raw bytes of the text, with no terminating NUL.
std::vector<BYTE> bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The text followed by one NUL byte, as string data is passed with its terminator.
std::vector<BYTE> withNul(std::string_view text)
{
    std::vector<BYTE> data = bytes(text);
    data.push_back(0);
    return data;
}

struct ValueCase {
    const char* label;
    std::string name;
    DWORD type;
    std::vector<BYTE> data;  // as written
    std::string line;        // as the hive file shows it
    // What query() must return after the file has been rewritten, built with textValue() for the
    // text kinds.
    StoredValue readBack;
};

// The case by its label, for the test names.
void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.label;
}

class HiveValue : public RegistryTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(HiveValue, IsWrittenAsItsLineAndReadsBackAfterTheFileIsRewritten)
{
    const ValueCase& c = GetParam();
    const HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Velmora\\Tavrin");
    ASSERT_EQ(setValue(key, c.name, c.type, c.data), ERROR_SUCCESS) << RegLastErrorText();

    const std::string text = readText(hiveFile("HKEY_CURRENT_USER"));
    // The key's section header must be followed directly by the value's line.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Velmora\\Tavrin]\n" + c.line + "\n"), std::string::npos) << text;

    // Another change parses the file and writes it again.
    ASSERT_EQ(setText(key, "Other", "x"), ERROR_SUCCESS);
    EXPECT_EQ(query(key, c.name), c.readBack);
}

// EscapedText shows backslashes and quotes written with a backslash inside quotes. TextWithoutNul
// keeps data that has no terminator, and TextCutAtNul stops at the first NUL. Text that cannot
// stand as a quoted line, such as one with a tab, is written in hex(1) form, and EmptyBinary
// writes hex: with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, HiveValue,
    ::testing::Values(
        ValueCase{"Text", "HelpPath", REG_SZ, withNul("/opt/tavrin/help"), "\"HelpPath\"=\"/opt/tavrin/help\"",
                  textValue(REG_SZ, "/opt/tavrin/help")},
        ValueCase{"EscapedText", "Path", REG_SZ, withNul("C:\\Program Files\\x \"q\""),
                  R"("Path"="C:\\Program Files\\x \"q\"")", textValue(REG_SZ, "C:\\Program Files\\x \"q\"")},
        ValueCase{"DefaultValue", "", REG_SZ, withNul("Tavrin"), "@=\"Tavrin\"", textValue(REG_SZ, "Tavrin")},
        ValueCase{"EmptyText", "id", REG_SZ, withNul(""), "\"id\"=\"\"", textValue(REG_SZ, "")},
        ValueCase{"Utf8Text", "Name", REG_SZ, withNul("Gr\xC3\xBCn"), "\"Name\"=\"Gr\xC3\xBCn\"",
                  textValue(REG_SZ, "Gr\xC3\xBCn")},
        ValueCase{"CipherBytes", "pw", REG_SZ, withNul("\x01\x80\xFF]"), "\"pw\"=hex(1):01,00,80,dc,ff,dc,5d,00,00,00",
                  textValue(REG_SZ, "\x01\x80\xFF]")},
        ValueCase{"ControlCharacter", "Tabbed", REG_SZ, withNul("a\tb"), "\"Tabbed\"=hex(1):61,00,09,00,62,00,00,00",
                  textValue(REG_SZ, "a\tb")},
        ValueCase{"TextWithoutNul", "Bare", REG_SZ, bytes("abc"), "\"Bare\"=\"abc\"", textValue(REG_SZ, "abc")},
        ValueCase{"TextCutAtNul", "Cut", REG_SZ, bytes(std::string_view("ab\0cd", 5)), "\"Cut\"=\"ab\"",
                  textValue(REG_SZ, "ab")},
        ValueCase{"ExpandableText", "Temp", REG_EXPAND_SZ, withNul("%T%\xF0\x9F\x8E\xA8"),
                  "\"Temp\"=hex(2):25,00,54,00,25,00,3c,d8,a8,df,00,00", textValue(REG_EXPAND_SZ, "%T%\xF0\x9F\x8E\xA8")},
        ValueCase{"Dword", "wheelRel", REG_DWORD, {10, 0, 0, 0}, "\"wheelRel\"=dword:0000000a",
                  StoredValue{REG_DWORD, {10, 0, 0, 0}}},
        ValueCase{"DwordAllBits", "LOADCTRLS", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, "\"LOADCTRLS\"=dword:ffffffff",
                  StoredValue{REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}}},
        ValueCase{"Binary", "Block", REG_BINARY, {0x01, 0x02, 0xFF}, "\"Block\"=hex:01,02,ff",
                  StoredValue{REG_BINARY, {0x01, 0x02, 0xFF}}},
        ValueCase{"EmptyBinary", "Nothing", REG_BINARY, {}, "\"Nothing\"=hex:", StoredValue{REG_BINARY, {}}}),
    [](const ::testing::TestParamInfo<ValueCase>& testCase) { return std::string(testCase.param.label); });

TEST_F(RegistryTest, LongHexDataContinuesOnShortLines)
{
    const HKEY key = createKey(HKEY_LOCAL_MACHINE, "Software\\Velmora");
    // 100 bytes at three characters each ("xx,") would make a line of about 300 characters, so the
    // data must be split.
    std::vector<BYTE> data(100);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 7);
    ASSERT_EQ(setValue(key, "Block", REG_BINARY, data), ERROR_SUCCESS);

    const std::string text = readText(hiveFile("HKEY_LOCAL_MACHINE"));
    std::istringstream lines(text);
    int continued = 0;
    for (std::string line; std::getline(lines, line);) {
        // Every physical line stays within 80 characters, and a line ending in a backslash
        // continues on the next.
        EXPECT_LE(line.size(), 80u) << line;
        continued += line.ends_with("\\") ? 1 : 0;
    }
    // 300 characters at no more than 80 per line need at least four lines, so at least three
    // continuations.
    EXPECT_GE(continued, 3);
    EXPECT_EQ(query(key, "Block"), (StoredValue{REG_BINARY, data}));
}

TEST_F(RegistryTest, FileEditedByHandIsRead)
{
    std::filesystem::create_directories(registryFolder());
    // The file has CRLF endings, a comment, a lowercase hive name, spaces around = and trailing
    // spaces, an uppercase DWORD with one digit, and hex data continued on an indented line.
    std::ofstream(hiveFile("HKEY_CURRENT_USER"), std::ios::binary)
        << "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
           "\r\n"
           "; options written by the installer\r\n"
           "[hkey_current_user\\Software\\Velmora\\Tavrin\\Photoshop\\Options]\r\n"
           "\"HelpPath\" = \"/opt/tavrin/help\"   \r\n"
           "\"SphereVisible\"=DWORD:1\r\n"
           "\"Block\"=hex:01,02,\\\r\n"
           "    03,0a\r\n"
           "\r\n"
           "[HKEY_CURRENT_USER\\Software\\Velmora\\Tavrin\\Photoshop\\Options]\r\n"
           "\"SphereVisible\"=dword:00000000\r\n";

    HKEY key = nullptr;
    // The key path and the value name "helppath" differ in case from the file, so lookups ignore
    // case.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Velmora\\Tavrin\\Photoshop\\Options", KEY_READ, &key),
              ERROR_SUCCESS)
        << RegLastErrorText();
    EXPECT_EQ(query(key, "helppath"), textValue(REG_SZ, "/opt/tavrin/help"));
    EXPECT_EQ(query(key, "SphereVisible"), (StoredValue{REG_DWORD, {0, 0, 0, 0}})) << "a later line wins";
    // The continuation joins 01,02 with 03,0a into four bytes.
    EXPECT_EQ(query(key, "Block"), (StoredValue{REG_BINARY, {1, 2, 3, 10}}));
    RegCloseKey(key);
}

struct MalformedCase {
    const char* label;
    std::string text;
    int line;
    std::string problem;
};

// The case by its label, for the test names.
void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.label;
}

class MalformedHive : public RegistryTest, public ::testing::WithParamInterface<MalformedCase> {};

const std::string header = "Windows Registry Editor Version 5.00\n\n";

TEST_P(MalformedHive, NamesFileAndLineAndIsNeverOverwritten)
{
    const MalformedCase& c = GetParam();
    std::filesystem::create_directories(registryFolder());
    const std::string file = hiveFile("HKEY_CURRENT_USER");
    std::ofstream(file, std::ios::binary) << c.text;
    // Every message starts with the file and line, counted from 1 and including the header and
    // blank lines.
    const std::string where = "Registry file '" + file + "', line " + std::to_string(c.line) + ": ";

    HKEY key = nullptr;
    // Reads and every kind of write below return ERROR_BADDB, so nothing replaces the broken text.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", KEY_READ, &key), ERROR_BADDB);
    EXPECT_NE(RegLastErrorText().find(where), std::string::npos) << RegLastErrorText();
    EXPECT_NE(RegLastErrorText().find(c.problem), std::string::npos) << RegLastErrorText();

    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\New", KEY_ALL_ACCESS, &key), ERROR_BADDB);
    EXPECT_EQ(setText(HKEY_CURRENT_USER, "Value", "x"), ERROR_BADDB);
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, ""), ERROR_BADDB);

    // TRegistry reports the same problem as an exception whose text starts with the location.
    TRegistry registry;
    try {
        registry.OpenKey("Software", true);
        ADD_FAILURE() << "a broken hive opened";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(std::string(error.what()).find(where), 0u) << error.what();
    }

    EXPECT_EQ(readText(file), c.text) << "the broken file stays as it was";
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

// LongDword has nine digits, one more than a DWORD holds. UnknownEscape uses \n, which quoted text
// does not accept.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MalformedHive,
    ::testing::Values(
        MalformedCase{"NoHeader", "[HKEY_CURRENT_USER\\Software]\n", 1, "expected the first line"},
        MalformedCase{"BadDword", header + "[HKEY_CURRENT_USER\\Software]\n\"wheelRel\"=dword:8x\n", 4,
                      "hexadecimal digits"},
        MalformedCase{"LongDword", header + "[HKEY_CURRENT_USER\\Software]\n\"a\"=dword:123456789\n", 4,
                      "hexadecimal digits"},
        MalformedCase{"ValueBeforeSection", header + "\"a\"=\"b\"\n", 3, "before the first key section"},
        MalformedCase{"OpenQuote", header + "[HKEY_CURRENT_USER\\Software]\n\"a\"=\"b\n", 4, "missing closing quote"},
        MalformedCase{"UnknownEscape", header + "[HKEY_CURRENT_USER\\Software]\n\"a\"=\"b\\n\"\n", 4, "unknown escape"},
        MalformedCase{"NulInText", header + "[HKEY_CURRENT_USER]\n\"\"=\"" + std::string(1, '\0') + "\"\n", 4,
                      "NUL character"},
        MalformedCase{"OtherHive", header + "[HKEY_LOCAL_MACHINE\\Software]\n", 3, "outside HKEY_CURRENT_USER"},
        MalformedCase{"UnclosedSection", header + "[HKEY_CURRENT_USER\\Software\n", 3, "must end with"},
        MalformedCase{"EmptyKeyName", header + "[HKEY_CURRENT_USER\\\\Software]\n", 3, "empty"},
        MalformedCase{"KeyDeletion", header + "[-HKEY_CURRENT_USER\\Software]\n", 3, "deletion"},
        MalformedCase{"UnsupportedKind", header + "[HKEY_CURRENT_USER\\Software]\n\"a\"=hex(7):00,00\n", 4,
                      "unsupported value kind hex(7)"},
        MalformedCase{"OddUtf16", header + "[HKEY_CURRENT_USER\\Software]\n\"a\"=hex(1):41\n", 4, "no UTF-16LE text"},
        MalformedCase{"BadByte", header + "[HKEY_CURRENT_USER\\Software]\n\"a\"=hex:01,2g\n", 4, "hexadecimal pairs"},
        MalformedCase{"ContinuedPastEnd", header + "[HKEY_CURRENT_USER\\Software]\n\"a\"=hex:01,\\\n", 4,
                      "past the end"},
        MalformedCase{"StrayText", header + "[HKEY_CURRENT_USER\\Software]\nSphereVisible=1\n", 4,
                      "expected a [key] section or a value"}),
    [](const ::testing::TestParamInfo<MalformedCase>& testCase) { return std::string(testCase.param.label); });

TEST_F(RegistryTest, WriteThatCannotLandLeavesTheHiveAsItWas)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Velmora", true));
    registry.WriteString("id", "kept");
    const std::string before = readText(hiveFile("HKEY_CURRENT_USER"));
    // The message expects the write to go through the hive's .tmp file. A directory at that path
    // makes the write fail.
    std::filesystem::create_directory(hiveFile("HKEY_CURRENT_USER") + ".tmp"); // no new file can be made there

    const std::string message = [&] {
        try {
            registry.WriteString("id", "lost");
        } catch (const ERegistryException& error) {
            return std::string(error.what());
        }
        return std::string("(nothing raised)");
    }();
    EXPECT_EQ(message.find("Failed to set data for 'id': Cannot write the registry file '" +
                           hiveFile("HKEY_CURRENT_USER") + ".tmp'"),
              0u)
        << message;
    // After the failed write, both the file and the value read back are unchanged.
    EXPECT_EQ(readText(hiveFile("HKEY_CURRENT_USER")), before);
    EXPECT_EQ(registry.ReadString("id"), "kept");
}

TEST_F(RegistryTest, EmptyFileIsAnEmptyHive)
{
    std::filesystem::create_directories(registryFolder());
    // A file of blank lines reads as a hive with no keys. Writing it back adds the header and the
    // key's section, and every section ends with a blank line.
    std::ofstream(hiveFile("HKEY_CLASSES_ROOT"), std::ios::binary) << "\n\n";
    const HKEY key = createKey(HKEY_CLASSES_ROOT, "Tavrin.CoTavrin");
    ASSERT_EQ(setText(key, "", "Tavrin"), ERROR_SUCCESS);
    EXPECT_EQ(readText(hiveFile("HKEY_CLASSES_ROOT")),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\Tavrin.CoTavrin]\n@=\"Tavrin\"\n\n");
}

TEST_F(RegistryTest, EachHiveIsItsOwnPrivateFile)
{
    // Writing to HKEY_LOCAL_MACHINE must not create the HKEY_CURRENT_USER file.
    ASSERT_EQ(setText(createKey(HKEY_LOCAL_MACHINE, "Software\\Marquell\\Loader"), "MODULE", "/opt/Marquell.arx"),
              ERROR_SUCCESS);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Marquell", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(hiveFile("HKEY_CURRENT_USER")));

    struct stat status {};
    ASSERT_EQ(::stat(hiveFile("HKEY_LOCAL_MACHINE").c_str(), &status), 0);
    // Only the owner may read and write. The .lock file remains beside the hive; the .tmp file
    // does not.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(std::filesystem::exists(hiveFile("HKEY_LOCAL_MACHINE") + ".lock"));
    EXPECT_FALSE(std::filesystem::exists(hiveFile("HKEY_LOCAL_MACHINE") + ".tmp"));
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    // Two child processes each write 150 distinct DWORD values to one key at once: numbers 0 to
    // 149 from the first and 150 to 299 from the second.
    constexpr int writesEach = 150;
    const HKEY shared = createKey(HKEY_CURRENT_USER, "Software\\Shared");
    pid_t writers[2] = {};
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = ::fork();
        ASSERT_GE(writers[writer], 0);
        if (writers[writer] == 0) {
            bool allWritten = true;
            for (int i = 0; i < writesEach; ++i) {
                const DWORD number = static_cast<DWORD>(writer * writesEach + i);
                // Each child reports only through its exit code, since expectations checked in a
                // forked child do not reach the parent's results.
                allWritten &= RegSetValueEx(shared, "value " + std::to_string(number), REG_DWORD,
                                            reinterpret_cast<const BYTE*>(&number), sizeof number) == ERROR_SUCCESS;
            }
            ::_exit(allWritten ? 0 : 1);
        }
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (DWORD number = 0; number < 2 * writesEach; ++number) {
        const std::optional<StoredValue> value = query(shared, "value " + std::to_string(number));
        ASSERT_TRUE(value) << "lost value " << number;
        // Bytes of the number, lowest first. The top two are zero because no number exceeds 299;
        // for example, 299 gives {43, 1, 0, 0}.
        EXPECT_EQ(value->data, (std::vector<BYTE>{static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), 0, 0}));
    }
}

struct FolderCase {
    const char* label;
    const char* registryDir;
    const char* configHome;
    const char* home;
    std::string expected;
};

// The case by its label, for the test names.
void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.label;
}

class RegistryFolderSetting : public ::testing::TestWithParam<FolderCase> {};

TEST_P(RegistryFolderSetting, ComesFromTheEnvironment)
{
    const FolderCase& c = GetParam();
    const ScopedEnvironment registryDir("TAVRIN_REGISTRY_DIR", c.registryDir);
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
    const ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(win32::RegistryFolder(), c.expected);
}

// TAVRIN_REGISTRY_DIR wins when given. Otherwise an absolute XDG_CONFIG_HOME gets the program's
// registry subfolder appended, and a relative or absent one falls back to HOME/.config. The Home
// case shows an empty TAVRIN_REGISTRY_DIR counts as not given.
INSTANTIATE_TEST_SUITE_P(
    Settings, RegistryFolderSetting,
    ::testing::Values(FolderCase{"Explicit", "/srv/reg", "/cfg", "/home/u", "/srv/reg"},
                      FolderCase{"ConfigHome", nullptr, "/cfg", "/home/u", "/cfg/tavrin/registry"},
                      FolderCase{"RelativeConfigHomeIgnored", nullptr, "cfg", "/home/u", "/home/u/.config/tavrin/registry"},
                      FolderCase{"Home", "", nullptr, "/home/u", "/home/u/.config/tavrin/registry"}),
    [](const ::testing::TestParamInfo<FolderCase>& testCase) { return std::string(testCase.param.label); });

} // namespace
