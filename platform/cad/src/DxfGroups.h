// Reading and writing the groups of one subclass of an object's DXF record.
// A subclass that holds groups its class does not model is kept as read, and
// written back in the order read: the groups the class models with the
// values its model gives them, the others as they were.
#pragma once

#include "dbfiler.h"
#include "dbmain.h"

#include <functional>
#include <span>
#include <vector>

namespace cadhost {

// What a class models of one subclass: its marker and the codes of the groups
// its model gives. Groups of one code may each be the head of a unit with the
// groups after them of the attached codes (a vertex's point with its widths
// and bulge, a dictionary's key with its entry); keyed units match the units
// read by the text of their head (a dictionary's key), others by their order.
struct SubclassLayout {
    const char* marker;
    std::vector<int> modelled;
    int unitHead = -1;
    std::vector<int> attached{};
    bool keyed = false;
};

// Expects the subclass marker (eBadDxfSequence when it is missing), then
// hands every group up to the next subclass marker or the end of the object
// to take, which answers whether the class models the group (holds all of it
// in its model). A subclass with a group it does not model the object keeps
// as read.
Acad::ErrorStatus readSubclassGroups(AcDbObject& object, AcDbDxfFiler* filer, const char* marker,
                                     const std::function<bool(const AcDbDxfItem&)>& take);

// Writes one subclass: its marker, then what the class writes from its model
// through operator->. Where the object keeps the subclass as read, those
// groups are held back and finish() writes the subclass in the order read,
// the model's groups where groups of their codes stood and those it had not
// after them. finish() gives the filer's status.
class SubclassWriter {
public:
    SubclassWriter(const AcDbObject& object, AcDbDxfFiler* filer, const SubclassLayout& layout);
    SubclassWriter(const SubclassWriter&) = delete;
    SubclassWriter& operator=(const SubclassWriter&) = delete;

    AcDbDxfFiler* operator->() { return m_asRead.empty() ? m_filer : &m_model; }
    // The subclass's groups as read, after its marker; empty when it was not kept.
    std::span<const AcDbDxfItem> asRead() const { return m_asRead; }
    // The first group read of that code; null when there is none.
    const AcDbDxfItem* readGroup(int code) const;
    Acad::ErrorStatus finish();

private:
    AcDbDxfFiler* m_filer;
    const SubclassLayout& m_layout;
    std::span<const AcDbDxfItem> m_asRead;
    AcDbDxfListFiler m_model;
};

// The subclass as the object keeps it (after its marker); empty when it keeps none.
std::span<const AcDbDxfItem> keptSubclass(const AcDbObject& object, const char* marker);
// Gives the object the other's kept subclass of that marker (or none, as the other).
void copyKeptSubclass(const AcDbObject& from, AcDbObject& to, const char* marker);

// The vector of a point group.
inline AcGeVector3d asVector(const AcDbDxfItem& item)
{
    return {item.point.x, item.point.y, item.point.z};
}

} // namespace cadhost
