// printf-style formatting into a string, for the host's messages.
#pragma once

#include <cstdarg>
#include <string>

namespace cadhost {
std::string formatList(const char* format, va_list arguments);
} // namespace cadhost
