/*
 * Reads and writes a little-endian stream of tagged items: each item is a one-byte kind followed
 * either by a fixed-size value or by a UInt32 length and that many bytes. Every read checks the
 * tag before copying, and the first failure is kept in m_status, after which each tagged read and
 * write returns it without moving through the stream. Object identifiers travel as 64-bit handles
 * and are looked up in the database on reading; doubles, points and vectors must be finite. DXF
 * groups ride inside as text in a sized item.
 */
#include "dbfiler.h"
#include "dbmain.h"

#include "DxfText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

// Values are copied with memcpy in the machine's own byte order, so the build is refused on any
// other.
static_assert(std::endian::native == std::endian::little, "the DWG stream is little-endian");

AcDbDwgFiler::~AcDbDwgFiler() = default;

AcDbDwgStreamFiler::AcDbDwgStreamFiler(AcDb::FilerType type, AcDbDatabase* database)
    : m_type(type), m_database(database)
{
}

AcDbDwgStreamFiler::AcDbDwgStreamFiler(std::vector<Adesk::UInt8> data, AcDb::FilerType type,
                                       AcDbDatabase* database)
    : m_type(type), m_database(database), m_data(std::move(data))
{
}

// A position past the end is clamped to the end, so later reads find no bytes.
void AcDbDwgStreamFiler::seek(std::size_t position) { m_position = std::min(position, m_data.size()); }

void AcDbDwgStreamFiler::setDwgVersion(AcDb::AcDbDwgVersion version,
                                       AcDb::MaintenanceReleaseVersion release)
{
    m_version = version;
    m_release = release;
}

Acad::ErrorStatus AcDbDwgStreamFiler::dwgVersion(AcDb::AcDbDwgVersion& version,
                                                 AcDb::MaintenanceReleaseVersion& release) const
{
    version = m_version;
    release = m_release;
    return Acad::eOk;
}

std::vector<Adesk::UInt8> AcDbDwgStreamFiler::readRemaining()
{
    // Takes the raw bytes from the position on, tags included, and leaves the position at the end;
    // the sticky status is not consulted.
    std::vector<Adesk::UInt8> rest(m_data.begin() + static_cast<std::ptrdiff_t>(m_position), m_data.end());
    m_position = m_data.size();
    return rest;
}

// Appends untagged bytes even after a failure.
void AcDbDwgStreamFiler::writeRaw(const std::vector<Adesk::UInt8>& bytes)
{
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeItem(ItemKind kind, const void* value, std::size_t size)
{
    if (m_status != Acad::eOk)
        return m_status;
    // For example writeUInt16(3) appends the kUInt16 tag byte, then 03 00.
    m_data.push_back(static_cast<Adesk::UInt8>(kind));
    const auto* bytes = static_cast<const Adesk::UInt8*>(value);
    m_data.insert(m_data.end(), bytes, bytes + size);
    return Acad::eOk;
}

bool AcDbDwgStreamFiler::take(void* value, std::size_t size)
{
    // The position never passes the size, so the remaining count cannot wrap below zero.
    if (m_data.size() - m_position < size)
        return false;
    std::memcpy(value, m_data.data() + m_position, size);
    m_position += size;
    return true;
}

bool AcDbDwgStreamFiler::takeKind(ItemKind kind)
{
    Adesk::UInt8 found = 0;
    // The tag byte is consumed even when it does not match.
    return take(&found, 1) && found == static_cast<Adesk::UInt8>(kind);
}

Acad::ErrorStatus AcDbDwgStreamFiler::readItem(ItemKind kind, void* value, std::size_t size)
{
    if (m_status != Acad::eOk)
        return m_status;
    if (!takeKind(kind) || !take(value, size))
        m_status = m_position >= m_data.size() ? Acad::eEndOfFile : Acad::eDwgObjectImproperlyRead;
    return m_status;
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeSized(ItemKind kind, const void* bytes, std::size_t size)
{
    // A payload longer than a UInt32 length can hold fails, and that becomes the filer's status.
    if (size > UINT32_MAX)
        return m_status = Acad::eInvalidInput;
    const auto length = static_cast<Adesk::UInt32>(size);
    writeItem(kind, &length, sizeof length);
    // writeItem may have returned an earlier failure, so the payload is appended only if the
    // stream is still good.
    if (m_status == Acad::eOk) {
        const auto* begin = static_cast<const Adesk::UInt8*>(bytes);
        m_data.insert(m_data.end(), begin, begin + size);
    }
    return m_status;
}

Acad::ErrorStatus AcDbDwgStreamFiler::readSized(ItemKind kind, std::vector<Adesk::UInt8>& bytes)
{
    Adesk::UInt32 length = 0;
    if (readItem(kind, &length, sizeof length) != Acad::eOk)
        return m_status;
    if (m_data.size() - m_position < length)
        return m_status = Acad::eDwgObjectImproperlyRead;
    const auto begin = m_data.begin() + static_cast<std::ptrdiff_t>(m_position);
    bytes.assign(begin, begin + length);
    m_position += length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeDxfGroups(const AcDbDxfItemList& items)
{
    // Groups are stored as their text, so a kept DXF record can travel inside a DWG stream.
    const std::string text = acdbDxfGroupsText(items);
    return writeSized(ItemKind::kDxfGroups, text.data(), text.size());
}

Acad::ErrorStatus AcDbDwgStreamFiler::readDxfGroups(AcDbDxfItemList& items)
{
    std::vector<Adesk::UInt8> bytes;
    if (readSized(ItemKind::kDxfGroups, bytes) != Acad::eOk)
        return m_status;
    std::string error;
    // The list is emptied before parsing; a parse failure sets the sticky status.
    items.clear();
    if (!cadhost::readKeptDxfGroups(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), items, error))
        m_status = Acad::eDwgObjectImproperlyRead;
    return m_status;
}

bool AcDbDwgStreamFiler::atDxfGroups() const
{
    // Peeks at the next tag without consuming it or looking at the status.
    return m_position < m_data.size() && m_data[m_position] == static_cast<Adesk::UInt8>(ItemKind::kDxfGroups);
}

AcDbObjectId AcDbDwgStreamFiler::idForHandle(const AcDbHandle& handle, ItemKind /*kind*/)
{
    AcDbObjectId id;
    // With createIfNotFound false, a handle unknown to the database leaves id null rather than
    // creating an entry.
    if (m_database != nullptr && !handle.isNull())
        m_database->getAcDbObjectId(id, false, handle);
    return id;
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeId(ItemKind kind, const AcDbObjectId& id)
{
    // Every id kind has its own tag, so an id must be read with the same kind it was written with.
    const Adesk::UInt64 handle = id.handle().value();
    return writeItem(kind, &handle, sizeof handle);
}

Acad::ErrorStatus AcDbDwgStreamFiler::readId(ItemKind kind, AcDbObjectId* id)
{
    Adesk::UInt64 handle = 0;
    if (readItem(kind, &handle, sizeof handle) == Acad::eOk)
        *id = idForHandle(AcDbHandle(handle), kind);
    return m_status;
}

// The fixed-size items: one read and one write per kind.
#define CADHOST_STREAM_ITEM(Name, Type, Kind)                                                      \
    Acad::ErrorStatus AcDbDwgStreamFiler::read##Name(Type* value)                                  \
    {                                                                                              \
        return readItem(ItemKind::Kind, value, sizeof *value);                                     \
    }                                                                                              \
    Acad::ErrorStatus AcDbDwgStreamFiler::write##Name(Type value)                                  \
    {                                                                                              \
        return writeItem(ItemKind::Kind, &value, sizeof value);                                    \
    }

// Each use defines a read that checks the kind's tag and copies sizeof the type, and a write that
// tags and appends it.
CADHOST_STREAM_ITEM(Int8, Adesk::Int8, kInt8)
CADHOST_STREAM_ITEM(Int16, Adesk::Int16, kInt16)
CADHOST_STREAM_ITEM(UInt16, Adesk::UInt16, kUInt16)
CADHOST_STREAM_ITEM(Int32, Adesk::Int32, kInt32)
CADHOST_STREAM_ITEM(UInt32, Adesk::UInt32, kUInt32)
#undef CADHOST_STREAM_ITEM

// A number that is not finite is no coordinate or size of any object: the
// stream is damaged, and what reads it does not go on with it.
Acad::ErrorStatus AcDbDwgStreamFiler::readFinite(ItemKind kind, double* values, std::size_t count)
{
    // All values are read first and then checked; one infinity or NaN fails the whole item.
    if (readItem(kind, values, count * sizeof *values) == Acad::eOk &&
        !std::all_of(values, values + count, [](double value) { return std::isfinite(value); }))
        m_status = Acad::eDwgObjectImproperlyRead;
    return m_status;
}

Acad::ErrorStatus AcDbDwgStreamFiler::readDouble(double* value)
{
    double read = 0.0;
    // The caller's value changes only on success.
    if (readFinite(ItemKind::kDouble, &read, 1) == Acad::eOk)
        *value = read;
    return m_status;
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeDouble(double value) { return writeItem(ItemKind::kDouble, &value, sizeof value); }

Acad::ErrorStatus AcDbDwgStreamFiler::readBool(bool* value)
{
    Adesk::UInt8 byte = 0;
    // Any nonzero byte reads as true.
    if (readItem(ItemKind::kBool, &byte, 1) == Acad::eOk)
        *value = byte != 0;
    return m_status;
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeBool(bool value)
{
    const Adesk::UInt8 byte = value ? 1 : 0;
    return writeItem(ItemKind::kBool, &byte, 1);
}

Acad::ErrorStatus AcDbDwgStreamFiler::readString(std::string* value)
{
    std::vector<Adesk::UInt8> bytes;
    if (readSized(ItemKind::kString, bytes) == Acad::eOk)
        value->assign(bytes.begin(), bytes.end());
    return m_status;
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeString(const std::string& value)
{
    return writeSized(ItemKind::kString, value.data(), value.size());
}

Acad::ErrorStatus AcDbDwgStreamFiler::readBytes(void* buffer, Adesk::UInt32 size)
{
    std::vector<Adesk::UInt8> bytes;
    if (readSized(ItemKind::kBytes, bytes) != Acad::eOk)
        return m_status;
    // The stored size must equal the requested size exactly; otherwise the buffer is left
    // untouched.
    if (bytes.size() != size)
        return m_status = Acad::eDwgObjectImproperlyRead;
    std::memcpy(buffer, bytes.data(), size);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeBytes(const void* buffer, Adesk::UInt32 size)
{
    return writeSized(ItemKind::kBytes, buffer, size);
}

Acad::ErrorStatus AcDbDwgStreamFiler::readBinaryChunk(std::vector<Adesk::UInt8>* value)
{
    // Replaces the vector's contents with the chunk.
    return readSized(ItemKind::kBinaryChunk, *value);
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeBinaryChunk(const std::vector<Adesk::UInt8>& value)
{
    return writeSized(ItemKind::kBinaryChunk, value.data(), value.size());
}

// Points and vectors travel as their coordinates.
#define CADHOST_STREAM_COORDINATES(Name, Type, Kind, Count)                                        \
    Acad::ErrorStatus AcDbDwgStreamFiler::read##Name(Type* value)                                  \
    {                                                                                              \
        double coordinates[Count] = {};                                                           \
        if (readFinite(ItemKind::Kind, coordinates, Count) == Acad::eOk)                           \
            std::memcpy(&value->x, coordinates, sizeof coordinates);                               \
        return m_status;                                                                           \
    }                                                                                              \
    Acad::ErrorStatus AcDbDwgStreamFiler::write##Name(const Type& value)                           \
    {                                                                                              \
        double coordinates[Count] = {};                                                           \
        std::memcpy(coordinates, &value.x, sizeof coordinates);                                    \
        return writeItem(ItemKind::Kind, coordinates, sizeof coordinates);                         \
    }

// The coordinates are copied as two or three doubles starting at the member x; on a failed or
// non-finite read the target keeps its old value.
CADHOST_STREAM_COORDINATES(Point2d, AcGePoint2d, kPoint2d, 2)
CADHOST_STREAM_COORDINATES(Point3d, AcGePoint3d, kPoint3d, 3)
CADHOST_STREAM_COORDINATES(Vector2d, AcGeVector2d, kVector2d, 2)
CADHOST_STREAM_COORDINATES(Vector3d, AcGeVector3d, kVector3d, 3)
#undef CADHOST_STREAM_COORDINATES

Acad::ErrorStatus AcDbDwgStreamFiler::readAcDbHandle(AcDbHandle* value)
{
    Adesk::UInt64 handle = 0;
    // Handles travel as their 64-bit value under the handle tag, unlike ids, which are resolved
    // through the database.
    if (readItem(ItemKind::kHandle, &handle, sizeof handle) == Acad::eOk)
        *value = AcDbHandle(handle);
    return m_status;
}

Acad::ErrorStatus AcDbDwgStreamFiler::writeAcDbHandle(const AcDbHandle& value)
{
    const Adesk::UInt64 handle = value.value();
    return writeItem(ItemKind::kHandle, &handle, sizeof handle);
}

#define CADHOST_STREAM_ID(Name, Kind)                                                              \
    Acad::ErrorStatus AcDbDwgStreamFiler::read##Name(AcDbObjectId* value)                          \
    {                                                                                              \
        return readId(ItemKind::Kind, value);                                                      \
    }                                                                                              \
    Acad::ErrorStatus AcDbDwgStreamFiler::write##Name(const AcDbObjectId& value)                   \
    {                                                                                              \
        return writeId(ItemKind::Kind, value);                                                     \
    }

CADHOST_STREAM_ID(HardOwnershipId, kHardOwnershipId)
CADHOST_STREAM_ID(SoftOwnershipId, kSoftOwnershipId)
CADHOST_STREAM_ID(HardPointerId, kHardPointerId)
CADHOST_STREAM_ID(SoftPointerId, kSoftPointerId)
#undef CADHOST_STREAM_ID
