// Database objects, entities and the database that holds them.
//
// Opening protocol: an object of a database is reached through its identifier
// with acdbOpenObject, for read (any number of readers at once) or for write
// (one writer, nobody reading), and closed again exactly once per open. The
// accessors of every class assert the access they need; an object that is in
// no database yet is always open for read and write.
#pragma once

#include "acadstrc.h"
#include "dbfiler.h"
#include "dbid.h"
#include "gemath.h"
#include "rxobject.h"

#include <map>
#include <memory>
#include <string>

class AcGiWorldDraw;
class AcDbBlockTable;
class AcDbDictionary;
namespace cadhost {
struct KeptGroups;
}

namespace AcDb {
enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };
enum OsnapMode {
    kOsModeEnd = 1,
    kOsModeMid = 2,
    kOsModeCen = 3,
    kOsModeNode = 4,
    kOsModeQuad = 5,
    kOsModeIns = 7,
    kOsModePerp = 8,
    kOsModeTan = 9,
    kOsModeNear = 10
};
// Colour indices with a meaning of their own.
enum { kColorByBlock = 0, kColorByLayer = 256 };
} // namespace AcDb

class CADHOST_API AcDbObject : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbObject);

    AcDbObject();
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;
    // Deleting an object that belongs to a database stops the host: the
    // database deletes its objects itself.
    ~AcDbObject() override;

    AcDbObjectId objectId() const;
    void getAcDbHandle(AcDbHandle& handle) const;
    AcDbObjectId ownerId() const { return m_ownerId; }
    Acad::ErrorStatus setOwnerId(const AcDbObjectId& owner);
    AcDbDatabase* database() const;

    Acad::ErrorStatus close();
    // From read to write; only the sole reader may upgrade.
    Acad::ErrorStatus upgradeOpen();
    // From write to read.
    Acad::ErrorStatus downgradeOpen();
    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    bool isErased() const { return m_erased; }
    // Erases (or, with false, unerases) the object; it must be open for write.
    // Erased objects are skipped by iterators and not saved.
    Acad::ErrorStatus erase(bool erasing = true);

    // Stop the host (acrx_abort) when the object is not open as needed.
    void assertReadEnabled() const;
    // Before the first change of an open-for-write session the object's state
    // is recorded for undo, written through a DWG filer of kind kUndoFiler.
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);

    // The owner, and the groups of other applications the object keeps
    // (reactors, extension dictionary, extended data) in both formats.
    virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;

    // A copy made through a DWG filer of kind kCopyFiler: written by this
    // object, read by a new object of the same class. The copy is in no
    // database; its owner is the original's.
    AcRxObject* clone() const override;

protected:
    // Called by erase before the flag changes; owners erase what they own.
    virtual Acad::ErrorStatus subErase(bool erasing);

private:
    friend struct AcDbObjectAccess;
    AcDbStub* m_stub = nullptr;
    AcDbObjectId m_ownerId;
    int m_readers = 0;
    bool m_writer = false;
    bool m_erased = false;
    bool m_undoRecorded = false;
    // Null while the object keeps no groups of others.
    std::unique_ptr<cadhost::KeptGroups> m_kept;
};

CADHOST_API Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id,
                                             AcDb::OpenMode mode, bool openErased = false);

// Opens the object as one of class T: eNotThatKindOfClass (and nothing left
// open) when it is of another class.
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false)
{
    AcDbObject* opened = nullptr;
    const Acad::ErrorStatus status = acdbOpenObject(opened, id, mode, openErased);
    if (status != Acad::eOk)
        return status;
    object = T::cast(opened);
    if (object == nullptr) {
        opened->close();
        return Acad::eNotThatKindOfClass;
    }
    return Acad::eOk;
}

class CADHOST_API AcDbEntity : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbEntity);

    AcDbEntity();

    // The block table record the entity belongs to.
    AcDbObjectId blockId() const { return ownerId(); }
    Adesk::UInt16 colorIndex() const;
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 colorIndex);
    std::string layer() const;
    Acad::ErrorStatus setLayer(const char* layerName);
    // Takes colour, layer and the other common properties of the other entity.
    Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other);

    virtual Adesk::Boolean worldDraw(AcGiWorldDraw* mode);
    // Prints the entity's description on the host's command line.
    virtual void list() const;
    virtual Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode,
                                             Adesk::GsMarker gsSelectionMark,
                                             const AcGePoint3d& pickPoint,
                                             const AcGePoint3d& lastPoint,
                                             const AcGeMatrix3d& viewXform,
                                             AcGePoint3dArray& snapPoints,
                                             AcDbIntArray& geomIds) const;
    virtual Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints,
                                            AcDbIntArray& osnapModes,
                                            AcDbIntArray& geomIds) const;
    virtual Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices,
                                               const AcGeVector3d& offset);
    virtual Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const;
    virtual Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset);
    virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);
    // Appends new entities (owned by the caller, in no database) that together
    // stand for this one.
    virtual Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;

    // The common entity data: layer name and colour index; in DXF the other
    // common properties are kept as read.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    // A layer name kept once for all the entities on that layer.
    const std::string* m_layer;
    Adesk::UInt16 m_colorIndex = AcDb::kColorByLayer;
};

CADHOST_API Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id,
                                                 AcDb::OpenMode mode, bool openErased = false);

// Where copied objects came from: original identifier to copy identifier.
class CADHOST_API AcDbIdMapping {
public:
    void assign(const AcDbObjectId& original, const AcDbObjectId& copy);
    bool compute(const AcDbObjectId& original, AcDbObjectId& copy) const;
    int numEntries() const { return static_cast<int>(m_map.size()); }

private:
    std::map<AcDbObjectId, AcDbObjectId> m_map;
};

// A drawing: its objects, their handles and identifiers, the block table with
// model space and paper space, the named-object dictionary, undo records, and
// saving and opening in this host's DWG format and in DXF.
class CADHOST_API AcDbDatabase {
public:
    // With buildDefaultDrawing the database starts with a block table holding
    // "*Model_Space" and "*Paper_Space" and an empty named-object dictionary;
    // without, it is empty and waits for readDwgFile or dxfIn.
    explicit AcDbDatabase(bool buildDefaultDrawing = true);
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;
    ~AcDbDatabase();

    // Makes the object part of the database, with a new handle, open for write.
    Acad::ErrorStatus addAcDbObject(AcDbObject* object);
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object);
    // The identifier of the object with that handle; with createIfNotFound a
    // new identifier for an object still to come.
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound,
                                      const AcDbHandle& handle);
    // The next handle to be given out.
    AcDbHandle handseed() const;

    AcDbObjectId blockTableId() const;
    AcDbObjectId namedObjectsDictionaryId() const;
    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode);
    Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode);
    // The records "*Model_Space" and "*Paper_Space" (null when missing).
    AcDbObjectId modelSpaceId() const;
    AcDbObjectId paperSpaceId() const;
    // Tile mode on: model space is the current space.
    bool tilemode() const;
    void setTilemode(bool on);
    // The viewport that shows paper space itself: the first viewport entity
    // (class AcDbViewport) of paper space; null while the layout has none.
    AcDbObjectId paperSpaceVportId() const;
    // Grows with every change of the drawing's objects (host use: a drawing
    // whose count differs from the one at its last save has changed).
    Adesk::UInt64 modificationCount() const;

    // Drawings are written whole or not at all (a temporary file beside the
    // target, renamed over it), and read whole or not at all: a drawing that
    // cannot be read leaves the database empty and fileErrorText tells why.
    // Reading needs a database without objects (built without default drawing).
    Acad::ErrorStatus readDwgFile(const char* fileName);
    Acad::ErrorStatus saveAs(const char* fileName);
    Acad::ErrorStatus dxfIn(const char* fileName);
    // Reads a drawing in the form its first bytes show (this host's DWG,
    // binary DXF, text DXF), whatever its name says; a file of none of them
    // is read as its name says (DXF when it ends in ".dxf").
    Acad::ErrorStatus readDrawingFile(const char* fileName);
    Acad::ErrorStatus dxfOut(const char* fileName);
    const std::string& fileErrorText() const;
    // The file last read or written.
    const std::string& filename() const;

    // Undo: changes are recorded in groups; undo() plays the last group back.
    // A change made outside beginUndoGroup/endUndoGroup is a group of its own.
    bool undoRecording() const;
    void disableUndoRecording(bool disable);
    void beginUndoGroup();
    void endUndoGroup();
    bool hasUndo() const;
    // Fails with eWasOpenedForRead or eWasOpenedForWrite, undoing nothing, while
    // an object of the group is open; eNothingToUndo without a group.
    Acad::ErrorStatus undo();

    // Copies entities into a block table record, through a DWG filer of kind
    // kDeepCloneFiler; idMap receives original and copy identifiers.
    Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& ids, const AcDbObjectId& ownerId,
                                       AcDbIdMapping& idMap);

    struct Impl;
    Impl& impl() { return *m_impl; }
    const Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
