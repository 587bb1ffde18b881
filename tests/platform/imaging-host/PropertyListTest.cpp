/*
 * Checks property lists at three levels. Values are encoded as bytes. Lists are encoded and
 * decoded with their header. Lists are parsed from the text description format, whose errors name
 * the source and line. On top of these, DescribeColourPicker checks that a list declares what the
 * host needs. The description text is the shared input: tests build lists from it, then encode,
 * decode or describe them, and check what is accepted and what is refused.
 */
#include "imaging/ColourPicker.h"
#include "imaging/PropertyListDescription.h"

#include <gtest/gtest.h>

#include <string>

using namespace imaging;

namespace {

std::vector<std::byte> bytes(std::string_view text)
{
    const auto* first = reinterpret_cast<const std::byte*>(text.data());
    return {first, first + text.size()};
}

PropertyList describe(std::string_view description)
{
    return ParsePropertyListDescription(description, "test.pipl.txt");
}

TEST(PropertyList, ValuesAreStoredLittleEndianAndFilledToFourBytes)
{
    // Codes and integers are stored with their bytes reversed. Texts keep a trailing zero before
    // padding: "KRV" takes 1 count byte, 3 letters and a zero, 5 bytes, filled to 8. "Tavrin"
    // takes 1 + 6 + 1 = 8 and needs no padding. An empty C string takes 1 byte, filled to 4.
    EXPECT_EQ(CodeData(MakeFourCharCode("8BCM")), bytes("MCB8"));
    EXPECT_EQ(IntegerData(0x00010000), bytes(std::string_view("\0\0\1\0", 4)));
    EXPECT_EQ(CountedStringData("KRV"), bytes(std::string_view("\3KRV\0\0\0\0", 8)));
    EXPECT_EQ(CountedStringData("Tavrin"), bytes(std::string_view("\6Tavrin\0", 8)));
    EXPECT_EQ(CStringData("true"), bytes(std::string_view("true\0\0\0\0", 8)));
    EXPECT_EQ(CStringData(""), bytes(std::string_view("\0\0\0\0", 4)));
}

TEST(PropertyList, TextsThatDoNotFitAreRefused)
{
    // A count byte holds at most 255, so 256 characters are refused. A C string may not contain a
    // zero byte, since the zero ends it.
    EXPECT_THROW(CountedStringData(std::string(256, 'x')), PropertyListError);
    EXPECT_NO_THROW(CountedStringData(std::string(255, 'x')));
    EXPECT_THROW(CStringData(std::string_view("a\0b", 3)), PropertyListError);
}

TEST(PropertyList, EncodesHeaderAndPropertiesAndDecodesThemBack)
{
    PropertyList list;
    list.properties.push_back({vendorEditor, keyKind, 0, CodeData(kindColourPicker)});
    list.properties.push_back({MakeFourCharCode("ABCD"), keyName, 7, CountedStringData("Tavrin")});
    const auto data = EncodePropertyList(list);

    // The header is 10 bytes: a 2-byte version, 4 zero bytes and a 4-byte property count. Each
    // property is its vendor, key, id and value length, 4 bytes each, then the padded value. The
    // first property is 16 + 4 = 20 bytes and the second 16 + 8 = 24.
    const std::string expected("\1\0" "\0\0\0\0" "\2\0\0\0"
                               "MIB8" "dnik" "\0\0\0\0" "\4\0\0\0" "MCB8"
                               "DCBA" "eman" "\7\0\0\0" "\x08\0\0\0" "\6Tavrin\0",
                               10 + 20 + 24);
    EXPECT_EQ(data, bytes(expected));

    const PropertyList decoded = DecodePropertyList(data);
    ASSERT_EQ(decoded.properties.size(), 2u);
    EXPECT_EQ(decoded.version, 1);
    EXPECT_EQ(decoded.properties[0].code(), kindColourPicker);
    EXPECT_EQ(decoded.properties[1].vendor, MakeFourCharCode("ABCD"));
    EXPECT_EQ(decoded.properties[1].id, 7);
    EXPECT_EQ(decoded.properties[1].countedString(), "Tavrin");
    // find looks under one vendor only, so the name stored under "ABCD" is found only when that
    // vendor is given.
    EXPECT_EQ(decoded.find(keyName), nullptr) << "the name belongs to another vendor";
    EXPECT_NE(decoded.find(keyName, MakeFourCharCode("ABCD")), nullptr);
}

TEST(PropertyList, DataThatDoesNotHoldAListIsRefused)
{
    const auto valid = EncodePropertyList(describe("kind code \"8BCM\"\nname pstring \"Tavrin\""));
    struct Case {
        const char* what;
        std::vector<std::byte> data;
    };
    auto withCount = valid;
    // Offset 6 is the low byte of the property count in the header.
    withCount[6] = std::byte{0xFF};
    auto withLength = valid;
    // Offset 12 into the first property, after vendor, key and id, is its value length.
    withLength[10 + 12] = std::byte{0x40};
    const Case cases[] = {
        {"empty", {}},
        {"header cut short", {valid.begin(), valid.begin() + 8}},
        {"last property cut short", {valid.begin(), valid.end() - 1}},
        {"count beyond the data", withCount},
        {"length beyond the data", withLength},
    };
    for (const Case& c : cases)
        EXPECT_THROW(DecodePropertyList(c.data), PropertyListError) << c.what;
}

TEST(PropertyList, ValuesOfTheWrongFormAreRefused)
{
    const Property shortCode{vendorEditor, keyKind, 0, bytes("ab")};
    EXPECT_THROW(shortCode.code(), PropertyListError);
    // The count byte says 9 but only 3 characters follow.
    const Property longCount{vendorEditor, keyName, 0, bytes(std::string_view("\x09" "abc", 4))};
    EXPECT_THROW(longCount.countedString(), PropertyListError);
    const Property unterminated{vendorEditor, keyEntryPoint, 0, bytes("Main")};
    EXPECT_THROW(unterminated.cString(), PropertyListError);
}

TEST(PropertyListDescription, DescribesEveryKindOfValueInOrder)
{
    // Comments, blank lines and a CRLF ending are skipped. A vendor line sets the vendor for the
    // lines after it and adds no property, so seven lines give six properties.
    const PropertyList list = describe("# a comment\n"
                                       "kind code    \"8BCM\"   # trailing comment\n"
                                       "\n"
                                       "vers version 1.2\n"
                                       "size int32   -42\n"
                                       "mask int32   0xFFFFFFFF\n"
                                       "name pstring \"Say \\\"hi\\\" \\\\ \"\n"
                                       "vendor \"ABCD\"\n"
                                       "\"wx86\" cstring \"PluginMain\"\r\n");
    ASSERT_EQ(list.properties.size(), 6u);
    EXPECT_EQ(list.properties[0].code(), kindColourPicker);
    // A version keeps its major in the high 16 bits and its minor in the low 16 bits: 1.2 gives
    // 0x00010002.
    EXPECT_EQ(list.properties[1].integer(), 0x00010002);
    EXPECT_EQ(list.properties[2].integer(), -42);
    // A hex value is read as a 32-bit pattern, so 0xFFFFFFFF becomes -1.
    EXPECT_EQ(list.properties[3].integer(), -1);
    EXPECT_EQ(list.properties[4].countedString(), "Say \"hi\" \\ ");
    EXPECT_EQ(list.properties[5].vendor, MakeFourCharCode("ABCD"));
    EXPECT_EQ(list.properties[5].cString(), "PluginMain");
    for (const Property& property : list.properties)
        EXPECT_EQ(property.id, 0);
}

TEST(PropertyListDescription, ErrorsNameTheSourceAndLine)
{
    struct Case {
        const char* description;
        const char* message;
    };
    // A minor above 16 bits (65536 exceeds 0xFFFF) and a value of 2^32 do not fit. The same key
    // under the same vendor may not appear twice.
    const Case cases[] = {
        {"kind code \"8BC\"", "test.pipl.txt:1: the code \"8BC\" is not four characters"},
        {"\nkinds code \"8BCM\"", "test.pipl.txt:2: the key \"kinds\" is not four characters"},
        {"name pstring Tavrin", "test.pipl.txt:1: the text Tavrin must be quoted"},
        {"name pstring \"Tavrin", "test.pipl.txt:1: missing closing quote"},
        {"name pstring \"a\\n\"", "test.pipl.txt:1: a text takes only the escapes \\\" and \\\\"},
        {"name text \"Tavrin\"",
         "test.pipl.txt:1: unknown value type \"text\" (code, version, int32, pstring, cstring)"},
        {"vers version 1", "test.pipl.txt:1: \"1\" is not a version major.minor"},
        {"vers version 1.65536", "test.pipl.txt:1: \"1.65536\" is not a version major.minor"},
        {"size int32 4294967296", "test.pipl.txt:1: \"4294967296\" is not a 32-bit integer"},
        {"name pstring", "test.pipl.txt:1: write a property as: key type value"},
        {"vendor", "test.pipl.txt:1: write vendor \"XXXX\""},
        {"name pstring \"a\"\nname pstring \"b\"", "test.pipl.txt:2: the property 'name' is described twice"},
    };
    for (const Case& c : cases) {
        try {
            describe(c.description);
            ADD_FAILURE() << "accepted: " << c.description;
        } catch (const PropertyListError& error) {
            EXPECT_EQ(error.Message(), c.message) << c.description;
        }
    }
}

TEST(PropertyListDescription, SameKeyOfAnotherVendorIsAnotherProperty)
{
    // Switching to vendor "ABCD" makes the second name a separate property, so no duplicate error
    // is raised.
    EXPECT_EQ(describe("name pstring \"a\"\nvendor \"ABCD\"\nname pstring \"b\"").properties.size(), 2u);
}

const char pickerDescription[] = "kind code \"8BCM\"\n"
                                 "name pstring \"Tavrin\"\n"
                                 "catg pstring \"KRV\"\n"
                                 "vers version 1.0\n"
                                 "pnme pstring \"KRV Tavrin\"\n"
                                 "wx86 cstring \"PluginMain\"\n"
                                 "enbl cstring \"true\"\n";

TEST(ColourPicker, DescribesWhatTheListDeclares)
{
    const ColourPickerDescription picker = DescribeColourPicker(describe(pickerDescription));
    EXPECT_EQ(picker.name, "Tavrin");
    EXPECT_EQ(picker.category, "KRV");
    EXPECT_EQ(picker.pickerId, "KRV Tavrin");
    EXPECT_EQ(picker.interfaceVersionText(), "1.0");
    EXPECT_EQ(picker.entryPoint, "PluginMain");
    EXPECT_EQ(picker.enabled, "true");
}

TEST(ColourPicker, OptionalPropertiesMayBeMissing)
{
    const ColourPickerDescription picker = DescribeColourPicker(
        describe("kind code \"8BCM\"\nname pstring \"P\"\nvers version 1.3\nwx86 cstring \"Main\""));
    // A missing category, id or enabled text reads as empty.
    EXPECT_EQ(picker.category, "");
    EXPECT_EQ(picker.pickerId, "");
    EXPECT_EQ(picker.enabled, "");
    EXPECT_EQ(picker.interfaceVersionText(), "1.3");
}

TEST(ColourPicker, RefusesWhatItCannotHost)
{
    struct Case {
        std::string from;
        std::string to;
        std::string message;
    };
    // kind, name, vers and wx86 are required. The version's major must be 1, and the kind must
    // match the picker's code.
    const Case cases[] = {
        {"kind code \"8BCM\"", "kind code \"8BFM\"",
         "The module is not a colour picker: its kind is '8BFM', not '8BCM'."},
        {"kind code \"8BCM\"", "", "The module declares no property 'kind'."},
        {"name pstring \"Tavrin\"", "", "The module declares no property 'name'."},
        {"vers version 1.0", "", "The module declares no property 'vers'."},
        {"vers version 1.0", "vers version 2.0",
         "The colour picker \"Tavrin\" speaks interface 2.0; this host speaks 1.x."},
        {"wx86 cstring \"PluginMain\"", "", "The module declares no property 'wx86'."},
    };
    for (const Case& c : cases) {
        std::string description = pickerDescription;
        // Replacing a line with nothing leaves a blank line, which the parser skips, so the
        // property is simply absent.
        description.replace(description.find(c.from), c.from.size(), c.to);
        try {
            DescribeColourPicker(describe(description));
            ADD_FAILURE() << "accepted without " << c.from;
        } catch (const PickerModuleError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

} // namespace
