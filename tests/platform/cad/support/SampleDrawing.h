// A drawing with something of every kind the host files: entities of both
// spaces and of a block, nested dictionaries with a marker, an erased entity.
#pragma once

#include "dbmain.h"

#include <string>
#include <vector>

namespace cadtest {

void fillSampleDrawing(AcDbDatabase& database);

// A description of the drawing that two equal drawings share: per block its
// entities with class, handle and geometry, then the named objects, in order.
std::vector<std::string> describeDrawing(AcDbDatabase& database);

} // namespace cadtest
