/*
 * Keeps a dictionary that maps text keys to object identifiers, ordered by CompareText. Entries
 * whose identifier is invalid or erased stay in the map, but every lookup, count and iterator
 * skips them. setAt erases a live object it replaces and takes ownership of the new one. DWG
 * filing writes a count followed by key and identifier pairs. DXF filing pairs each key group with
 * the identifier group after it and keeps the hard or soft ownership of each entry as it was read.
 */
#include "dbdict.h"

#include "DatabaseImpl.h"
#include "DxfGroups.h"
#include "HostClasses.h"
#include "vcl/SysUtils.h"

#include <set>

bool AcDbDictionary::KeyLess::operator()(const std::string& left, const std::string& right) const
{
    // Keys that CompareText treats as equal share one entry.
    return CompareText(left, right) < 0;
}

namespace {

constexpr int kKey = 3;
// Whether the dictionary owns its entries hard (1); how to merge entries of the same key.
constexpr int kHardOwner = 280;
constexpr int kMergeStyle = 281;
// The entries in the order read, each its key and its entry, hard or soft owned.
const cadhost::SubclassLayout kDictionaryLayout{
    "AcDbDictionary", {kKey, AcDb::kDxfSoftOwnershipId, AcDb::kDxfHardOwnershipId}, kKey,
    {AcDb::kDxfSoftOwnershipId, AcDb::kDxfHardOwnershipId}, true};

} // namespace

CADHOST_DEFINE_MEMBERS(AcDbDictionary)

AcDbDictionary::AcDbDictionary() = default;

// A null, missing, invalid or erased key gives end().
AcDbDictionary::Entries::const_iterator AcDbDictionary::findLive(const char* key) const
{
    if (key == nullptr)
        return m_entries.end();
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || !found->second.isValid() || found->second.isErased())
        return m_entries.end();
    return found;
}

Acad::ErrorStatus AcDbDictionary::getAt(const char* key, AcDbObject*& entry, AcDb::OpenMode mode) const
{
    AcDbObjectId id;
    if (const Acad::ErrorStatus status = getAt(key, id); status != Acad::eOk)
        return status;
    return acdbOpenObject(entry, id, mode);
}

Acad::ErrorStatus AcDbDictionary::getAt(const char* key, AcDbObjectId& entryId) const
{
    assertReadEnabled();
    const auto found = findLive(key);
    if (found == m_entries.end())
        return Acad::eKeyNotFound;
    entryId = found->second;
    return Acad::eOk;
}

bool AcDbDictionary::has(const char* key) const
{
    assertReadEnabled();
    return findLive(key) != m_entries.end();
}

bool AcDbDictionary::has(const AcDbObjectId& entryId) const
{
    std::string key;
    return nameAt(entryId, key) == Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::nameAt(const AcDbObjectId& entryId, std::string& key) const
{
    assertReadEnabled();
    // A linear scan that returns the key of the first entry holding this identifier, unless that
    // object is erased.
    for (const auto& [name, id] : m_entries)
        if (id == entryId && !id.isErased()) {
            key = name;
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

Adesk::UInt32 AcDbDictionary::numEntries() const
{
    assertReadEnabled();
    Adesk::UInt32 count = 0;
    for (const auto& entry : m_entries)
        count += entry.second.isValid() && !entry.second.isErased() ? 1 : 0;
    return count;
}

Acad::ErrorStatus AcDbDictionary::setAt(const char* key, AcDbObject* newValue, AcDbObjectId& newValueId)
{
    // The checks run before assertWriteEnabled, so bad input returns without asserting.
    if (key == nullptr || *key == '\0')
        return Acad::eInvalidInput;
    if (newValue == nullptr)
        return Acad::eNullObjectPointer;
    if (database() == nullptr)
        return Acad::eNotInDatabase;
    if (newValue->database() != nullptr && newValue->database() != database())
        return Acad::eWrongDatabase;
    assertWriteEnabled();
    const auto replaced = findLive(key);
    // A different live object under the key is opened for write and erased first; if opening it
    // fails, the dictionary is left unchanged.
    if (replaced != m_entries.end() && replaced->second != newValue->objectId()) {
        AcDbObject* old = nullptr;
        if (const Acad::ErrorStatus status = acdbOpenObject(old, replaced->second, AcDb::kForWrite);
            status != Acad::eOk)
            return status;
        old->erase();
        old->close();
    }
    if (newValue->objectId().isNull())
        database()->addAcDbObject(newValueId, newValue);
    else
        newValueId = newValue->objectId();
    newValue->setOwnerId(objectId());
    // The old entry is erased first because emplace never overwrites an existing key; this also
    // replaces an erased entry of the same key.
    m_entries.erase(key);
    m_entries.emplace(key, newValueId);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const char* key)
{
    AcDbObjectId removed;
    return remove(key, removed);
}

Acad::ErrorStatus AcDbDictionary::remove(const char* key, AcDbObjectId& removedId)
{
    // A missing key returns before the write assertion. Removing only drops the entry: the object
    // itself is not erased.
    const auto found = findLive(key);
    if (found == m_entries.end())
        return Acad::eKeyNotFound;
    assertWriteEnabled();
    removedId = found->second;
    m_entries.erase(found);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const AcDbObjectId& entryId)
{
    std::string key;
    if (const Acad::ErrorStatus status = nameAt(entryId, key); status != Acad::eOk)
        return status;
    return remove(key.c_str());
}

AcDbDictionaryIterator* AcDbDictionary::newIterator() const
{
    assertReadEnabled();
    return new AcDbDictionaryIterator(m_entries);
}

Acad::ErrorStatus AcDbDictionary::subErase(bool erasing)
{
    // The named objects dictionary refuses to be erased. Otherwise erasing or unerasing reaches
    // every entry, erased ones too, and stops at the first failure with the earlier entries
    // already changed.
    if (database() != nullptr && objectId() == database()->namedObjectsDictionaryId())
        return Acad::eCannotBeErasedByCaller;
    for (const auto& [key, id] : m_entries) {
        AcDbObject* entry = nullptr;
        if (const Acad::ErrorStatus opened = acdbOpenObject(entry, id, AcDb::kForWrite, true);
            opened != Acad::eOk)
            return opened;
        const Acad::ErrorStatus status = entry->erase(erasing);
        entry->close();
        if (status != Acad::eOk)
            return status;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::dwgInFields(AcDbDwgFiler* filer)
{
    if (AcDbObject::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    m_entries.clear();
    // The loop ends early once the filer reports an error, so a short file leaves only the entries
    // read so far.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        std::string key;
        AcDbObjectId id;
        filer->readString(&key);
        filer->readHardOwnershipId(&id);
        m_entries.emplace(std::move(key), id);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbDictionary::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbObject::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    // A drawing file keeps the live entries; copies and undo records keep all.
    Entries filed;
    // A file filer keeps only live entries; copies and undo records keep the erased ones as well.
    for (const auto& entry : m_entries)
        if (filer->filerType() != AcDb::kFileFiler || (entry.second.isValid() && !entry.second.isErased()))
            filed.insert(entry);
    filer->writeUInt32(static_cast<Adesk::UInt32>(filed.size()));
    for (const auto& [key, id] : filed) {
        filer->writeString(key);
        filer->writeHardOwnershipId(id);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbDictionary::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbObject::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    m_entries.clear();
    std::string key;
    // The flags, and which entries are owned hard, stay as read.
    return cadhost::readSubclassGroups(*this, filer, kDictionaryLayout.marker, [&](const AcDbDxfItem& item) {
        // Each identifier group is filed under the last key read; identifiers that come before any
        // key are dropped.
        if (item.code == kKey)
            key = item.text;
        else if ((item.code == AcDb::kDxfSoftOwnershipId || item.code == AcDb::kDxfHardOwnershipId) &&
                 !key.empty())
            m_entries.emplace(key, filer->objectIdOf(item.handle));
        return item.code == kKey || item.code == AcDb::kDxfSoftOwnershipId;
    });
}

Acad::ErrorStatus AcDbDictionary::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbObject::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    cadhost::SubclassWriter out(*this, filer, kDictionaryLayout);
    if (out.asRead().empty())
        out->writeInt16(kMergeStyle, 1);
    // An entry is owned as it was read; a new one as the dictionary owns its entries.
    const AcDbDxfItem* hardOwner = out.readGroup(kHardOwner);
    const bool ownsHard = hardOwner != nullptr && hardOwner->integer == 1;
    std::set<std::string, KeyLess> softlyOwned, hardOwned;
    const std::span<const AcDbDxfItem> read = out.asRead();
    // Each key group followed directly by an identifier group shows how that entry was owned when
    // it was read.
    for (std::size_t i = 0; i + 1 < read.size(); ++i)
        if (read[i].code == kKey && read[i + 1].code == AcDb::kDxfSoftOwnershipId)
            softlyOwned.insert(read[i].text);
        else if (read[i].code == kKey && read[i + 1].code == AcDb::kDxfHardOwnershipId)
            hardOwned.insert(read[i].text);
    for (const auto& [key, id] : m_entries) {
        if (!id.isValid() || id.isErased())
            continue;
        // With 280 read as 1, a key read before a 350 group stays soft and a new key is hard;
        // without 280, new keys are soft.
        const bool hard = hardOwned.count(key) != 0 || (ownsHard && softlyOwned.count(key) == 0);
        out->writeString(kKey, key);
        out->writeObjectId(hard ? AcDb::kDxfHardOwnershipId : AcDb::kDxfSoftOwnershipId, id);
    }
    return out.finish();
}

AcDbDictionaryIterator::AcDbDictionaryIterator(const AcDbDictionary::Entries& entries)
    : m_entries(entries.begin(), entries.end())
{
    skipErased();
}

void AcDbDictionaryIterator::skipErased()
{
    while (m_index < m_entries.size() &&
           (!m_entries[m_index].second.isValid() || m_entries[m_index].second.isErased()))
        ++m_index;
}

const char* AcDbDictionaryIterator::name() const { return done() ? nullptr : m_entries[m_index].first.c_str(); }

AcDbObjectId AcDbDictionaryIterator::objectId() const
{
    return done() ? AcDbObjectId() : m_entries[m_index].second;
}

Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& object, AcDb::OpenMode mode) const
{
    if (done())
        return Acad::eInvalidIndex;
    return acdbOpenObject(object, objectId(), mode);
}

bool AcDbDictionaryIterator::done() const { return m_index >= m_entries.size(); }

// Steps past the current entry and any erased ones after it; returns whether an entry remains.
bool AcDbDictionaryIterator::next()
{
    if (!done()) {
        ++m_index;
        skipErased();
    }
    return !done();
}
