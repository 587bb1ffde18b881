// printf-style formatting into a string, for the host's messages. Numbers are
// written in the host's own syntax (a decimal point) whatever locale the
// process took from its environment.
#pragma once

#include <cstdarg>
#include <string>

namespace cadhost {
std::string formatList(const char* format, va_list arguments);
} // namespace cadhost
