// word_template OUTPUT [PARAGRAPH...]: writes a template in the word
// processor's file form whose body is the given paragraphs.
#include "word/Docx.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: word_template OUTPUT [PARAGRAPH...]\n");
        return 2;
    }
    std::vector<word::Block> body;
    for (int i = 2; i < argc; ++i)
        body.emplace_back(word::Paragraph{argv[i]});
    try {
        word::WriteDocx(body, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "word_template: %s\n", e.what());
        return 1;
    }
    return 0;
}
