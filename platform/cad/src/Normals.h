// The normal (extrusion direction) an entity takes from a drawing file.
#pragma once

#include "dbfiler.h"
#include "gemath.h"

namespace cadhost {

// The unit vector of the file's vector, so that the normal written reads back
// the same; a zero vector gives none, and the entity keeps the one it has.
inline void takeNormal(AcGeVector3d& normal, const AcGeVector3d& read)
{
    if (!read.isZeroLength())
        normal = read.normal();
}

// The normal the host's drawing file holds next, taken as takeNormal does.
inline void readNormal(AcDbDwgFiler* filer, AcGeVector3d& normal)
{
    AcGeVector3d read;
    filer->readVector3d(&read);
    takeNormal(normal, read);
}

} // namespace cadhost
