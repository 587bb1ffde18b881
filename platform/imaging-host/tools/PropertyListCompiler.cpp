// tavrin_pipl <description> -o <output>: writes the 'PIPL' resource data that
// a readable property-list description declares (imaging/PropertyListDescription.h).
// The output is written whole or not at all.
#include "imaging/PropertyListDescription.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened throws, and main turns that into
// exit code 1.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw imaging::PropertyListError("cannot open " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeWhole(const std::filesystem::path& file, const std::vector<std::byte>& data)
{
    // Writes to "<output>.tmp" and renames it over the output only after a successful write, so a
    // reader never sees a half-written output; on a failed write the partial file is removed and a
    // PropertyListError reaches main. A failing rename throws std::filesystem::filesystem_error,
    // which main's std::exception handler also catches.
    const std::filesystem::path partial = file.string() + ".tmp";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        out.close();
        // close flushes the stream, so checking after it also catches errors raised while
        // flushing.
        if (!out) {
            std::filesystem::remove(partial);
            throw imaging::PropertyListError("cannot write " + file.string());
        }
    }
    std::filesystem::rename(partial, file);
}

} // namespace

int main(int argc, char** argv)
{
    // Needs exactly three arguments with "-o" second; a bad command line exits with 2, which keeps
    // it apart from the 1 of a failed read, parse or write.
    if (argc != 4 || std::string_view(argv[2]) != "-o") {
        std::cerr << "usage: tavrin_pipl <description> -o <output>\n";
        return 2;
    }
    try {
        const std::filesystem::path description = argv[1];
        const auto list = imaging::ParsePropertyListDescription(readFile(description), description.string());
        writeWhole(argv[3], imaging::EncodePropertyList(list));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "tavrin_pipl: " << error.what() << '\n';
        return 1;
    }
}
