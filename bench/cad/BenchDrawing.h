// The drawings the CAD benchmarks open: circles and closed lightweight
// polylines in equal numbers on a few layers, as the host saves them.
#pragma once

#include "dbmain.h"

#include <cstddef>
#include <string>

namespace cadbench {

// Writes a drawing of that many entities in model space (DXF when the name
// ends in ".dxf", else the host's DWG); false, with the reason on standard
// error, when it cannot be written.
bool writeDrawing(const std::string& path, std::size_t entityCount);

// Draws every entity of both spaces as the host's drawing view does to fit
// the drawing into the view; the width plus height of what they drew.
double drawSpaces(const AcDbDatabase& database);

} // namespace cadbench
