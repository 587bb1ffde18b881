/*
 * Brings records from old or differently written DXF files into the group layout that later
 * readers expect. addSubclassMarkers and addBlockTableMarkers both go through addMarkers. It keeps
 * the handle and owner groups first, sorts the other groups by code behind one "100" marker per
 * subclass, and puts the extended data last. gatherEntityGroups instead moves entity groups
 * written before an existing AcDbEntity marker to just behind it. asLightweightPolyline rebuilds a
 * POLYLINE record and its vertex records as one LWPOLYLINE group list, then marks it through
 * addSubclassMarkers.
 */
#include "OldDxfRecords.h"

#include "KeptGroups.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace cadhost {

namespace {

// Polyline flags: closed, and the kinds that are no two-dimensional polyline
// (curve fit, spline fit, three-dimensional, mesh, polyface mesh).
constexpr Adesk::Int64 kClosed = 1;
constexpr Adesk::Int64 kNotTwoDimensional = 2 | 4 | 8 | 16 | 64;
// Kept together with the closed bit in the 70 group of a converted polyline; every other flag bit
// is dropped there.
constexpr Adesk::Int64 kLinetypeGeneration = 128;

// Handle and soft-pointer (owner) groups; both addMarkers and gatherEntityGroups keep them ahead
// of every subclass marker.
bool isObjectGroup(const AcDbDxfItem& item)
{
    return item.code == AcDb::kDxfHandle || item.code == AcDb::kDxfSoftPointerId;
}

// Returns the first group with the code, or null when the list has none; later groups with the
// same code are ignored.
const AcDbDxfItem* groupOf(const AcDbDxfItemList& items, int code)
{
    const auto found = std::find_if(items.begin(), items.end(), [code](const AcDbDxfItem& item) { return item.code == code; });
    return found != items.end() ? &*found : nullptr;
}

} // namespace

// True as soon as any one group has the subclass code, whatever its text; callers then leave the
// record as it is.
bool hasSubclassMarkers(const AcDbDxfItemList& items)
{
    return std::any_of(items.begin(), items.end(), [](const AcDbDxfItem& item) { return item.code == AcDb::kDxfSubclass; });
}

namespace {

// A subclass of a record's class: its marker and the codes of the groups it
// holds; one subclass takes the groups no other one names.
struct Subclass {
    const char* marker;
    // A code goes to the first subclass in list order that names it, so a code named twice lands
    // in the earlier subclass.
    std::vector<int> codes;
    // Receives the groups whose code no subclass in the same list names.
    bool takesTheRest = false;
};

// Gives the groups the markers of the subclasses, after the object's own
// groups (handle and owner) and before the extended data.
void addMarkers(const std::vector<Subclass>& subclasses, AcDbDxfItemList& items)
{
    // Taken out first so its groups fall into no subclass and can be appended after all the
    // markers.
    AcDbDxfItemList extendedData = takeExtendedData(items);
    AcDbDxfItemList upgraded;
    // Object groups are copied to the front in read order; the loop below skips them so they are
    // not placed twice.
    std::copy_if(items.begin(), items.end(), std::back_inserter(upgraded), isObjectGroup);
    std::vector<AcDbDxfItemList> ofSubclass(subclasses.size());
    for (AcDbDxfItem& item : items) {
        if (isObjectGroup(item))
            continue;
        const auto named = std::find_if(subclasses.begin(), subclasses.end(), [&](const Subclass& subclass) {
            return std::find(subclass.codes.begin(), subclass.codes.end(), item.code) != subclass.codes.end();
        });
        const auto holder = named != subclasses.end()
                                ? named
                                : std::find_if(subclasses.begin(), subclasses.end(),
                                               [](const Subclass& subclass) { return subclass.takesTheRest; });
        // Example for ARC with groups 8, 10, 40, 50, 51: 8 falls to AcDbEntity (which takes the
        // rest), 10 and 40 to AcDbCircle, 50 and 51 to AcDbArc; each group keeps its read order
        // within its subclass.
        ofSubclass[static_cast<std::size_t>(holder - subclasses.begin())].push_back(std::move(item));
    }
    for (std::size_t index = 0; index < subclasses.size(); ++index) {
        // Each marker is written even when its subclass got no groups, in the order of the
        // subclass list.
        upgraded.push_back(AcDbDxfItem::ofText(AcDb::kDxfSubclass, subclasses[index].marker));
        std::move(ofSubclass[index].begin(), ofSubclass[index].end(), std::back_inserter(upgraded));
    }
    std::move(extendedData.begin(), extendedData.end(), std::back_inserter(upgraded));
    items = std::move(upgraded);
}

} // namespace

void addSubclassMarkers(const std::string& type, AcDbDxfItemList& items)
{
    static const Subclass kEntity{"AcDbEntity", {}, true};
    static const std::map<std::string, std::vector<Subclass>> kSubclasses = {
        {"CIRCLE", {kEntity, {"AcDbCircle", {10, 39, 40, 210}}}},
        {"ARC", {kEntity, {"AcDbCircle", {10, 39, 40, 210}}, {"AcDbArc", {50, 51}}}},
        {"LINE", {kEntity, {"AcDbLine", {10, 11, 39, 210}}}},
        {"LWPOLYLINE", {kEntity, {"AcDbPolyline", {90, 70, 43, 38, 39, 10, 40, 41, 42, 210}}}},
        // As a program that exports solids writes the named-object dictionary.
        {"DICTIONARY", {{"AcDbDictionary", {}, true}}},
    };
    // A record that already has any marker is left whole, so repeating the call does not mark it
    // twice.
    if (hasSubclassMarkers(items))
        return;
    // The lookup is by exact type string; types missing from the table stay unchanged.
    if (const auto found = kSubclasses.find(type); found != kSubclasses.end())
        addMarkers(found->second, items);
}

void gatherEntityGroups(AcDbDxfItemList& items)
{
    // Only the first AcDbEntity marker counts; a record without one is left as it is.
    const auto marker = std::find_if(items.begin(), items.end(), [](const AcDbDxfItem& item) {
        return item.code == AcDb::kDxfSubclass && item.text == "AcDbEntity";
    });
    if (marker == items.end())
        return;
    // Whether each group before the marker stays there: the object's own
    // groups and those of the applications' sections (102 "{NAME" to "}").
    std::vector<bool> stays;
    bool inApplication = false;
    for (auto item = items.begin(); item != marker; ++item) {
        const bool applicationGroup = item->code == AcDb::kDxfControlString;
        if (applicationGroup)
            inApplication = !item->text.empty() && item->text.front() == '{';
        stays.push_back(applicationGroup || inApplication || isObjectGroup(*item));
    }
    // Nothing is rebuilt when every group before the marker already belongs there.
    if (std::all_of(stays.begin(), stays.end(), [](bool stay) { return stay; }))
        return;
    AcDbDxfItemList gathered;
    AcDbDxfItemList entityGroups;
    for (std::size_t i = 0; i < stays.size(); ++i)
        (stays[i] ? gathered : entityGroups).push_back(std::move(items[i]));
    gathered.push_back(std::move(*marker));
    std::move(entityGroups.begin(), entityGroups.end(), std::back_inserter(gathered));
    // Groups after the marker, including the entity's other subclasses, follow unchanged.
    std::move(std::next(marker), items.end(), std::back_inserter(gathered));
    items = std::move(gathered);
}

void addBlockTableMarkers(bool table, AcDbDxfItemList& items)
{
    static const std::vector<Subclass> kTable = {{"AcDbSymbolTable", {}, true}};
    // Neither subclass names codes, so a record gets an empty AcDbSymbolTableRecord marker and all
    // its groups under AcDbBlockTableRecord.
    static const std::vector<Subclass> kRecord = {{"AcDbSymbolTableRecord", {}}, {"AcDbBlockTableRecord", {}, true}};
    if (!hasSubclassMarkers(items))
        addMarkers(table ? kTable : kRecord, items);
}

bool asLightweightPolyline(const AcDbDxfItemList& polyline, const std::vector<AcDbDxfItemList>& vertices,
                           AcDbDxfItemList& lightweight)
{
    const AcDbDxfItem* flagsGroup = groupOf(polyline, 70);
    const Adesk::Int64 flags = flagsGroup != nullptr ? flagsGroup->integer : 0;
    // Any curve-fit, spline-fit, three-dimensional or mesh bit refuses the conversion and leaves
    // lightweight untouched; a missing 70 group counts as flags 0.
    if ((flags & kNotTwoDimensional) != 0)
        return false;
    const AcDbDxfItem* startWidth = groupOf(polyline, 40);
    const AcDbDxfItem* endWidth = groupOf(polyline, 41);
    AcDbDxfItemList groups;
    // The extended data stays as read at the record's end: its 1000 strings
    // and every other group after the first 1001.
    AcDbDxfItemList ownGroups = polyline;
    const AcDbDxfItemList extendedData = takeExtendedData(ownGroups);
    // The polyline's own point gives only its height: a nonzero z becomes elevation 38 in place of
    // the 10 group, and a zero z is dropped. Widths, 66, 210 and 71 to 75 are dropped; other
    // groups are copied in order.
    for (const AcDbDxfItem& item : ownGroups) {
        if (item.code == 10 && item.point.z != 0.0)
            groups.push_back(AcDbDxfItem::ofReal(38, item.point.z));
        else if (item.code == 70)
            groups.push_back(AcDbDxfItem::ofInteger(70, flags & (kClosed | kLinetypeGeneration)));
        else if (item.code != 10 && item.code != 40 && item.code != 41 && item.code != 66 && item.code != 210 &&
                 !(item.code >= 71 && item.code <= 75))
            groups.push_back(item);
    }
    // Added so that the lightweight record always carries flags.
    if (flagsGroup == nullptr)
        groups.push_back(AcDbDxfItem::ofInteger(70, 0));
    groups.push_back(AcDbDxfItem::ofInteger(90, static_cast<Adesk::Int64>(vertices.size())));
    for (const AcDbDxfItemList& vertex : vertices) {
        const AcDbDxfItem* point = groupOf(vertex, 10);
        // A vertex without a 10 group is placed at the origin.
        groups.push_back(AcDbDxfItem::ofPoint(10, point != nullptr ? point->point : AcGePoint3d(), 2));
        const AcDbDxfItem* start = groupOf(vertex, 40);
        const AcDbDxfItem* end = groupOf(vertex, 41);
        // A vertex's own width wins; without one, the polyline's default 40 or 41 applies.
        start = start != nullptr ? start : startWidth;
        end = end != nullptr ? end : endWidth;
        // Widths are written as a pair, and only if one of them is nonzero. Example: polyline 40 =
        // 0.5 and no 41, vertex with no widths, gives 40 0.5 and 41 0.
        if ((start != nullptr && start->real != 0.0) || (end != nullptr && end->real != 0.0)) {
            groups.push_back(AcDbDxfItem::ofReal(40, start != nullptr ? start->real : 0.0));
            groups.push_back(AcDbDxfItem::ofReal(41, end != nullptr ? end->real : 0.0));
        }
        // Zero bulges are left out; on reading, a vertex without 42 stays straight.
        if (const AcDbDxfItem* bulge = groupOf(vertex, 42); bulge != nullptr && bulge->real != 0.0)
            groups.push_back(*bulge);
    }
    // The normal and then the extended data close the list before the markers sort the groups into
    // AcDbEntity and AcDbPolyline.
    if (const AcDbDxfItem* normal = groupOf(polyline, 210))
        groups.push_back(*normal);
    groups.insert(groups.end(), extendedData.begin(), extendedData.end());
    // If the POLYLINE's own groups carried a subclass marker, it is copied through and no new
    // markers are added.
    addSubclassMarkers("LWPOLYLINE", groups);
    lightweight = std::move(groups);
    return true;
}

} // namespace cadhost
