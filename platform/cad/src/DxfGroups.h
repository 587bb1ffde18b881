// Reading the groups of one subclass of an object's DXF record.
#pragma once

#include "dbfiler.h"

#include <functional>

namespace cadhost {

// Expects the subclass marker (eBadDxfSequence when it is missing), then hands
// every group up to the next subclass marker or the end of the object to take.
Acad::ErrorStatus readSubclassGroups(AcDbDxfFiler* filer, const char* marker,
                                     const std::function<void(const AcDbDxfItem&)>& take);

// The vector of a point group.
inline AcGeVector3d asVector(const AcDbDxfItem& item)
{
    return {item.point.x, item.point.y, item.point.z};
}

} // namespace cadhost
