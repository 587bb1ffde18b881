// Whole files in and out: written beside the target and renamed over it, so
// that a file is replaced whole or not at all.
#pragma once

#include "acadstrc.h"

#include <string>
#include <string_view>

namespace cadhost {

Acad::ErrorStatus writeFileAtomically(const std::string& path, std::string_view content,
                                      std::string& message);
Acad::ErrorStatus readWholeFile(const std::string& path, std::string& content, std::string& message);

// CRC-32 (the polynomial of zip and PNG) of the bytes.
unsigned long crc32Of(std::string_view bytes);

} // namespace cadhost
