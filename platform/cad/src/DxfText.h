// One DXF group as text, for the writers of whole files.
#pragma once

#include "dbfiler.h"

#include <string>
#include <string_view>

namespace cadhost {

void appendDxfGroup(std::string& out, const AcDbDxfItem& item);

} // namespace cadhost
