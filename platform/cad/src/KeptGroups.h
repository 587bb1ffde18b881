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
    // A block table record's groups after its name (layout, units, flags);
    // an entity's common properties beyond layer and colour as streams of
    // older hosts carry them (read from DXF they stand in subclasses).
    AcDbDxfItemList classGroups;
    // The extended data of applications: group 1001 to the end of the record.
    AcDbDxfItemList extendedData;
    // A block table record's BLOCK and ENDBLK records of the BLOCKS section
    // (base point, flags, description, their handles).
    AcDbDxfItemList blockBegin;
    AcDbDxfItemList blockEnd;
    // The subclasses of the host class's own data that hold groups the class
    // does not model (an entity's linetype or thickness, a polyline's
    // constant width, a dictionary's hard ownership), as read: each its
    // marker (100) and its groups.
    AcDbDxfItemList subclasses;

    // The lists in the order streams of this host carry them (those of older
    // hosts the first five).
    std::array<AcDbDxfItemList*, 6> lists()
    {
        return {&applications, &classGroups, &extendedData, &blockBegin, &blockEnd, &subclasses};
    }
    // Whether the groups can stand in a DXF record as they are: none begins
    // a record, and the kept subclasses begin with a marker (always so when
    // read from DXF; a damaged stream may hold others).
    bool fitARecord()
    {
        const auto all = lists();
        const bool noRecordStarts = std::none_of(all.begin(), all.end(), [](const AcDbDxfItemList* list) {
            return std::any_of(list->begin(), list->end(), [](const AcDbDxfItem& item) { return item.code == AcDb::kDxfStart; });
        });
        return noRecordStarts && (subclasses.empty() || subclasses.front().code == AcDb::kDxfSubclass);
    }
    // Gives back what the lists hold beyond their groups: a drawing of
    // another program keeps many of them for as long as it is open.
    void shrinkToFit()
    {
        for (AcDbDxfItemList* list : lists())
            list->shrink_to_fit();
    }
    bool empty()
    {
        const auto all = lists();
        return std::all_of(all.begin(), all.end(), [](const AcDbDxfItemList* list) { return list->empty(); });
    }
};

// Takes the extended data off the end of a record's groups.
AcDbDxfItemList takeExtendedData(AcDbDxfItemList& items);

} // namespace cadhost
