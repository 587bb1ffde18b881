// Records of DXF drawing versions AC1009 and before, which have no subclass
// markers and hold polylines as a POLYLINE record followed by VERTEX records
// and a SEQEND: the entities the host draws, and its block table, in the form
// later versions give them; and records other writers give their groups in
// another order or without markers.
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

// Moves the groups an entity's record holds before its "100 AcDbEntity"
// marker (layer, colour, linetype and the like, as a common DXF library
// writes them) behind the marker, where the entity's class reads them; the
// handle, owner and applications' groups stay before it.
void gatherEntityGroups(AcDbDxfItemList& items);

// Gives the block table (table true) or a record of it without subclass
// markers, as files of those versions hold them, the markers of later ones.
void addBlockTableMarkers(bool table, AcDbDxfItemList& items);

// The groups of the lightweight polyline ("LWPOLYLINE") that a two-dimensional
// POLYLINE record and its VERTEX records stand for; false (nothing changed)
// for a polyline of another kind (three-dimensional, mesh, curve or spline fit).
bool asLightweightPolyline(const AcDbDxfItemList& polyline, const std::vector<AcDbDxfItemList>& vertices,
                           AcDbDxfItemList& lightweight);

} // namespace cadhost
