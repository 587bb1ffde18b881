// Writing DXF drawings: HEADER, CLASSES (the classes of modules), TABLES (the
// block table and the standard tables with their default entries), BLOCKS,
// ENTITIES (model space, then paper space) and OBJECTS (the named-object
// dictionary first), in the layout of drawing version AC1015.
#include "DrawingFiles.h"

#include "dbsymtb.h"

#include "DatabaseImpl.h"
#include "DrawingRecords.h"
#include "DxfCodePage.h"
#include "DxfSections.h"
#include "DxfText.h"
#include "OldDxfRecords.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>

namespace cadhost {

namespace {

constexpr int kTableCount = 70;
constexpr std::string_view kWrittenVersion = "AC1015";

// The symbol tables of the TABLES section, in the order they are written
// (the block table last), with the records every drawing holds.
struct StandardTable {
    std::string_view name;
    std::vector<std::string_view> required;
};
const std::vector<StandardTable>& standardTables()
{
    static const std::vector<StandardTable> kTables = {
        {"VPORT", {"*Active"}},
        {"LTYPE", {"ByBlock", "ByLayer", "Continuous"}},
        {"LAYER", {"0"}},
        {"STYLE", {"Standard"}},
        {"VIEW", {}},
        {"UCS", {}},
        {"APPID", {"ACAD"}},
        {"DIMSTYLE", {}},
    };
    return kTables;
}

bool isStandardTable(std::string_view name)
{
    const auto& tables = standardTables();
    return std::any_of(tables.begin(), tables.end(), [&](const StandardTable& table) { return table.name == name; });
}

// The first group of that code among the groups, or the fallback.
const AcDbDxfItem& groupOf(const AcDbDxfItemList& items, int code, const AcDbDxfItem& fallback)
{
    const auto found = std::find_if(items.begin(), items.end(), [code](const AcDbDxfItem& item) { return item.code == code; });
    return found != items.end() ? *found : fallback;
}

// Names of symbol table records, without regard to case.
struct NameOrder {
    bool operator()(const std::string& left, const std::string& right) const { return CompareText(left, right) < 0; }
};
using NameSet = std::set<std::string, NameOrder>;

// A symbol table as read from a file: its own record and its records, kept
// as proxies of their record types.
struct KeptTable {
    AcDbObjectId head;
    std::vector<AcDbObjectId> records;
};

class DxfWriter {
public:
    DxfWriter(AcDbDatabase& database, std::string& message)
        : m_database(database), m_message(message), m_nextAux(database.handseed()),
          m_codePage(kWrittenVersion, database.impl().codePage)
    {
    }

    // The file in two pieces: the header (with the handle seed, known once
    // the rest is written) and what follows it, each section written in
    // place, so that the file is in memory once while it is written.
    Acad::ErrorStatus write(std::vector<std::string>& pieces)
    {
        if (const Acad::ErrorStatus status = collect(); status != Acad::eOk)
            return status;
        pieces.assign(2, {});
        std::string& out = pieces.back();
        otherSectionsAfter(out, kModelledSections.front());
        using SectionWriter = Acad::ErrorStatus (DxfWriter::*)(std::string&);
        const std::array<SectionWriter, kModelledSections.size() - 1> writers = {
            &DxfWriter::writeClasses, &DxfWriter::writeTables, &DxfWriter::writeBlocks, &DxfWriter::writeEntities,
            &DxfWriter::writeObjects};
        for (std::size_t i = 0; i < writers.size(); ++i) {
            const std::string_view name = kModelledSections[i + 1];
            beginSection(out, name);
            if (const Acad::ErrorStatus status = (this->*writers[i])(out); status != Acad::eOk)
                return status;
            text(out, 0, "ENDSEC");
            otherSectionsAfter(out, name);
        }
        text(out, 0, "EOF");

        std::string& header = pieces.front();
        const AcDbDatabase::Impl& impl = m_database.impl();
        otherSectionsAfter(header, "");
        beginSection(header, kModelledSections.front());
        variable(header, "$ACADVER", AcDbDxfItem::ofText(1, std::string(kWrittenVersion)));
        variable(header, "$DWGCODEPAGE", AcDbDxfItem::ofText(3, impl.codePage));
        variable(header, "$HANDSEED", AcDbDxfItem::ofHandle(5, m_nextAux));
        variable(header, "$TILEMODE", AcDbDxfItem::ofInteger(70, impl.tilemode ? 1 : 0));
        for (const AcDbDxfItem& item : impl.headerVariables)
            emit(header, item);
        text(header, 0, "ENDSEC");
        return Acad::eOk;
    }

private:
    // Every group goes out through here: its texts in the drawing's code page.
    void emit(std::string& out, const AcDbDxfItem& item) const
    {
        if (!inCodePage(item) || m_codePage.holds(item.text)) {
            appendDxfGroup(out, item);
            return;
        }
        AcDbDxfItem encoded = item;
        m_codePage.encode(encoded.text);
        appendDxfGroup(out, encoded);
    }
    void emit(std::string& out, const AcDbDxfItemList& items) const
    {
        for (const AcDbDxfItem& item : items)
            emit(out, item);
    }
    void text(std::string& out, int code, const std::string& value) const
    {
        emit(out, AcDbDxfItem::ofText(code, value));
    }
    // Record types and the names of sections and classes, which the reader
    // keeps as the file's bytes: written as they are, not in the code page.
    static void identifier(std::string& out, int code, const std::string& value)
    {
        appendDxfGroup(out, AcDbDxfItem::ofText(code, value));
    }
    void integer(std::string& out, int code, Adesk::Int64 value) const
    {
        emit(out, AcDbDxfItem::ofInteger(code, value));
    }
    void handle(std::string& out, int code, const AcDbHandle& value) const
    {
        emit(out, AcDbDxfItem::ofHandle(code, value));
    }
    void variable(std::string& out, const char* name, const AcDbDxfItem& value) const
    {
        text(out, 9, name);
        emit(out, value);
    }
    void beginSection(std::string& out, std::string_view name) const
    {
        text(out, 0, "SECTION");
        identifier(out, 2, std::string(name));
    }

    // The sections the host does not model that followed that one (none: the first).
    void otherSectionsAfter(std::string& out, std::string_view modelled) const
    {
        for (const OtherSection& other : m_database.impl().otherSections)
            if (other.follows == modelled) {
                beginSection(out, other.name);
                emit(out, other.groups);
                text(out, 0, "ENDSEC");
            }
    }

    AcDbHandle auxHandle()
    {
        const AcDbHandle next = m_nextAux;
        ++m_nextAux;
        return next;
    }

    static bool live(const AcDbObjectId& id) { return id.isValid() && !id.isErased(); }

    // Sorts the live objects into the block table, its records with their
    // entities, the kept symbol tables and the other objects; gathers
    // classes, layer names and the applications of extended data.
    Acad::ErrorStatus collect()
    {
        for (const AcDbProxyClassInfo& info : m_database.impl().fileClasses)
            noteClass(info);
        const AcDbObjectId tableId = m_database.blockTableId();
        const auto* table = static_cast<const AcDbBlockTable*>(objectOf(tableId));
        if (table == nullptr) {
            m_message = "the drawing has no block table";
            return Acad::eInvalidInput;
        }
        std::set<AcDbObjectId> placed{tableId};
        for (const AcDbObjectId& recordId : table->recordIds()) {
            if (!live(recordId))
                continue;
            m_records.push_back(recordId);
            placed.insert(recordId);
            const auto* record = static_cast<const AcDbBlockTableRecord*>(objectOf(recordId));
            for (const AcDbObjectId& entityId : record->entityIds())
                if (live(entityId)) {
                    m_entities[recordId].push_back(entityId);
                    placed.insert(entityId);
                }
        }
        const AcDbObjectId dictionary = m_database.namedObjectsDictionaryId();
        if (live(dictionary))
            m_objects.push_back(dictionary);
        const std::vector<AcDbStub*> stubs = m_database.impl().handles.inHandleOrder();
        for (AcDbStub* stub : stubs)
            if (const AcDbProxyData* data = tableProxyDataOf(AcDbObjectId(stub)); data != nullptr && data->originalClass().dxfName == "TABLE")
                m_tables.try_emplace(tableNameOf(data->dxfData()));
        for (AcDbStub* stub : stubs) {
            const AcDbObjectId id(stub);
            if (!live(id))
                continue;
            if (id != dictionary && placed.count(id) == 0 && !noteTableObject(*stub->object))
                m_objects.push_back(id);
            noteClass(*stub->object);
            noteLayer(id);
            noteApplications(*stub->object);
        }
        return Acad::eOk;
    }

    // The kept groups of what may be a symbol table or one of its records: a
    // proxy object read from DXF (entities never are); null for others.
    const AcDbProxyData* tableProxyDataOf(const AcDbObjectId& id) const
    {
        const AcDbObject* object = live(id) ? objectOf(id) : nullptr;
        const AcDbProxyData* data = object != nullptr && AcDbProxyObject::cast(object) != nullptr ? proxyDataOf(*object) : nullptr;
        return data != nullptr && data->isFromDxf() ? data : nullptr;
    }

    // A kept symbol table or one of its records (of a standard table, or of
    // another the drawing holds) finds its table; false for other objects.
    bool noteTableObject(const AcDbObject& object)
    {
        const AcDbProxyData* data = tableProxyDataOf(object.objectId());
        if (data == nullptr)
            return false;
        const std::string& type = data->originalClass().dxfName;
        const bool head = type == "TABLE";
        const std::string name = head ? tableNameOf(data->dxfData()) : type;
        if (!head && !isStandardTable(name) && m_tables.count(name) == 0)
            return false;
        if (std::find(m_tableOrder.begin(), m_tableOrder.end(), name) == m_tableOrder.end())
            m_tableOrder.push_back(name);
        if (head)
            m_tables[name].head = object.objectId();
        else
            m_tables[name].records.push_back(object.objectId());
        return true;
    }

    // The classes of modules and of proxies go into the CLASSES section.
    void noteClass(const AcDbObject& object)
    {
        if (proxyDataOf(object) == nullptr && object.isA()->isHostClass())
            return;
        noteClass(storedClassOf(object));
    }

    // Record types that came without a class of their own (TEXT, INSERT, XRECORD...) stay out.
    void noteClass(const AcDbProxyClassInfo& stored)
    {
        if (stored.dxfName.empty() || stored.dxfName == "TABLE" || isStandardTable(stored.dxfName) ||
            (stored.name == stored.dxfName && stored.appName.empty()))
            return;
        if (m_classes.emplace(stored.dxfName, stored).second)
            m_classOrder.push_back(stored.dxfName);
    }

    void noteLayer(const AcDbObjectId& id)
    {
        ReadAccess access(id);
        if (const auto* entity = AcDbEntity::cast(access.object()))
            m_layers.insert(entity->layer());
    }

    void noteApplications(const AcDbObject& object)
    {
        if (const KeptGroups* kept = AcDbObjectAccess::kept(object))
            for (const AcDbDxfItem& item : kept->extendedData)
                if (item.code == AcDb::kDxfRegAppName)
                    m_applications.insert(item.text);
    }

    Acad::ErrorStatus writeClasses(std::string& out)
    {
        for (const std::string& dxfName : m_classOrder) {
            const AcDbProxyClassInfo& info = m_classes.at(dxfName);
            const bool kept = !info.name.empty() && acrxFindClass(info.name.c_str()) == nullptr;
            text(out, 0, "CLASS");
            identifier(out, 1, info.dxfName);
            identifier(out, 2, info.name);
            identifier(out, 3, info.appName);
            integer(out, 90, info.proxyFlags);
            integer(out, 280, kept ? 1 : 0);
            integer(out, 281, info.isEntity ? 1 : 0);
        }
        return Acad::eOk;
    }

    // The groups an object files, and the type of its record.
    Acad::ErrorStatus filedGroups(const AcDbObjectId& id, std::string& type, AcDbDxfItemList& items,
                                  const AcDbObjectId& block = AcDbObjectId())
    {
        ReadAccess access(id);
        if (access.status() != Acad::eOk) {
            m_message = unreadable(id, access.status());
            return access.status();
        }
        const AcDbProxyClassInfo stored = storedClassOf(*access.object());
        AcDbDxfListFiler filer(AcDb::kFileFiler, &m_database);
        const AcDbProxyData* proxy = proxyDataOf(*access.object());
        // Data of DWG form, and objects of a class without DXF record, go as proxy records.
        if ((proxy != nullptr && !proxy->isFromDxf()) || (proxy == nullptr && stored.dxfName.empty())) {
            if (const Acad::ErrorStatus status = writeProxyRecord(*access.object(), stored, filer); status != Acad::eOk)
                return fail(id, status);
            type = AcDbProxyData::proxyRecordType(stored.isEntity);
        } else {
            if (const Acad::ErrorStatus status = access.object()->dxfOutFields(&filer); status != Acad::eOk)
                return fail(id, status);
            type = stored.dxfName;
        }
        items = filer.items();
        // A proxy's record holds its extended data; another object keeps it beside.
        if (const KeptGroups* kept = AcDbObjectAccess::kept(*access.object());
            kept != nullptr && proxyDataOf(*access.object()) == nullptr)
            items.insert(items.end(), kept->extendedData.begin(), kept->extendedData.end());
        if (proxy != nullptr && !block.isNull())
            nameOwner(items, block.handle());
        return Acad::eOk;
    }

    // An entity kept as read names the owner its file gave it, which need be
    // no block table record, or none (files of versions before AC1015); the
    // version written names its block table record (block), after the handle
    // and the applications' groups, where readers look for it.
    static void nameOwner(AcDbDxfItemList& items, const AcDbHandle& owner)
    {
        auto at = items.begin();
        bool inApplication = false;
        for (; at != items.end() && at->code != AcDb::kDxfSubclass; ++at) {
            if (at->code == AcDb::kDxfControlString) {
                inApplication = !at->text.empty() && at->text.front() == '{';
            } else if (at->code == AcDb::kDxfSoftPointerId && !inApplication) {
                at->handle = owner;
                return;
            } else if (at->code != AcDb::kDxfHandle && !inApplication) {
                break;
            }
        }
        items.insert(at, AcDbDxfItem::ofHandle(AcDb::kDxfSoftPointerId, owner));
    }

    // An object of a class that is not loaded, read from a DWG file, or of a
    // class that has no DXF record, is written as the proxy record DXF has
    // for it: the common data as the host models it, then the data in DWG
    // form, naming its class in CLASSES (0 for one without DXF name).
    Acad::ErrorStatus writeProxyRecord(const AcDbObject& object, const AcDbProxyClassInfo& stored, AcDbDxfFiler& filer) const
    {
        const auto* entity = AcDbEntity::cast(&object);
        Acad::ErrorStatus status =
            entity != nullptr ? entity->AcDbEntity::dxfOutFields(&filer) : object.AcDbObject::dxfOutFields(&filer);
        if (status != Acad::eOk)
            return status;
        std::vector<Adesk::UInt8> ownData;
        const AcDbProxyData* proxy = proxyDataOf(object);
        if (proxy == nullptr) {
            AcDbDwgStreamFiler data(AcDb::kFileFiler, &m_database);
            if (status = object.dwgOutFields(&data); status != Acad::eOk)
                return status;
            ownData = data.data();
        }
        const auto found = stored.dxfName.empty() ? m_classOrder.end()
                                                  : std::find(m_classOrder.begin(), m_classOrder.end(), stored.dxfName);
        const int kFirstClassNumber = 500;
        const int number = found != m_classOrder.end() ? kFirstClassNumber + static_cast<int>(found - m_classOrder.begin()) : 0;
        return AcDbProxyData::writeProxyRecord(&filer, stored.isEntity, proxy != nullptr ? proxy->dwgData() : ownData, number);
    }

    // An entity with the block table record that holds it (block).
    Acad::ErrorStatus writeObject(std::string& out, const AcDbObjectId& id, const AcDbObjectId& block = AcDbObjectId())
    {
        std::string type;
        AcDbDxfItemList items;
        if (const Acad::ErrorStatus status = filedGroups(id, type, items, block); status != Acad::eOk)
            return status;
        identifier(out, 0, type);
        emit(out, items);
        return Acad::eOk;
    }

    Acad::ErrorStatus fail(const AcDbObjectId& id, Acad::ErrorStatus status)
    {
        const AcDbObject* object = objectOf(id);
        m_message = describe(id, object != nullptr ? storedClassOf(*object).name : "?") + ": " +
                    acadErrorStatusText(status);
        return status;
    }

    // The tables as read, each with the records every drawing holds and the
    // layers and applications its objects name added where they are missing.
    Acad::ErrorStatus writeTables(std::string& out)
    {
        for (const StandardTable& standard : standardTables()) {
            NameSet required(standard.required.begin(), standard.required.end());
            if (standard.name == "LAYER")
                required.insert(m_layers.begin(), m_layers.end());
            else if (standard.name == "APPID")
                required.insert(m_applications.begin(), m_applications.end());
            if (const Acad::ErrorStatus status = writeTable(out, std::string(standard.name), required);
                status != Acad::eOk)
                return status;
        }
        for (const std::string& name : m_tableOrder)
            if (!isStandardTable(name))
                if (const Acad::ErrorStatus status = writeTable(out, name, {}); status != Acad::eOk)
                    return status;
        return writeBlockTable(out);
    }

    Acad::ErrorStatus writeTable(std::string& out, const std::string& name, const NameSet& required)
    {
        const KeptTable& kept = m_tables[name];
        NameSet missing = required;
        for (const AcDbObjectId& recordId : kept.records)
            if (const AcDbProxyData* data = proxyDataOf(*objectOf(recordId)))
                missing.erase(textOf(data->dxfData(), AcDb::kDxfSymbolTableName));
        const auto count = static_cast<Adesk::Int64>(kept.records.size() + missing.size());

        AcDbHandle tableHandle;
        text(out, 0, "TABLE");
        if (const AcDbObject* head = objectOf(kept.head)) {
            tableHandle = kept.head.handle();
            AcDbDxfItemList items = proxyDataOf(*head)->dxfData();
            const auto counter = std::find_if(items.begin(), items.end(),
                                              [](const AcDbDxfItem& item) { return item.code == kTableCount; });
            if (counter != items.end())
                counter->integer = count;
            emit(out, items);
        } else {
            tableHandle = auxHandle();
            text(out, 2, name);
            handle(out, 5, tableHandle);
            handle(out, 330, AcDbHandle());
            text(out, 100, "AcDbSymbolTable");
            integer(out, kTableCount, count);
            if (name == "DIMSTYLE")
                text(out, 100, "AcDbDimStyleTable");
        }
        for (const AcDbObjectId& recordId : kept.records)
            if (const Acad::ErrorStatus status = writeObject(out, recordId); status != Acad::eOk)
                return status;
        for (const std::string& entry : missing)
            writeNewRecord(out, name, entry, tableHandle);
        text(out, 0, "ENDTAB");
        return Acad::eOk;
    }

    // A record the drawing needs and does not hold, with the default properties.
    void writeNewRecord(std::string& out, const std::string& table, const std::string& entry,
                        const AcDbHandle& tableHandle)
    {
        text(out, 0, table);
        handle(out, table == "DIMSTYLE" ? 105 : 5, auxHandle());
        handle(out, 330, tableHandle);
        text(out, 100, "AcDbSymbolTableRecord");
        if (table == "VPORT") {
            text(out, 100, "AcDbViewportTableRecord");
            text(out, 2, entry);
            integer(out, 70, 0);
        } else if (table == "LTYPE") {
            text(out, 100, "AcDbLinetypeTableRecord");
            text(out, 2, entry);
            integer(out, 70, 0);
            text(out, 3, entry == "Continuous" ? "Solid line" : "");
            integer(out, 72, 65);
            integer(out, 73, 0);
            emit(out, AcDbDxfItem::ofReal(40, 0.0));
        } else if (table == "LAYER") {
            text(out, 100, "AcDbLayerTableRecord");
            text(out, 2, entry);
            integer(out, 70, 0);
            integer(out, 62, 7);
            text(out, 6, "Continuous");
        } else if (table == "STYLE") {
            text(out, 100, "AcDbTextStyleTableRecord");
            text(out, 2, entry);
            integer(out, 70, 0);
            emit(out, AcDbDxfItem::ofReal(40, 0.0));
            emit(out, AcDbDxfItem::ofReal(41, 1.0));
            emit(out, AcDbDxfItem::ofReal(50, 0.0));
            integer(out, 71, 0);
            emit(out, AcDbDxfItem::ofReal(42, 2.5));
            text(out, 3, "txt");
            text(out, 4, "");
        } else if (table == "APPID") {
            text(out, 100, "AcDbRegAppTableRecord");
            text(out, 2, entry);
            integer(out, 70, 0);
        }
    }

    Acad::ErrorStatus writeBlockTable(std::string& out)
    {
        std::string type;
        AcDbDxfItemList items;
        if (const Acad::ErrorStatus status = filedGroups(m_database.blockTableId(), type, items);
            status != Acad::eOk)
            return status;
        // The table's record begins with the name of the table.
        identifier(out, 0, type);
        text(out, 2, "BLOCK_RECORD");
        emit(out, items);
        for (const AcDbObjectId& recordId : m_records)
            if (const Acad::ErrorStatus status = writeObject(out, recordId); status != Acad::eOk)
                return status;
        text(out, 0, "ENDTAB");
        return Acad::eOk;
    }

    bool isSpace(const AcDbObjectId& recordId) const
    {
        return recordId == m_database.modelSpaceId() || recordId == m_database.paperSpaceId();
    }

    void blockMarker(std::string& out, const char* subclass, const AcDbObjectId& recordId)
    {
        handle(out, 5, auxHandle());
        handle(out, 330, recordId.handle());
        text(out, 100, "AcDbEntity");
        if (recordId == m_database.paperSpaceId())
            integer(out, kEntityInPaperSpace, 1);
        text(out, 8, "0");
        text(out, 100, subclass);
    }

    // Each block as read (its BLOCK and ENDBLK records kept), or with the
    // host's own, around its entities.
    Acad::ErrorStatus writeBlocks(std::string& out)
    {
        for (const AcDbObjectId& recordId : m_records) {
            const auto* record = static_cast<const AcDbBlockTableRecord*>(objectOf(recordId));
            const KeptGroups* kept = AcDbObjectAccess::kept(*record);
            // Those of R12 files, without subclass markers or owner, are written anew, with their
            // flags, base point and path.
            const bool asRead = kept != nullptr && hasSubclassMarkers(kept->blockBegin) &&
                                !handleOf(kept->blockBegin).isNull() && !handleOf(kept->blockEnd).isNull();
            const AcDbDxfItemList none;
            const AcDbDxfItemList& read = kept != nullptr ? kept->blockBegin : none;
            const std::string name = record->recordName();
            text(out, 0, "BLOCK");
            if (asRead) {
                emit(out, kept->blockBegin);
            } else {
                blockMarker(out, "AcDbBlockBegin", recordId);
                text(out, 2, name);
                integer(out, 70, groupOf(read, 70, AcDbDxfItem::ofInteger(70, 0)).integer);
                emit(out, AcDbDxfItem::ofPoint(10, groupOf(read, 10, AcDbDxfItem::ofPoint(10, AcGePoint3d::kOrigin)).point));
                text(out, 3, name);
                text(out, 1, groupOf(read, 1, AcDbDxfItem::ofText(1, "")).text);
            }
            if (!isSpace(recordId))
                for (const AcDbObjectId& entityId : m_entities[recordId])
                    if (const Acad::ErrorStatus status = writeObject(out, entityId, recordId); status != Acad::eOk)
                        return status;
            text(out, 0, "ENDBLK");
            if (asRead)
                emit(out, kept->blockEnd);
            else
                blockMarker(out, "AcDbBlockEnd", recordId);
        }
        return Acad::eOk;
    }

    Acad::ErrorStatus writeEntities(std::string& out)
    {
        for (const AcDbObjectId& space : {m_database.modelSpaceId(), m_database.paperSpaceId()})
            for (const AcDbObjectId& entityId : m_entities[space])
                if (const Acad::ErrorStatus status = writeObject(out, entityId, space); status != Acad::eOk)
                    return status;
        return Acad::eOk;
    }

    Acad::ErrorStatus writeObjects(std::string& out)
    {
        for (const AcDbObjectId& id : m_objects)
            if (const Acad::ErrorStatus status = writeObject(out, id); status != Acad::eOk)
                return status;
        return Acad::eOk;
    }

    AcDbDatabase& m_database;
    std::string& m_message;
    AcDbHandle m_nextAux;
    DxfCodePage m_codePage;
    std::vector<AcDbObjectId> m_records;
    std::map<AcDbObjectId, std::vector<AcDbObjectId>> m_entities;
    std::vector<AcDbObjectId> m_objects;
    std::map<std::string, KeptTable> m_tables;
    std::vector<std::string> m_tableOrder;
    std::map<std::string, AcDbProxyClassInfo> m_classes;
    std::vector<std::string> m_classOrder;
    NameSet m_layers;
    NameSet m_applications;
};

} // namespace

Acad::ErrorStatus writeDxfDrawing(AcDbDatabase& database, const std::string& path, std::string& message)
{
    return writeDrawingWith<DxfWriter>(database, path, message);
}

std::string otherSectionFault(const OtherSection& section)
{
    if (section.name.empty() || isModelledSection(section.name))
        return "it has the name of a section the host writes itself";
    if (!section.follows.empty() && !isModelledSection(section.follows))
        return "it follows a section that is not written";
    const auto ends = std::find_if(section.groups.begin(), section.groups.end(), [](const AcDbDxfItem& item) {
        return item.code == 0 && (item.text == "ENDSEC" || item.text == "EOF" || item.text == "SECTION");
    });
    return ends != section.groups.end() ? "it holds the bounds of a section" : "";
}

} // namespace cadhost
