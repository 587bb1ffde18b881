// The document's file form, Office Open XML (.docx): a zip package of the
// content types, the package relationships and word/document.xml with the
// body's paragraphs and tables.
#pragma once

#include "word/Document.h"

#include <string>
#include <vector>

namespace word {

// The package's bytes for a body.
std::string DocxPackage(const std::vector<Block>& body);
// Writes the body to path through a temporary file renamed over it, so that
// the file is whole or untouched. Raises Error naming the file on failure.
void WriteDocx(const std::vector<Block>& body, const std::string& path);
// The body of a .docx (or template in that form) file: its paragraphs and
// tables. Raises Error naming the file when it is no such package.
std::vector<Block> ReadDocx(const std::string& path);

} // namespace word
