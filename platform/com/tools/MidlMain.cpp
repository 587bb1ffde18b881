// tavrin_midl: compiles an interface description (tools/IdlParser.h) into a
// type library and its C++ header.
//   tavrin_midl <description> --tlb <type library> --header <header>
// Errors go to the standard error as "file:line:column: error: what"; then no
// output file is written or changed.
#include "HeaderWriter.h"
#include "IdlParser.h"
#include "TypeLibFormat.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each of the three paths is required; parseArguments refuses to return with any of them empty.
struct Options {
    fs::path source;
    fs::path library;
    fs::path header;
};

// A flag takes the next argument as its value. A flag in last place has no value, falls through to
// the final branch and is reported as unexpected, as is a second positional argument or any other
// dash argument. A repeated flag replaces its earlier value.
Options parseArguments(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--tlb" && hasValue)
            options.library = argv[++i];
        else if (arg == "--header" && hasValue)
            options.header = argv[++i];
        else if (!arg.starts_with("-") && options.source.empty())
            options.source = arg;
        else
            throw IdlError("tavrin_midl: error: unexpected argument '" + arg + "'");
    }
    if (options.source.empty() || options.library.empty() || options.header.empty())
        throw IdlError("usage: tavrin_midl <description> --tlb <type library> --header <header>");
    return options;
}

std::string readSource(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Reading everything before parsing lets the parser work on one string. A file that cannot be
    // opened leaves the stream failed, so the check below reports it before any parsing.
    text << in.rdbuf();
    if (!in)
        throw IdlError(path.string() + ": error: cannot read the file");
    return text.str();
}

// A file written beside its destination, put in place by Commit.
class PendingFile {
public:
    // The temporary name is the destination plus ".tmp" and the process id, for example
    // "out.tlb.tmp4711". It lies in the same directory, so Commit only renames it.
    PendingFile(const fs::path& path, const void* data, std::size_t size)
        : path_(path), temporary_(path.string() + ".tmp" + std::to_string(::getpid()))
    {
        std::ofstream out(temporary_, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
            throw IdlError(path_.string() + ": error: cannot write the file");
    }
    // Removes the temporary whether or not Commit ran. After a successful rename there is nothing
    // to remove, and the error is ignored.
    ~PendingFile()
    {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Commit() const
    {
        std::error_code error;
        fs::rename(temporary_, path_, error);
        if (error)
            throw IdlError(path_.string() + ": error: cannot write the file: " + error.message());
    }

private:
    fs::path path_;
    fs::path temporary_;
};

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = parseArguments(argc, argv);
        const com::tlb::Library library = ParseIdl(readSource(options.source), options.source.string());
        // Both outputs are built in memory first, so a parse or generation error throws before any
        // file is touched.
        const std::vector<std::byte> bytes = com::tlb::WriteLibrary(library);
        const std::string header = WriteHeader(library, options.source.filename().string());
        // Both temporaries are written before either is renamed, so a write failure leaves both
        // destinations unchanged.
        const PendingFile libraryFile(options.library, bytes.data(), bytes.size());
        const PendingFile headerFile(options.header, header.data(), header.size());
        libraryFile.Commit();
        headerFile.Commit();
        return 0;
    } catch (const std::exception& error) {
        // Messages already carry their own file and location prefix, so they are printed
        // unchanged.
        std::cerr << error.what() << "\n";
        return 1;
    }
}
