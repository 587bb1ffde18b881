// An SVG picture of a drawing, seen from above, for a person to look at.
#pragma once

#include "acadstrc.h"
#include "acgi.h"
#include "dbid.h"

#include <string>
#include <vector>

class AcDbDatabase;

// The picture of recorded primitives: the drawing's x and y axes as the
// picture's right and up, scaled to fit, colours of the colour indices.
CADHOST_API std::string acgiSvgText(const std::vector<AcGiPrimitive>& primitives);

// The box in x and y around what the primitives draw; false when they draw nothing.
CADHOST_API bool acgiExtents(const std::vector<AcGiPrimitive>& primitives, AcGePoint3d& low, AcGePoint3d& high);

// Draws the entities of a block table record (model space when blockId is
// null) and writes their picture to the file, whole or not at all.
CADHOST_API Acad::ErrorStatus acgiSaveSvg(AcDbDatabase* database, const AcDbObjectId& blockId,
                                          const char* fileName);
