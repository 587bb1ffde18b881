// The document's file form, Office Open XML (.docx): a zip package of the
// content types, the package relationships and word/document.xml with the
// body's paragraphs and tables, and the parts a template brings (styles,
// settings and the like), kept as they are.
#pragma once

#include "word/Document.h"

#include <string>
#include <vector>

namespace word {

struct DocxFile {
    std::vector<Block> body;
    Formatting formatting;
};

// The package's bytes for a body with the formatting of the file it came from.
std::string DocxPackage(const std::vector<Block>& body, const Formatting& formatting = {});
// Writes the package to path through a temporary file renamed over it, so
// that the file is whole or untouched. Raises Error naming the file on failure.
void WriteDocx(const std::vector<Block>& body, const std::string& path, const Formatting& formatting = {});
// The body of a .docx (or template in that form) file, its paragraphs and
// tables, and its formatting. Raises Error, whose message names the file and
// says why, when it is no zip package, has no word/document.xml, holds more
// than 1,000 parts, a part of more than 64 MiB or parts of more than 256 MiB in
// all, or its document part or content types are no
// well-formed word-processing document.
DocxFile ReadDocx(const std::string& path);

} // namespace word
