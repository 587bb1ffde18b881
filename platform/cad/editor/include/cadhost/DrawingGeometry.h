// The geometry of what entities draw: which entity a click meant (the one
// whose drawing passes nearest the point) and how far a drawing extends.
#pragma once

#include "acgi.h"
#include "dbid.h"

#include <functional>
#include <vector>

namespace cadhost {

// The distance in the drawing's x-y plane from the point to what the
// primitives draw (a text counts as its box).
double distanceTo(const std::vector<AcGiPrimitive>& primitives, const AcGePoint3d& point);

// The entity of the block drawn nearest the point, within the aperture; null when none.
AcDbObjectId nearestEntity(const AcDbObjectId& blockId, const AcGePoint3d& point, double aperture);

// The box in x and y around everything the block's entities draw; false for a block that draws nothing.
bool extentsOf(const AcDbObjectId& blockId, AcGePoint3d& low, AcGePoint3d& high);
// Calls draw with each entity of the block and what it drew, in the block's order.
void forEachDrawnEntity(const AcDbObjectId& blockId,
                        const std::function<void(const AcDbObjectId& entity, const std::vector<AcGiPrimitive>&)>& draw);

} // namespace cadhost
