// Filers: the streams through which database objects write and read their
// data. A DWG filer carries typed binary items (drawing files of this host,
// copies, undo records); a DXF filer carries groups of the public DXF format.
#pragma once

#include "acadstrc.h"
#include "dbid.h"
#include "gemath.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace AcDb {
enum FilerType { kFileFiler = 0, kCopyFiler = 1, kUndoFiler = 2, kDeepCloneFiler = 6 };

// The drawing version and maintenance release this host writes.
enum AcDbDwgVersion { kDHL_1500 = 23, kDHL_CURRENT = kDHL_1500 };
enum MaintenanceReleaseVersion { kMRelease9 = 9, kMReleaseCurrent = kMRelease9 };

// Group codes the host's own classes use.
enum DxfCode {
    kDxfStart = 0,
    kDxfText = 1,
    kDxfSymbolTableName = 2,
    kDxfHandle = 5,
    kDxfLayerName = 8,
    kDxfXCoord = 10,
    kDxfReal = 40,
    kDxfAngle = 50,
    kDxfColor = 62,
    kDxfInt16 = 70,
    kDxfInt32 = 90,
    kDxfSubclass = 100,
    kDxfControlString = 102,
    kDxfNormalX = 210,
    kDxfInt8 = 280,
    kDxfBool = 290,
    kDxfXTextString = 300,
    kDxfBinaryChunk = 310,
    kDxfSoftPointerId = 330,
    kDxfHardPointerId = 340,
    kDxfSoftOwnershipId = 350,
    kDxfHardOwnershipId = 360,
    kDxfComment = 999,
    kDxfRegAppName = 1001
};
} // namespace AcDb

// What a group's value is, fixed by its group code in the DXF format.
enum class AcDbDxfValueKind { kString, kInt16, kInt32, kInt64, kBool, kDouble, kPoint, kHandle, kBinary };
CADHOST_API AcDbDxfValueKind acdbDxfValueKind(int groupCode);

// One DXF group: a code and the value its kind calls for. A point group
// (codes 10-18, 110-112, 210, 1010-1013) holds all its coordinates; its
// dimension is 2 or 3. Code -1 stands for "no group" (end of an object).
struct CADHOST_API AcDbDxfItem {
    // The small members first, together: drawings of other programs keep
    // groups by the hundred thousand.
    int code = -1;
    Adesk::Int8 dimension = 3;
    // A text where the code otherwise calls for a handle: group 5 of a
    // dimension style record is the name of its arrow block.
    bool isName = false;
    std::string text;
    Adesk::Int64 integer = 0;
    double real = 0.0;
    AcGePoint3d point;
    AcDbHandle handle;
    std::vector<Adesk::UInt8> bytes;

    static AcDbDxfItem ofText(int code, std::string value);
    static AcDbDxfItem ofInteger(int code, Adesk::Int64 value);
    static AcDbDxfItem ofReal(int code, double value);
    static AcDbDxfItem ofPoint(int code, const AcGePoint3d& value, int dimension = 3);
    static AcDbDxfItem ofHandle(int code, const AcDbHandle& value);
    static AcDbDxfItem ofBytes(int code, std::vector<Adesk::UInt8> value);

    AcDbDxfValueKind kind() const { return isName ? AcDbDxfValueKind::kString : acdbDxfValueKind(code); }
    bool operator==(const AcDbDxfItem& other) const = default;
};
using AcDbDxfItemList = std::vector<AcDbDxfItem>;

// DXF groups as the text of a DXF file: a group code line (right-aligned in
// three columns), then one value line per coordinate. Control characters in
// texts are written in caret notation (^J line feed, ^M carriage return, "^ "
// for a caret itself); reals in the shortest form that reads back exactly.
CADHOST_API std::string acdbDxfGroupsText(const AcDbDxfItemList& items);
// Reads every group of the text; false, with a message naming the line, when
// the text is not well-formed (codes and values of the kinds their codes call
// for, reals finite). recordType is the type of the record the groups belong
// to, where it changes what a code means (group 5 of "DIMSTYLE").
CADHOST_API bool acdbReadDxfGroups(std::string_view text, AcDbDxfItemList& items, std::string& error,
                                   std::string_view recordType = {});

class CADHOST_API AcDbDwgFiler {
public:
    AcDbDwgFiler() = default;
    AcDbDwgFiler(const AcDbDwgFiler&) = delete;
    AcDbDwgFiler& operator=(const AcDbDwgFiler&) = delete;
    virtual ~AcDbDwgFiler();

    virtual AcDb::FilerType filerType() const = 0;
    // The database whose objects the identifiers in the stream name; may be null.
    virtual AcDbDatabase* database() const = 0;
    virtual Acad::ErrorStatus filerStatus() const = 0;
    virtual void setFilerStatus(Acad::ErrorStatus status) = 0;
    virtual void resetFilerStatus() = 0;
    virtual Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& version,
                                         AcDb::MaintenanceReleaseVersion& release) const = 0;

    virtual Acad::ErrorStatus readBool(bool* value) = 0;
    virtual Acad::ErrorStatus readInt8(Adesk::Int8* value) = 0;
    virtual Acad::ErrorStatus readInt16(Adesk::Int16* value) = 0;
    virtual Acad::ErrorStatus readUInt16(Adesk::UInt16* value) = 0;
    virtual Acad::ErrorStatus readInt32(Adesk::Int32* value) = 0;
    virtual Acad::ErrorStatus readUInt32(Adesk::UInt32* value) = 0;
    virtual Acad::ErrorStatus readDouble(double* value) = 0;
    virtual Acad::ErrorStatus readString(std::string* value) = 0;
    // Exactly size bytes, written with writeBytes of the same size.
    virtual Acad::ErrorStatus readBytes(void* buffer, Adesk::UInt32 size) = 0;
    virtual Acad::ErrorStatus readBinaryChunk(std::vector<Adesk::UInt8>* value) = 0;
    virtual Acad::ErrorStatus readPoint2d(AcGePoint2d* value) = 0;
    virtual Acad::ErrorStatus readPoint3d(AcGePoint3d* value) = 0;
    virtual Acad::ErrorStatus readVector2d(AcGeVector2d* value) = 0;
    virtual Acad::ErrorStatus readVector3d(AcGeVector3d* value) = 0;
    virtual Acad::ErrorStatus readAcDbHandle(AcDbHandle* value) = 0;
    virtual Acad::ErrorStatus readHardOwnershipId(AcDbObjectId* value) = 0;
    virtual Acad::ErrorStatus readSoftOwnershipId(AcDbObjectId* value) = 0;
    virtual Acad::ErrorStatus readHardPointerId(AcDbObjectId* value) = 0;
    virtual Acad::ErrorStatus readSoftPointerId(AcDbObjectId* value) = 0;

    virtual Acad::ErrorStatus writeBool(bool value) = 0;
    virtual Acad::ErrorStatus writeInt8(Adesk::Int8 value) = 0;
    virtual Acad::ErrorStatus writeInt16(Adesk::Int16 value) = 0;
    virtual Acad::ErrorStatus writeUInt16(Adesk::UInt16 value) = 0;
    virtual Acad::ErrorStatus writeInt32(Adesk::Int32 value) = 0;
    virtual Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) = 0;
    virtual Acad::ErrorStatus writeDouble(double value) = 0;
    virtual Acad::ErrorStatus writeString(const std::string& value) = 0;
    virtual Acad::ErrorStatus writeBytes(const void* buffer, Adesk::UInt32 size) = 0;
    virtual Acad::ErrorStatus writeBinaryChunk(const std::vector<Adesk::UInt8>& value) = 0;
    virtual Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) = 0;
    virtual Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) = 0;
    virtual Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) = 0;
    virtual Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) = 0;
    virtual Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& value) = 0;
    virtual Acad::ErrorStatus writeHardOwnershipId(const AcDbObjectId& value) = 0;
    virtual Acad::ErrorStatus writeSoftOwnershipId(const AcDbObjectId& value) = 0;
    virtual Acad::ErrorStatus writeHardPointerId(const AcDbObjectId& value) = 0;
    virtual Acad::ErrorStatus writeSoftPointerId(const AcDbObjectId& value) = 0;
};

// The DWG filer of this host: typed items in a byte buffer. Each item is a kind
// byte followed by its little-endian value, so that reading an item of another
// kind than was written is detected (eDwgObjectImproperlyRead); after the first
// failure every read fails with the same status. Identifiers are written as the
// handles of their objects and read back through the filer's database.
class CADHOST_API AcDbDwgStreamFiler : public AcDbDwgFiler {
public:
    explicit AcDbDwgStreamFiler(AcDb::FilerType type = AcDb::kFileFiler,
                                AcDbDatabase* database = nullptr);
    // A filer that reads the given bytes.
    AcDbDwgStreamFiler(std::vector<Adesk::UInt8> data, AcDb::FilerType type,
                       AcDbDatabase* database = nullptr);

    const std::vector<Adesk::UInt8>& data() const { return m_data; }
    std::size_t position() const { return m_position; }
    // Moves the read position; writing always appends.
    void seek(std::size_t position);
    bool atEnd() const { return m_position >= m_data.size(); }
    void setDwgVersion(AcDb::AcDbDwgVersion version, AcDb::MaintenanceReleaseVersion release);

    // Raw access to the unread rest, for data kept verbatim (objects of classes
    // that are not loaded).
    std::vector<Adesk::UInt8> readRemaining();
    void writeRaw(const std::vector<Adesk::UInt8>& bytes);

    // DXF groups an object keeps beside its own data (as their DXF text).
    Acad::ErrorStatus writeDxfGroups(const AcDbDxfItemList& items);
    Acad::ErrorStatus readDxfGroups(AcDbDxfItemList& items);
    // Whether such groups are the next item: streams written before objects
    // kept any hold none.
    bool atDxfGroups() const;

    AcDb::FilerType filerType() const override { return m_type; }
    AcDbDatabase* database() const override { return m_database; }
    Acad::ErrorStatus filerStatus() const override { return m_status; }
    void setFilerStatus(Acad::ErrorStatus status) override { m_status = status; }
    void resetFilerStatus() override { m_status = Acad::eOk; }
    Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& version,
                                 AcDb::MaintenanceReleaseVersion& release) const override;

    Acad::ErrorStatus readBool(bool* value) override;
    Acad::ErrorStatus readInt8(Adesk::Int8* value) override;
    Acad::ErrorStatus readInt16(Adesk::Int16* value) override;
    Acad::ErrorStatus readUInt16(Adesk::UInt16* value) override;
    Acad::ErrorStatus readInt32(Adesk::Int32* value) override;
    Acad::ErrorStatus readUInt32(Adesk::UInt32* value) override;
    Acad::ErrorStatus readDouble(double* value) override;
    Acad::ErrorStatus readString(std::string* value) override;
    Acad::ErrorStatus readBytes(void* buffer, Adesk::UInt32 size) override;
    Acad::ErrorStatus readBinaryChunk(std::vector<Adesk::UInt8>* value) override;
    Acad::ErrorStatus readPoint2d(AcGePoint2d* value) override;
    Acad::ErrorStatus readPoint3d(AcGePoint3d* value) override;
    Acad::ErrorStatus readVector2d(AcGeVector2d* value) override;
    Acad::ErrorStatus readVector3d(AcGeVector3d* value) override;
    Acad::ErrorStatus readAcDbHandle(AcDbHandle* value) override;
    Acad::ErrorStatus readHardOwnershipId(AcDbObjectId* value) override;
    Acad::ErrorStatus readSoftOwnershipId(AcDbObjectId* value) override;
    Acad::ErrorStatus readHardPointerId(AcDbObjectId* value) override;
    Acad::ErrorStatus readSoftPointerId(AcDbObjectId* value) override;

    Acad::ErrorStatus writeBool(bool value) override;
    Acad::ErrorStatus writeInt8(Adesk::Int8 value) override;
    Acad::ErrorStatus writeInt16(Adesk::Int16 value) override;
    Acad::ErrorStatus writeUInt16(Adesk::UInt16 value) override;
    Acad::ErrorStatus writeInt32(Adesk::Int32 value) override;
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) override;
    Acad::ErrorStatus writeDouble(double value) override;
    Acad::ErrorStatus writeString(const std::string& value) override;
    Acad::ErrorStatus writeBytes(const void* buffer, Adesk::UInt32 size) override;
    Acad::ErrorStatus writeBinaryChunk(const std::vector<Adesk::UInt8>& value) override;
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) override;
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) override;
    Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) override;
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) override;
    Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& value) override;
    Acad::ErrorStatus writeHardOwnershipId(const AcDbObjectId& value) override;
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbObjectId& value) override;
    Acad::ErrorStatus writeHardPointerId(const AcDbObjectId& value) override;
    Acad::ErrorStatus writeSoftPointerId(const AcDbObjectId& value) override;

    // The kind byte of each item; the values are part of the file format.
    enum class ItemKind : Adesk::UInt8 {
        kBool = 1,
        kInt8 = 2,
        kInt16 = 3,
        kUInt16 = 4,
        kInt32 = 5,
        kUInt32 = 6,
        kDouble = 7,
        kString = 8,
        kBytes = 9,
        kBinaryChunk = 10,
        kPoint2d = 11,
        kPoint3d = 12,
        kVector2d = 13,
        kVector3d = 14,
        kHandle = 15,
        kHardOwnershipId = 16,
        kSoftOwnershipId = 17,
        kHardPointerId = 18,
        kSoftPointerId = 19,
        kDxfGroups = 20
    };

protected:
    // The identifier a handle read from the stream stands for; a filer that
    // copies objects into new ones maps it further.
    virtual AcDbObjectId idForHandle(const AcDbHandle& handle, ItemKind kind);

private:
    Acad::ErrorStatus writeItem(ItemKind kind, const void* value, std::size_t size);
    Acad::ErrorStatus readItem(ItemKind kind, void* value, std::size_t size);
    Acad::ErrorStatus readFinite(ItemKind kind, double* values, std::size_t count);
    Acad::ErrorStatus writeId(ItemKind kind, const AcDbObjectId& id);
    Acad::ErrorStatus readId(ItemKind kind, AcDbObjectId* id);
    Acad::ErrorStatus writeSized(ItemKind kind, const void* bytes, std::size_t size);
    Acad::ErrorStatus readSized(ItemKind kind, std::vector<Adesk::UInt8>& bytes);
    bool takeKind(ItemKind kind);
    bool take(void* value, std::size_t size);

    AcDb::FilerType m_type;
    AcDbDatabase* m_database;
    std::vector<Adesk::UInt8> m_data;
    std::size_t m_position = 0;
    Acad::ErrorStatus m_status = Acad::eOk;
    AcDb::AcDbDwgVersion m_version = AcDb::kDHL_CURRENT;
    AcDb::MaintenanceReleaseVersion m_release = AcDb::kMReleaseCurrent;
};

class CADHOST_API AcDbDxfFiler {
public:
    AcDbDxfFiler() = default;
    AcDbDxfFiler(const AcDbDxfFiler&) = delete;
    AcDbDxfFiler& operator=(const AcDbDxfFiler&) = delete;
    virtual ~AcDbDxfFiler();

    virtual AcDb::FilerType filerType() const = 0;
    virtual AcDbDatabase* database() const = 0;
    virtual Acad::ErrorStatus filerStatus() const = 0;
    virtual void resetFilerStatus() = 0;

    // The next group of the object; at the object's end eEndOfObject and an
    // item of code -1 (the filer's status stays as it was).
    virtual Acad::ErrorStatus readItem(AcDbDxfItem& item) = 0;
    // Makes the group read last the next one to read again.
    virtual Acad::ErrorStatus pushBackItem() = 0;
    virtual Acad::ErrorStatus writeItem(const AcDbDxfItem& item) = 0;
    // True when no group of the object is left.
    virtual bool atEOF() const = 0;
    // Reads the next group: true when it is the subclass marker (100) with that
    // name; otherwise the group is pushed back and the answer is false.
    virtual bool atSubclassData(const char* subclassName) = 0;

    // Records a failure: the status becomes the filer's status, the formatted
    // text (printf-style) its error message.
    void setError(Acad::ErrorStatus status, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    const std::string& errorMessage() const { return m_errorMessage; }

    // The identifier a handle of a group names in the filer's database (null
    // when there is no database or no such object).
    AcDbObjectId objectIdOf(const AcDbHandle& handle) const;

    // Typed writers: each fails with eInvalidDxfCode, and records it, when the
    // group code calls for another kind of value.
    Acad::ErrorStatus writeString(int code, const std::string& value);
    Acad::ErrorStatus writeInt8(int code, Adesk::Int8 value);
    Acad::ErrorStatus writeInt16(int code, Adesk::Int16 value);
    // An unsigned 16-bit value in a 16-bit group: values above 32767 are filed
    // as their signed twins and read back as the same bits.
    Acad::ErrorStatus writeUInt16(int code, Adesk::UInt16 value);
    Acad::ErrorStatus writeInt32(int code, Adesk::Int32 value);
    Acad::ErrorStatus writeBool(int code, bool value);
    Acad::ErrorStatus writeDouble(int code, double value);
    Acad::ErrorStatus writePoint2d(int code, const AcGePoint2d& value);
    Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& value);
    Acad::ErrorStatus writeVector3d(int code, const AcGeVector3d& value);
    Acad::ErrorStatus writeObjectId(int code, const AcDbObjectId& value);
    Acad::ErrorStatus writeHandle(int code, const AcDbHandle& value);

protected:
    virtual void recordError(Acad::ErrorStatus status) = 0;
    void clearErrorMessage() { m_errorMessage.clear(); }

private:
    bool acceptsKind(int code, AcDbDxfValueKind kind);
    std::string m_errorMessage;
};

// The DXF filer of this host: the groups of one object in a list. Objects write
// into it, the DXF file writer prints it; the DXF file reader fills it from a
// file and objects read it.
class CADHOST_API AcDbDxfListFiler : public AcDbDxfFiler {
public:
    explicit AcDbDxfListFiler(AcDb::FilerType type = AcDb::kFileFiler,
                              AcDbDatabase* database = nullptr);
    // A filer that reads these groups.
    AcDbDxfListFiler(AcDbDxfItemList items, AcDb::FilerType type = AcDb::kFileFiler,
                     AcDbDatabase* database = nullptr);

    const AcDbDxfItemList& items() const { return m_items; }
    std::size_t position() const { return m_position; }
    void rewind() { m_position = 0; }

    AcDb::FilerType filerType() const override { return m_type; }
    AcDbDatabase* database() const override { return m_database; }
    Acad::ErrorStatus filerStatus() const override { return m_status; }
    void resetFilerStatus() override;
    Acad::ErrorStatus readItem(AcDbDxfItem& item) override;
    Acad::ErrorStatus pushBackItem() override;
    Acad::ErrorStatus writeItem(const AcDbDxfItem& item) override;
    bool atEOF() const override { return m_position >= m_items.size(); }
    bool atSubclassData(const char* subclassName) override;

protected:
    void recordError(Acad::ErrorStatus status) override { m_status = status; }

private:
    AcDb::FilerType m_type;
    AcDbDatabase* m_database;
    AcDbDxfItemList m_items;
    std::size_t m_position = 0;
    bool m_canPushBack = false;
    Acad::ErrorStatus m_status = Acad::eOk;
};
