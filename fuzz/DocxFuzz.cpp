// Feeds arbitrary files to the word processor's reader of .docx packages: a
// report template, or a document from anywhere read back (a zip archive that
// may be truncated, nested, hold huge entries or bad XML). word::Error naming
// the file is the documented refusal; a crash, undefined behaviour, any
// other exception or memory without bound is a find.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "word/Docx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::inputFile(data, size);
    if (path.empty())
        return 0;
    try {
        word::ReadDocx(path);
    } catch (const word::Error&) {
    }
    return 0;
}
