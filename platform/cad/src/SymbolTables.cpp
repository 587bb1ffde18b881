/*
 * Implements symbol tables, their records and block table records, each of which keeps an ordered
 * list of object ids: a table keeps its records, a block table record its entities. Adding a
 * record or entity puts it in the database, makes the list's owner its owner and appends its id.
 * DWG filing writes a count and hard-ownership ids, keeping only live ids for drawing files. DXF
 * filing goes through the subclass layout helpers, and a block table record keeps its unmodelled
 * groups to write back. The iterators share AcDbIdListIterator, an index over a list fetched again
 * through the owner's id on every call, so they see changes made while they walk.
 */
#include "dbsymtb.h"

#include "DatabaseImpl.h"
#include "DxfGroups.h"
#include "HostClasses.h"
#include "vcl/SysUtils.h"

#include <algorithm>

namespace {

// The identifiers an owner files: for a drawing file the live ones only.
std::vector<AcDbObjectId> filedIds(const std::vector<AcDbObjectId>& ids, const AcDbDwgFiler* filer)
{
    // Other filers, such as copies and undo, keep every id, erased or not, so the list comes back
    // as it was.
    if (filer->filerType() != AcDb::kFileFiler)
        return ids;
    std::vector<AcDbObjectId> live;
    for (const AcDbObjectId& id : ids)
        if (id.isValid() && !id.isErased())
            live.push_back(id);
    return live;
}

void writeIds(AcDbDwgFiler* filer, const std::vector<AcDbObjectId>& ids)
{
    const std::vector<AcDbObjectId> filed = filedIds(ids, filer);
    filer->writeUInt32(static_cast<Adesk::UInt32>(filed.size()));
    for (const AcDbObjectId& id : filed)
        filer->writeHardOwnershipId(id);
}

void readIds(AcDbDwgFiler* filer, std::vector<AcDbObjectId>& ids)
{
    // The count comes first; a failed count read leaves it 0 and the list empty. Once the filer's
    // status fails, no further ids are read.
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    ids.clear();
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcDbObjectId id;
        filer->readHardOwnershipId(&id);
        ids.push_back(id);
    }
}

// Erases (or unerases) each object of the list.
Acad::ErrorStatus eraseAll(const std::vector<AcDbObjectId>& ids, bool erasing)
{
    // Opens erased objects too, so unerasing works. Stops at the first failure, leaving the
    // objects before it already changed.
    for (const AcDbObjectId& id : ids) {
        AcDbObject* object = nullptr;
        if (const Acad::ErrorStatus opened = acdbOpenObject(object, id, AcDb::kForWrite, true);
            opened != Acad::eOk)
            return opened;
        const Acad::ErrorStatus status = object->erase(erasing);
        object->close();
        if (status != Acad::eOk)
            return status;
    }
    return Acad::eOk;
}

} // namespace

namespace {
// The record count of a table, which the host writes from its records; a record's subclass models nothing.
const cadhost::SubclassLayout kTableLayout{"AcDbSymbolTable", {AcDb::kDxfInt16}};
const cadhost::SubclassLayout kRecordLayout{"AcDbSymbolTableRecord", {}};
} // namespace

CADHOST_DEFINE_MEMBERS(AcDbSymbolTableRecord)

Acad::ErrorStatus AcDbSymbolTableRecord::getName(std::string& name) const
{
    assertReadEnabled();
    name = m_name;
    return Acad::eOk;
}

const char* AcDbSymbolTableRecord::name() const
{
    assertReadEnabled();
    return m_name.c_str();
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const char* name)
{
    // Null and empty names are refused, and the record stays unchanged.
    if (name == nullptr || *name == '\0')
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_name = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* filer)
{
    if (AcDbObject::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->readString(&m_name);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbObject::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->writeString(m_name);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbObject::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    return cadhost::readSubclassGroups(*this, filer, kRecordLayout.marker, [](const AcDbDxfItem&) { return false; });
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbObject::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    return cadhost::SubclassWriter(*this, filer, kRecordLayout).finish();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfInName(AcDbDxfFiler* filer)
{
    AcDbDxfItem item;
    // The very next group must carry the record's name; anything else sets eBadDxfSequence and
    // keeps the old name.
    if (filer->readItem(item) == Acad::eOk && item.code == AcDb::kDxfSymbolTableName)
        m_name = item.text;
    else
        filer->setError(Acad::eBadDxfSequence, "expected the name of a symbol table record");
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfOutName(AcDbDxfFiler* filer) const
{
    return filer->writeString(AcDb::kDxfSymbolTableName, m_name);
}

CADHOST_DEFINE_MEMBERS(AcDbSymbolTable)

namespace cadhost {

// Returns the first id in list order whose record name matches by SameText. Ids with no object are
// skipped, as are erased records unless getErased is set; no match gives a null id.
AcDbObjectId findRecordId(const std::vector<AcDbObjectId>& records, const char* name, bool getErased)
{
    for (const AcDbObjectId& id : records) {
        const auto* record = static_cast<const AcDbSymbolTableRecord*>(objectOf(id));
        if (record == nullptr || (record->isErased() && !getErased))
            continue;
        if (SameText(record->recordName(), name))
            return id;
    }
    return {};
}

} // namespace cadhost

// Erased records do not count, so a name held only by an erased record can be added again.
bool AcDbSymbolTable::has(const char* name) const
{
    AcDbObjectId id;
    return getAt(name, id) == Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const char* name, AcDbObjectId& recordId, bool getErased) const
{
    assertReadEnabled();
    if (name == nullptr)
        return Acad::eInvalidInput;
    recordId = cadhost::findRecordId(m_records, name, getErased);
    return recordId.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

// All checks run before the write assertion: a record already in a database, a table outside one,
// an empty name or a name live in the table each fail with nothing changed. The record then goes
// into the database, gets the table as owner, and only then is appended to the list.
Acad::ErrorStatus AcDbSymbolTable::addRecord(AcDbObjectId& recordId, AcDbSymbolTableRecord* record)
{
    if (record == nullptr)
        return Acad::eNullObjectPointer;
    if (!record->objectId().isNull())
        return Acad::eAlreadyInDb;
    if (database() == nullptr)
        return Acad::eNotInDatabase;
    std::string name;
    record->getName(name);
    if (name.empty())
        return Acad::eInvalidInput;
    if (has(name.c_str()))
        return Acad::eDuplicateKey;
    assertWriteEnabled();
    database()->addAcDbObject(recordId, record);
    record->setOwnerId(objectId());
    m_records.push_back(recordId);
    return Acad::eOk;
}

// A table itself can never be erased by a caller.
Acad::ErrorStatus AcDbSymbolTable::subErase(bool) { return Acad::eCannotBeErasedByCaller; }

Acad::ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* filer)
{
    if (AcDbObject::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    readIds(filer, m_records);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbObject::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    writeIds(filer, m_records);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbObject::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    m_records.clear();
    // The id list is emptied and is not refilled from these groups.
    return cadhost::readSubclassGroups(*this, filer, kTableLayout.marker,
                                       [](const AcDbDxfItem& item) { return item.code == AcDb::kDxfInt16; });
}

Acad::ErrorStatus AcDbSymbolTable::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbObject::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    cadhost::SubclassWriter out(*this, filer, kTableLayout);
    // Only live ids are counted: five ids of which one is erased write 4.
    const auto live = std::count_if(m_records.begin(), m_records.end(),
                                    [](const AcDbObjectId& id) { return id.isValid() && !id.isErased(); });
    out->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(live));
    return out.finish();
}

CADHOST_DEFINE_MEMBERS(AcDbBlockTable)

Acad::ErrorStatus AcDbBlockTable::getAt(const char* name, AcDbBlockTableRecord*& record,
                                        AcDb::OpenMode mode, bool openErasedRecord) const
{
    AcDbObjectId id;
    // The same flag governs both finding and opening, so an erased record is opened only when
    // asked for.
    if (const Acad::ErrorStatus status = getAt(name, id, openErasedRecord); status != Acad::eOk)
        return status;
    return acdbOpenObject(record, id, mode, openErasedRecord);
}

Acad::ErrorStatus AcDbBlockTable::add(AcDbBlockTableRecord* record)
{
    AcDbObjectId id;
    return add(id, record);
}

Acad::ErrorStatus AcDbBlockTable::add(AcDbObjectId& recordId, AcDbBlockTableRecord* record)
{
    return addRecord(recordId, record);
}

Acad::ErrorStatus AcDbBlockTable::newIterator(AcDbBlockTableIterator*& iterator, bool atBeginning,
                                              bool skipDeleted) const
{
    assertReadEnabled();
    // The iterator is allocated with new and is the caller's to delete. It holds the table's id,
    // not a pointer to the list.
    iterator = new AcDbBlockTableIterator(objectId(), atBeginning, skipDeleted);
    return Acad::eOk;
}

CADHOST_DEFINE_MEMBERS(AcDbBlockTableRecord)

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity)
{
    AcDbObjectId id;
    return appendAcDbEntity(id, entity);
}

// Same checks and order as addRecord, without the name rule; the record keeps its entities in
// append order.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& entityId, AcDbEntity* entity)
{
    if (entity == nullptr)
        return Acad::eNullObjectPointer;
    if (!entity->objectId().isNull())
        return Acad::eAlreadyInDb;
    if (database() == nullptr)
        return Acad::eNotInDatabase;
    assertWriteEnabled();
    database()->addAcDbObject(entityId, entity);
    entity->setOwnerId(objectId());
    m_entities.push_back(entityId);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator,
                                                    bool atBeginning, bool skipDeleted) const
{
    assertReadEnabled();
    iterator = new AcDbBlockTableRecordIterator(objectId(), atBeginning, skipDeleted);
    return Acad::eOk;
}

bool AcDbBlockTableRecord::isLayout() const
{
    // Model space and paper space are recognised by name with SameText.
    const std::string recordName = name();
    return SameText(recordName, ACDB_MODEL_SPACE) ||
           SameText(recordName, ACDB_PAPER_SPACE);
}

// Layouts refuse erasure. Any other record erases each of its entities, or unerases them when
// erasing is false, and returns the first failure.
Acad::ErrorStatus AcDbBlockTableRecord::subErase(bool erasing)
{
    if (isLayout())
        return Acad::eCannotBeErasedByCaller;
    return eraseAll(m_entities, erasing);
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer)
{
    if (AcDbSymbolTableRecord::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    readIds(filer, m_entities);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbSymbolTableRecord::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    writeIds(filer, m_entities);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbSymbolTableRecord::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    m_entities.clear();
    // After the common record groups, the block record's subclass marker and then its name must
    // follow, in that order; if either is missing, the filer gets eBadDxfSequence.
    if (!filer->atSubclassData("AcDbBlockTableRecord")) {
        filer->setError(Acad::eBadDxfSequence, "expected subclass marker AcDbBlockTableRecord");
        return filer->filerStatus();
    }
    if (dxfInName(filer) != Acad::eOk)
        return filer->filerStatus();
    // What follows (layout, units, block flags) the record keeps as read.
    AcDbDxfItem item;
    // Every remaining group goes unchanged into the kept class groups, which dxfOutFields writes
    // after the name.
    while (filer->readItem(item) == Acad::eOk)
        AcDbObjectAccess::keptForWrite(*this).classGroups.push_back(item);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbSymbolTableRecord::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->writeString(AcDb::kDxfSubclass, "AcDbBlockTableRecord");
    dxfOutName(filer);
    // Nothing more is written when no groups were kept.
    if (const cadhost::KeptGroups* kept = AcDbObjectAccess::kept(*this))
        for (const AcDbDxfItem& item : kept->classGroups)
            filer->writeItem(item);
    return filer->filerStatus();
}

AcDbIdListIterator::~AcDbIdListIterator() = default;

void AcDbIdListIterator::start(bool atBeginning, bool skipDeleted)
{
    const std::vector<AcDbObjectId>* ids = list();
    // An empty list started at the end gives index -1, which done() treats as finished. With
    // skipDeleted, the start moves past erased ids in the walking direction.
    m_index = atBeginning || ids == nullptr ? 0 : static_cast<long>(ids->size()) - 1;
    if (skipDeleted)
        skipErased(atBeginning);
}

bool AcDbIdListIterator::done() const
{
    const std::vector<AcDbObjectId>* ids = list();
    // The list is fetched anew each time, so an owner that is gone or a list that shrank ends the
    // walk.
    return ids == nullptr || m_index < 0 || m_index >= static_cast<long>(ids->size());
}

void AcDbIdListIterator::step(bool forward, bool skipDeleted)
{
    // Stepping a finished iterator does nothing, so it cannot come back into range.
    if (done())
        return;
    m_index += forward ? 1 : -1;
    if (skipDeleted)
        skipErased(forward);
}

void AcDbIdListIterator::skipErased(bool forward)
{
    // Moves one slot at a time until it reaches a live id or an end. With ids live, erased,
    // erased, live, a forward skip from index 1 lands on 3.
    while (!done() && current().isErased())
        m_index += forward ? 1 : -1;
}

Acad::ErrorStatus AcDbIdListIterator::seek(const AcDbObjectId& id)
{
    const std::vector<AcDbObjectId>* ids = list();
    if (ids == nullptr)
        return Acad::eInvalidInput;
    // Finds the first equal id, erased or not, and sets the index there without skipping. An id
    // not in the list leaves the position where it was.
    const auto found = std::find(ids->begin(), ids->end(), id);
    if (found == ids->end())
        return Acad::eInvalidInput;
    m_index = found - ids->begin();
    return Acad::eOk;
}

// A finished iterator gives a null id.
AcDbObjectId AcDbIdListIterator::current() const { return done() ? AcDbObjectId() : (*list())[m_index]; }

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(const AcDbObjectId& recordId,
                                                           bool atBeginning, bool skipDeleted)
    : m_recordId(recordId)
{
    start(atBeginning, skipDeleted);
}

const std::vector<AcDbObjectId>* AcDbBlockTableRecordIterator::list() const
{
    // A null id or a missing record makes the list null, so the iterator is done.
    const auto* record = static_cast<const AcDbBlockTableRecord*>(cadhost::objectOf(m_recordId));
    return record != nullptr ? &record->entityIds() : nullptr;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& entityId) const
{
    if (done())
        return Acad::eInvalidIndex;
    entityId = current();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErasedEntity) const
{
    // Past the end gives eInvalidIndex; otherwise acdbOpenObject opens the entity with the
    // caller's mode and erased flag.
    if (done())
        return Acad::eInvalidIndex;
    return acdbOpenObject(entity, current(), mode, openErasedEntity);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::seek(const AcDbEntity* entity)
{
    // A null entity gives eNullObjectPointer; otherwise the search runs by its id.
    return entity != nullptr ? seek(entity->objectId()) : Acad::eNullObjectPointer;
}

AcDbBlockTableIterator::AcDbBlockTableIterator(const AcDbObjectId& tableId, bool atBeginning,
                                               bool skipDeleted)
    : m_tableId(tableId)
{
    start(atBeginning, skipDeleted);
}

const std::vector<AcDbObjectId>* AcDbBlockTableIterator::list() const
{
    const auto* table = static_cast<const AcDbSymbolTable*>(cadhost::objectOf(m_tableId));
    // The table's record ids in the order they were added, erased ones included; the iterator
    // skips those only when asked.
    return table != nullptr ? &table->recordIds() : nullptr;
}

Acad::ErrorStatus AcDbBlockTableIterator::getRecordId(AcDbObjectId& recordId) const
{
    if (done())
        return Acad::eInvalidIndex;
    recordId = current();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableIterator::getRecord(AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                                                    bool openErasedRecord) const
{
    if (done())
        return Acad::eInvalidIndex;
    return acdbOpenObject(record, current(), mode, openErasedRecord);
}
