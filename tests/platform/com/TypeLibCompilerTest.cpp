/*
 * Tests the IDL compiler at two levels. ParseIdl is checked field by field on a valid description
 * and against a table of malformed ones. Each malformed one must raise an IdlError whose text
 * holds the expected message and starts with the file name and position. The midl tool is also run
 * as a separate program: it must write both the library and the header, and when it fails it must
 * leave earlier outputs untouched. libraryStart and libraryWithMembers fix the line on which each
 * part of a source falls, so the expected positions in the table can be stated as plain line
 * numbers.
 */
#include "IdlParser.h"
#include "RunProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace com::tlb;

const std::string libraryStart =
    R"([uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A11), version(2.1), lcid(0x409), helpstring("Colours")]
library Colours
{
)";

// A library holding one interface with the members given.
std::string libraryWithMembers(const std::string& members)
{
    return libraryStart +
        "    [uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A12), dual]\n    interface IColour : IDispatch\n    {\n" + members +
        "\n    };\n};\n";
}

TEST(TypeLibCompilerTest, ReadsLibraryInterfacesAndClassesAfterAByteOrderMark)
{
    // The UTF-8 byte order mark must be skipped. The source also uses a block comment, a line
    // comment, escaped quotes, a hex id (0x0B), a negative id (-4) and an explicit (void).
    const Library library = ParseIdl("\xEF\xBB\xBF" + libraryStart + R"(
    /* the interface */
    [uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A12), dual, oleautomation, helpstring("Colour \"values\"")]
    interface IColour : IDispatch
    {
        [id(1), helpstring("Opens it")] HRESULT Launch([out] long* selected, [in] OLE_COLOR initial);
        [propget, id(0x0B)] HRESULT Code([out, retval] BSTR* text);
        [propput, id(11)] HRESULT Code([in] BSTR);
        [id(-4)] HRESULT Items([in, optional] VARIANT from, [out, retval] IDispatch** items);
        [id(2)] HRESULT Nothing(void);
    };
    [uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A13)]
    coclass Colour
    {
        interface IColour;   // the default, being the only one
    };
};)",
                                     "Colours.idl");
    EXPECT_EQ(library.name, "Colours");
    EXPECT_EQ(library.libid, com::MakeGuid("6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A11"));
    EXPECT_EQ(library.major, 2);
    EXPECT_EQ(library.minor, 1);
    // lcid(0x409) in libraryStart is read as hex: 0x409 is 1033.
    EXPECT_EQ(library.lcid, 1033u);
    EXPECT_EQ(library.help, "Colours");
    ASSERT_EQ(library.types.size(), 2u);

    const TypeDescription& colour = library.types[0];
    EXPECT_EQ(colour.kind, TKIND_INTERFACE);
    // The dual and oleautomation attributes each become a type flag.
    EXPECT_EQ(colour.flags, TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);
    EXPECT_EQ(colour.help, "Colour \"values\"");
    ASSERT_EQ(colour.functions.size(), 5u);
    const Function& launch = colour.functions[0];
    EXPECT_EQ(launch.help, "Opens it");
    ASSERT_EQ(launch.parameters.size(), 2u);
    // An [out] long* becomes a by-reference I4. The [in] OLE_COLOR that follows is stored as a
    // plain I4.
    EXPECT_EQ(launch.parameters[0].Type(), VT_BYREF | VT_I4);
    EXPECT_EQ(launch.parameters[0].flags, PARAMFLAG_FOUT);
    EXPECT_EQ(launch.parameters[1].Type(), VT_I4);
    EXPECT_EQ(launch.parameters[1].flags, PARAMFLAG_FIN);
    EXPECT_EQ(colour.functions[1].kind, INVOKE_PROPERTYGET);
    // id(0x0B) reads as 11, the same id as the propput. A propget and propput pair may share one
    // id and one name.
    EXPECT_EQ(colour.functions[1].id, 11);
    EXPECT_EQ(colour.functions[1].parameters[0].flags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
    EXPECT_EQ(colour.functions[2].kind, INVOKE_PROPERTYPUT);
    // An unnamed parameter keeps an empty name. The C++ name of a propput gets the put_ prefix.
    EXPECT_EQ(colour.functions[2].parameters[0].name, "");
    EXPECT_EQ(colour.functions[2].CppName(), "put_Code");
    EXPECT_EQ(colour.functions[3].id, -4);
    // The optional VARIANT carries both FIN and FOPT. The [out, retval] IDispatch** is stored as
    // VT_BYREF | VT_DISPATCH, one pointer level less than written.
    EXPECT_EQ(colour.functions[3].parameters[0].flags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
    EXPECT_EQ(colour.functions[3].parameters[1].Type(), VT_BYREF | VT_DISPATCH);
    // Nothing(void) yields an empty parameter list rather than one void parameter.
    EXPECT_TRUE(colour.functions[4].parameters.empty());

    const TypeDescription& coclass = library.types[1];
    EXPECT_EQ(coclass.kind, TKIND_COCLASS);
    ASSERT_EQ(coclass.interfaces.size(), 1u);
    // A class refers to its interfaces by index into library.types. IColour is index 0.
    EXPECT_EQ(coclass.interfaces[0].type, 0u);
}

// One row of the refusal table: the source, a fragment the error text must contain, and the
// position it must start with.
struct BadDescription {
    std::string source;
    std::string message;
    std::string position; // "file:line:" or "file:line:column:"
};

// Lets gtest name a failing row by its message instead of dumping the struct's bytes.
void PrintTo(const BadDescription& c, std::ostream* out)
{
    *out << c.message;
}

class BadDescriptionTest : public ::testing::TestWithParam<BadDescription> {};

TEST_P(BadDescriptionTest, IsRefusedWithItsPlace)
{
    const BadDescription& c = GetParam();
    try {
        ParseIdl(c.source, "Colours.idl");
        FAIL() << "compiled";
    } catch (const IdlError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_TRUE(text.starts_with("Colours.idl:" + c.position)) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDescriptionTest,
    ::testing::Values(
        BadDescription{"[version(1.0)] library L {};", "the library needs the attribute 'uuid'", "1:"},
        BadDescription{"[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A1), version(1.0)] library L {};", "is no GUID", "1:7:"},
        BadDescription{"[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A11)] library L {};", "needs the attribute 'version'",
                       "1:"},
        BadDescription{"[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A11), version(1)] library L {};", "expected '.'", "1:"},
        BadDescription{"[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A11), version(1.0), dual] library L {};",
                       "'dual' is no attribute of the library", "1:"},
        BadDescription{"[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A11), version(1.0), version(1.1)] library L {};",
                       "given twice", "1:"},
        BadDescription{"[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A11), version(1.0)] library L {}; extra",
                       "nothing may follow the library", "1:"},
        BadDescription{"/* open", "the comment is not closed", "1:1:"},
        BadDescription{libraryWithMembers("[id(1), helpstring(\"open)] HRESULT A();"), "the text is not closed", "7:"},
        BadDescription{libraryStart + "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A12)] interface I : IDispatch {};\n};",
                       "must be a [dual] interface", "4:"},
        BadDescription{libraryStart +
                           "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A12), dual] interface I : IUnknown {};\n};",
                       "must derive from IDispatch", "4:"},
        BadDescription{libraryWithMembers("HRESULT A();"), "member 'A' needs the attribute 'id'", "7:"},
        BadDescription{libraryWithMembers("[id(1)] void A();"), "a member returns HRESULT", "7:"},
        BadDescription{libraryWithMembers("[id(1), propget, propput] HRESULT A([in] long);"),
                       "cannot be both propget and propput", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([in] double x);"), "'double' is no automation type", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([out] long x);"), "is [out] and must be a pointer", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([in] long* x);"), "is [in] only and must not be a pointer",
                       "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([in] long** x);"), "at most one '*' more", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([in] IDispatch x);"),
                       "an interface parameter is a pointer", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([out, retval] long* x, [in] long y);"),
                       "[retval] must be the last parameter", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([in, out, retval] long* x);"),
                       "[retval] must be the last parameter and [out] only", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([in, optional] long x);"),
                       "only [in] VARIANT parameters can be [optional]", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([in, optional] VARIANT x, [in] long y);"),
                       "follows an [optional] parameter", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A([in] long x, [in] BSTR X);"), "the name 'X' is used twice",
                       "7:"},
        BadDescription{libraryWithMembers("[propget, id(1)] HRESULT A([in] long x);"), "must end in an [out, retval]",
                       "7:"},
        BadDescription{libraryWithMembers("[propput, id(1)] HRESULT A([out] long* x);"), "takes only [in] parameters",
                       "7:"},
        BadDescription{libraryWithMembers("[propput, id(1)] HRESULT A();"), "must take the value", "7:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A();\n[propget, id(1)] HRESULT B([out, retval] long* x);"),
                       "dispatch identifier 1 names both 'A' and 'B'", "8:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A();\n[id(1)] HRESULT A();"),
                       "dispatch identifier 1 is used twice", "8:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT A();\n[id(2)] HRESULT a();"), "has two dispatch identifiers",
                       "8:"},
        BadDescription{libraryWithMembers("[id(1)] HRESULT Invoke();"), "belongs to IUnknown, IDispatch", "7:"},
        BadDescription{libraryWithMembers(
                           "[id(1)] HRESULT get_A([out] long* x);\n[propget, id(2)] HRESULT A([out, retval] long* x);"),
                       "the C++ name 'get_A' is used twice", "8:"},
        BadDescription{libraryWithMembers("[id(99999999999)] HRESULT A();"), "is out of range", "7:"},
        BadDescription{libraryStart +
                           "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A13)] coclass C { interface IMissing; };\n};",
                       "'IMissing' is no interface of the library", "4:"},
        BadDescription{libraryStart + "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A13)] coclass C { };\n};",
                       "implements no interface", "4:"},
        BadDescription{libraryStart +
                           "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A12), dual] interface I : IDispatch {};\n"
                           "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A13)] coclass C { [default] interface I; [default] "
                           "interface I; };\n};",
                       "lists interface 'I' twice", "5:"},
        BadDescription{libraryStart +
                           "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A12), dual] interface I : IDispatch {};\n"
                           "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A12)] coclass C { interface I; };\n};",
                       "has the GUID of 'I'", "5:"},
        BadDescription{libraryStart +
                           "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A12), dual] interface I : IDispatch {};\n"
                           "[uuid(6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A13)] coclass i { interface I; };\n};",
                       "the name 'i' is used twice", "5:"}));

// The tool itself: outputs are written whole, or not at all.
class MidlToolTest : public ::testing::Test {
protected:
    int runMidl(const std::string& source)
    {
        // Writes the source as Colours.idl in the scratch folder and runs the tool on it, with
        // both outputs directed into the same folder. It keeps the tool's output text for errors()
        // and returns its exit status.
        const auto description = scratch_.write("Colours.idl", source);
        const ProgramRun run =
            RunProgram({TAVRIN_MIDL_PATH, description.string(), "--tlb", library().string(), "--header", header().string()});
        errors_ = run.output;
        return run.status;
    }
    std::filesystem::path library() const { return scratch_.path() / "Colours.tlb"; }
    std::filesystem::path header() const { return scratch_.path() / "Colours_i.h"; }
    // Reads the whole file in binary, so the text is compared byte for byte.
    std::string read(const std::filesystem::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // What the tool wrote when it last ran.
    const std::string& errors() const { return errors_; }

    // Holds the input and both outputs. AFailureChangesNoOutput counts its entries.
    TempFolder scratch_;
    std::string errors_;
};

TEST_F(MidlToolTest, WritesTheLibraryAndTheHeader)
{
    // A propget with a helpstring, so the header checks below can see both the comment and the
    // get_ prefix.
    ASSERT_EQ(runMidl(libraryWithMembers(
                  "[propget, id(3), helpstring(\"How many\")] HRESULT Count([out, retval] long* value);")),
              0)
        << errors();
    // A written library begins with the magic bytes "TVTL".
    EXPECT_TRUE(read(library()).starts_with("TVTL"));
    const std::string text = read(header());
    EXPECT_NE(
        text.find("inline constexpr GUID LIBID_Colours = com::MakeGuid(\"{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A11}\");"),
        std::string::npos);
    EXPECT_NE(text.find("struct IColour : IDispatch {"), std::string::npos);
    EXPECT_NE(text.find("static constexpr com::TypeLibraryRef TypeLibrary{LIBID_Colours, 2, 1};"), std::string::npos);
    // The helpstring becomes a comment above the pure virtual method. The [out, retval] long* is
    // written as LONG*.
    EXPECT_NE(text.find("    // How many\n    virtual HRESULT get_Count(LONG* value) = 0;"), std::string::npos);
    // The dispatch table entry ties get_Count to its id, 3.
    EXPECT_NE(text.find("com::DispatchPropertyGet<&IColour::get_Count>(3),"), std::string::npos);
}

TEST_F(MidlToolTest, AFailureChangesNoOutput)
{
    // Earlier outputs are placed first, so the test can see whether a failed run replaced them.
    scratch_.write("Colours.tlb", "old library");
    scratch_.write("Colours_i.h", "old header");
    // A failed compile exits with status 1 and reports the source position, "Colours.idl:7:", as
    // the table does.
    EXPECT_EQ(runMidl(libraryWithMembers("[id(1)] HRESULT A([in] double x);")), 1);
    EXPECT_NE(errors().find("Colours.idl:7: error: parameter 1 of member 'A': 'double' is no automation type"),
              std::string::npos)
        << errors();
    EXPECT_EQ(read(library()), "old library");
    EXPECT_EQ(read(header()), "old header");
    // Exactly three entries, the source and the two old outputs, so the tool left no temporary
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.path()), {}), 3) << "no temporary is left";
}

} // namespace
