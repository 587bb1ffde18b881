/*
 * Holds one 16-bit counter per material and hands out tag numbers for finish entities. makeTagBT
 * first scans the given block record for a marker or plan-finish slot with the same material and
 * KRV number and reuses its tag. Otherwise it asks getNextSuffix for the next counter value and
 * skips numbers already shown after the same prefix anywhere in the drawing. Counters are filed
 * after a class version of 1: in DWG in kDwgOrder, in DXF as the groups of kDxfOrder, and each
 * reader must follow the same order as its writer.
 */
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
#include <unordered_set>

ACRX_DXF_DEFINE_MEMBERS(VLMRFinishController, AcDbObject, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0,
                        "VLMRFINISHCONTROLLER", "Trevalon")

namespace {

// Written after the base object's fields. dwgInFields only takes counters from a stream whose
// version equals this one.
constexpr Adesk::UInt16 kClassVersion = 1;

// Material indices in the order the DWG data stores the counters.
constexpr int kDwgOrder[kMaterialCount] = {0, 1, 2, 3, 4, 5, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 21};

// The counters' DXF groups, in the order they are written.
struct CounterGroup {
    // Index into m_counters, the same numbers the accessor macro binds to names.
    int material;
    // DXF group code carrying that counter.
    int code;
};
// The 22 entries list each material index 0 to 21 once, so a DXF round trip restores every
// counter. The codes run from 170 to 184, then from 270 to 276.
constexpr CounterGroup kDxfOrder[kMaterialCount] = {
    {21, 170}, {6, 171},  {7, 172},  {8, 173},  {9, 174},  {10, 175}, {11, 176}, {12, 177},
    {13, 178}, {14, 179}, {1, 180},  {2, 181},  {3, 182},  {4, 183},  {5, 184},  {15, 270},
    {16, 271}, {17, 272}, {18, 273}, {19, 274}, {20, 275}, {0, 276},
};

// The text a finish's getter handed out, released (and the pointer cleared).
std::string taken(char*& text)
{
    // The getter's strdup copy is taken over here: a null pointer gives an empty text, and free on
    // null does nothing.
    std::string value = text != nullptr ? text : "";
    std::free(text);
    text = nullptr;
    return value;
}

// One finish an entity holds: a surface marker's, or one slot of a plan finish.
struct HeldFinish {
    std::string material;
    std::string krvCode;
    std::string tag;
};

// Hands each finish the entity holds (a marker's one, a plan finish's five
// slots in order) to visit until it returns true; true when one did.
template <typename Visit>
bool anyFinish(const AcDbEntity& entity, Visit visit)
{
    // The exact registered class name is compared, so an entity of a class derived from either
    // finish has a different name and is passed by.
    const std::string className = entity.isA()->name();
    // One pointer is reused for every getter. Because taken clears it each time, a getter that
    // fails leaves it null and that field reads as empty.
    char* text = nullptr;
    if (className == "VLMRWallFinish") {
        const auto& wall = static_cast<const VLMRWallFinish&>(entity);
        HeldFinish finish;
        wall.material(text);
        finish.material = taken(text);
        wall.krvNumber(text);
        finish.krvCode = taken(text);
        wall.tag(text);
        finish.tag = taken(text);
        return visit(finish);
    }
    if (className == "VLMRPlanFinish") {
        const auto& plan = static_cast<const VLMRPlanFinish&>(entity);
        // Slots 1 to 5, the range getChecked accepts, so no getter reports a bad index here.
        for (int slot = 1; slot <= 5; ++slot) {
            HeldFinish finish;
            plan.getMaterialNum(slot, text);
            finish.material = taken(text);
            plan.getColorNum(slot, text);
            finish.krvCode = taken(text);
            plan.getTagNum(slot, text);
            finish.tag = taken(text);
            // The walk stops at the first slot visit accepts, so lower-numbered slots win.
            if (visit(finish))
                return true;
        }
    }
    return false;
}

// The tag of a finish entity with this material and KRV number (the lowest such
// slot of a plan finish); nothing when it has no such finish. Texts compare
// byte by byte.
std::optional<std::string> matchingTag(const AcDbEntity& entity, const std::string& material,
                                       const std::string& krvCode)
{
    std::optional<std::string> tag;
    // Once a match has set tag, the lambda returns true and ends the walk. A marker's single
    // finish decides on its own.
    anyFinish(entity, [&](const HeldFinish& finish) {
        if (finish.material == material && finish.krvCode == krvCode)
            tag = finish.tag;
        return tag.has_value();
    });
    return tag;
}

// The tags beginning with the prefix held by the finishes of every block of
// the drawing, markers and plan slots alike. Entities that cannot be opened
// for read are passed by.
std::unordered_set<std::string> tagsWithPrefix(AcDbDatabase* database, const std::string& prefix)
{
    std::unordered_set<std::string> tags;
    AcDbBlockTable* table = nullptr;
    // With no database or no block table the set is empty, and makeTagBT keeps the counter's first
    // number.
    if (database == nullptr || database->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return tags;
    AcDbBlockTableIterator* tableIterator = nullptr;
    const Acad::ErrorStatus madeTableIterator = table->newIterator(tableIterator);
    // The table is closed as soon as its iterator exists; from here only the iterator is used.
    table->close();
    if (madeTableIterator != Acad::eOk)
        return tags;
    // The unique_ptr deletes the iterator on every way out of the loop and the function.
    const std::unique_ptr<AcDbBlockTableIterator> records(tableIterator);
    for (; !records->done(); records->step()) {
        AcDbBlockTableRecord* record = nullptr;
        if (records->getRecord(record, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbBlockTableRecordIterator* recordIterator = nullptr;
        const Acad::ErrorStatus madeRecordIterator = record->newIterator(recordIterator);
        // Closed before its entities are walked, as with the table above.
        record->close();
        if (madeRecordIterator != Acad::eOk)
            continue;
        const std::unique_ptr<AcDbBlockTableRecordIterator> entities(recordIterator);
        for (; !entities->done(); entities->step()) {
            AcDbEntity* entity = nullptr;
            if (entities->getEntity(entity, AcDb::kForRead) != Acad::eOk)
                continue;
            // The visitor always returns false, so every slot of a plan finish is checked, not
            // just the first match.
            anyFinish(*entity, [&](const HeldFinish& finish) {
                // A tag equal to the prefix with nothing after it is also collected. An empty
                // prefix matches every tag.
                if (finish.tag.starts_with(prefix))
                    tags.insert(finish.tag);
                return false;
            });
            // Closed only after every finish of the entity has been copied out.
            entity->close();
        }
    }
    return tags;
}

} // namespace

VLMRFinishController::VLMRFinishController() = default;

VLMRFinishController::~VLMRFinishController() = default;

// material indexes m_counters directly. The macro accessors pass fixed indices 0 to 21, and
// getNextSuffix passes a MaterialIndex result it has checked to be non-negative.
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

// Generates a numName/setNumName pair that forwards to counter and setCounter with a fixed
// material index.
#define VLMR_COUNTER_ACCESSORS(Name, material)                                                     \
    Acad::ErrorStatus VLMRFinishController::num##Name(unsigned short& count) const                \
    {                                                                                              \
        return counter(material, count);                                                           \
    }                                                                                              \
    Acad::ErrorStatus VLMRFinishController::setNum##Name(unsigned short count)                     \
    {                                                                                              \
        return setCounter(material, count);                                                        \
    }

// These indices are the ones kDwgOrder and kDxfOrder refer to, so renumbering one here changes
// which counter is filed where.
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
    // A negative index means MaterialIndex did not recognise the text.
    const int index = MaterialIndex(material);
    if (index < 0) {
        acutPrintf("\n***ERROR: Function getNextSuffix switched on bad value.\n");
        // 65535 is returned for an unknown material, and no counter changes.
        return 65535;
    }
    unsigned short count = 0;
    counter(index, count);
    // Pre-increment then store: a counter at 4 becomes 5 and 5 is returned, so the first tag
    // number of a material is 1. At 65535 the cast wraps it to 0.
    count = static_cast<unsigned short>(count + 1);
    setCounter(index, count);
    return count;
}

Acad::ErrorStatus VLMRFinishController::makeTagBT(CString material, CString krvCode, CString* tag,
                                                  AcDbBlockTableRecordIterator* iterator)
{
    // Without an output there is nothing to do, and the counter is left as it was.
    if (tag == nullptr)
        return Acad::eNullObjectPointer;
    // A null iterator skips the reuse search. The loop advances the caller's iterator and leaves
    // it just after a match or at its end.
    for (; iterator != nullptr && !iterator->done(); iterator->step()) {
        AcDbEntity* entity = nullptr;
        if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        // Both CStrings are compared as raw bytes against each finish's texts.
        const std::optional<std::string> found = matchingTag(*entity, material.GetString(), krvCode.GetString());
        entity->close();
        // A finish that already pairs this material with this KRV number gives its tag, and no
        // counter is bumped.
        if (found) {
            *tag = *found;
            return Acad::eOk;
        }
    }
    // Materials may share a prefix (Tile and Textile): a number a finish of the
    // drawing already shows after it is passed by, so that tags never collide.
    const std::string prefix = trevalon::tagPrefix(material);
    // Bumped before the drawing is searched, so a number reserved here is never handed out twice
    // by the counter.
    int number = getNextSuffix(material);
    // Only a known material is checked against the drawing; an unknown one ends as the prefix
    // followed by 65535.
    if (MaterialIndex(material) >= 0) {
        // Collected once. Example: prefix "Pt", counter 2, and the drawing holds Pt3 and Pt4; the
        // loop draws 3 and 4, both used, then 5, giving "Pt5" with the counter left at 5.
        const std::unordered_set<std::string> used = tagsWithPrefix(database(), prefix);
        // At most 65535 further numbers are drawn, so the loop ends even when every number is
        // taken.
        for (int passed = 0; passed < 65535 && used.contains(prefix + std::to_string(number)); ++passed)
            number = getNextSuffix(material);
    }
    *tag = CString(prefix + std::to_string(number));
    return Acad::eOk;
}

Acad::ErrorStatus VLMRFinishController::dwgInFields(AcDbDwgFiler* filer)
{
    Adesk::UInt16 version = 0;
    Acad::ErrorStatus status = Acad::eOk;
    // The base class's read result goes to readDwgHeader. When it returns false, status is what
    // this method returns.
    if (!trevalon::readDwgHeader(filer, AcDbObject::dwgInFields(filer), kClassVersion, version, status))
        return status;
    // For any other version the counters keep their current values and only the stream status is
    // returned.
    if (version == kClassVersion)
        for (const int material : kDwgOrder)
            filer->readUInt16(&m_counters[static_cast<std::size_t>(material)]);
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRFinishController::dwgOutFields(AcDbDwgFiler* filer) const
{
    // Base fields, then the version, then the counters in kDwgOrder: the sequence dwgInFields
    // reads.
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
    // Groups are read in the order dxfOutFields writes them. At the first group that fails, the
    // remaining counters keep their current values.
    for (const CounterGroup& group : kDxfOrder)
        if (fields.unsigned16(group.code, m_counters[static_cast<std::size_t>(group.material)]) != Acad::eOk)
            return filer->filerStatus();
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRFinishController::dxfOutFields(AcDbDxfFiler* filer) const
{
    AcDbObject::dxfOutFields(filer);
    // The class header comes before the counters, matching fields.header in dxfInFields.
    trevalon::writeDxfClassHeader(filer, "VLMRFinishController", kClassVersion);
    for (const CounterGroup& group : kDxfOrder)
        filer->writeUInt16(group.code, m_counters[static_cast<std::size_t>(group.material)]);
    return Acad::eOk;
}
