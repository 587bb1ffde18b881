// What the DWG and DXF drawing files share: objects as stored records, built
// back into objects of their classes or kept as proxies.
#pragma once

#include "dbproxy.h"

#include "FileAccess.h"

#include <string>
#include <vector>

namespace cadhost {

// One object as a drawing file stores it: its class, and either its DWG data
// or the groups of its DXF record (after the record's type group).
struct StoredObject {
    AcDbObjectId id;
    // The reader's description of the class, valid while the reading lasts.
    const AcDbProxyClassInfo* storedClass = nullptr;
    bool inDxf = false;
    std::vector<Adesk::UInt8> dwgData;
    AcDbDxfItemList dxfData;
};

// Builds the object and puts it behind its identifier: an object of its class
// when that class is loaded and reads all the data, a proxy keeping the data
// when the class is missing, asks for one (eMakeMeProxy) or leaves data unread.
// Any other failure of the class to read its data is the result, with a message.
// The object takes the stored data: the record keeps none of it.
Acad::ErrorStatus materialize(AcDbDatabase& database, StoredObject& stored, std::string& message);

// The class a drawing file records for an object: a proxy's original class.
AcDbProxyClassInfo storedClassOf(const AcDbObject& object);

// Adds a class a drawing file lists to those the drawing keeps (not the
// host's own classes, each DXF name once).
void keepFileClass(std::vector<AcDbProxyClassInfo>& kept, const AcDbProxyClassInfo& info);

// Whether the class is one of the host's proxy classes, which are made only
// as proxies of another class: a record naming one is kept as read.
bool isProxyClass(const AcRxClass* aClass);

// The kept data of a proxy; null for any other object.
const AcDbProxyData* proxyDataOf(const AcDbObject& object);

// An object opened for read for as long as the scope lasts.
class ReadAccess {
public:
    explicit ReadAccess(const AcDbObjectId& id) { m_status = acdbOpenObject(m_object, id, AcDb::kForRead); }
    ReadAccess(const ReadAccess&) = delete;
    ReadAccess& operator=(const ReadAccess&) = delete;
    ~ReadAccess()
    {
        if (m_object != nullptr)
            m_object->close();
    }
    Acad::ErrorStatus status() const { return m_status; }
    AcDbObject* object() const { return m_object; }

private:
    AcDbObject* m_object = nullptr;
    Acad::ErrorStatus m_status;
};

// A drawing file made whole by a Writer (constructed with the database and the
// message, then write(pieces): the file's content in pieces, so that none is
// copied into another) and put in place whole.
template <class Writer>
Acad::ErrorStatus writeDrawingWith(AcDbDatabase& database, const std::string& path, std::string& message)
{
    std::vector<std::string> pieces;
    if (const Acad::ErrorStatus status = Writer(database, message).write(pieces); status != Acad::eOk)
        return status;
    return writeFileAtomically(path, std::vector<std::string_view>(pieces.begin(), pieces.end()), message);
}

// "object 2F of class AcDbCircle"
std::string describe(const AcDbObjectId& id, const std::string& className);
// "object 2F of class AcDbCircle cannot be read: eWasOpenedForWrite"
std::string unreadable(const AcDbObjectId& id, Acad::ErrorStatus status);

} // namespace cadhost
