// Texts of the finish objects: copies in and out of the accessors, and the
// tag prefix of a material.
#pragma once

#include "acadstrc.h"

#include <string>

namespace trevalon {

// A new copy for a getter, made with strdup; the caller releases it with free.
Acad::ErrorStatus copyOut(const std::string& value, char*& text);

// What a setter keeps: a copy of the text, empty for null.
inline std::string copyIn(const char* text) { return text != nullptr ? text : ""; }

// The tag prefix of a material text: of the words (separated by blanks,
// commas, tabs and line feeds) the first gives its first character in upper
// case and its last in lower case, the second and third their first character
// in upper case; later words count for nothing.
std::string tagPrefix(const char* material);

} // namespace trevalon
