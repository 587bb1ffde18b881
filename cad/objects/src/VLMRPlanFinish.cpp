/*
 * A closed polyline drawn as a cross of five unit squares in a 3 by 3 box; each square is a slot
 * holding a tag, a material, a KRV colour and a description. The constructor lays out the fifteen
 * template vertices, setCentre moves them as a block, and width and worldDraw read vertices 10 and
 * 5 back to size and orient the tags drawn inside each square. The texts are filed after the
 * polyline's own fields and a class version of 1. In both DWG and DXF the order is by kind of
 * text, then by slot, as kFieldGroups sets out.
 */
#include "VLMRPlanFinish.h"

#include "FinishFiling.h"
#include "FinishText.h"

#include "acgi.h"
#include "acutads.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(VLMRPlanFinish, AcDbPolyline, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0,
                        "VLMRPLANFINISH", "Trevalon")

namespace {

// dwgInFields only takes texts from a stream whose version equals this one.
constexpr Adesk::UInt16 kClassVersion = 1;
// Colour index given to each new symbol by the constructor.
constexpr int kColorIndex = 3;
constexpr int kSlotCount = 5;
constexpr const char* kVertexError = "\nERROR adding vertices to the polyline in worldDraw";

// The symbol's outline: a cross of five unit squares in a 3 by 3 box. Vertices
// 0 to 11 trace the cross; 12, 13, 14 and the closing segment the centre square.
constexpr double kTemplate[15][2] = {{1, 2}, {1, 3}, {2, 3}, {2, 2}, {3, 2}, {3, 1}, {2, 1}, {2, 0},
                                     {1, 0}, {1, 1}, {0, 1}, {0, 2}, {2, 2}, {2, 1}, {1, 1}};

// Per slot, the vertices at the lower-left and upper-right corner of its square.
constexpr unsigned int kSlotCorners[kSlotCount][2] = {{0, 2}, {6, 4}, {8, 6}, {10, 0}, {9, 12}};

// Where in its square a tag starts, as a part of the square's diagonal.
constexpr double kTagInset = 0.10071428571;
// For the untransformed template the width is 3, so the tag height is 3 × 0.0757… ≈ 0.227 drawing
// units.
constexpr double kTagHeightPerWidth = 0.3333333333333333 * 0.22727272727272727;
// Width factor handed to the text call for every tag.
constexpr double kTagWidthFactor = 0.78;

} // namespace

// The filing order: the tags of slots 1 to 5, then their materials, KRV
// numbers and descriptions; in DXF each kind of text has a group of its own.
const std::pair<VLMRPlanFinish::Field, int> VLMRPlanFinish::kFieldGroups[4] = {
    {&Slot::tag, 1}, {&Slot::material, 2}, {&Slot::krvColor, 3}, {&Slot::desc, 4}};

// Vertices are added in template order at indices 0 to 14. A failed vertex is reported and the
// rest are still added, so later indices could shift.
VLMRPlanFinish::VLMRPlanFinish()
{
    for (unsigned int i = 0; i < std::size(kTemplate); ++i)
        if (addVertexAt(i, AcGePoint2d(kTemplate[i][0], kTemplate[i][1]), 0.0, -1.0, -1.0) != Acad::eOk)
            acutPrintf("%s", kVertexError);
    // Closing joins vertex 14 (1,1) back to vertex 0 (1,2), the last side of the centre square.
    setClosed(true);
    setColorIndex(kColorIndex);
}

VLMRPlanFinish::~VLMRPlanFinish() = default;

// slot is 1-based and not checked here; getChecked adds the range check. The returned copy comes
// from strdup and is the caller's to free.
Acad::ErrorStatus VLMRPlanFinish::get(int slot, Field field, char*& text) const
{
    assertReadEnabled();
    // The pointer to member picks which of the slot's four texts is copied.
    return trevalon::copyOut(m_slots[static_cast<std::size_t>(slot - 1)].*field, text);
}

Acad::ErrorStatus VLMRPlanFinish::set(int slot, Field field, const char* text)
{
    assertWriteEnabled();
    // A null text is stored as empty.
    m_slots[static_cast<std::size_t>(slot - 1)].*field = trevalon::copyIn(text);
    return Acad::eOk;
}

// Generates the eight getters and setters of one slot, each forwarding to get or set with that
// slot's number and field.
#define VLMR_SLOT_ACCESSORS(slot)                                                                  \
    Acad::ErrorStatus VLMRPlanFinish::tag##slot(char*& text) const { return get(slot, &Slot::tag, text); } \
    Acad::ErrorStatus VLMRPlanFinish::material##slot(char*& text) const                           \
    {                                                                                              \
        return get(slot, &Slot::material, text);                                                   \
    }                                                                                              \
    Acad::ErrorStatus VLMRPlanFinish::krvColor##slot(char*& text) const                           \
    {                                                                                              \
        return get(slot, &Slot::krvColor, text);                                                   \
    }                                                                                              \
    Acad::ErrorStatus VLMRPlanFinish::desc##slot(char*& text) const { return get(slot, &Slot::desc, text); } \
    Acad::ErrorStatus VLMRPlanFinish::setTag##slot(const char* text) { return set(slot, &Slot::tag, text); } \
    Acad::ErrorStatus VLMRPlanFinish::setMaterial##slot(const char* text)                         \
    {                                                                                              \
        return set(slot, &Slot::material, text);                                                   \
    }                                                                                              \
    Acad::ErrorStatus VLMRPlanFinish::setKrvColor##slot(const char* text)                         \
    {                                                                                              \
        return set(slot, &Slot::krvColor, text);                                                   \
    }                                                                                              \
    Acad::ErrorStatus VLMRPlanFinish::setDesc##slot(const char* text) { return set(slot, &Slot::desc, text); }

// One expansion per slot, giving fixed 1-based slot numbers 1 to 5.
VLMR_SLOT_ACCESSORS(1)
VLMR_SLOT_ACCESSORS(2)
VLMR_SLOT_ACCESSORS(3)
VLMR_SLOT_ACCESSORS(4)
VLMR_SLOT_ACCESSORS(5)
#undef VLMR_SLOT_ACCESSORS

Acad::ErrorStatus VLMRPlanFinish::getChecked(int slot, Field field, char*& text, const char* getterName) const
{
    // An out-of-range slot is reported by the getter's name and returns eInvalidIndex with text
    // untouched.
    if (slot < 1 || slot > kSlotCount) {
        acutPrintf("\nERROR - switched on bad value in %s", getterName);
        return Acad::eInvalidIndex;
    }
    return get(slot, field, text);
}

Acad::ErrorStatus VLMRPlanFinish::getTagNum(int slot, char*& text) const
{
    return getChecked(slot, &Slot::tag, text, "getTagNum");
}

Acad::ErrorStatus VLMRPlanFinish::getMaterialNum(int slot, char*& text) const
{
    return getChecked(slot, &Slot::material, text, "getMaterialNum");
}

Acad::ErrorStatus VLMRPlanFinish::getColorNum(int slot, char*& text) const
{
    return getChecked(slot, &Slot::krvColor, text, "getColorNum");
}

Acad::ErrorStatus VLMRPlanFinish::getDescNum(int slot, char*& text) const
{
    return getChecked(slot, &Slot::desc, text, "getDescNum");
}

// Each vertex goes to point plus its template offset, so the box's lower-left corner lands on
// point and z is ignored. Example: point (10,20) puts vertex 0 at (11,22). The first failure stops
// the loop and leaves earlier vertices moved.
void VLMRPlanFinish::setCentre(AcGePoint3d point)
{
    for (unsigned int i = 0; i < std::size(kTemplate); ++i)
        if (setPointAt(i, AcGePoint2d(point.x + kTemplate[i][0], point.y + kTemplate[i][1])) != Acad::eOk) {
            acutPrintf("%s", kVertexError);
            return;
        }
}

// Vertex 10 (0,1) to vertex 5 (3,1) spans the cross's middle row, 3 for the template. Scaling or
// rotating the polyline carries over into this distance. It is 0 when either vertex cannot be
// read.
double VLMRPlanFinish::width() const
{
    AcGePoint3d left, right;
    if (getPointAt(10, left) != Acad::eOk || getPointAt(5, right) != Acad::eOk)
        return 0.0;
    return std::hypot(right.x - left.x, right.y - left.y);
}

Adesk::Boolean VLMRPlanFinish::worldDraw(AcGiWorldDraw* mode)
{
    AcGePoint3d left, right;
    // Tags are drawn only when both reference vertices can be read; the outline is drawn in any
    // case.
    if (getPointAt(10, left) == Acad::eOk && getPointAt(5, right) == Acad::eOk) {
        AcGeVector3d direction(right.x - left.x, right.y - left.y, 0.0);
        // A zero-length direction cannot be normalised, so the x axis stands in.
        direction = direction.isZeroLength() ? AcGeVector3d::kXAxis : direction.normal();
        const double height = width() * kTagHeightPerWidth;
        // With kSlotCorners, slots 1 to 5 fall in the top, right, bottom, left and centre squares
        // in that order.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            AcGePoint3d a, b;
            getPointAt(kSlotCorners[slot][0], a);
            getPointAt(kSlotCorners[slot][1], b);
            // In the symbol's plane: at its elevation.
            const AcGePoint3d position = a + (b - a) * kTagInset;
            // The tag runs along the middle row's direction in the polyline's plane, so it turns
            // with the symbol.
            mode->geometry().text(position, normal(), direction, height, kTagWidthFactor, 0.0,
                                  m_slots[static_cast<std::size_t>(slot)].tag.c_str());
        }
    }
    // The outline is drawn last by the base class, whose result is returned.
    return AcDbPolyline::worldDraw(mode);
}

Acad::ErrorStatus VLMRPlanFinish::dwgInFields(AcDbDwgFiler* filer)
{
    Adesk::UInt16 version = 0;
    Acad::ErrorStatus status = Acad::eOk;
    // The polyline's own fields are read first, matching dwgOutFields.
    if (!trevalon::readDwgHeader(filer, AcDbPolyline::dwgInFields(filer), kClassVersion, version, status))
        return status;
    // For any other version the texts keep their current values.
    if (version == kClassVersion)
        for (const auto& [field, code] : kFieldGroups)
            for (Slot& slot : m_slots)
                filer->readString(&(slot.*field));
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRPlanFinish::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbPolyline::dwgOutFields(filer);
    filer->writeUInt16(kClassVersion);
    for (const auto& [field, code] : kFieldGroups)
        for (const Slot& slot : m_slots)
            filer->writeString(slot.*field);
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRPlanFinish::dxfInFields(AcDbDxfFiler* filer)
{
    trevalon::DxfFields fields(filer);
    Adesk::UInt16 version = 0;
    Acad::ErrorStatus status = Acad::eOk;
    if (!fields.header(AcDbPolyline::dxfInFields(filer), "VLMRPlanFinish", kClassVersion, version, status))
        return status;
    for (const auto& [field, code] : kFieldGroups)
        for (Slot& slot : m_slots)
            if (fields.text(code, slot.*field) != Acad::eOk)
                return filer->filerStatus();
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRPlanFinish::dxfOutFields(AcDbDxfFiler* filer) const
{
    AcDbPolyline::dxfOutFields(filer);
    trevalon::writeDxfClassHeader(filer, "VLMRPlanFinish", kClassVersion);
    for (const auto& [field, code] : kFieldGroups)
        for (const Slot& slot : m_slots)
            filer->writeString(code, slot.*field);
    // eOk is returned whatever the filer's status.
    return Acad::eOk;
}
