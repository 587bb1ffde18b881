/*
 * Gives database objects their identity and open state. Handles convert to and from hex text, and
 * object ids resolve through their stub to a database, a handle and an object. Each object keeps a
 * reader count and a writer flag. acdbOpenObject, close, upgradeOpen and downgradeOpen move an
 * object between the states those two allow, and the assert methods abort when the state does not
 * allow an access. The first write access in each open records an undo snapshot. The base filing
 * methods carry the owner and the groups kept for DXF, and cloning copies an object by writing it
 * to a DWG stream and reading it back.
 */
#include "dbmain.h"

#include "DatabaseImpl.h"
#include "HostClasses.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cstring>

const AcDbObjectId AcDbObjectId::kNull;

AcDbHandle::AcDbHandle(const char* hexText)
{
    // The whole text must be hex: "1A" gives 26, while "1G", an overflowing value or empty text
    // gives 0.
    const char* end = hexText + std::strlen(hexText);
    Adesk::UInt64 value = 0;
    const auto [stop, error] = std::from_chars(hexText, end, value, 16);
    m_value = error == std::errc() && stop == end ? value : 0;
}

std::string AcDbHandle::text() const
{
    // A 64-bit value needs at most 16 hex digits, so 24 bytes is enough; the digits are
    // upper-cased, so 26 becomes "1A".
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, m_value, 16);
    return UpperCase(std::string_view(buffer, end));
}

// An id is valid only when objectOf finds an object for it; a null id also has no database and a
// default handle.
bool AcDbObjectId::isValid() const { return cadhost::objectOf(*this) != nullptr; }

bool AcDbObjectId::isErased() const
{
    const AcDbObject* object = cadhost::objectOf(*this);
    return object != nullptr && object->isErased();
}

AcDbDatabase* AcDbObjectId::database() const { return m_stub != nullptr ? m_stub->database : nullptr; }

AcDbHandle AcDbObjectId::handle() const { return m_stub != nullptr ? m_stub->handle : AcDbHandle(); }

AcRxClass* AcDbObjectId::objectClass() const
{
    const AcDbObject* object = cadhost::objectOf(*this);
    return object != nullptr ? object->isA() : nullptr;
}

CADHOST_DEFINE_MEMBERS(AcDbObject)

AcDbObject::AcDbObject() = default;

// An object still tied to a stub aborts the process when it is destroyed.
AcDbObject::~AcDbObject()
{
    if (m_stub != nullptr)
        acrx_abort("An object of a database was deleted; only its database deletes it");
}

AcDbObjectId AcDbObject::objectId() const { return AcDbObjectId(m_stub); }

void AcDbObject::getAcDbHandle(AcDbHandle& handle) const { handle = objectId().handle(); }

Acad::ErrorStatus AcDbObject::setOwnerId(const AcDbObjectId& owner)
{
    assertWriteEnabled();
    m_ownerId = owner;
    return Acad::eOk;
}

AcDbDatabase* AcDbObject::database() const { return m_stub != nullptr ? m_stub->database : nullptr; }

// The checks run in this order: null id, then missing object, then erased (unless openErased),
// then already open for write, then the mode. Any number of readers may share an object, but a
// write open is refused while any reader holds it, so two reads followed by a write give
// eWasOpenedForRead. On every failure object is left null.
Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased)
{
    object = nullptr;
    if (id.isNull())
        return Acad::eNullObjectId;
    AcDbObject* target = cadhost::objectOf(id);
    if (target == nullptr)
        return Acad::eNullObjectPointer;
    if (target->isErased() && !openErased)
        return Acad::eWasErased;
    if (AcDbObjectAccess::isOpenForWrite(*target))
        return Acad::eWasOpenedForWrite;
    switch (mode) {
    case AcDb::kForRead:
        AcDbObjectAccess::addReader(*target);
        break;
    case AcDb::kForWrite:
        if (AcDbObjectAccess::isOpen(*target))
            return Acad::eWasOpenedForRead;
        AcDbObjectAccess::openForWrite(*target);
        break;
    default:
        return Acad::eNotApplicable;
    }
    object = target;
    return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased)
{
    return acdbOpenObject<AcDbEntity>(entity, id, mode, openErased);
}

// Ends a write open or takes away one reader. Ending a write open clears the undo flag, so the
// next write open records a fresh snapshot. An object outside a database returns eNotInDatabase.
Acad::ErrorStatus AcDbObject::close()
{
    if (m_stub == nullptr)
        return Acad::eNotInDatabase;
    if (m_writer) {
        m_writer = false;
        m_undoRecorded = false;
        return Acad::eOk;
    }
    if (m_readers == 0)
        return Acad::eNotOpenForRead;
    --m_readers;
    return Acad::eOk;
}

// Only the sole reader may upgrade: it stops being a reader and becomes the writer, and a new undo
// snapshot can be taken.
Acad::ErrorStatus AcDbObject::upgradeOpen()
{
    if (m_stub == nullptr)
        return Acad::eNotInDatabase;
    if (m_writer)
        return Acad::eWasOpenedForWrite;
    if (m_readers == 0)
        return Acad::eNotOpenForRead;
    if (m_readers > 1)
        return Acad::eWasOpenedForRead;
    m_readers = 0;
    m_writer = true;
    m_undoRecorded = false;
    return Acad::eOk;
}

// Turns the writer into exactly one reader, which a later close takes away.
Acad::ErrorStatus AcDbObject::downgradeOpen()
{
    if (m_stub == nullptr)
        return Acad::eNotInDatabase;
    if (!m_writer)
        return Acad::eNotOpenForWrite;
    m_writer = false;
    m_undoRecorded = false;
    m_readers = 1;
    return Acad::eOk;
}

// An object that is not in a database is always readable and writable.
bool AcDbObject::isReadEnabled() const { return m_stub == nullptr || m_writer || m_readers > 0; }

bool AcDbObject::isWriteEnabled() const { return m_stub == nullptr || m_writer; }

void AcDbObject::assertReadEnabled() const
{
    if (!isReadEnabled())
        acrx_abort("%s object %s is not open for read", isA()->name(), objectId().handle().text().c_str());
}

void AcDbObject::assertWriteEnabled(bool autoUndo, bool /*recordModified*/)
{
    if (m_stub == nullptr)
        return;
    if (!m_writer)
        acrx_abort("%s object %s is not open for write", isA()->name(), objectId().handle().text().c_str());
    // At most one snapshot is taken per write open, and only when autoUndo is set. The flag is set
    // even when the log is not recording, so recording switched on mid-open records nothing for
    // that open.
    if (!autoUndo || m_undoRecorded)
        return;
    m_undoRecorded = true;
    cadhost::UndoLog& log = m_stub->database->impl().undo;
    if (!log.recording())
        return;
    // Setters call this before changing a field, so the snapshot holds the object's state before
    // the change.
    AcDbDwgStreamFiler filer(AcDb::kUndoFiler, m_stub->database);
    if (dwgOutFields(&filer) == Acad::eOk)
        log.recordModified(objectId(), filer.data());
}

Acad::ErrorStatus AcDbObject::erase(bool erasing)
{
    if (m_stub == nullptr)
        return Acad::eNotInDatabase;
    // Passes false so no full snapshot is taken; the erase is recorded on its own below, and only
    // after subErase agrees. Erasing to the state the object already has returns eOk without
    // calling subErase.
    assertWriteEnabled(false);
    if (m_erased == erasing)
        return Acad::eOk;
    if (const Acad::ErrorStatus status = subErase(erasing); status != Acad::eOk)
        return status;
    m_erased = erasing;
    m_stub->database->impl().undo.recordErased(objectId(), erasing);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::subErase(bool /*erasing*/) { return Acad::eOk; }

// The kept groups travel in streams of this host as their lists after the
// owner, only when there are any.
Acad::ErrorStatus AcDbObject::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled(false);
    filer->readSoftPointerId(&m_ownerId);
    auto* stream = dynamic_cast<AcDbDwgStreamFiler*>(filer);
    // Without a stream filer positioned at kept groups, the object keeps no groups at all.
    if (stream == nullptr || !stream->atDxfGroups()) {
        m_kept.reset();
        return filer->filerStatus();
    }
    auto kept = std::make_unique<cadhost::KeptGroups>();
    // The lists are read in order for as long as the stream still holds groups, so a stream from
    // an older host fills only the first five.
    for (AcDbDxfItemList* list : kept->lists())
        if (stream->atDxfGroups())
            stream->readDxfGroups(*list);
    if (filer->filerStatus() == Acad::eOk && !kept->fitARecord())
        filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
    // On a failed or unfit read the new groups are thrown away, and the groups the object already
    // had stay as they were.
    if (filer->filerStatus() == Acad::eOk)
        m_kept = std::move(kept);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    filer->writeSoftPointerId(m_ownerId);
    auto* stream = dynamic_cast<AcDbDwgStreamFiler*>(filer);
    if (stream != nullptr && m_kept != nullptr && !m_kept->empty()) {
        for (const AcDbDxfItemList* list : m_kept->lists())
            stream->writeDxfGroups(*list);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled(false);
    AcDbDxfItem item;
    // Skips the handle group, collects each 102 "{…" group through its closing "}", and reads the
    // owner. The first group of any other kind is pushed back so the subclass reader can take it.
    while (filer->readItem(item) == Acad::eOk) {
        if (item.code == AcDb::kDxfHandle)
            continue;
        if (item.code == AcDb::kDxfControlString && item.text.starts_with("{")) {
            // An application's group of references (reactors, extension dictionary).
            AcDbDxfItemList& kept = AcDbObjectAccess::keptForWrite(*this).applications;
            kept.push_back(item);
            while (filer->readItem(item) == Acad::eOk) {
                kept.push_back(item);
                if (item.code == AcDb::kDxfControlString && item.text == "}")
                    break;
            }
            continue;
        }
        if (item.code == AcDb::kDxfSoftPointerId) {
            m_ownerId = filer->objectIdOf(item.handle);
            continue;
        }
        filer->pushBackItem();
        break;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // Only an object in a database has a handle to write.
    if (m_stub != nullptr)
        filer->writeHandle(AcDb::kDxfHandle, m_stub->handle);
    if (m_kept != nullptr)
        for (const AcDbDxfItem& item : m_kept->applications)
            filer->writeItem(item);
    filer->writeObjectId(AcDb::kDxfSoftPointerId, m_ownerId);
    return filer->filerStatus();
}

namespace cadhost {

AcDbDxfItemList takeExtendedData(AcDbDxfItemList& items)
{
    // Everything from the first 1001 group to the end is moved out; without one, an empty list
    // comes back and items is unchanged.
    const auto start = std::find_if(items.begin(), items.end(),
                                    [](const AcDbDxfItem& item) { return item.code == AcDb::kDxfRegAppName; });
    AcDbDxfItemList extended(std::make_move_iterator(start), std::make_move_iterator(items.end()));
    items.erase(start, items.end());
    return extended;
}

} // namespace cadhost

AcRxObject* AcDbObject::clone() const { return cadhost::copyObject(*this, AcDb::kCopyFiler); }

namespace cadhost {

AcDbObject* copyObject(const AcDbObject& original, AcDb::FilerType filerType)
{
    // The copy is made from the object's class, filled by writing the original to a stream of the
    // given filer type and reading that back. Any failure deletes the copy and returns null.
    AcRxObject* made = original.isA() != nullptr ? original.isA()->create() : nullptr;
    AcDbObject* copy = AcDbObject::cast(made);
    if (copy == nullptr) {
        delete made;
        return nullptr;
    }
    AcDbDwgStreamFiler out(filerType, original.database());
    if (original.dwgOutFields(&out) == Acad::eOk) {
        AcDbDwgStreamFiler in(out.data(), filerType, original.database());
        if (copy->dwgInFields(&in) == Acad::eOk)
            return copy;
    }
    delete copy;
    return nullptr;
}

} // namespace cadhost

// Assigning the same original again replaces its earlier copy.
void AcDbIdMapping::assign(const AcDbObjectId& original, const AcDbObjectId& copy) { m_map[original] = copy; }

// When original has no entry, copy is left as it was and false is returned.
bool AcDbIdMapping::compute(const AcDbObjectId& original, AcDbObjectId& copy) const
{
    const auto found = m_map.find(original);
    if (found == m_map.end())
        return false;
    copy = found->second;
    return true;
}
