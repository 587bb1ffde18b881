// What the DXF reader and writer share: the sections the host models, which
// texts are in the drawing's code page, and the groups of a record that name
// its handle, its texts and its table.
#pragma once

#include "dbfiler.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace cadhost {

// The group that puts an entity in paper space (1).
inline constexpr int kEntityInPaperSpace = 67;

// The sections the host models, in the order it writes them; it keeps others as read.
inline constexpr std::array<std::string_view, 6> kModelledSections = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};

inline bool isModelledSection(std::string_view name)
{
    return std::find(kModelledSections.begin(), kModelledSections.end(), name) != kModelledSections.end();
}

// Whether the group is a text of the drawing's code page. Subclass markers
// name classes: they, like record types, are kept as the file's bytes.
inline bool inCodePage(const AcDbDxfItem& item)
{
    return item.kind() == AcDbDxfValueKind::kString && item.code != AcDb::kDxfSubclass;
}

// The handle of a record (group 105 in dimension styles); null without one.
inline AcDbHandle handleOf(std::span<const AcDbDxfItem> items)
{
    for (const AcDbDxfItem& item : items)
        if ((item.code == AcDb::kDxfHandle || item.code == 105) && item.kind() == AcDbDxfValueKind::kHandle)
            return item.handle;
    return {};
}

// The first text of that group code among the groups.
inline std::string textOf(const AcDbDxfItemList& items, int code)
{
    for (const AcDbDxfItem& item : items)
        if (item.code == code && item.kind() == AcDbDxfValueKind::kString)
            return item.text;
    return {};
}

// The name of a symbol table: the name group its TABLE record begins with.
inline std::string tableNameOf(const AcDbDxfItemList& items)
{
    const bool named = !items.empty() && items.front().code == AcDb::kDxfSymbolTableName &&
                       items.front().kind() == AcDbDxfValueKind::kString;
    return named ? items.front().text : std::string();
}

} // namespace cadhost
