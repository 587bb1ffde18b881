// DXF drawings: HEADER, CLASSES (the classes of modules), TABLES (the block
// table and the standard tables with their default entries), BLOCKS, ENTITIES
// (model space, then paper space) and OBJECTS (the named-object dictionary
// first), in the layout of drawing version AC1015.
#include "DrawingFiles.h"

#include "dbdict.h"
#include "dbsymtb.h"
#include "rxdict.h"

#include "DatabaseImpl.h"
#include "DrawingRecords.h"
#include "DxfText.h"
#include "FileAccess.h"

#include <deque>
#include <map>
#include <set>
#include <span>

namespace cadhost {

namespace {

constexpr int kEntityInPaperSpace = 67;

class DxfWriter {
public:
    DxfWriter(AcDbDatabase& database, std::string& message)
        : m_database(database), m_message(message), m_nextAux(database.handseed())
    {
    }

    Acad::ErrorStatus write(std::string& out)
    {
        std::string classes, tables, blocks, entities, objects;
        Acad::ErrorStatus status = collect();
        if (status == Acad::eOk)
            status = writeTables(tables);
        if (status == Acad::eOk)
            status = writeBlocks(blocks);
        if (status == Acad::eOk)
            status = writeEntities(entities);
        if (status == Acad::eOk)
            status = writeObjects(objects);
        if (status != Acad::eOk)
            return status;
        writeClasses(classes);

        std::string header;
        variable(header, "$ACADVER", AcDbDxfItem::ofText(1, "AC1015"));
        variable(header, "$DWGCODEPAGE", AcDbDxfItem::ofText(3, "ANSI_1252"));
        variable(header, "$HANDSEED", AcDbDxfItem::ofHandle(5, m_nextAux));
        variable(header, "$TILEMODE", AcDbDxfItem::ofInteger(70, m_database.tilemode() ? 1 : 0));
        out.clear();
        section(out, "HEADER", header);
        section(out, "CLASSES", classes);
        section(out, "TABLES", tables);
        section(out, "BLOCKS", blocks);
        section(out, "ENTITIES", entities);
        section(out, "OBJECTS", objects);
        text(out, 0, "EOF");
        return Acad::eOk;
    }

private:
    static void text(std::string& out, int code, const std::string& value)
    {
        appendDxfGroup(out, AcDbDxfItem::ofText(code, value));
    }
    static void integer(std::string& out, int code, Adesk::Int64 value)
    {
        appendDxfGroup(out, AcDbDxfItem::ofInteger(code, value));
    }
    static void handle(std::string& out, int code, const AcDbHandle& value)
    {
        appendDxfGroup(out, AcDbDxfItem::ofHandle(code, value));
    }
    static void variable(std::string& out, const char* name, const AcDbDxfItem& value)
    {
        text(out, 9, name);
        appendDxfGroup(out, value);
    }
    static void section(std::string& out, const char* name, const std::string& body)
    {
        text(out, 0, "SECTION");
        text(out, 2, name);
        out += body;
        text(out, 0, "ENDSEC");
    }

    AcDbHandle auxHandle()
    {
        const AcDbHandle next = m_nextAux;
        ++m_nextAux;
        return next;
    }

    static bool live(const AcDbObjectId& id) { return id.isValid() && !id.isErased(); }

    // Sorts the live objects into the block table, its records with their
    // entities, and the other objects; gathers classes and layer names.
    Acad::ErrorStatus collect()
    {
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
        for (AcDbStub* stub : m_database.impl().handles.inHandleOrder()) {
            const AcDbObjectId id(stub);
            if (!live(id))
                continue;
            if (id != dictionary && placed.count(id) == 0)
                m_objects.push_back(id);
            noteClass(*stub->object);
            noteLayer(id);
        }
        return Acad::eOk;
    }

    // The classes of modules and of proxies go into the CLASSES section.
    void noteClass(const AcDbObject& object)
    {
        if (proxyDataOf(object) == nullptr && object.isA()->isHostClass())
            return;
        const AcDbProxyClassInfo stored = storedClassOf(object);
        if (m_classes.emplace(stored.dxfName, stored).second)
            m_classOrder.push_back(stored.dxfName);
    }

    void noteLayer(const AcDbObjectId& id)
    {
        ReadAccess access(id);
        if (const auto* entity = AcDbEntity::cast(access.object()))
            m_layers.insert(entity->layer());
    }

    void writeClasses(std::string& out) const
    {
        for (const std::string& dxfName : m_classOrder) {
            const AcDbProxyClassInfo& info = m_classes.at(dxfName);
            const bool kept = !info.name.empty() && acrxFindClass(info.name.c_str()) == nullptr;
            text(out, 0, "CLASS");
            text(out, 1, info.dxfName);
            text(out, 2, info.name);
            text(out, 3, info.appName);
            integer(out, 90, info.proxyFlags);
            integer(out, 280, kept ? 1 : 0);
            integer(out, 281, info.isEntity ? 1 : 0);
        }
    }

    // The groups an object files, and the type of its record.
    Acad::ErrorStatus filedGroups(const AcDbObjectId& id, std::string& type, AcDbDxfItemList& items)
    {
        ReadAccess access(id);
        if (access.status() != Acad::eOk) {
            m_message = unreadable(id, access.status());
            return access.status();
        }
        const AcDbProxyClassInfo stored = storedClassOf(*access.object());
        if (stored.dxfName.empty()) {
            m_message = describe(id, stored.name) + ": its class has no DXF name";
            return Acad::eInvalidInput;
        }
        AcDbDxfListFiler filer(AcDb::kFileFiler, &m_database);
        if (const Acad::ErrorStatus status = access.object()->dxfOutFields(&filer); status != Acad::eOk)
            return fail(id, status);
        type = stored.dxfName;
        items = filer.items();
        return Acad::eOk;
    }

    Acad::ErrorStatus writeObject(std::string& out, const AcDbObjectId& id)
    {
        std::string type;
        AcDbDxfItemList items;
        if (const Acad::ErrorStatus status = filedGroups(id, type, items); status != Acad::eOk)
            return status;
        text(out, 0, type);
        out += acdbDxfGroupsText(items);
        return Acad::eOk;
    }

    Acad::ErrorStatus fail(const AcDbObjectId& id, Acad::ErrorStatus status)
    {
        const AcDbObject* object = objectOf(id);
        m_message = describe(id, object != nullptr ? storedClassOf(*object).name : "?") + ": " +
                    acadErrorStatusText(status);
        if (status == Acad::eCannotSaveProxyInThisFormat)
            m_message += " (its class is not loaded and it was read from a DWG file: save it as DWG)";
        return status;
    }

    void standardTable(std::string& out, const char* name, const std::vector<std::string>& entries,
                       const std::function<void(std::string&, const std::string&)>& body)
    {
        const AcDbHandle tableHandle = auxHandle();
        text(out, 0, "TABLE");
        text(out, 2, name);
        handle(out, 5, tableHandle);
        handle(out, 330, AcDbHandle());
        text(out, 100, "AcDbSymbolTable");
        integer(out, 70, static_cast<Adesk::Int64>(entries.size()));
        if (std::string(name) == "DIMSTYLE")
            text(out, 100, "AcDbDimStyleTable");
        for (const std::string& entry : entries) {
            text(out, 0, name);
            handle(out, std::string(name) == "DIMSTYLE" ? 105 : 5, auxHandle());
            handle(out, 330, tableHandle);
            text(out, 100, "AcDbSymbolTableRecord");
            body(out, entry);
        }
        text(out, 0, "ENDTAB");
    }

    Acad::ErrorStatus writeTables(std::string& out)
    {
        const auto none = [](std::string&, const std::string&) {};
        standardTable(out, "VPORT", {"*Active"}, [](std::string& o, const std::string& entry) {
            text(o, 100, "AcDbViewportTableRecord");
            text(o, 2, entry);
            integer(o, 70, 0);
        });
        standardTable(out, "LTYPE", {"ByBlock", "ByLayer", "Continuous"},
                      [](std::string& o, const std::string& entry) {
                          text(o, 100, "AcDbLinetypeTableRecord");
                          text(o, 2, entry);
                          integer(o, 70, 0);
                          text(o, 3, entry == "Continuous" ? "Solid line" : "");
                          integer(o, 72, 65);
                          integer(o, 73, 0);
                          appendDxfGroup(o, AcDbDxfItem::ofReal(40, 0.0));
                      });
        m_layers.insert("0");
        standardTable(out, "LAYER", {m_layers.begin(), m_layers.end()},
                      [](std::string& o, const std::string& entry) {
                          text(o, 100, "AcDbLayerTableRecord");
                          text(o, 2, entry);
                          integer(o, 70, 0);
                          integer(o, 62, 7);
                          text(o, 6, "Continuous");
                      });
        standardTable(out, "STYLE", {"Standard"}, [](std::string& o, const std::string& entry) {
            text(o, 100, "AcDbTextStyleTableRecord");
            text(o, 2, entry);
            integer(o, 70, 0);
            appendDxfGroup(o, AcDbDxfItem::ofReal(40, 0.0));
            appendDxfGroup(o, AcDbDxfItem::ofReal(41, 1.0));
            appendDxfGroup(o, AcDbDxfItem::ofReal(50, 0.0));
            integer(o, 71, 0);
            appendDxfGroup(o, AcDbDxfItem::ofReal(42, 2.5));
            text(o, 3, "txt");
            text(o, 4, "");
        });
        standardTable(out, "VIEW", {}, none);
        standardTable(out, "UCS", {}, none);
        standardTable(out, "APPID", {"ACAD"}, [](std::string& o, const std::string& entry) {
            text(o, 100, "AcDbRegAppTableRecord");
            text(o, 2, entry);
            integer(o, 70, 0);
        });
        standardTable(out, "DIMSTYLE", {}, none);

        return writeBlockTable(out);
    }

    Acad::ErrorStatus writeBlockTable(std::string& out)
    {
        std::string type;
        AcDbDxfItemList items;
        if (const Acad::ErrorStatus status = filedGroups(m_database.blockTableId(), type, items);
            status != Acad::eOk)
            return status;
        // The table's record begins with the name of the table.
        text(out, 0, type);
        text(out, 2, "BLOCK_RECORD");
        out += acdbDxfGroupsText(items);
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

    Acad::ErrorStatus writeBlocks(std::string& out)
    {
        for (const AcDbObjectId& recordId : m_records) {
            const std::string name =
                static_cast<const AcDbBlockTableRecord*>(objectOf(recordId))->recordName();
            text(out, 0, "BLOCK");
            blockMarker(out, "AcDbBlockBegin", recordId);
            text(out, 2, name);
            integer(out, 70, 0);
            appendDxfGroup(out, AcDbDxfItem::ofPoint(10, AcGePoint3d::kOrigin));
            text(out, 3, name);
            text(out, 1, "");
            if (!isSpace(recordId))
                for (const AcDbObjectId& entityId : m_entities[recordId])
                    if (const Acad::ErrorStatus status = writeObject(out, entityId); status != Acad::eOk)
                        return status;
            text(out, 0, "ENDBLK");
            blockMarker(out, "AcDbBlockEnd", recordId);
        }
        return Acad::eOk;
    }

    Acad::ErrorStatus writeEntities(std::string& out)
    {
        for (const AcDbObjectId& space : {m_database.modelSpaceId(), m_database.paperSpaceId()})
            for (const AcDbObjectId& entityId : m_entities[space])
                if (const Acad::ErrorStatus status = writeObject(out, entityId); status != Acad::eOk)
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
    std::vector<AcDbObjectId> m_records;
    std::map<AcDbObjectId, std::vector<AcDbObjectId>> m_entities;
    std::vector<AcDbObjectId> m_objects;
    std::map<std::string, AcDbProxyClassInfo> m_classes;
    std::vector<std::string> m_classOrder;
    std::set<std::string> m_layers;
};

enum class Place { kTableRecord, kBlockTable, kBlockEntity, kEntity, kObject };

// One record of a section: its type and the groups after the type group.
struct Record {
    std::string type;
    AcDbDxfItemList items;
};

// An entity built, and the block of the BLOCKS section it stood in (null for
// one of the ENTITIES section): it joins its block once every block is built.
struct BuiltEntity {
    AcDbObjectId id;
    AcDbHandle block;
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
            if (aClass->isHostClass() && *aClass->dxfName() != '\0')
                m_hostClasses[aClass->dxfName()] = aClass->name();
        }
    }

    Acad::ErrorStatus read(const std::string& path)
    {
        InputFile file;
        if (const Acad::ErrorStatus status = file.open(path, m_message); status != Acad::eOk)
            return status;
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
        DxfTextSource source(file);
        DxfGroupParser groups(source);
        m_pass = pass;
        m_groups = &groups;
        m_peeked = false;
        m_taken = 0;
        const Acad::ErrorStatus status = readSections();
        // A text that is not well-formed is refused for that, whatever else is
        // wrong with it and wherever the pass stopped: every group to the end is read.
        while (take() != nullptr) {
        }
        if (!source.readError().empty())
            return fail(Acad::eFileAccessErr, source.readError());
        if (!groups.error().empty())
            return fail(Acad::eNotADrawingFile, "not a DXF file: " + groups.error());
        return status;
    }

    Acad::ErrorStatus readSections()
    {
        while (true) {
            const AcDbDxfItem* item = take();
            if (item == nullptr)
                return fail(Acad::eDrawingFileCorrupt, "the DXF file ends without EOF");
            if (item->code == 0 && item->text == "EOF")
                return Acad::eOk;
            if (item->code != 0 || item->text != "SECTION")
                return fail(Acad::eDrawingFileCorrupt, "a section was expected at group " + std::to_string(m_taken));
            const AcDbDxfItem* name = take();
            if (name == nullptr || name->code != 2)
                return fail(Acad::eDrawingFileCorrupt, "a section without name");
            const std::string section = name->text;
            if (const Acad::ErrorStatus status = readSection(section); status != Acad::eOk)
                return status;
        }
    }

    // The next group, read ahead and not yet taken; nullptr at the end of the
    // text or where it is not well-formed.
    const AcDbDxfItem* peek()
    {
        if (!m_peeked)
            m_peeked = m_groups->next(m_next);
        return m_peeked ? &m_next : nullptr;
    }

    const AcDbDxfItem* take()
    {
        const AcDbDxfItem* item = peek();
        if (item != nullptr) {
            m_peeked = false;
            ++m_taken;
        }
        return item;
    }

    // The record starting at the current type group.
    bool nextRecord(Record& record)
    {
        const AcDbDxfItem* start = take();
        if (start == nullptr || start->code != 0)
            return false;
        record.type = start->text;
        record.items.clear();
        for (const AcDbDxfItem* item = peek(); item != nullptr && item->code != 0; item = peek())
            record.items.push_back(*take());
        return true;
    }

    Acad::ErrorStatus readSection(const std::string& name)
    {
        Record record;
        std::string table;
        AcDbHandle block;
        if (name == "HEADER") {
            AcDbDxfItemList variables;
            for (const AcDbDxfItem* item = peek(); item != nullptr && item->code != 0; item = peek())
                variables.push_back(*take());
            readHeader(variables);
        }
        while (true) {
            if (!nextRecord(record))
                return fail(Acad::eDrawingFileCorrupt, "section " + name + " is damaged");
            Acad::ErrorStatus status = Acad::eOk;
            if (record.type == "ENDSEC")
                return Acad::eOk;
            if (name == "CLASSES" && record.type == "CLASS") {
                readClass(record.items);
            } else if (name == "TABLES") {
                if (record.type == "TABLE") {
                    table = record.items.empty() ? "" : record.items.front().text;
                    if (table == "BLOCK_RECORD")
                        status = add(record, Place::kBlockTable);
                } else if (record.type != "ENDTAB" && table == "BLOCK_RECORD") {
                    status = add(record, Place::kTableRecord);
                }
            } else if (name == "BLOCKS") {
                if (record.type == "BLOCK")
                    block = ownerOf(record.items);
                else if (record.type != "ENDBLK")
                    status = add(record, Place::kBlockEntity, block);
            } else if (name == "ENTITIES") {
                status = add(record, Place::kEntity);
            } else if (name == "OBJECTS") {
                status = add(record, Place::kObject);
            }
            if (status != Acad::eOk)
                return status;
        }
    }

    // The variables of the header: a name group (9) and its value groups.
    void readHeader(const AcDbDxfItemList& items)
    {
        if (m_pass != Pass::kHandles)
            return;
        std::string variable;
        for (const AcDbDxfItem& item : items) {
            if (item.code == 9)
                variable = item.text;
            else if (variable == "$HANDSEED" && item.code == 5)
                m_handseed = item.handle;
            else if (variable == "$TILEMODE" && item.code == 70)
                m_tilemode = item.integer != 0;
        }
    }

    void readClass(const AcDbDxfItemList& items)
    {
        if (m_pass != Pass::kObjects)
            return;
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
        m_classes[info.dxfName] = info;
        m_storedClassOf.clear(); // records from here on may be of this class
    }

    static AcDbHandle ownerOf(std::span<const AcDbDxfItem> items)
    {
        for (const AcDbDxfItem& item : items)
            if (item.code == 330)
                return item.handle;
        return {};
    }

    static AcDbHandle handleOf(std::span<const AcDbDxfItem> items)
    {
        for (const AcDbDxfItem& item : items)
            if (item.code == 5 || item.code == 105)
                return item.handle;
        return {};
    }

    // The class an object of that record type is stored with: one shared
    // description per type, for as long as the classes stay the same.
    const AcDbProxyClassInfo& storedClass(const std::string& type, Place place)
    {
        static const AcDbProxyClassInfo kBlockTableClass{"AcDbBlockTable", "TABLE", "", 0, false};
        if (place == Place::kBlockTable)
            return kBlockTableClass;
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
    Acad::ErrorStatus add(const Record& record, Place place, const AcDbHandle& block = {})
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
        m_stored.id = id;
        m_stored.storedClass = storedClass(record.type, place);
        m_stored.dxfData.assign(data.begin(), data.end());
        if (const Acad::ErrorStatus status = materialize(m_database, m_stored, m_message); status != Acad::eOk)
            return status;
        if (place == Place::kBlockTable)
            m_blockTable = id;
        else if (place == Place::kObject && m_namedObjects.isNull())
            m_namedObjects = id;
        else if (place == Place::kTableRecord)
            m_tableRecords.push_back(id);
        else if (place == Place::kBlockEntity || place == Place::kEntity)
            m_entities.push_back({id, place == Place::kBlockEntity ? block : AcDbHandle()});
        return Acad::eOk;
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
        impl.blockTable = m_blockTable;
        impl.namedObjects = m_namedObjects;
        if (const Acad::ErrorStatus status = attachRecords(); status != Acad::eOk)
            return status;
        completeDrawing();
        attachEntities();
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
    // named-object dictionary; the host adds what is missing.
    void completeDrawing()
    {
        AcDbDatabase::Impl& impl = m_database.impl();
        if (impl.blockTable.isNull()) {
            auto* table = new AcDbBlockTable;
            m_database.addAcDbObject(impl.blockTable, table);
            table->close();
        }
        auto* table = static_cast<AcDbBlockTable*>(objectOf(impl.blockTable));
        for (const char* name : {ACDB_MODEL_SPACE, ACDB_PAPER_SPACE}) {
            if (!findRecordId(table->recordIds(), name, false).isNull())
                continue;
            AcDbObjectAccess::beginRestore(*table);
            auto* record = new AcDbBlockTableRecord;
            record->setName(name);
            table->add(record);
            record->close();
            AcDbObjectAccess::endRestore(*table);
        }
        if (impl.namedObjects.isNull()) {
            auto* dictionary = new AcDbDictionary;
            m_database.addAcDbObject(impl.namedObjects, dictionary);
            dictionary->close();
        }
    }

    void attachEntities()
    {
        AcDbDatabase::Impl& impl = m_database.impl();
        for (const BuiltEntity& built : m_entities) {
            AcDbObject* entity = objectOf(built.id);
            AcDbObjectId ownerId = entity->ownerId();
            if (AcDbBlockTableRecord::cast(objectOf(ownerId)) == nullptr)
                ownerId = impl.idFor(built.block, false);
            if (AcDbBlockTableRecord::cast(objectOf(ownerId)) == nullptr)
                ownerId = m_database.modelSpaceId();
            static_cast<AcDbBlockTableRecord*>(objectOf(ownerId))->attachEntity(built.id);
            AcDbObjectAccess::setOwner(*entity, ownerId);
        }
    }

    Acad::ErrorStatus fail(Acad::ErrorStatus status, const std::string& message)
    {
        m_message = message;
        return status;
    }

    AcDbDatabase& m_database;
    std::string& m_message;
    Pass m_pass = Pass::kHandles;
    DxfGroupParser* m_groups = nullptr;
    AcDbDxfItem m_next;
    bool m_peeked = false;
    std::size_t m_taken = 0;
    // What the first pass finds.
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
    StoredObject m_stored;
    AcDbObjectId m_blockTable;
    AcDbObjectId m_namedObjects;
    std::vector<AcDbObjectId> m_tableRecords;
    std::vector<BuiltEntity> m_entities;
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

} // namespace cadhost
