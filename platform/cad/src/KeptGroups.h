// The groups of an object's DXF record that its class does not model, kept as
// they were read and filed back where they stood, so that a drawing from
// another program loses none of them.
#pragma once

#include "dbfiler.h"

#include <algorithm>
#include <array>

namespace cadhost {

struct KeptGroups {
    // The applications' groups between the handle and the owner: 102
    // "{ACAD_REACTORS" ... "}", "{ACAD_XDICTIONARY" ... "}" and others.
    AcDbDxfItemList applications;
    // The groups of the host class's own data that it does not model: an
    // entity's common properties beyond layer and colour (linetype and its
    // scale, lineweight, true colour, transparency, visibility, material,
    // plot style), a block table record's layout, units and flags.
    AcDbDxfItemList classGroups;
    // The extended data of applications: group 1001 to the end of the record.
    AcDbDxfItemList extendedData;
    // A block table record's BLOCK and ENDBLK records of the BLOCKS section
    // (base point, flags, description, their handles).
    AcDbDxfItemList blockBegin;
    AcDbDxfItemList blockEnd;

    // The lists in the order streams of this host carry them.
    std::array<AcDbDxfItemList*, 5> lists() { return {&applications, &classGroups, &extendedData, &blockBegin, &blockEnd}; }
    bool empty()
    {
        const auto all = lists();
        return std::all_of(all.begin(), all.end(), [](const AcDbDxfItemList* list) { return list->empty(); });
    }
};

// Takes the extended data off the end of a record's groups.
AcDbDxfItemList takeExtendedData(AcDbDxfItemList& items);

} // namespace cadhost
