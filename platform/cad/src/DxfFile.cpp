// DXF drawings: HEADER, CLASSES (the classes of modules), TABLES (the block
// table and the standard tables with their default entries), BLOCKS, ENTITIES
// (model space, then paper space) and OBJECTS (the named-object dictionary
// first), in the layout of drawing version AC1015.
#include "DrawingFiles.h"

#include "dbdict.h"
#include "acutads.h"
#include "dbsymtb.h"
#include "rxdict.h"

#include "DatabaseImpl.h"
#include "DrawingRecords.h"
#include "DxfCodePage.h"
#include "DxfText.h"
#include "FileAccess.h"
#include "OldDxfRecords.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string_view>

namespace cadhost {

namespace {

using namespace std::string_view_literals;

constexpr int kEntityInPaperSpace = 67;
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

// The sections the host models, in the order it writes them; it keeps others as read.
constexpr std::array<std::string_view, 6> kModelledSections = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};

bool isModelledSection(std::string_view name)
{
    return std::find(kModelledSections.begin(), kModelledSections.end(), name) != kModelledSections.end();
}

// Whether the group is a text of the drawing's code page. Subclass markers
// name classes: they, like record types, are kept as the file's bytes.
bool inCodePage(const AcDbDxfItem& item)
{
    return item.kind() == AcDbDxfValueKind::kString && item.code != AcDb::kDxfSubclass;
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

// The handle of a record (group 105 in dimension styles); null without one.
AcDbHandle handleOf(std::span<const AcDbDxfItem> items)
{
    for (const AcDbDxfItem& item : items)
        if ((item.code == AcDb::kDxfHandle || item.code == 105) && item.kind() == AcDbDxfValueKind::kHandle)
            return item.handle;
    return {};
}

// The first text of that group code among the groups.
std::string textOf(const AcDbDxfItemList& items, int code)
{
    for (const AcDbDxfItem& item : items)
        if (item.code == code && item.kind() == AcDbDxfValueKind::kString)
            return item.text;
    return {};
}

// The name of a symbol table: the name group its TABLE record begins with.
std::string tableNameOf(const AcDbDxfItemList& items)
{
    const bool named = !items.empty() && items.front().code == AcDb::kDxfSymbolTableName &&
                       items.front().kind() == AcDbDxfValueKind::kString;
    return named ? items.front().text : std::string();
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

// Where a record stands: the block table, a record of it, a symbol table of
// another kind or one of its records (kept as they are), an entity of a
// block, of the ENTITIES section, or an object of the OBJECTS section.
enum class Place { kTableRecord, kBlockTable, kSymbolTable, kBlockEntity, kEntity, kObject };

// One record of a section: its type and the groups after the type group.
struct Record {
    std::string type;
    AcDbDxfItemList items;
};

// A block of the BLOCKS section: its block table record, and its name, which
// files of versions before AC1015 (without block table records) go by.
struct BlockOfSection {
    AcDbHandle record;
    std::string name;
    // The groups of its BLOCK and ENDBLK records.
    AcDbDxfItemList begin;
    AcDbDxfItemList end;
};

// An entity built, and the block of the BLOCKS section it stood in (its index,
// kNoBlock for an entity of the ENTITIES section): it joins its block once
// every block is built.
constexpr std::uint32_t kNoBlock = UINT32_MAX;
// An entity of the ENTITIES section that names no owner and stands in paper
// space (group 67), as those of R12 files do.
constexpr std::uint32_t kPaperSpace = UINT32_MAX - 1;
struct BuiltEntity {
    AcDbObjectId id;
    std::uint32_t block;
};

// Reads a DXF file in two passes, each through the file from its start with a
// few lines of it in memory at a time. The first follows the sections, checks
// every group and gives each handle its identifier; the second builds the
// objects one by one, now that every reference between them finds its object.
class DxfReader {
public:
    DxfReader(AcDbDatabase& database, std::string& message) : m_database(database), m_message(message)
    {
        m_stored.inDxf = true;
        std::unique_ptr<AcRxDictionaryIterator> each(acrxClassDictionary->newIterator());
        for (; !each->done(); each->next()) {
            const auto* aClass = static_cast<const AcRxClass*>(each->object());
            // Proxy records (ACAD_PROXY_OBJECT, ACAD_PROXY_ENTITY) are kept as
            // records of their own type, like those of any class not loaded.
            if (aClass->isHostClass() && *aClass->dxfName() != '\0' && !isProxyClass(aClass))
                m_hostClasses[aClass->dxfName()] = aClass->name();
        }
    }

    Acad::ErrorStatus read(const std::string& path)
    {
        InputFile file;
        if (const Acad::ErrorStatus status = file.open(path, m_message); status != Acad::eOk)
            return status;
        // A file that cannot be read says so in the first pass.
        char start[kBinaryDxfSentinelSize];
        std::string ignored;
        const std::ptrdiff_t count = file.readAt(0, start, sizeof start, ignored);
        m_binary = count > 0 && isBinaryDxf(std::string_view(start, static_cast<std::size_t>(count)));
        if (const Acad::ErrorStatus status = readPass(file, Pass::kHandles); status != Acad::eOk)
            return status;
        if (!m_duplicateHandle.isNull())
            return fail(Acad::eDrawingFileCorrupt, "handle " + m_duplicateHandle.text() + " is used twice");
        identifyUnnamed();
        if (file.changedSinceOpened())
            return changed();
        if (const Acad::ErrorStatus status = readPass(file, Pass::kObjects); status != Acad::eOk)
            return status;
        return finish();
    }

private:
    enum class Pass { kHandles, kObjects };

    Acad::ErrorStatus readPass(InputFile& file, Pass pass)
    {
        DxfSource source(file);
        std::unique_ptr<DxfGroupParser> groups;
        if (m_binary)
            groups = std::make_unique<DxfBinaryGroupParser>(source);
        else
            groups = std::make_unique<DxfTextGroupParser>(source);
        m_pass = pass;
        m_groups = groups.get();
        m_peeked = false;
        m_atEnd = false;
        m_taken = 0;
        m_tablesRead.clear();
        m_lastSection.clear();
        const Acad::ErrorStatus status = readSections();
        // Groups that are not well-formed are refused for that, whatever else
        // is wrong and wherever the pass stopped: every group to EOF is read.
        while (take() != nullptr) {
        }
        if (!source.readError().empty())
            return fail(Acad::eFileAccessErr, source.readError());
        if (!groups->error().empty())
            return fail(Acad::eNotADrawingFile, "not a DXF file: " + groups->error());
        return status;
    }

    Acad::ErrorStatus readSections()
    {
        while (true) {
            const AcDbDxfItem* item = take();
            if (item == nullptr)
                return fail(Acad::eDrawingFileCorrupt, "the DXF file ends without EOF");
            if (isEnd(*item))
                return Acad::eOk;
            if (item->code != 0 || item->text != "SECTION")
                return fail(Acad::eDrawingFileCorrupt, "a section was expected at group " + std::to_string(m_taken));
            const AcDbDxfItem* name = take();
            if (name == nullptr || name->code != 2 || name->text.empty())
                return fail(Acad::eDrawingFileCorrupt, "a section without name");
            const std::string section = name->text;
            if (!isModelledSection(section)) {
                if (const Acad::ErrorStatus status = readOtherSection(section); status != Acad::eOk)
                    return status;
                continue;
            }
            // The records of symbol tables may hold names where handles are expected.
            m_groups->setNamesForHandles(section == "TABLES");
            const Acad::ErrorStatus status = readSection(section);
            m_groups->setNamesForHandles(false);
            if (status != Acad::eOk)
                return status;
            m_lastSection = section;
        }
    }

    static bool isEnd(const AcDbDxfItem& item) { return item.code == 0 && item.text == "EOF"; }

    // The next group, read ahead and not yet taken; nullptr at the end of the
    // text, where it is not well-formed and after EOF (what follows it is no
    // part of the drawing).
    const AcDbDxfItem* peek()
    {
        if (!m_peeked && !m_atEnd)
            m_peeked = m_groups->next(m_next);
        return m_peeked ? &m_next : nullptr;
    }

    const AcDbDxfItem* take()
    {
        const AcDbDxfItem* item = peek();
        if (item != nullptr) {
            m_peeked = false;
            m_atEnd = isEnd(*item);
            ++m_taken;
        }
        return item;
    }

    // The record starting at the current type group; false at the end of the
    // groups, or at a group outside any record (which stays to be taken).
    bool nextRecord(Record& record)
    {
        const AcDbDxfItem* start = peek();
        if (start == nullptr || start->code != 0)
            return false;
        record.type = take()->text;
        record.items.clear();
        for (const AcDbDxfItem* item = peek(); item != nullptr && item->code != 0; item = peek())
            record.items.push_back(*take());
        return true;
    }

    // A section the host does not model (a preview image, ACDSDATA, those of
    // other programs): its groups, whatever they are, kept where it stood.
    Acad::ErrorStatus readOtherSection(const std::string& name)
    {
        OtherSection section{m_lastSection, name, {}};
        while (true) {
            // Sections do not nest: one that another follows has lost its end.
            const AcDbDxfItem* item = take();
            if (item == nullptr || isEnd(*item) || (item->code == 0 && item->text == "SECTION"))
                return fail(Acad::eDrawingFileCorrupt, "section " + name + " ends without ENDSEC");
            if (item->code == 0 && item->text == "ENDSEC")
                break;
            if (m_pass == Pass::kObjects)
                decodeText(section.groups.emplace_back(*item));
        }
        if (m_pass == Pass::kObjects)
            m_database.impl().otherSections.push_back(std::move(section));
        return Acad::eOk;
    }

    Acad::ErrorStatus readSection(const std::string& name)
    {
        Record record;
        std::string table;
        std::uint32_t block = kNoBlock;
        if (name == "HEADER") {
            AcDbDxfItemList variables;
            for (const AcDbDxfItem* item = peek(); item != nullptr && item->code != 0; item = peek())
                variables.push_back(*take());
            readHeader(variables);
        }
        while (true) {
            if (!nextRecord(record)) {
                const AcDbDxfItem* stray = peek();
                return fail(Acad::eDrawingFileCorrupt,
                            stray == nullptr ? "section " + name + " ends without ENDSEC"
                                             : "section " + name + " holds a group of code " + std::to_string(stray->code) +
                                                   " outside its records at group " + std::to_string(m_taken + 1));
            }
            Acad::ErrorStatus status = Acad::eOk;
            if (record.type == "ENDSEC"sv)
                return Acad::eOk;
            if (record.type == "EOF"sv || record.type == "SECTION"sv)
                return fail(Acad::eDrawingFileCorrupt, "section " + name + " ends without ENDSEC");
            // The type names the record's class: a record without one cannot be kept.
            if (record.type.empty())
                return fail(Acad::eDrawingFileCorrupt, "section " + name + " holds a record without type");
            // The header holds variables, the classes their classes: any other record would be lost.
            if (name == "HEADER"sv || (name == "CLASSES"sv && record.type != "CLASS"sv))
                return fail(Acad::eDrawingFileCorrupt, "section " + name + " holds a record of type " + record.type);
            // Symbol tables stand in TABLES, and a table holds records of its own type only.
            if (record.type == "TABLE"sv && name != "TABLES"sv)
                return fail(Acad::eDrawingFileCorrupt, "section " + name + " holds a table");
            if (name == "CLASSES"sv) {
                status = readClass(record.items);
            } else if (name == "TABLES"sv) {
                if (record.type == "TABLE"sv) {
                    table = tableNameOf(record.items);
                    if (!m_tablesRead.insert(table).second)
                        return fail(Acad::eDrawingFileCorrupt, "table " + table + " stands twice");
                    status = add(record, table == "BLOCK_RECORD"sv ? Place::kBlockTable : Place::kSymbolTable);
                } else if (record.type == "ENDTAB"sv) {
                    table.clear();
                } else if (record.type != table) {
                    return fail(Acad::eDrawingFileCorrupt,
                                "a record of type " + record.type +
                                    (table.empty() ? " stands outside a table" : " stands in table " + table));
                } else {
                    status = add(record, table == "BLOCK_RECORD"sv ? Place::kTableRecord : Place::kSymbolTable);
                }
            } else if (name == "BLOCKS"sv) {
                if (record.type == "BLOCK"sv)
                    status = blockOf(record.items, block);
                else if (record.type == "ENDBLK"sv)
                    endOfBlock(record.items, block);
                else
                    status = addEntity(record, Place::kBlockEntity, block);
            } else if (name == "ENTITIES"sv) {
                status = addEntity(record, Place::kEntity);
            } else if (name == "OBJECTS"sv) {
                status = add(record, Place::kObject);
            }
            if (status != Acad::eOk)
                return status;
        }
    }

    // The variables of the header: a name group (9) and its value groups. The
    // host models the version, code page, handle seed and tile mode; it
    // keeps the others, their texts decoded. Value groups before the first
    // name belong to no variable: a copy could only put them under another.
    void readHeader(AcDbDxfItemList& items)
    {
        std::string variable;
        std::string version;
        std::string codePage{DxfCodePage::kDefaultName};
        AcDbDxfItemList& kept = m_database.impl().headerVariables;
        kept.clear();
        for (AcDbDxfItem& item : items) {
            if (item.code == 9)
                variable = item.text;
            if (variable == "$ACADVER" && item.code == 1)
                version = item.text;
            else if (variable == "$DWGCODEPAGE" && item.code == 3)
                codePage = item.text;
            else if (variable == "$HANDSEED" && item.code == 5)
                m_handseed = item.handle;
            else if (variable == "$TILEMODE" && item.code == 70)
                m_tilemode = item.integer != 0;
            else if (m_pass == Pass::kObjects && !variable.empty() && variable != "$ACADVER" &&
                     variable != "$DWGCODEPAGE" && variable != "$HANDSEED" && variable != "$TILEMODE")
                kept.push_back(std::move(item));
        }
        m_codePageName = codePage;
        m_codePage = std::make_unique<DxfCodePage>(version, codePage);
        for (AcDbDxfItem& item : kept)
            decodeText(item);
    }

    const DxfCodePage& codePage()
    {
        if (m_codePage == nullptr)
            m_codePage = std::make_unique<DxfCodePage>("", m_codePageName);
        return *m_codePage;
    }

    void decodeText(AcDbDxfItem& item)
    {
        if (inCodePage(item))
            codePage().decode(item.text);
    }

    Acad::ErrorStatus readClass(const AcDbDxfItemList& items)
    {
        if (m_pass != Pass::kObjects)
            return Acad::eOk;
        AcDbProxyClassInfo info;
        for (const AcDbDxfItem& item : items) {
            if (item.code == 1)
                info.dxfName = item.text;
            else if (item.code == 2)
                info.name = item.text;
            else if (item.code == 3)
                info.appName = item.text;
            else if (item.code == 90)
                info.proxyFlags = static_cast<int>(item.integer);
            else if (item.code == 281)
                info.isEntity = item.integer != 0;
        }
        // The host's classes have records of their own type; another type would be written as theirs.
        if (const AcRxClass* host = acrxFindClass(info.name.c_str());
            host != nullptr && host->isHostClass() && info.dxfName != host->dxfName())
            return fail(Acad::eDrawingFileCorrupt, "class " + info.dxfName + " names the host's class " + info.name +
                                                       ", whose records are " + host->dxfName());
        m_classes[info.dxfName] = info;
        keepFileClass(m_database.impl().fileClasses, info);
        m_storedClassOf.clear(); // records from here on may be of this class
        return Acad::eOk;
    }

    // The block a BLOCK record begins, by its index among the blocks. A block
    // goes by its block table record or, without one, by its name: one without
    // either has no place in the drawing.
    Acad::ErrorStatus blockOf(AcDbDxfItemList& items, std::uint32_t& index)
    {
        BlockOfSection block;
        for (AcDbDxfItem& item : items) {
            if (item.code == AcDb::kDxfSoftPointerId)
                block.record = item.handle;
            else if (item.code == AcDb::kDxfSymbolTableName && block.name.empty())
                block.name = item.text;
        }
        index = kNoBlock;
        if (m_pass != Pass::kObjects) {
            reserveHandle(items);
            return Acad::eOk;
        }
        for (AcDbDxfItem& item : items)
            decodeText(item);
        codePage().decode(block.name);
        block.begin = std::move(items);
        m_blocks.push_back(std::move(block));
        index = static_cast<std::uint32_t>(m_blocks.size() - 1);
        return Acad::eOk;
    }

    void endOfBlock(AcDbDxfItemList& items, std::uint32_t block)
    {
        if (m_pass != Pass::kObjects) {
            reserveHandle(items);
        } else if (block < m_blocks.size()) {
            for (AcDbDxfItem& item : items)
                decodeText(item);
            m_blocks[block].end = std::move(items);
        }
    }

    // The handle of a record that becomes no object of its own stays taken.
    void reserveHandle(const AcDbDxfItemList& items)
    {
        const AcDbHandle handle = handleOf(items);
        AcDbDatabase::Impl& impl = m_database.impl();
        if (handle.isNull())
            return;
        if (!impl.idFor(handle, false).isNull())
            m_duplicateHandle = m_duplicateHandle.isNull() ? handle : m_duplicateHandle;
        else
            impl.idFor(handle, true);
    }


    // The class an object of that record type is stored with: one shared
    // description per type, for as long as the classes stay the same.
    const AcDbProxyClassInfo& storedClass(const std::string& type, Place place)
    {
        static const AcDbProxyClassInfo kBlockTableClass{"AcDbBlockTable", "TABLE", "", 0, false};
        if (place == Place::kBlockTable)
            return kBlockTableClass;
        // The other symbol tables and their records are kept as they were read.
        if (place == Place::kSymbolTable)
            return m_symbolTableClasses.try_emplace(type, AcDbProxyClassInfo{type, type, "", 0, false}).first->second;
        const bool entity = place == Place::kEntity || place == Place::kBlockEntity;
        auto [found, added] = m_storedClassOf.try_emplace({type, entity}, nullptr);
        if (!added)
            return *found->second;
        AcDbProxyClassInfo& stored = m_storedClasses.emplace_back();
        if (const auto module = m_classes.find(type); module != m_classes.end())
            stored = module->second;
        else if (const auto host = m_hostClasses.find(type); host != m_hostClasses.end())
            stored = {host->second, type, "", 0, entity};
        else
            stored = {type, type, "", 0, entity};
        stored.isEntity = entity;
        found->second = &stored;
        return stored;
    }

    // The first pass gives the record's handle its identifier; the second
    // builds its object behind that identifier.
    // The second pass takes the record's groups.
    Acad::ErrorStatus add(Record& record, Place place, std::uint32_t block = kNoBlock)
    {
        // The block table's record begins with the table's name, which is not the table's data.
        const bool skipName = place == Place::kBlockTable && !record.items.empty();
        const std::span<const AcDbDxfItem> data(record.items.begin() + (skipName ? 1 : 0), record.items.end());
        const AcDbHandle handle = handleOf(data);
        AcDbDatabase::Impl& impl = m_database.impl();
        if (m_pass == Pass::kHandles) {
            if (handle.isNull())
                ++m_unnamedCount;
            else if (!impl.idFor(handle, false).isNull())
                m_duplicateHandle = m_duplicateHandle.isNull() ? handle : m_duplicateHandle;
            else
                impl.idFor(handle, true);
            return Acad::eOk;
        }
        const AcDbObjectId id = handle.isNull() ? nextUnnamed() : impl.idFor(handle, false);
        if (id.isNull() || objectOf(id) != nullptr)
            return changed();
        const bool inPaperSpace =
            place == Place::kEntity && std::any_of(record.items.begin(), record.items.end(), [](const AcDbDxfItem& item) {
                return item.code == kEntityInPaperSpace && item.integer == 1;
            });
        m_stored.id = id;
        m_stored.storedClass = &storedClass(record.type, place);
        m_stored.dxfData.assign(std::make_move_iterator(record.items.begin() + (skipName ? 1 : 0)),
                                std::make_move_iterator(record.items.end()));
        if (handle.isNull())
            giveHandle(record.type, id.handle(), m_stored.dxfData);
        for (AcDbDxfItem& item : m_stored.dxfData)
            decodeText(item);
        if (place == Place::kBlockEntity || place == Place::kEntity) {
            addSubclassMarkers(record.type, m_stored.dxfData);
            gatherEntityGroups(m_stored.dxfData);
        } else if (place == Place::kObject) {
            addSubclassMarkers(record.type, m_stored.dxfData);
        } else if (place == Place::kBlockTable || place == Place::kTableRecord)
            addBlockTableMarkers(place == Place::kBlockTable, m_stored.dxfData);
        if (const Acad::ErrorStatus status = materialize(m_database, m_stored, m_message); status != Acad::eOk)
            return status;
        // A block holds entities only: an object of another of the host's classes has no place there.
        if ((place == Place::kBlockEntity || place == Place::kEntity) && AcDbEntity::cast(objectOf(id)) == nullptr)
            return fail(Acad::eDrawingFileCorrupt, describe(id, m_stored.storedClass->name) + " is no entity and stands among entities");
        if (place == Place::kBlockTable)
            m_blockTable = id;
        else if (place == Place::kObject && m_namedObjects.isNull())
            m_namedObjects = id;
        else if (place == Place::kTableRecord)
            m_tableRecords.push_back(id);
        else if (place == Place::kObject && record.type == "LAYOUT"sv)
            m_layouts.push_back(id);
        else if (place == Place::kBlockEntity || place == Place::kEntity)
            m_entities.push_back({id, place == Place::kBlockEntity ? block : inPaperSpace ? kPaperSpace : kNoBlock});
        return Acad::eOk;
    }

    // A polyline of drawing versions before AC1015 comes as its record, its
    // vertices' records and a SEQEND: a two-dimensional one becomes the
    // lightweight polyline the host draws, others stay as they are.
    Acad::ErrorStatus addEntity(Record& record, Place place, std::uint32_t block = kNoBlock)
    {
        if (record.type != "POLYLINE"sv || hasSubclassMarkers(record.items))
            return add(record, place, block);
        std::vector<Record> parts(1, record);
        for (const AcDbDxfItem* next = peek(); next != nullptr && next->code == 0 && (next->text == "VERTEX" || next->text == "SEQEND");
             next = peek()) {
            const bool end = next->text == "SEQEND";
            nextRecord(parts.emplace_back());
            if (end)
                break;
        }
        std::vector<AcDbDxfItemList> vertices;
        for (const Record& part : parts)
            if (part.type == "VERTEX")
                vertices.push_back(part.items);
        Record lightweight{"LWPOLYLINE", {}};
        if (asLightweightPolyline(record.items, vertices, lightweight.items))
            return add(lightweight, place, block);
        for (Record& part : parts)
            if (const Acad::ErrorStatus status = add(part, place, block); status != Acad::eOk)
                return status;
        return Acad::eOk;
    }

    // A record without a handle gets the group of the one it was given, where
    // later versions hold it: after the name of a table, first in others.
    static void giveHandle(const std::string& type, const AcDbHandle& handle, AcDbDxfItemList& items)
    {
        const bool table = type == "TABLE" && !items.empty() && items.front().code == AcDb::kDxfSymbolTableName;
        items.insert(items.begin() + (table ? 1 : 0), AcDbDxfItem::ofHandle(type == "DIMSTYLE" ? 105 : AcDb::kDxfHandle, handle));
    }

    // Records without a handle get the next free ones, after the header's
    // handle seed, in the order of the file.
    void identifyUnnamed()
    {
        AcDbDatabase::Impl& impl = m_database.impl();
        if (impl.handseed < m_handseed)
            impl.handseed = m_handseed;
        for (std::size_t i = 0; i < m_unnamedCount; ++i)
            m_unnamed.push_back(impl.idFor(impl.handseed, true));
    }

    AcDbObjectId nextUnnamed() { return m_nextUnnamed < m_unnamed.size() ? m_unnamed[m_nextUnnamed++] : AcDbObjectId(); }

    Acad::ErrorStatus changed() { return fail(Acad::eDrawingFileCorrupt, "the file changed while it was read"); }

    Acad::ErrorStatus finish()
    {
        AcDbDatabase::Impl& impl = m_database.impl();
        impl.tilemode = m_tilemode;
        impl.codePage = m_codePageName;
        impl.blockTable = m_blockTable;
        impl.namedObjects = m_namedObjects;
        if (const Acad::ErrorStatus status = attachRecords(); status != Acad::eOk)
            return status;
        if (const Acad::ErrorStatus status = completeDrawing(); status != Acad::eOk)
            return status;
        if (const Acad::ErrorStatus status = mendLayouts(); status != Acad::eOk)
            return status;
        attachEntities();
        keepBlockRecords();
        for (const std::string& what : m_mends)
            acutPrintf("\n%s", what.c_str());
        return Acad::eOk;
    }

    Acad::ErrorStatus attachRecords()
    {
        AcDbDatabase::Impl& impl = m_database.impl();
        auto* table = AcDbBlockTable::cast(objectOf(impl.blockTable));
        if (!impl.blockTable.isNull() && table == nullptr)
            return fail(Acad::eDrawingFileCorrupt, "the block table cannot be read");
        if (!impl.namedObjects.isNull() && AcDbDictionary::cast(objectOf(impl.namedObjects)) == nullptr)
            return fail(Acad::eDrawingFileCorrupt, "the first object is not the named-object dictionary");
        for (const AcDbObjectId& recordId : m_tableRecords) {
            if (table == nullptr)
                break;
            AcDbObject* record = objectOf(recordId);
            if (AcDbBlockTableRecord::cast(record) == nullptr)
                return fail(Acad::eDrawingFileCorrupt, describe(recordId, "AcDbBlockTableRecord") + " cannot be read");
            table->attachRecord(recordId);
            AcDbObjectAccess::setOwner(*record, impl.blockTable);
        }
        return Acad::eOk;
    }

    // A drawing from elsewhere may lack the block table, a space or the
    // named-object dictionary; the host adds what is missing. A block whose
    // name no block table record can take is refused; one without name
    // whose record is missing gets a new one, as an audit gives it.
    Acad::ErrorStatus completeDrawing()
    {
        AcDbDatabase::Impl& impl = m_database.impl();
        if (impl.blockTable.isNull()) {
            auto* table = new AcDbBlockTable;
            m_database.addAcDbObject(impl.blockTable, table);
            table->close();
        }
        auto* table = static_cast<AcDbBlockTable*>(objectOf(impl.blockTable));
        std::vector<std::string> names{ACDB_MODEL_SPACE, ACDB_PAPER_SPACE};
        // A block goes by its block table record or, when it has none (files
        // before AC1015) or names none the drawing holds, by its name.
        for (const BlockOfSection& block : m_blocks) {
            if (AcDbBlockTableRecord::cast(objectOf(impl.idFor(block.record, false))) != nullptr)
                continue;
            if (block.name.empty())
                continue;
            names.push_back(spaceNamed(block.name));
        }
        for (const std::string& name : names) {
            if (!findRecordId(table->recordIds(), name.c_str(), false).isNull())
                continue;
            AcDbObjectAccess::beginRestore(*table);
            auto record = std::make_unique<AcDbBlockTableRecord>();
            record->setName(name.c_str());
            const Acad::ErrorStatus added = table->add(record.get());
            AcDbObjectAccess::endRestore(*table);
            if (added != Acad::eOk)
                return fail(Acad::eDrawingFileCorrupt, "the block \"" + std::string(name.c_str()) + "\" cannot stand in the block table ("
                                                           + acadErrorStatusText(added) + ")");
            record.release()->close();
        }
        if (impl.namedObjects.isNull()) {
            auto* dictionary = new AcDbDictionary;
            m_database.addAcDbObject(impl.namedObjects, dictionary);
            dictionary->close();
        }
        return mendNamelessBlocks();
    }

    // A block without name whose block table record is missing gets a new,
    // anonymous one; its BLOCK and ENDBLK records name it.
    Acad::ErrorStatus mendNamelessBlocks()
    {
        for (BlockOfSection& block : m_blocks) {
            if (!block.name.empty() || AcDbBlockTableRecord::cast(objectOf(m_database.impl().idFor(block.record, false))) != nullptr)
                continue;
            const AcDbHandle begin = handleOf(block.begin);
            mended((begin.isNull() ? std::string("A block without name") : "Block " + begin.text()) + ": " +
                   (block.record.isNull() ? "its block table record" : "block table record " + block.record.text()) +
                   " is missing: a new one was made");
            AcDbObjectId made;
            if (const Acad::ErrorStatus status = newBlockRecord("*U", made); status != Acad::eOk)
                return status;
            block.name = recordNameOf(made);
            block.record = made.handle();
            for (AcDbDxfItemList* items : {&block.begin, &block.end})
                nameRecord(*items, made.handle(), items == &block.begin ? block.name : std::string());
        }
        return Acad::eOk;
    }

    // A new block table record named after the prefix with the first number
    // no record has ("*U1", "*Paper_Space1").
    Acad::ErrorStatus newBlockRecord(const std::string& prefix, AcDbObjectId& made)
    {
        auto* table = static_cast<AcDbBlockTable*>(objectOf(m_database.impl().blockTable));
        std::string name;
        for (int number = 1; name.empty() || !findRecordId(table->recordIds(), name.c_str(), false).isNull(); ++number)
            name = prefix + std::to_string(number);
        AcDbObjectAccess::beginRestore(*table);
        auto record = std::make_unique<AcDbBlockTableRecord>();
        record->setName(name.c_str());
        const Acad::ErrorStatus added = table->add(made, record.get());
        AcDbObjectAccess::endRestore(*table);
        if (added != Acad::eOk)
            return fail(Acad::eDrawingFileCorrupt, "the block \"" + name + "\" cannot stand in the block table (" +
                                                       acadErrorStatusText(added) + ")");
        record.release()->close();
        return Acad::eOk;
    }

    std::string recordNameOf(const AcDbObjectId& recordId)
    {
        return static_cast<const AcDbBlockTableRecord*>(objectOf(recordId))->recordName();
    }

    // Gives the groups of a BLOCK or ENDBLK record the owner (330) and, when
    // a name is given, the name (2) of the record that was made for them.
    static void nameRecord(AcDbDxfItemList& items, const AcDbHandle& record, const std::string& name)
    {
        const auto set = [&items](int code, const AcDbDxfItem& value, std::size_t insertAt) {
            const auto found = std::find_if(items.begin(), items.end(), [code](const AcDbDxfItem& item) { return item.code == code; });
            if (found != items.end())
                *found = value;
            else
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(insertAt, items.size())), value);
        };
        if (items.empty())
            return;
        const bool hasHandle = items.front().code == AcDb::kDxfHandle;
        set(AcDb::kDxfSoftPointerId, AcDbDxfItem::ofHandle(AcDb::kDxfSoftPointerId, record), hasHandle ? 1 : 0);
        if (!name.empty())
            set(AcDb::kDxfSymbolTableName, AcDbDxfItem::ofText(AcDb::kDxfSymbolTableName, name), items.size());
    }

    // The command line says what was mended, as an audit does.
    void mended(const std::string& what) { m_mends.push_back(what); }

    // A layout draws the entities of its block table record: one that names
    // none the drawing holds gets a new one, as an audit gives it.
    Acad::ErrorStatus mendLayouts()
    {
        for (const AcDbObjectId& id : m_layouts) {
            auto* proxy = AcDbProxyObject::cast(objectOf(id));
            if (proxy == nullptr || !proxy->proxyData().isFromDxf())
                continue;
            AcDbDxfItemList& items = proxy->proxyData().dxfData();
            const auto layout = std::find_if(items.begin(), items.end(), [](const AcDbDxfItem& item) {
                return item.code == AcDb::kDxfSubclass && item.text == "AcDbLayout";
            });
            const auto reference = std::find_if(layout, items.end(), [](const AcDbDxfItem& item) {
                return item.code == AcDb::kDxfSoftPointerId && item.kind() == AcDbDxfValueKind::kHandle;
            });
            if (reference == items.end() ||
                AcDbBlockTableRecord::cast(objectOf(m_database.impl().idFor(reference->handle, false))) != nullptr)
                continue;
            AcDbObjectId made;
            if (const Acad::ErrorStatus status = newBlockRecord(ACDB_PAPER_SPACE, made); status != Acad::eOk)
                return status;
            const AcDbHandle missing = reference->handle;
            reference->handle = made.handle();
            mended(textOf(AcDbDxfItemList(layout, items.end()), 1) + ": block table record " + missing.text() +
                   " is missing: a new one was made");
        }
        return Acad::eOk;
    }

    void attachEntities()
    {
        AcDbDatabase::Impl& impl = m_database.impl();
        for (const BuiltEntity& built : m_entities) {
            AcDbObject* entity = objectOf(built.id);
            AcDbObjectId ownerId = entity->ownerId();
            const BlockOfSection* block = built.block < m_blocks.size() ? &m_blocks[built.block] : nullptr;
            if (AcDbBlockTableRecord::cast(objectOf(ownerId)) == nullptr && block != nullptr)
                ownerId = impl.idFor(block->record, false);
            if (AcDbBlockTableRecord::cast(objectOf(ownerId)) == nullptr && block != nullptr && !block->name.empty())
                ownerId = findRecordId(static_cast<AcDbBlockTable*>(objectOf(impl.blockTable))->recordIds(),
                                       spaceNamed(block->name).c_str(), false);
            if (AcDbBlockTableRecord::cast(objectOf(ownerId)) == nullptr)
                ownerId = built.block == kPaperSpace ? m_database.paperSpaceId() : m_database.modelSpaceId();
            static_cast<AcDbBlockTableRecord*>(objectOf(ownerId))->attachEntity(built.id);
            AcDbObjectAccess::setOwner(*entity, ownerId);
        }
    }

    void keepBlockRecords()
    {
        AcDbDatabase::Impl& impl = m_database.impl();
        for (BlockOfSection& block : m_blocks) {
            if (block.begin.empty())
                continue;
            AcDbObject* record = objectOf(impl.idFor(block.record, false));
            if (AcDbBlockTableRecord::cast(record) == nullptr)
                record = objectOf(findRecordId(static_cast<AcDbBlockTable*>(objectOf(impl.blockTable))->recordIds(),
                                               spaceNamed(block.name).c_str(), false));
            if (AcDbBlockTableRecord::cast(record) == nullptr)
                continue;
            KeptGroups& kept = AcDbObjectAccess::keptForWrite(*record);
            kept.blockBegin = std::move(block.begin);
            kept.blockEnd = std::move(block.end);
        }
    }

    // Files of versions before AC1015 name the spaces' blocks $MODEL_SPACE and $PAPER_SPACE.
    static std::string spaceNamed(const std::string& blockName)
    {
        if (SameText(blockName, "$MODEL_SPACE"))
            return ACDB_MODEL_SPACE;
        if (SameText(blockName, "$PAPER_SPACE"))
            return ACDB_PAPER_SPACE;
        return blockName;
    }

    Acad::ErrorStatus fail(Acad::ErrorStatus status, const std::string& message)
    {
        m_message = message;
        return status;
    }

    AcDbDatabase& m_database;
    std::string& m_message;
    Pass m_pass = Pass::kHandles;
    bool m_binary = false;
    DxfGroupParser* m_groups = nullptr;
    AcDbDxfItem m_next;
    bool m_peeked = false;
    // Past EOF.
    bool m_atEnd = false;
    std::size_t m_taken = 0;
    std::set<std::string> m_tablesRead;
    // The modelled section read last, which a section of another kind follows.
    std::string m_lastSection;
    // What the first pass finds.
    std::string m_codePageName{DxfCodePage::kDefaultName};
    std::unique_ptr<DxfCodePage> m_codePage;
    AcDbHandle m_handseed;
    bool m_tilemode = true;
    AcDbHandle m_duplicateHandle;
    std::size_t m_unnamedCount = 0;
    std::vector<AcDbObjectId> m_unnamed;
    std::size_t m_nextUnnamed = 0;
    // What the second pass builds.
    std::map<std::string, std::string> m_hostClasses;
    std::map<std::string, AcDbProxyClassInfo> m_classes;
    std::map<std::pair<std::string, bool>, const AcDbProxyClassInfo*> m_storedClassOf;
    std::deque<AcDbProxyClassInfo> m_storedClasses;
    std::map<std::string, AcDbProxyClassInfo> m_symbolTableClasses;
    StoredObject m_stored;
    AcDbObjectId m_blockTable;
    AcDbObjectId m_namedObjects;
    std::vector<AcDbObjectId> m_tableRecords;
    std::vector<AcDbObjectId> m_layouts;
    std::vector<BuiltEntity> m_entities;
    std::vector<BlockOfSection> m_blocks;
    std::vector<std::string> m_mends;
};

} // namespace

Acad::ErrorStatus readDxfDrawing(AcDbDatabase& database, const std::string& path, std::string& message)
{
    return DxfReader(database, message).read(path);
}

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
