/*
 * Turns an object stored in a drawing file, as DWG bytes or DXF groups, back into a live object
 * and hands it to the database. materialize looks up the recorded class, lets a new instance read
 * the data through readStored, and falls back to a proxy of the recorded class when the class is
 * absent, refuses or leaves data unread. Extended data is split off a DXF record first, then kept
 * beside the object or appended again for the proxy. The other functions give the class to record
 * for an object, the file classes to keep, and message texts.
 */
#include "DrawingRecords.h"

#include "DatabaseImpl.h"
#include "KeptGroups.h"

#include <algorithm>
#include <memory>

namespace cadhost {

namespace {

// Reads the stored data into the object. Data the object leaves unread means
// it did not understand the record: it asks for a proxy, which keeps all of it.
// The filer takes the data; the record gets it back only for the proxy.
Acad::ErrorStatus readStored(AcDbObject& object, StoredObject& stored, AcDbDatabase& database,
                             std::string& filerMessage)
{
    Acad::ErrorStatus status;
    bool allRead;
    if (stored.inDxf) {
        AcDbDxfListFiler filer(std::move(stored.dxfData), AcDb::kFileFiler, &database);
        status = object.dxfInFields(&filer);
        filerMessage = filer.errorMessage();
        allRead = filer.atEOF();
        if (status == Acad::eMakeMeProxy || (status == Acad::eOk && !allRead))
            stored.dxfData = filer.items();
    } else {
        AcDbDwgStreamFiler filer(std::move(stored.dwgData), AcDb::kFileFiler, &database);
        status = object.dwgInFields(&filer);
        allRead = filer.atEnd();
        if (status == Acad::eMakeMeProxy || (status == Acad::eOk && !allRead))
            stored.dwgData = filer.data();
    }
    // A read that ends without error but leaves data behind counts as a request for a proxy, so
    // materialize handles both cases through one status.
    return status == Acad::eOk && !allRead ? Acad::eMakeMeProxy : status;
}

// The proxy kind follows the recorded isEntity flag, and the proxy starts with the recorded class
// as its original class.
std::unique_ptr<AcDbObject> makeProxy(const StoredObject& stored)
{
    if (stored.storedClass->isEntity) {
        auto proxy = std::make_unique<AcDbProxyEntity>();
        proxy->proxyData().setOriginalClass(*stored.storedClass);
        return proxy;
    }
    auto proxy = std::make_unique<AcDbProxyObject>();
    proxy->proxyData().setOriginalClass(*stored.storedClass);
    return proxy;
}

} // namespace

std::string describe(const AcDbObjectId& id, const std::string& className)
{
    return "object " + id.handle().text() + " of class " + (className.empty() ? "?" : className);
}

std::string unreadable(const AcDbObjectId& id, Acad::ErrorStatus status)
{
    const AcRxClass* aClass = id.objectClass();
    return describe(id, aClass != nullptr ? aClass->name() : "?") + " cannot be read: " + acadErrorStatusText(status);
}

Acad::ErrorStatus materialize(AcDbDatabase& database, StoredObject& stored, std::string& message)
{
    const AcRxClass* loaded = acrxFindClass(stored.storedClass->name.c_str());
    // A class registered as one of the proxy classes is never created directly: such a record goes
    // to the proxy path and keeps its data as read.
    AcRxObject* made = loaded != nullptr && !isProxyClass(loaded) ? loaded->create() : nullptr;
    std::unique_ptr<AcDbObject> object(AcDbObject::cast(made));
    // create may return an object that is not an AcDbObject; it is deleted here and the record is
    // treated as one of a missing class.
    if (object == nullptr)
        delete made;
    std::string filerMessage;
    // Starting from eMakeMeProxy sends a record whose class is not loaded straight to the proxy
    // path.
    Acad::ErrorStatus status = Acad::eMakeMeProxy;
    // The object's class reads its record without the extended data, which
    // the object keeps beside; a proxy keeps the whole record.
    AcDbDxfItemList extendedData = stored.inDxf ? takeExtendedData(stored.dxfData) : AcDbDxfItemList();
    if (object != nullptr)
        status = readStored(*object, stored, database, filerMessage);
    // Extended data is attached only after a successful read; on the proxy path it goes back into
    // the record instead.
    if (status == Acad::eOk && !extendedData.empty())
        AcDbObjectAccess::keptForWrite(*object).extendedData = std::move(extendedData);
    if (status == Acad::eMakeMeProxy) {
        // For a DWG record the extracted list is empty, so nothing is appended; for DXF the
        // extended groups are appended at the end of the record.
        stored.dxfData.insert(stored.dxfData.end(), std::make_move_iterator(extendedData.begin()),
                              std::make_move_iterator(extendedData.end()));
        object = makeProxy(stored);
        // The second read works on the data readStored handed back; a proxy that still fails ends
        // in the error branch.
        status = readStored(*object, stored, database, filerMessage);
    }
    if (status != Acad::eOk) {
        message = describe(stored.id, stored.storedClass->name) + ": " + acadErrorStatusText(status);
        if (!filerMessage.empty())
            message += " (" + filerMessage + ")";
        return status;
    }
    if (AcDbObjectAccess::kept(*object) != nullptr)
        AcDbObjectAccess::keptForWrite(*object).shrinkToFit();
    database.impl().adopt(stored.id, object.release());
    return Acad::eOk;
}

bool isProxyClass(const AcRxClass* aClass)
{
    return aClass == AcDbProxyObject::desc() || aClass == AcDbProxyEntity::desc();
}

const AcDbProxyData* proxyDataOf(const AcDbObject& object)
{
    if (const auto* proxy = AcDbProxyObject::cast(&object))
        return &proxy->proxyData();
    if (const auto* proxy = AcDbProxyEntity::cast(&object))
        return &proxy->proxyData();
    return nullptr;
}

void keepFileClass(std::vector<AcDbProxyClassInfo>& kept, const AcDbProxyClassInfo& info)
{
    if (const AcRxClass* loaded = acrxFindClass(info.name.c_str()); loaded != nullptr && loaded->isHostClass())
        return;
    // The first class listed under a DXF name wins; later ones with the same DXF name are dropped.
    if (std::none_of(kept.begin(), kept.end(), [&](const AcDbProxyClassInfo& known) { return known.dxfName == info.dxfName; }))
        kept.push_back(info);
}

AcDbProxyClassInfo storedClassOf(const AcDbObject& object)
{
    // A proxy reports the class it was read as, so writing it again records the same class.
    if (const AcDbProxyData* data = proxyDataOf(object))
        return data->originalClass();
    const AcRxClass* aClass = object.isA();
    return {aClass->name(), aClass->dxfName(), aClass->appName(), aClass->proxyFlags(),
            object.isKindOf(AcDbEntity::desc())};
}

} // namespace cadhost
