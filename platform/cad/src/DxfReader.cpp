// Reading DXF drawings: two passes through the file's sections, the second
// building the objects of HEADER, CLASSES, TABLES, BLOCKS, ENTITIES and
// OBJECTS and keeping the sections the host does not model.
#include "DxfReader.h"

#include "DrawingFiles.h"

#include "rxdict.h"

#include "DatabaseImpl.h"
#include "FileAccess.h"
#include "OldDxfRecords.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace cadhost {

using namespace std::string_view_literals;

DxfReader::DxfReader(AcDbDatabase& database, std::string& message) : m_database(database), m_message(message)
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

Acad::ErrorStatus DxfReader::read(const std::string& path)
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

Acad::ErrorStatus DxfReader::readPass(InputFile& file, Pass pass)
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

Acad::ErrorStatus DxfReader::readSections()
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

// A section the host does not model (a preview image, ACDSDATA, those of
// other programs): its groups, whatever they are, kept where it stood.
Acad::ErrorStatus DxfReader::readOtherSection(const std::string& name)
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

Acad::ErrorStatus DxfReader::readSection(const std::string& name)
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
void DxfReader::readHeader(AcDbDxfItemList& items)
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

Acad::ErrorStatus DxfReader::readClass(const AcDbDxfItemList& items)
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
Acad::ErrorStatus DxfReader::blockOf(AcDbDxfItemList& items, std::uint32_t& index)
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

void DxfReader::endOfBlock(AcDbDxfItemList& items, std::uint32_t block)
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
void DxfReader::reserveHandle(const AcDbDxfItemList& items)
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
const AcDbProxyClassInfo& DxfReader::storedClass(const std::string& type, Place place)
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
Acad::ErrorStatus DxfReader::add(Record& record, Place place, std::uint32_t block)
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
Acad::ErrorStatus DxfReader::addEntity(Record& record, Place place, std::uint32_t block)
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
void DxfReader::giveHandle(const std::string& type, const AcDbHandle& handle, AcDbDxfItemList& items)
{
    const bool table = type == "TABLE" && !items.empty() && items.front().code == AcDb::kDxfSymbolTableName;
    items.insert(items.begin() + (table ? 1 : 0), AcDbDxfItem::ofHandle(type == "DIMSTYLE" ? 105 : AcDb::kDxfHandle, handle));
}

// Records without a handle get the next free ones, after the header's
// handle seed, in the order of the file.
void DxfReader::identifyUnnamed()
{
    AcDbDatabase::Impl& impl = m_database.impl();
    if (impl.handseed < m_handseed)
        impl.handseed = m_handseed;
    for (std::size_t i = 0; i < m_unnamedCount; ++i)
        m_unnamed.push_back(impl.idFor(impl.handseed, true));
}

Acad::ErrorStatus readDxfDrawing(AcDbDatabase& database, const std::string& path, std::string& message)
{
    return DxfReader(database, message).read(path);
}

} // namespace cadhost
