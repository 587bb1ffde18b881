/*
 * Implements the database: a table of stubs by handle that owns the objects, a handseed kept above
 * every handle issued, the block table and named objects dictionary made for a default drawing,
 * and file reading and writing with an error text. Every constructed database is registered in a
 * process-wide set so that class checks can scan all of them. Undo calls are forwarded to the undo
 * log. Deep cloning copies entities into a block record of the same database.
 */
#include "dbapserv.h"
#include "dbdict.h"
#include "dbmain.h"
#include "dbsymtb.h"

#include "DatabaseImpl.h"
#include "DrawingFiles.h"
#include "LiveDatabases.h"

#include <algorithm>
#include <set>

namespace {

// The set is a function-local static, made on first use. Constructors insert into it and the
// destructor removes from it.
std::set<AcDbDatabase*>& liveDatabases()
{
    static std::set<AcDbDatabase*> databases;
    return databases;
}

} // namespace

namespace cadhost {

bool anyDatabaseHoldsObjectsOf(const std::vector<std::string>& classNames)
{
    // Scans every stub of every live database and returns at the first attached object whose class
    // name is in the list.
    for (const AcDbDatabase* database : liveDatabases())
        for (const AcDbStub& stub : database->impl().handles.stubs())
            if (stub.object != nullptr &&
                std::find(classNames.begin(), classNames.end(), stub.object->isA()->name()) != classNames.end())
                return true;
    return false;
}

} // namespace cadhost

AcDbDatabase::Impl::Impl(AcDbDatabase& database) : self(database) {}

AcDbDatabase::Impl::~Impl() { clear(); }

// Returns the existing identifier, otherwise a new stub with no object, but only when create is
// set and the handle is not null; in every other case it returns the null identifier.
AcDbObjectId AcDbDatabase::Impl::idFor(const AcDbHandle& handle, bool create)
{
    if (AcDbStub* found = handles.find(handle))
        return AcDbObjectId(found);
    if (!create || handle.isNull())
        return {};
    const AcDbObjectId id(handles.add(self, handle));
    // Keeps the handseed above every handle handed out: with handseed 0x10, creating handle 0x20
    // sets it to 0x21, while creating 0x05 leaves it unchanged.
    if (!(handle < handseed)) {
        handseed = handle;
        ++handseed;
    }
    return id;
}

AcDbObjectId AcDbDatabase::Impl::add(AcDbObject* object)
{
    // The handseed is never in the table yet, so this always creates a new stub and advances the
    // handseed by one.
    const AcDbObjectId id = idFor(handseed, true);
    adopt(id, object);
    return id;
}

void AcDbDatabase::Impl::adopt(const AcDbObjectId& id, AcDbObject* object)
{
    // The stub points to the object and the object to the stub; both links are set here.
    id.stub()->object = object;
    AcDbObjectAccess::attach(*object, id.stub());
}

void AcDbDatabase::Impl::clear()
{
    for (AcDbStub& stub : handles.stubs()) {
        if (stub.object == nullptr)
            continue;
        // Each object's link to its stub is cleared before it is deleted, so it no longer points
        // into the table being emptied.
        AcDbObjectAccess::attach(*stub.object, nullptr);
        delete stub.object;
        stub.object = nullptr;
    }
    handles.clear();
    undo.clear();
    // After the stubs the rest of the state returns to that of a new database; handles start again
    // at 1.
    handseed = AcDbHandle(1);
    blockTable.setNull();
    namedObjects.setNull();
    tilemode = true;
    codePage = cadhost::DxfCodePage::kDefaultName;
    headerVariables.clear();
    fileClasses.clear();
    otherSections.clear();
}

void AcDbDatabase::Impl::buildDefaultDrawing()
{
    // Building the default drawing leaves no undo records.
    cadhost::UndoLog::Suspension quiet(undo);
    auto* table = new AcDbBlockTable;
    self.addAcDbObject(blockTable, table);
    // Model space and paper space records are added in that order, and each is closed once the
    // table holds it.
    for (const char* name : {ACDB_MODEL_SPACE, ACDB_PAPER_SPACE}) {
        auto* record = new AcDbBlockTableRecord;
        record->setName(name);
        table->add(record);
        record->close();
    }
    table->close();
    auto* dictionary = new AcDbDictionary;
    self.addAcDbObject(namedObjects, dictionary);
    dictionary->close();
}

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing)
    : m_impl(std::make_unique<Impl>(*this))
{
    // The database is registered before the default drawing is built.
    liveDatabases().insert(this);
    if (buildDefaultDrawing)
        m_impl->buildDefaultDrawing();
}

AcDbDatabase::~AcDbDatabase()
{
    liveDatabases().erase(this);
    // Clears the working database when it is this one, so the services never point at a destroyed
    // database.
    if (acdbHostApplicationServices()->workingDatabase() == this)
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObject* object)
{
    AcDbObjectId id;
    return addAcDbObject(id, object);
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object)
{
    // Null and already-added objects are rejected before any handle is used; on success the object
    // is left open for write and its creation is recorded for undo.
    if (object == nullptr)
        return Acad::eNullObjectPointer;
    if (!object->objectId().isNull())
        return Acad::eAlreadyInDb;
    id = m_impl->add(object);
    AcDbObjectAccess::openAsNew(*object);
    m_impl->undo.recordCreated(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound,
                                                const AcDbHandle& handle)
{
    id = m_impl->idFor(handle, createIfNotFound);
    // An unknown handle without create, or a null handle, both give eKeyNotFound.
    return id.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

AcDbHandle AcDbDatabase::handseed() const { return m_impl->handseed; }

AcDbObjectId AcDbDatabase::blockTableId() const { return m_impl->blockTable; }

AcDbObjectId AcDbDatabase::namedObjectsDictionaryId() const { return m_impl->namedObjects; }

Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode)
{
    return acdbOpenObject(table, m_impl->blockTable, mode);
}

Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode)
{
    return acdbOpenObject(dictionary, m_impl->namedObjects, mode);
}

namespace {

AcDbObjectId spaceId(const AcDbDatabase& database, const char* name)
{
    // Reads the block table without opening it; returns the null identifier when there is no block
    // table.
    const auto* table = static_cast<const AcDbBlockTable*>(cadhost::objectOf(database.blockTableId()));
    return table != nullptr ? cadhost::findRecordId(table->recordIds(), name, false) : AcDbObjectId();
}

} // namespace

AcDbObjectId AcDbDatabase::modelSpaceId() const { return spaceId(*this, ACDB_MODEL_SPACE); }

AcDbObjectId AcDbDatabase::paperSpaceId() const { return spaceId(*this, ACDB_PAPER_SPACE); }

bool AcDbDatabase::tilemode() const { return m_impl->tilemode; }

void AcDbDatabase::setTilemode(bool on) { m_impl->tilemode = on; }

AcDbObjectId AcDbDatabase::paperSpaceVportId() const
{
    const auto* paperSpace = AcDbBlockTableRecord::cast(cadhost::objectOf(paperSpaceId()));
    if (paperSpace == nullptr)
        return {};
    // Returns the first entity of paper space that is not erased and whose class is named
    // AcDbViewport.
    for (const AcDbObjectId& id : paperSpace->entityIds()) {
        const AcRxClass* objectClass = id.objectClass();
        if (!id.isErased() && objectClass != nullptr && std::string_view(objectClass->name()) == "AcDbViewport")
            return id;
    }
    return {};
}

Adesk::UInt64 AcDbDatabase::modificationCount() const { return m_impl->undo.changes(); }

namespace {

using DrawingFunction = Acad::ErrorStatus (*)(AcDbDatabase&, const std::string&, std::string&);

// Clears the last error, accepts only an empty database, and runs the reader with undo suspended.
// On failure the partly filled database is cleared, and on success the file name is kept.
Acad::ErrorStatus readDrawing(AcDbDatabase& database, const char* fileName, DrawingFunction reader)
{
    AcDbDatabase::Impl& impl = database.impl();
    impl.fileError.clear();
    if (fileName == nullptr)
        return Acad::eInvalidInput;
    if (!impl.empty()) {
        impl.fileError = "a drawing is read into an empty database only";
        return Acad::eDatabaseNotEmpty;
    }
    Acad::ErrorStatus status;
    {
        cadhost::UndoLog::Suspension quiet(impl.undo);
        status = reader(database, fileName, impl.fileError);
    }
    if (status != Acad::eOk)
        impl.clear();
    else
        impl.filename = fileName;
    return status;
}

Acad::ErrorStatus writeDrawing(AcDbDatabase& database, const char* fileName, DrawingFunction writer)
{
    AcDbDatabase::Impl& impl = database.impl();
    impl.fileError.clear();
    if (fileName == nullptr)
        return Acad::eInvalidInput;
    // The file name is kept only when the writer succeeds.
    const Acad::ErrorStatus status = writer(database, fileName, impl.fileError);
    if (status == Acad::eOk)
        impl.filename = fileName;
    return status;
}

} // namespace

Acad::ErrorStatus AcDbDatabase::readDwgFile(const char* fileName)
{
    return readDrawing(*this, fileName, cadhost::readDwgDrawing);
}

Acad::ErrorStatus AcDbDatabase::saveAs(const char* fileName)
{
    return writeDrawing(*this, fileName, cadhost::writeDwgDrawing);
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const char* fileName)
{
    return readDrawing(*this, fileName, cadhost::readDxfDrawing);
}

Acad::ErrorStatus AcDbDatabase::readDrawingFile(const char* fileName)
{
    return readDrawing(*this, fileName, cadhost::readDrawingOfItsForm);
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const char* fileName)
{
    return writeDrawing(*this, fileName, cadhost::writeDxfDrawing);
}

const std::string& AcDbDatabase::fileErrorText() const { return m_impl->fileError; }

const std::string& AcDbDatabase::filename() const { return m_impl->filename; }

bool AcDbDatabase::undoRecording() const { return !m_impl->undo.disabled(); }

void AcDbDatabase::disableUndoRecording(bool disable) { m_impl->undo.setDisabled(disable); }

void AcDbDatabase::beginUndoGroup() { m_impl->undo.beginGroup(); }

void AcDbDatabase::endUndoGroup() { m_impl->undo.endGroup(); }

bool AcDbDatabase::hasUndo() const { return m_impl->undo.hasUndo(); }

Acad::ErrorStatus AcDbDatabase::undo() { return m_impl->undo.undo(); }

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& ids, const AcDbObjectId& ownerId,
                                                 AcDbIdMapping& idMap)
{
    // The owner must be in this database and open for write. Each source entity must also be in
    // this database; it is copied through a deep-clone filer and appended to the owner. The loop
    // stops at the first failure and returns it, and idMap holds the pairs made before that point.
    AcDbBlockTableRecord* owner = nullptr;
    if (ownerId.database() != this)
        return Acad::eWrongDatabase;
    if (const Acad::ErrorStatus status = acdbOpenObject(owner, ownerId, AcDb::kForWrite); status != Acad::eOk)
        return status;
    Acad::ErrorStatus result = Acad::eOk;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* original = nullptr;
        result = id.database() == this ? acdbOpenObject(original, id, AcDb::kForRead) : Acad::eWrongDatabase;
        if (result != Acad::eOk)
            break;
        auto* copy = static_cast<AcDbEntity*>(cadhost::copyObject(*original, AcDb::kDeepCloneFiler));
        original->close();
        if (copy == nullptr) {
            result = Acad::eNotApplicable;
            break;
        }
        AcDbObjectId copyId;
        result = owner->appendAcDbEntity(copyId, copy);
        if (result != Acad::eOk) {
            // A copy the owner refused belongs to no database, so it is deleted here.
            delete copy;
            break;
        }
        copy->close();
        idMap.assign(id, copyId);
    }
    owner->close();
    return result;
}

AcDbHostApplicationServices* acdbHostApplicationServices()
{
    // A single static services object serves every caller.
    static AcDbHostApplicationServices services;
    return &services;
}
