/*
 * Tests the resource script compiler both as a library call and as a program.
 * CompileResourceScript is given scripts written into a temporary folder. Each malformed script
 * must throw a ResourceScriptError whose text begins with the script path and line and contains an
 * expected message. Other tests check that named files are looked up beside the script and then in
 * include folders. The program tests run the built compiler, check that a failure leaves no
 * outputs, and read the depfile back through rulePaths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ResourceScript.h"
#include "RunProgram.h"
#include "TempFolder.h"

namespace {

// A folder with a script and the small files scripts name.
class ScriptFolder : public TempFolder {
public:
    // Seeds the files the scripts name: one beginning with the BMP signature "BM" and padded with
    // zeros, which the passing scripts below accept as a bitmap; a text file that is neither image
    // kind; and raw bytes for data statements.
    ScriptFolder()
    {
        write("images/icon.bmp", std::string("BM") + std::string(60, '\0'));
        write("notes.txt", "not an image");
        write("data.bin", "raw");
    }

    // Returns the path written, so that diagnostics can be matched against it.
    std::filesystem::path script(const std::string& text) const { return write("Module.rsc", text); }
};

// One rejected script: its text, the line the error must name, and a piece of text the message
// must contain.
struct Malformed {
    const char* script;
    int line;
    const char* message;
};

// Lets gtest print a failing case as its expected line and message rather than as raw bytes.
void PrintTo(const Malformed& malformed, std::ostream* out)
{
    *out << "line " << malformed.line << ": " << malformed.message;
}

const Malformed malformedScripts[] = {
    {"language 1033\n\nbitmpa X \"images/icon.bmp\"\n", 3, "unknown statement 'bitmpa'"},
    {"bitmap X \"missing.bmp\"\n", 1, "cannot find bitmap file 'missing.bmp'"},
    {"\nbitmap X \"notes.txt\"\n", 2, "'notes.txt' is not a PNG or BMP image"},
    {"stringtable {\n  1 \"open\n}\n", 2, "unterminated text"},
    {"stringtable {\n  1 \"a\\qb\"\n}\n", 2, "unknown escape \\q"},
    {"stringtable {\n  1 \"one\"\n", 3, "expected a string id"},
    {"stringtable {\n  1 \"one\"\n  1 \"again\"\n}\n", 3, "duplicate string 1 in language 0 (first declared on line 2)"},
    {"stringtable { 70000 \"big\" }\n", 1, "expected a string id (a number 0-65535), found '70000'"},
    {"versioninfo {\n fileversion 2.2.x.12\n}\n", 2, "expected a version of four numbers"},
    {"versioninfo {\n fileversion 2.2.3\n}\n", 2, "expected a version of four numbers"},
    {"versioninfo {\n block \"0409\" { CompanyName \"V\" }\n}\n", 2, "a block key is eight hexadecimal digits"},
    {"versioninfo {\n block \"040904E4\" {\n  CompanyName \"V\"\n  companyname \"W\"\n }\n}\n", 4,
     "duplicate value 'companyname'"},
    {"versioninfo {\n block \"040904E4\" { }\n block \"040904e4\" { }\n}\n", 3, "duplicate block \"040904E4\""},
    {"menu 5 {\n  item 0 \"zero\"\n}\n", 2, "expected a command id (a number 1-65535)"},
    {"menu 5 {\n  entry 1 \"x\"\n}\n", 2, "expected 'item', 'separator', 'popup' or '}'"},
    {"toolbar 9 bitmap 9 size 16 15 {\n  button 1\n}\n", 1, "the toolbar's bitmap 9 is not declared"},
    {"cursor C1 \"images/icon.bmp\" 1 2\n", 1, "expected 'hotspot'"},
    {"dialog 5 \"D\" size 10 10 {\n  slider 3 \"\" at 0 0 size 1 1\n}\n", 2, "expected a control (label, edit, button, ...)"},
    {"dialog 5 \"D\" size 10 10 {\n  edit 3 \"\" at 0 0 size 1 1 bold\n}\n", 2,
     "expected a control (label, edit, button, ...) or '}', found 'bold'"},
    {"dialog 5 \"D\" size 10 10 {\n  button 0 \"OK\" at 0 0 size 1 1\n}\n", 2, "expected a control id or '-'"},
    {"data \"\" 1 \"data.bin\"\n", 1, "expected a resource type"},
    {"bitmap X \"images/icon.bmp\"\nbitmap x \"images/icon.bmp\"\n", 2, "duplicate bitmap x"},
};

class MalformedScript : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedScript, IsRejectedNamingFileAndLine)
{
    const ScriptFolder folder;
    const auto script = folder.script(GetParam().script);
    try {
        CompileResourceScript(script, {});
        FAIL() << "compiled";
    } catch (const ResourceScriptError& error) {
        const std::string message = error.what();
        // The message must begin "path:line: error: ", the usual compiler diagnostic form.
        const auto where = script.string() + ":" + std::to_string(GetParam().line) + ": error: ";
        // rfind with a start of 0 can only match at the very beginning, so a result of 0 means the
        // message starts with where.
        EXPECT_EQ(message.rfind(where, 0), 0u) << message;
        // The rest is only checked for containment, so a message may carry more detail than the
        // table lists.
        EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    }
}

// Names each instance Script0, Script1 and so on by its index, since script text can't form a test
// name.
INSTANTIATE_TEST_SUITE_P(ResourceCompiler, MalformedScript, testing::ValuesIn(malformedScripts),
                         [](const auto& param) { return "Script" + std::to_string(param.index); });

TEST(ResourceCompiler, FilesAreFoundBesideTheScriptThenInIncludeFolders)
{
    const ScriptFolder folder;
    folder.write("generated/Module.tlb", "type library");
    const auto script = folder.script("data TYPELIB 1 \"Module.tlb\"\n");
    // With no include folders, the file is sought only beside the script, where it is absent, so
    // compiling fails.
    EXPECT_THROW(CompileResourceScript(script, {}), ResourceScriptError);
    const auto compiled = CompileResourceScript(script, {folder.path() / "generated"});
    ASSERT_EQ(compiled.resources.size(), 1u);
    EXPECT_EQ(compiled.resources[0].type.text, "TYPELIB");
    EXPECT_EQ(compiled.resources[0].data.size(), std::string("type library").size());
    // The file that was found is the last input, under the include-folder path it was found by.
    EXPECT_EQ(compiled.inputs.back(), folder.path() / "generated/Module.tlb");
}

// Runs the compiler program; returns its exit status and what it printed.
ProgramRun runCompiler(const std::vector<std::string>& arguments)
{
    // The compiler program's path comes from the build as TAVRIN_RC_PATH.
    std::vector<std::string> command = {TAVRIN_RC_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command);
}

// The paths of a rule in Make's syntax as Ninja reads a depfile: the target,
// then the prerequisites; a backslash keeps a blank, # or backslash in a
// path, and $$ is one $.
std::vector<std::string> rulePaths(const std::string& rule)
{
    // Starts with one empty path so the loop can always append to back().
    std::vector<std::string> paths(1);
    for (std::size_t at = 0; at < rule.size(); ++at) {
        const char c = rule[at];
        const char next = at + 1 < rule.size() ? rule[at + 1] : '\0';
        // An escape pair adds only its second character and skips both: backslash-blank gives a
        // blank, and "$$" gives "$".
        if ((c == '\\' && (next == ' ' || next == '#' || next == '\\')) || (c == '$' && next == '$'))
            paths.back() += rule[++at];
        else if (c == ' ' || c == '\n') {
            // Blanks and newlines end a path, and a run of them makes no empty entries.
            if (!paths.back().empty())
                paths.emplace_back();
        } else
            paths.back() += c;
    }
    // Drops the empty entry that trailing whitespace leaves.
    if (paths.back().empty())
        paths.pop_back();
    if (!paths.empty() && paths[0].ends_with(':'))
        paths[0].pop_back();
    return paths;
}

TEST(ResourceCompiler, ProgramReportsErrorsAndWritesNothing)
{
    const ScriptFolder folder;
    const auto script = folder.script("# a module\nstringtable {\n  1 \"one\"\n  one \"two\"\n}\n");
    const auto blob = folder.path() / "out.bin";
    const auto [status, output] = runCompiler({script.string(), "-o", blob.string(), "--stub",
                                               (folder.path() / "stub.cpp").string()});
    // A failed compile exits with 1, prints only the diagnostic, and leaves neither the blob nor
    // the stub behind.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output, script.string() + ":4: error: expected a string id (a number 0-65535), found 'one'\n");
    EXPECT_FALSE(std::filesystem::exists(blob));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "stub.cpp"));
}

TEST(ResourceCompiler, ProgramWritesBlobStubAndDependencies)
{
    const ScriptFolder folder;
    const auto script = folder.script("bitmap X \"images/icon.bmp\"\n");
    // Paths with the letters Make's syntax escapes, wherever the folder lies.
    const auto outputs = folder.path() / "build #1 $(dir)";
    std::filesystem::create_directories(outputs);
    const auto blob = outputs / "out.bin";
    const auto depfile = folder.path() / "out.d";
    const auto [status, output] = runCompiler({script.string(), "-o", blob.string(), "--stub",
                                               (folder.path() / "stub.cpp").string(), "--depfile", depfile.string()});
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(std::filesystem::exists(blob));
    std::ifstream stub(folder.path() / "stub.cpp");
    const std::string stubText{std::istreambuf_iterator<char>(stub), {}};
    // The stub embeds the blob with an .incbin directive that names its path inside escaped
    // quotes.
    EXPECT_NE(stubText.find(".incbin \\\"" + blob.string() + "\\\""), std::string::npos) << stubText;
    std::ifstream rule(depfile);
    const std::string ruleText{std::istreambuf_iterator<char>(rule), {}};
    // Once unescaped, the rule lists the blob as its target, then the script and the bitmap it
    // read, in that order.
    EXPECT_EQ(rulePaths(ruleText),
              (std::vector<std::string>{blob.string(), script.string(), (folder.path() / "images/icon.bmp").string()}))
        << ruleText;
}

} // namespace
