#include "VLMRFinishController.h"
#include "VLMRPlanFinish.h"
#include "VLMRWallFinish.h"

#include "FinishFiling.h"
#include "FinishText.h"

#include "acutads.h"
#include "dbsymtb.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

ACRX_DXF_DEFINE_MEMBERS(VLMRFinishController, AcDbObject, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0,
                        "VLMRFINISHCONTROLLER", "Trevalon")

namespace {

constexpr Adesk::UInt16 kClassVersion = 1;

// Material indices in the order the DWG data stores the counters.
constexpr int kDwgOrder[kMaterialCount] = {0, 1, 2, 3, 4, 5, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 21};

// The counters' DXF groups, in the order they are written.
struct CounterGroup {
    int material;
    int code;
};
constexpr CounterGroup kDxfOrder[kMaterialCount] = {
    {21, 170}, {6, 171},  {7, 172},  {8, 173},  {9, 174},  {10, 175}, {11, 176}, {12, 177},
    {13, 178}, {14, 179}, {1, 180},  {2, 181},  {3, 182},  {4, 183},  {5, 184},  {15, 270},
    {16, 271}, {17, 272}, {18, 273}, {19, 274}, {20, 275}, {0, 276},
};

// The text a finish's getter handed out, released (and the pointer cleared).
std::string taken(char*& text)
{
    std::string value = text != nullptr ? text : "";
    std::free(text);
    text = nullptr;
    return value;
}

// The tag of a finish entity with this material and KRV number (the lowest such
// slot of a plan finish); nothing when it has no such finish. Texts compare
// byte by byte.
std::optional<std::string> matchingTag(const AcDbEntity& entity, const std::string& material,
                                       const std::string& krvCode)
{
    const std::string className = entity.isA()->name();
    char* text = nullptr;
    if (className == "VLMRWallFinish") {
        const auto& wall = static_cast<const VLMRWallFinish&>(entity);
        wall.material(text);
        const std::string heldMaterial = taken(text);
        wall.krvNumber(text);
        const std::string heldCode = taken(text);
        if (heldMaterial == material && heldCode == krvCode) {
            wall.tag(text);
            return taken(text);
        }
    } else if (className == "VLMRPlanFinish") {
        const auto& plan = static_cast<const VLMRPlanFinish&>(entity);
        for (int slot = 1; slot <= 5; ++slot) {
            plan.getMaterialNum(slot, text);
            const std::string heldMaterial = taken(text);
            plan.getColorNum(slot, text);
            const std::string heldCode = taken(text);
            if (heldMaterial == material && heldCode == krvCode) {
                plan.getTagNum(slot, text);
                return taken(text);
            }
        }
    }
    return std::nullopt;
}

} // namespace

VLMRFinishController::VLMRFinishController() = default;

VLMRFinishController::~VLMRFinishController() = default;

Acad::ErrorStatus VLMRFinishController::counter(int material, unsigned short& count) const
{
    assertReadEnabled();
    count = m_counters[static_cast<std::size_t>(material)];
    return Acad::eOk;
}

Acad::ErrorStatus VLMRFinishController::setCounter(int material, unsigned short count)
{
    assertWriteEnabled();
    m_counters[static_cast<std::size_t>(material)] = count;
    return Acad::eOk;
}

#define VLMR_COUNTER_ACCESSORS(Name, material)                                                     \
    Acad::ErrorStatus VLMRFinishController::num##Name(unsigned short& count) const                \
    {                                                                                              \
        return counter(material, count);                                                           \
    }                                                                                              \
    Acad::ErrorStatus VLMRFinishController::setNum##Name(unsigned short count)                     \
    {                                                                                              \
        return setCounter(material, count);                                                        \
    }

VLMR_COUNTER_ACCESSORS(Paint, 0)
VLMR_COUNTER_ACCESSORS(Door, 1)
VLMR_COUNTER_ACCESSORS(DoorFrame, 2)
VLMR_COUNTER_ACCESSORS(Coating, 3)
VLMR_COUNTER_ACCESSORS(Sealant, 4)
VLMR_COUNTER_ACCESSORS(CaulkSealant, 5)
VLMR_COUNTER_ACCESSORS(WoodFlooring, 6)
VLMR_COUNTER_ACCESSORS(Textile, 7)
VLMR_COUNTER_ACCESSORS(Metal, 8)
VLMR_COUNTER_ACCESSORS(Glass, 9)
VLMR_COUNTER_ACCESSORS(Brick, 10)
VLMR_COUNTER_ACCESSORS(Wood, 11)
VLMR_COUNTER_ACCESSORS(Stone, 12)
VLMR_COUNTER_ACCESSORS(Stucco, 13)
VLMR_COUNTER_ACCESSORS(Carpet, 14)
VLMR_COUNTER_ACCESSORS(Concrete, 15)
VLMR_COUNTER_ACCESSORS(Melamine, 16)
VLMR_COUNTER_ACCESSORS(PlasticLaminate, 17)
VLMR_COUNTER_ACCESSORS(FloorTile, 18)
VLMR_COUNTER_ACCESSORS(Tile, 19)
VLMR_COUNTER_ACCESSORS(WallCovering, 20)
VLMR_COUNTER_ACCESSORS(Other, 21)
#undef VLMR_COUNTER_ACCESSORS

int VLMRFinishController::getNextSuffix(CString material)
{
    const int index = MaterialIndex(material);
    if (index < 0) {
        acutPrintf("\n***ERROR: Function getNextSuffix switched on bad value.\n");
        return 65535;
    }
    unsigned short count = 0;
    counter(index, count);
    count = static_cast<unsigned short>(count + 1);
    setCounter(index, count);
    return count;
}

Acad::ErrorStatus VLMRFinishController::makeTagBT(CString material, CString krvCode, CString* tag,
                                                  AcDbBlockTableRecordIterator* iterator)
{
    if (tag == nullptr)
        return Acad::eNullObjectPointer;
    for (; iterator != nullptr && !iterator->done(); iterator->step()) {
        AcDbEntity* entity = nullptr;
        if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        const std::optional<std::string> found = matchingTag(*entity, material.GetString(), krvCode.GetString());
        entity->close();
        if (found) {
            *tag = *found;
            return Acad::eOk;
        }
    }
    *tag = CString(trevalon::tagPrefix(material) + std::to_string(getNextSuffix(material)));
    return Acad::eOk;
}

Acad::ErrorStatus VLMRFinishController::dwgInFields(AcDbDwgFiler* filer)
{
    Adesk::UInt16 version = 0;
    Acad::ErrorStatus status = Acad::eOk;
    if (!trevalon::readDwgHeader(filer, AcDbObject::dwgInFields(filer), kClassVersion, version, status))
        return status;
    if (version == kClassVersion)
        for (const int material : kDwgOrder)
            filer->readUInt16(&m_counters[static_cast<std::size_t>(material)]);
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRFinishController::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbObject::dwgOutFields(filer);
    filer->writeUInt16(kClassVersion);
    for (const int material : kDwgOrder)
        filer->writeUInt16(m_counters[static_cast<std::size_t>(material)]);
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRFinishController::dxfInFields(AcDbDxfFiler* filer)
{
    trevalon::DxfFields fields(filer);
    Adesk::UInt16 version = 0;
    Acad::ErrorStatus status = Acad::eOk;
    if (!fields.header(AcDbObject::dxfInFields(filer), "VLMRFinishController", kClassVersion, version, status))
        return status;
    for (const CounterGroup& group : kDxfOrder)
        if (fields.unsigned16(group.code, m_counters[static_cast<std::size_t>(group.material)]) != Acad::eOk)
            return filer->filerStatus();
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRFinishController::dxfOutFields(AcDbDxfFiler* filer) const
{
    AcDbObject::dxfOutFields(filer);
    trevalon::writeDxfClassHeader(filer, "VLMRFinishController", kClassVersion);
    for (const CounterGroup& group : kDxfOrder)
        filer->writeUInt16(group.code, m_counters[static_cast<std::size_t>(group.material)]);
    return Acad::eOk;
}
