// The inside of a database: the table of identifiers and objects by handle,
// and the private state of objects that only the host's own code touches.
#pragma once

#include "dbmain.h"
#include "dbproxy.h"

#include "DxfCodePage.h"
#include "HandleTable.h"
#include "KeptGroups.h"
#include "UndoLog.h"

#include <string>
#include <vector>

// The private state of AcDbObject, for the host's database code.
struct AcDbObjectAccess {
    static AcDbStub* stub(const AcDbObject& object) { return object.m_stub; }
    static void attach(AcDbObject& object, AcDbStub* stub) { object.m_stub = stub; }
    static void setErased(AcDbObject& object, bool erased) { object.m_erased = erased; }
    static void setOwner(AcDbObject& object, const AcDbObjectId& owner) { object.m_ownerId = owner; }
    // The groups the object keeps: null when it keeps none.
    static const cadhost::KeptGroups* kept(const AcDbObject& object) { return object.m_kept.get(); }
    // Made when missing.
    static cadhost::KeptGroups& keptForWrite(AcDbObject& object)
    {
        if (object.m_kept == nullptr)
            object.m_kept = std::make_unique<cadhost::KeptGroups>();
        return *object.m_kept;
    }
    static void setKept(AcDbObject& object, std::unique_ptr<cadhost::KeptGroups> kept) { object.m_kept = std::move(kept); }
    static bool isOpen(const AcDbObject& object) { return object.m_writer || object.m_readers > 0; }
    static bool isOpenForWrite(const AcDbObject& object) { return object.m_writer; }
    static void addReader(AcDbObject& object) { ++object.m_readers; }
    static void openForWrite(AcDbObject& object)
    {
        object.m_writer = true;
        object.m_undoRecorded = false;
    }
    // Opens for write without an undo record (the host restoring a state).
    static void beginRestore(AcDbObject& object)
    {
        object.m_writer = true;
        object.m_undoRecorded = true;
    }
    static void endRestore(AcDbObject& object)
    {
        object.m_writer = false;
        object.m_undoRecorded = false;
    }
    // A newly added object: open for write, its creation being its undo record.
    static void openAsNew(AcDbObject& object)
    {
        object.m_writer = true;
        object.m_undoRecorded = true;
    }
};

namespace cadhost {

// A section of a drawing file that the host does not model (a preview
// image, ACDSDATA, a section of another program): its groups as read, and the
// modelled section it followed (none when it stood first), after which it is
// written back.
struct OtherSection {
    std::string follows;
    std::string name;
    AcDbDxfItemList groups;
};

} // namespace cadhost

struct AcDbDatabase::Impl {
    explicit Impl(AcDbDatabase& database);
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    // The identifier of a handle; with create a new one without object.
    AcDbObjectId idFor(const AcDbHandle& handle, bool create);
    // Gives the object (in no database yet) the next handle.
    AcDbObjectId add(AcDbObject* object);
    // Puts an object read from a file behind the identifier of its handle.
    void adopt(const AcDbObjectId& id, AcDbObject* object);
    // Deletes every object and identifier.
    void clear();
    bool empty() const { return handles.empty(); }
    void buildDefaultDrawing();

    AcDbDatabase& self;
    cadhost::HandleTable handles;
    AcDbHandle handseed{1};
    AcDbObjectId blockTable;
    AcDbObjectId namedObjects;
    bool tilemode = true;
    // The code page the drawing's files declare.
    std::string codePage{cadhost::DxfCodePage::kDefaultName};
    // The header variables read that the host does not model, in the order
    // read: each name group (9) followed by its value groups.
    AcDbDxfItemList headerVariables;
    // The classes of modules and other programs a drawing file listed, in its
    // order, so that those without objects in the drawing pass through too.
    std::vector<AcDbProxyClassInfo> fileClasses;
    std::vector<cadhost::OtherSection> otherSections;
    cadhost::UndoLog undo;
    std::string filename;
    std::string fileError;
};

namespace cadhost {

// The object behind an identifier, without opening it (host use only).
inline AcDbObject* objectOf(const AcDbObjectId& id) { return id.isNull() ? nullptr : id.stub()->object; }

// The live or erased record of that name among the records (no read assertion).
AcDbObjectId findRecordId(const std::vector<AcDbObjectId>& records, const char* name, bool getErased);

// A new object of the same class with the same data, through a DWG filer of
// that kind; nullptr when the class cannot make objects or reading fails.
AcDbObject* copyObject(const AcDbObject& original, AcDb::FilerType filerType);

} // namespace cadhost
