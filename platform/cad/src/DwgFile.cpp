// The DWG drawing file of this host:
//   8 bytes   "CHDWG\r\n\x1a"
//   items of a DWG stream filer:
//     UInt16 file format version (1), Int16 drawing version, Int16 maintenance release,
//     handle of the next free handle, handles of the block table and of the
//     named-object dictionary, Bool tile mode,
//     (format 2) String code page, String DXF text of the other header variables,
//     (format 3) UInt32 number of the DXF sections the host does not model,
//       per section: String the section it follows, String its name, String
//       DXF text of its groups,
//     UInt32 number of classes, per class: String name, String DXF name,
//       String application, Int32 proxy flags, Bool entity,
//     UInt32 number of objects, per object: handle, UInt32 class index,
//       Int8 data kind (0 the object's DWG data, 1 the text of its DXF groups),
//       binary chunk of the data
//   4 bytes   CRC-32 of all bytes before, little-endian.
#include "DrawingFiles.h"

#include "dbdict.h"
#include "dbsymtb.h"

#include "DatabaseImpl.h"
#include "DrawingRecords.h"
#include "DxfText.h"
#include "FileAccess.h"

#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace cadhost {

namespace {

constexpr char kMagic[8] = {'C', 'H', 'D', 'W', 'G', '\r', '\n', '\x1a'};
// The reader accepts any format up to this one: format 1 files lack the code page and header
// variables, formats 1 and 2 lack the other sections.
constexpr Adesk::UInt16 kFormatVersion = 3;
enum DataKind : Adesk::Int8 { kDwgData = 0, kDxfData = 1 };

std::string bytesOf(const std::vector<Adesk::UInt8>& data) { return {data.begin(), data.end()}; }

std::vector<Adesk::UInt8> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Collects every record first and writes the stream after, because the class table precedes the
// objects in the file while its indices are assigned only as the objects are visited.
class DwgWriter {
public:
    DwgWriter(AcDbDatabase& database, std::string& message) : m_database(database), m_message(message) {}

    Acad::ErrorStatus write(std::vector<std::string>& pieces)
    {
        // The whole file goes into one piece.
        pieces.assign(1, {});
        std::string& content = pieces.front();
        AcDbDatabase::Impl& impl = m_database.impl();
        // The classes kept from the file last read get the first indices, in their kept order, and
        // are written even when no object uses them.
        for (const AcDbProxyClassInfo& info : impl.fileClasses)
            classIndex(info);
        std::vector<std::pair<AcDbObjectId, std::vector<Adesk::UInt8>>> records;
        std::vector<Adesk::UInt32> classIndices;
        std::vector<DataKind> kinds;
        for (AcDbStub* stub : impl.handles.inHandleOrder()) {
            // Stubs without an object and erased objects are left out of the file.
            if (stub->object == nullptr || stub->object->isErased())
                continue;
            const AcDbObjectId id(stub);
            ReadAccess access(id);
            if (access.status() != Acad::eOk) {
                // An object that cannot be opened stops the whole write with the reason in the
                // message.
                m_message = unreadable(id, access.status());
                return access.status();
            }
            DataKind kind = kDwgData;
            std::vector<Adesk::UInt8> data;
            if (const Acad::ErrorStatus status = dataOf(*access.object(), kind, data); status != Acad::eOk) {
                m_message = describe(id, storedClassOf(*access.object()).name) + ": " + acadErrorStatusText(status);
                return status;
            }
            records.emplace_back(id, std::move(data));
            // storedClassOf gives a proxy its original class, so the record is written under the
            // class it was read with.
            classIndices.push_back(classIndex(storedClassOf(*access.object())));
            kinds.push_back(kind);
        }

        AcDbDwgStreamFiler filer(AcDb::kFileFiler, &m_database);
        filer.writeUInt16(kFormatVersion);
        filer.writeInt16(AcDb::kDHL_CURRENT);
        filer.writeInt16(AcDb::kMReleaseCurrent);
        filer.writeAcDbHandle(impl.handseed);
        filer.writeAcDbHandle(impl.blockTable.handle());
        filer.writeAcDbHandle(impl.namedObjects.handle());
        filer.writeBool(impl.tilemode);
        filer.writeString(impl.codePage);
        filer.writeString(acdbDxfGroupsText(impl.headerVariables));
        filer.writeUInt32(static_cast<Adesk::UInt32>(impl.otherSections.size()));
        for (const OtherSection& section : impl.otherSections) {
            filer.writeString(section.follows);
            filer.writeString(section.name);
            filer.writeString(acdbDxfGroupsText(section.groups));
        }
        filer.writeUInt32(static_cast<Adesk::UInt32>(m_classes.size()));
        for (const AcDbProxyClassInfo& info : m_classes) {
            filer.writeString(info.name);
            filer.writeString(info.dxfName);
            filer.writeString(info.appName);
            filer.writeInt32(info.proxyFlags);
            filer.writeBool(info.isEntity);
        }
        filer.writeUInt32(static_cast<Adesk::UInt32>(records.size()));
        for (std::size_t i = 0; i < records.size(); ++i) {
            filer.writeAcDbHandle(records[i].first.handle());
            filer.writeUInt32(classIndices[i]);
            filer.writeInt8(kinds[i]);
            filer.writeBinaryChunk(records[i].second);
        }
        content.assign(kMagic, sizeof kMagic);
        content += bytesOf(filer.data());
        // The checksum covers the magic bytes and the filer's items together.
        const unsigned long crc = crc32Of(content);
        // The CRC is appended low byte first: 0x11223344 becomes the bytes 44 33 22 11.
        for (int shift = 0; shift < 32; shift += 8)
            content += static_cast<char>((crc >> shift) & 0xFF);
        // The filer keeps its first failure and returns it from every later write without
        // appending, so checking once at the end is enough; writeDrawingWith then discards the
        // pieces.
        return filer.filerStatus();
    }

private:
    Acad::ErrorStatus dataOf(const AcDbObject& object, DataKind& kind, std::vector<Adesk::UInt8>& data)
    {
        // A proxy read from DXF keeps groups, not DWG data, so its record holds their text and is
        // marked as DXF data.
        if (const AcDbProxyData* proxy = proxyDataOf(object); proxy != nullptr && proxy->isFromDxf()) {
            kind = kDxfData;
            data = bytesOf(acdbDxfGroupsText(proxy->dxfData()));
            return Acad::eOk;
        }
        AcDbDwgStreamFiler filer(AcDb::kFileFiler, &m_database);
        const Acad::ErrorStatus status = object.dwgOutFields(&filer);
        // The data is taken even when dwgOutFields fails; write then returns that status before
        // the data is used.
        data = filer.data();
        return status;
    }

    // Assigns indices in order of first sight: the first new key gets 0, the next new one 1, and a
    // repeated key returns its existing index without adding a class.
    Adesk::UInt32 classIndex(const AcDbProxyClassInfo& info)
    {
        // Records of one name may be objects in one place and entities in another.
        const auto [found, added] = m_classIndex.emplace(std::make_tuple(info.name, info.dxfName, info.isEntity),
                                                         static_cast<Adesk::UInt32>(m_classes.size()));
        if (added)
            m_classes.push_back(info);
        return found->second;
    }

    AcDbDatabase& m_database;
    std::string& m_message;
    std::vector<AcDbProxyClassInfo> m_classes;
    std::map<std::tuple<std::string, std::string, bool>, Adesk::UInt32> m_classIndex;
};

} // namespace

bool isHostDwg(std::string_view firstBytes)
{
    // Only the first eight bytes are compared; a shorter prefix is never a host drawing.
    return firstBytes.size() >= sizeof kMagic && std::memcmp(firstBytes.data(), kMagic, sizeof kMagic) == 0;
}

namespace {

// Reads the whole file, checks it, then goes twice through its objects: once
// to check every record and give each handle its identifier, once to build
// the objects one by one, so that the data of one object at a time is copied
// out of the file.
class DwgReader {
public:
    DwgReader(AcDbDatabase& database, std::string& message) : m_database(database), m_message(message) {}

    // The database's header values change only after both object passes succeed, though objects
    // built in the second pass are adopted as they come.
    Acad::ErrorStatus read(const std::string& path)
    {
        std::vector<Adesk::UInt8> content;
        if (const Acad::ErrorStatus status = readWholeFile(path, content, m_message); status != Acad::eOk)
            return status;
        // A file must hold at least the magic bytes and the four checksum bytes.
        if (content.size() < sizeof kMagic + 4 || !isHostDwg({reinterpret_cast<const char*>(content.data()), sizeof kMagic}))
            return fail(Acad::eNotADrawingFile, "not a drawing file of this host");
        const std::size_t bodySize = content.size() - 4;
        unsigned long stored = 0;
        for (std::size_t i = 0; i < 4; ++i)
            stored |= static_cast<unsigned long>(content[bodySize + i]) << (8 * i);
        if (stored != crc32Of({reinterpret_cast<const char*>(content.data()), bodySize}))
            return fail(Acad::eDrawingFileCorrupt, "the drawing file is damaged (checksum mismatch)");
        // Dropping the checksum and then the magic leaves exactly the filer's items.
        content.resize(bodySize);
        content.erase(content.begin(), content.begin() + sizeof kMagic);

        AcDbDwgStreamFiler filer(std::move(content), AcDb::kFileFiler, &m_database);
        Adesk::UInt16 format = 0;
        Adesk::Int16 version = 0;
        Adesk::Int16 release = 0;
        filer.readUInt16(&format);
        // A failed read of the format is not refused here: the filer's status sticks, the
        // following reads fail too, readCount gives 0, and readObjects reports the damage.
        if (filer.filerStatus() == Acad::eOk && format > kFormatVersion)
            return fail(Acad::eUnsupportedFileVersion, "the drawing was written in a newer file format");
        filer.readInt16(&version);
        filer.readInt16(&release);
        AcDbHandle handseed, blockTable, namedObjects;
        bool tilemode = true;
        filer.readAcDbHandle(&handseed);
        filer.readAcDbHandle(&blockTable);
        filer.readAcDbHandle(&namedObjects);
        filer.readBool(&tilemode);
        // Format 1 files carry no code page, so the default applies to them.
        std::string codePage{DxfCodePage::kDefaultName};
        AcDbDxfItemList headerVariables;
        if (format >= 2) {
            std::string variables, error;
            filer.readString(&codePage);
            filer.readString(&variables);
            if (filer.filerStatus() == Acad::eOk && !acdbReadDxfGroups(variables, headerVariables, error))
                return fail(Acad::eDrawingFileCorrupt, "the drawing's header is damaged: " + error);
        }
        // Before format 3 there are no such sections, so the vector stays empty.
        std::vector<OtherSection> otherSections(format >= 3 ? readCount(filer) : 0);
        for (OtherSection& section : otherSections) {
            std::string groups, error;
            filer.readString(&section.follows);
            filer.readString(&section.name);
            filer.readString(&groups);
            if (filer.filerStatus() != Acad::eOk)
                break;
            if (!acdbReadDxfGroups(groups, section.groups, error))
                return fail(Acad::eDrawingFileCorrupt, "the drawing's section " + section.name + " is damaged: " + error);
            if (const std::string fault = otherSectionFault(section); !fault.empty())
                return fail(Acad::eDrawingFileCorrupt, "the drawing's section " + section.name + " is damaged: " + fault);
        }
        // Classes are read before objects because each object record refers to one by index.
        m_classes.resize(readCount(filer));
        for (AcDbProxyClassInfo& info : m_classes) {
            filer.readString(&info.name);
            filer.readString(&info.dxfName);
            filer.readString(&info.appName);
            filer.readInt32(&info.proxyFlags);
            filer.readBool(&info.isEntity);
        }
        const std::size_t count = readCount(filer);
        // The position before the first record is kept so the second pass rereads the same
        // records.
        const std::size_t objectsStart = filer.position();
        if (const Acad::ErrorStatus status = readObjects(filer, count, Pass::kHandles); status != Acad::eOk)
            return status;
        filer.seek(objectsStart);
        if (const Acad::ErrorStatus status = readObjects(filer, count, Pass::kObjects); status != Acad::eOk)
            return status;
        AcDbDatabase::Impl& impl = m_database.impl();
        // The handle seed only rises, so the next free handle stays at or above both the
        // database's and the file's.
        if (handseed > impl.handseed)
            impl.handseed = handseed;
        impl.tilemode = tilemode;
        impl.codePage = codePage;
        impl.headerVariables = std::move(headerVariables);
        impl.otherSections = std::move(otherSections);
        for (const AcDbProxyClassInfo& info : m_classes)
            keepFileClass(impl.fileClasses, info);
        // These look up without creating: a handle with no record gives a null identifier, and
        // checkStructure then finds no table or dictionary.
        impl.blockTable = impl.idFor(blockTable, false);
        impl.namedObjects = impl.idFor(namedObjects, false);
        return checkStructure();
    }

private:
    enum class Pass { kHandles, kObjects };

    Acad::ErrorStatus readObjects(AcDbDwgStreamFiler& filer, std::size_t count, Pass pass)
    {
        AcDbDatabase::Impl& impl = m_database.impl();
        // One StoredObject is reused for every record; the fields a record does not set are reset
        // below.
        StoredObject object;
        for (std::size_t i = 0; i < count; ++i) {
            AcDbHandle handle;
            Adesk::UInt32 classIndex = 0;
            Adesk::Int8 kind = kDwgData;
            filer.readAcDbHandle(&handle);
            filer.readUInt32(&classIndex);
            filer.readInt8(&kind);
            // Both kinds of data arrive as a binary chunk; DXF records are parsed from it by
            // decodeDxf.
            filer.readBinaryChunk(&object.dwgData);
            // A failed read stops the loop; the status check after it turns that into a
            // damaged-file failure.
            if (filer.filerStatus() != Acad::eOk)
                break;
            if (pass == Pass::kHandles) {
                // The first pass refuses a null handle, a class index past the table, and a handle
                // that already has an identifier, whether from an earlier record or from the
                // database.
                if (handle.isNull() || classIndex >= m_classes.size() || !impl.idFor(handle, false).isNull())
                    return fail(Acad::eDrawingFileCorrupt, "the drawing file holds a damaged object record");
                object.id = impl.idFor(handle, true);
            } else {
                // The second pass finds the identifier the first pass created for this handle.
                object.id = impl.idFor(handle, false);
            }
            // A pointer into m_classes, which is not resized after the class table is read.
            object.storedClass = &m_classes[classIndex];
            object.inDxf = false;
            object.dxfData.clear();
            // DXF records are decoded in both passes, so a bad one fails the file before any
            // object is built.
            if (kind == kDxfData && !decodeDxf(object))
                return Acad::eDrawingFileCorrupt;
            // Objects are built only in the second pass, after every handle has an identifier, so
            // references to records later in the file resolve when read.
            if (pass == Pass::kObjects)
                if (const Acad::ErrorStatus status = materialize(m_database, object, m_message); status != Acad::eOk)
                    return status;
        }
        if (filer.filerStatus() != Acad::eOk)
            return fail(Acad::eDrawingFileCorrupt, "the drawing file ends early or is damaged");
        return Acad::eOk;
    }

    // The objects that make the drawing's structure are of their kinds: the
    // block table with its records (owned by it), both spaces among them,
    // each record's entities (each entity and record in one place), the
    // named-object dictionary.
    Acad::ErrorStatus checkStructure()
    {
        const AcDbDatabase::Impl& impl = m_database.impl();
        const auto* table = AcDbBlockTable::cast(objectOf(impl.blockTable));
        if (table == nullptr)
            return fail(Acad::eDrawingFileCorrupt, "the drawing's block table is damaged");
        if (AcDbDictionary::cast(objectOf(impl.namedObjects)) == nullptr)
            return fail(Acad::eDrawingFileCorrupt, "the drawing's named-object dictionary is damaged");
        // Each block record and entity identifier may be placed once: an entity listed by two
        // records fails at its second insert.
        std::set<AcDbObjectId> placed;
        for (const AcDbObjectId& recordId : table->recordIds()) {
            const auto* record = AcDbBlockTableRecord::cast(objectOf(recordId));
            // A record must also be owned by the block table itself.
            if (record == nullptr || record->ownerId() != impl.blockTable || !placed.insert(recordId).second)
                return fail(Acad::eDrawingFileCorrupt, "the drawing's block table holds a damaged record");
            for (const AcDbObjectId& entityId : record->entityIds())
                if (AcDbEntity::cast(objectOf(entityId)) == nullptr || !placed.insert(entityId).second)
                    return fail(Acad::eDrawingFileCorrupt,
                                describe(recordId, "AcDbBlockTableRecord") + " holds a damaged entity");
        }
        // Both spaces must be found by name among the table's records.
        for (const char* space : {ACDB_MODEL_SPACE, ACDB_PAPER_SPACE})
            if (findRecordId(table->recordIds(), space, false).isNull())
                return fail(Acad::eDrawingFileCorrupt, std::string("the drawing's block table has no ") + space);
        return Acad::eOk;
    }

    // A count read from the stream, limited by what the stream can hold.
    static std::size_t readCount(AcDbDwgStreamFiler& filer)
    {
        Adesk::UInt32 count = 0;
        filer.readUInt32(&count);
        // Capping at the stream's byte count keeps a damaged count from sizing a vector to
        // billions of entries: a count of 4000000000 in a 900-byte stream gives 900.
        return std::min<std::size_t>(count, filer.data().size());
    }

    // A record kept in DXF form is written back under its type, the DXF name
    // of its class: one without cannot be, so the drawing is refused here.
    bool decodeDxf(StoredObject& object)
    {
        std::string error;
        object.inDxf = true;
        if (object.storedClass->dxfName.empty()) {
            m_message = describe(object.id, object.storedClass->name) + ": its class has no DXF name for its DXF record";
            return false;
        }
        if (readKeptDxfGroups(bytesOf(object.dwgData), object.dxfData, error, object.storedClass->dxfName))
            return true;
        m_message = describe(object.id, object.storedClass->name) + ": " + error;
        return false;
    }

    // Keeps the message for the caller and passes the status through, so a check can fail in one
    // return.
    Acad::ErrorStatus fail(Acad::ErrorStatus status, const std::string& message)
    {
        m_message = message;
        return status;
    }

    AcDbDatabase& m_database;
    std::string& m_message;
    std::vector<AcDbProxyClassInfo> m_classes;
};

} // namespace

Acad::ErrorStatus readDwgDrawing(AcDbDatabase& database, const std::string& path, std::string& message)
{
    // A fresh reader per call; the file's class table lives only as long as it.
    return DwgReader(database, message).read(path);
}

Acad::ErrorStatus writeDwgDrawing(AcDbDatabase& database, const std::string& path, std::string& message)
{
    return writeDrawingWith<DwgWriter>(database, path, message);
}

} // namespace cadhost
