// The framework's registry class over the registry functions.
#include "RegistryTestSupport.h"
#include "win32/Registry.h"

#include <functional>

namespace {

using Names = std::vector<std::string>;

// No leading backslash, so OpenKey resolves it from the root when no key is open.
const std::string optionsKey = "Software\\Velmora\\Tavrin\\Photoshop\\Options";

// Returns the text of the ERegistryException that action throws, or "(nothing raised)" if it
// returns normally, so a missing throw shows up as a mismatched message. Other exception types
// pass through and fail the test.
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ERegistryException& error) {
        return error.what();
    }
    return "(nothing raised)";
}

struct ErrorCase {
    const char* label;
    std::function<void(TRegistry&)> prepare; // runs with the Options key open
    std::function<void(TRegistry&)> action;
    // The exact what() text expected from action.
    std::string message;
};

// The case by its label, for the test names.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.label;
}

// Each case gets its own fixture and so a fresh hive folder. That is why two cases can both write
// "Block" without affecting each other.
class RegistryErrorText : public RegistryTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RegistryErrorText, NamesTheValue)
{
    TRegistry registry;
    // canCreate makes the Options key exist, so each case starts from an open, empty key.
    ASSERT_TRUE(registry.OpenKey(optionsKey, true));
    GetParam().prepare(registry);
    EXPECT_EQ(messageOf([&] { GetParam().action(registry); }), GetParam().message);
}

// Used as prepare where the case needs the value to be simply absent.
void nothing(TRegistry&) {}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RegistryErrorText,
    ::testing::Values(
        ErrorCase{"AbsentInteger", nothing, [](TRegistry& r) { r.ReadInteger("wheelRel"); },
                  "Failed to get data for 'wheelRel'"},
        ErrorCase{"AbsentFlag", nothing, [](TRegistry& r) { r.ReadBool("SphereVisible"); },
                  "Failed to get data for 'SphereVisible'"},
        ErrorCase{"FlagStoredAsText", [](TRegistry& r) { r.WriteString("PatternsVisible", "1"); },
                  [](TRegistry& r) { r.ReadBool("PatternsVisible"); }, "Invalid data type for 'PatternsVisible'"},
        ErrorCase{"IntegerStoredAsBinary",
                  [](TRegistry& r) {
                      // Even with an int's worth of bytes, a value stored as binary is refused by
                      // ReadInteger with a type error.
                      const int four = 4;
                      r.WriteBinaryData("wheelTone", &four, sizeof four);
                  },
                  [](TRegistry& r) { r.ReadInteger("wheelTone"); }, "Invalid data type for 'wheelTone'"},
        ErrorCase{"TextStoredAsInteger", [](TRegistry& r) { r.WriteInteger("HelpPath", 1); },
                  [](TRegistry& r) { r.ReadString("HelpPath"); }, "Invalid data type for 'HelpPath'"},
        ErrorCase{"BinaryStoredAsText", [](TRegistry& r) { r.WriteString("Block", "x"); },
                  [](TRegistry& r) {
                      char buffer[8];
                      r.ReadBinaryData("Block", buffer, sizeof buffer);
                  },
                  "Invalid data type for 'Block'"},
        ErrorCase{"BinaryLargerThanBuffer",
                  [](TRegistry& r) {
                      // Eight bytes are stored but the read below offers only four. This is
                      // reported as failing to get data, not as a type error.
                      const char data[8] = {};
                      r.WriteBinaryData("Block", data, sizeof data);
                  },
                  [](TRegistry& r) {
                      char buffer[4];
                      r.ReadBinaryData("Block", buffer, sizeof buffer);
                  },
                  "Failed to get data for 'Block'"},
        ErrorCase{"WriteToReadOnlyKey", [](TRegistry& r) { ASSERT_TRUE(r.OpenKeyReadOnly("\\" + optionsKey)); },
                  [](TRegistry& r) { r.WriteInteger("wheelRel", 8); }, "Failed to set data for 'wheelRel'"},
        ErrorCase{"WriteWithoutOpenKey", [](TRegistry& r) { r.CloseKey(); },
                  [](TRegistry& r) { r.WriteString("MyColors Library Path", ""); },
                  "Failed to set data for 'MyColors Library Path'"}),
    [](const ::testing::TestParamInfo<ErrorCase>& testCase) { return std::string(testCase.param.label); });

// The writes happen in an inner scope whose TRegistry is destroyed before a separate KEY_READ
// instance reads them back.
TEST_F(RegistryTest, ValuesOfEveryKindRoundTrip)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(optionsKey, true));
        registry.WriteBool("SphereVisible", true);
        registry.WriteBool("GradientVisible", false);
        registry.WriteInteger("wheelRel", -3);
        registry.WriteString("MyColors Library Path", "/home/u/My Color Library/a.xml");
        registry.WriteExpandString("HelpPath", "%HOME%/help");
        const unsigned char block[3] = {7, 0, 255};
        registry.WriteBinaryData("Block", block, sizeof block);
    }
    TRegistry registry(KEY_READ);
    ASSERT_TRUE(registry.OpenKey(optionsKey, false));
    EXPECT_TRUE(registry.ReadBool("SphereVisible"));
    EXPECT_FALSE(registry.ReadBool("GradientVisible"));
    EXPECT_EQ(registry.ReadInteger("wheelRel"), -3);
    EXPECT_EQ(registry.ReadString("MyColors Library Path"), "/home/u/My Color Library/a.xml");
    // Value names match without regard to case, so "helppath" finds "HelpPath".
    EXPECT_EQ(registry.ReadString("helppath"), "%HOME%/help") << "expandable text reads unexpanded";
    EXPECT_EQ(registry.ReadString("StandardLibrary"), "") << "an absent text reads empty";
    // The buffer is larger than the stored three bytes. ReadBinaryData returns the count actually
    // copied, and returns 0 for an absent value instead of throwing.
    unsigned char block[8] = {};
    EXPECT_EQ(registry.ReadBinaryData("Block", block, sizeof block), 3);
    EXPECT_EQ(block[2], 255);
    EXPECT_EQ(registry.ReadBinaryData("Absent", block, sizeof block), 0);

    // Flags have no type of their own and report as integers.
    EXPECT_EQ(registry.GetDataType("SphereVisible"), TRegDataType::rdInteger);
    EXPECT_EQ(registry.GetDataType("MyColors Library Path"), TRegDataType::rdString);
    EXPECT_EQ(registry.GetDataType("HelpPath"), TRegDataType::rdExpandString);
    EXPECT_EQ(registry.GetDataType("Block"), TRegDataType::rdBinary);
    EXPECT_EQ(registry.GetDataType("Absent"), TRegDataType::rdUnknown);
    // "%HOME%/help" has 11 characters, plus the terminating NUL, giving 12. An absent value
    // reports -1.
    EXPECT_EQ(registry.GetDataSize("HelpPath"), 12);
    EXPECT_EQ(registry.GetDataSize("Absent"), -1);
}

// WriteBool(true) stores the integer 1. ReadBool is true for any nonzero integer, such as 5, and
// false only for 0.
TEST_F(RegistryTest, FlagsAreIntegersReadTrueWhenNonzero)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(optionsKey, true));
    registry.WriteBool("SphereVisible", true);
    EXPECT_EQ(registry.ReadInteger("SphereVisible"), 1);
    registry.WriteInteger("SphereVisible", 5);
    EXPECT_TRUE(registry.ReadBool("SphereVisible"));
    registry.WriteInteger("SphereVisible", 0);
    EXPECT_FALSE(registry.ReadBool("SphereVisible"));
}

TEST_F(RegistryTest, KeysOpenRelativeToTheCurrentKeyOrTheRoot)
{
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey("Software\\Velmora", false)) << "not created without canCreate";
    ASSERT_TRUE(registry.OpenKey("Software\\Velmora", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Velmora");
    // Without a leading backslash the path is appended to the current key.
    ASSERT_TRUE(registry.OpenKey("Tavrin\\Photoshop", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Velmora\\Tavrin\\Photoshop");
    EXPECT_FALSE(registry.OpenKey("\\Software\\Other", false));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Velmora\\Tavrin\\Photoshop") << "a failed open keeps the key";
    // A leading backslash starts from the root, and a trailing backslash is dropped from
    // CurrentPath.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Velmora\\", false));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Velmora");
    EXPECT_EQ(registry.GetKeyNames(), Names{"Tavrin"});

    // The keys were created under the first root, so none of them exist under the new root.
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(registry.CurrentKey(), nullptr) << "a new root closes the key";
    EXPECT_FALSE(registry.KeyExists("Software\\Velmora"));
    EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\Velmora"));
}

TEST_F(RegistryTest, ExistenceAndDeletion)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Velmora\\Tavrin\\Photoshop\\LogOn", true));
    registry.WriteInteger("remember", 0);
    registry.WriteString("id", "");
    registry.WriteString("pw", "");
    // Value names come back in the order they were written, not sorted.
    EXPECT_EQ(registry.GetValueNames(), (Names{"remember", "id", "pw"}));
    EXPECT_TRUE(registry.ValueExists("ID"));
    EXPECT_TRUE(registry.DeleteValue("id"));
    EXPECT_FALSE(registry.DeleteValue("id"));
    EXPECT_FALSE(registry.ValueExists("id"));
    registry.CloseKey();

    // Key paths also match without regard to case.
    EXPECT_TRUE(registry.KeyExists("Software\\Velmora\\Tavrin\\Photoshop\\LOGON"));
    EXPECT_TRUE(registry.DeleteKey("\\Software\\Velmora\\Tavrin")) << "deletes the key with its subkeys";
    EXPECT_FALSE(registry.KeyExists("Software\\Velmora\\Tavrin"));
    EXPECT_TRUE(registry.KeyExists("Software\\Velmora"));
    EXPECT_FALSE(registry.DeleteKey("Software\\Velmora\\Tavrin"));
    // An empty name deletes nothing and returns false.
    EXPECT_FALSE(registry.DeleteKey("")) << "no key named, nothing deleted";
}

TEST_F(RegistryTest, LogOnTextsCarryAnyCipherByte)
{
    std::string cipher;
    // The string holds every byte from 1 to 255 except carriage return and line feed, 253
    // characters. NUL is left out because stored text ends at it.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n')
            cipher += static_cast<char>(byte);
    }
    {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey("Software\\Velmora\\Tavrin\\Photoshop\\LogOn", true));
        registry.WriteString("id", cipher);
    }
    // A second instance reading through a read-only key shows the bytes survived storage unchanged
    // and still report as text.
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\Velmora\\Tavrin\\Photoshop\\LogOn"));
    EXPECT_EQ(registry.ReadString("id"), cipher);
    EXPECT_EQ(registry.GetDataType("id"), TRegDataType::rdString);
}

} // namespace
