// Reading and writing whole drawings: this host's DWG format and DXF. Readers
// fill an empty database; writers put the file in place whole or not at all.
// On failure the message tells what went wrong and where.
#pragma once

#include "dbmain.h"

#include <string>
#include <string_view>

namespace cadhost {

Acad::ErrorStatus readDwgDrawing(AcDbDatabase& database, const std::string& path, std::string& message);
Acad::ErrorStatus writeDwgDrawing(AcDbDatabase& database, const std::string& path, std::string& message);
Acad::ErrorStatus readDxfDrawing(AcDbDatabase& database, const std::string& path, std::string& message);
Acad::ErrorStatus writeDxfDrawing(AcDbDatabase& database, const std::string& path, std::string& message);
// Reads the drawing with the reader of the form its first bytes show.
Acad::ErrorStatus readDrawingOfItsForm(AcDbDatabase& database, const std::string& path, std::string& message);
// Whether the first bytes of a file are the signature of this host's DWG file.
bool isHostDwg(std::string_view firstBytes);

struct OtherSection;
// What keeps a section that the host does not model (one that came through a
// DWG file of this host) from being written back into DXF as it was read: an
// empty text when nothing does.
std::string otherSectionFault(const OtherSection& section);

} // namespace cadhost
