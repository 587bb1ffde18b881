// The groups of an object's DXF record that its class does not model, kept as
// they were read and filed back where they stood, so that a drawing from
// another program loses none of them.
#pragma once

#include "dbfiler.h"

namespace cadhost {

struct KeptGroups {
    // The applications' groups between the handle and the owner: 102
    // "{ACAD_REACTORS" ... "}", "{ACAD_XDICTIONARY" ... "}" and others.
    AcDbDxfItemList applications;
    // The entity's common properties beyond layer and colour: linetype and
    // its scale, lineweight, true colour, transparency, visibility, material,
    // plot style and the like.
    AcDbDxfItemList entityProperties;
    // The extended data of applications: group 1001 to the end of the record.
    AcDbDxfItemList extendedData;

    bool empty() const { return applications.empty() && entityProperties.empty() && extendedData.empty(); }
};

// Takes the extended data off the end of a record's groups.
AcDbDxfItemList takeExtendedData(AcDbDxfItemList& items);

} // namespace cadhost
