// Records of DXF drawing versions AC1009 and before, which have no subclass
// markers and hold polylines as a POLYLINE record followed by VERTEX records
// and a SEQEND: the entities the host draws, and its block table, in the form
// later versions give them.
#pragma once

#include "dbfiler.h"

#include <string>
#include <vector>

namespace cadhost {

// Whether the groups of a record hold subclass markers.
bool hasSubclassMarkers(const AcDbDxfItemList& items);

// Gives a record of a circle, arc or line without subclass markers the
// markers, each group in the subclass that holds it in later versions; other
// records stay as they are.
void addSubclassMarkers(const std::string& type, AcDbDxfItemList& items);

// Gives the block table (table true) or a record of it without subclass
// markers, as files of those versions hold them, the markers of later ones.
void addBlockTableMarkers(bool table, AcDbDxfItemList& items);

// The groups of the lightweight polyline ("LWPOLYLINE") that a two-dimensional
// POLYLINE record and its VERTEX records stand for; false (nothing changed)
// for a polyline of another kind (three-dimensional, mesh, curve or spline fit).
bool asLightweightPolyline(const AcDbDxfItemList& polyline, const std::vector<AcDbDxfItemList>& vertices,
                           AcDbDxfItemList& lightweight);

} // namespace cadhost
