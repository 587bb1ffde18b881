// word_template OUTPUT [--parts FOLDER] [PARAGRAPH...]: writes a template in
// the word processor's file form whose body is the given paragraphs. The
// files below FOLDER are the package's other parts (content types,
// relationships, styles, font table), named by their paths in the folder.
#include "word/Docx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::pair<std::string, std::string>> partsIn(const std::filesystem::path& folder)
{
    std::vector<std::pair<std::string, std::string>> parts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file.good() && !file.eof())
            throw word::Error("Cannot read " + entry.path().string());
        parts.emplace_back(entry.path().lexically_relative(folder).generic_string(), std::move(bytes));
    }
    std::sort(parts.begin(), parts.end()); // the same package from the same folder
    return parts;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (argc >= 3 && std::strcmp(argv[2], "--parts") == 0 && argc < 4)) {
        std::fprintf(stderr, "usage: word_template OUTPUT [--parts FOLDER] [PARAGRAPH...]\n");
        return 2;
    }
    try {
        word::Formatting formatting;
        int first = 2;
        if (argc >= 4 && std::strcmp(argv[2], "--parts") == 0) {
            formatting.parts = partsIn(argv[3]);
            first = 4;
        }
        std::vector<word::Block> body;
        for (int i = first; i < argc; ++i)
            body.emplace_back(word::Paragraph{argv[i]});
        word::WriteDocx(body, argv[1], formatting);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "word_template: %s\n", e.what());
        return 1;
    }
    return 0;
}
