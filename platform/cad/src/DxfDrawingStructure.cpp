// The structure of a drawing read from DXF: the block table's records, the
// spaces, the named-object dictionary and the blocks' entities in place,
// with what is missing added and mended as an audit mends it.
#include "DxfReader.h"

#include "acutads.h"
#include "dbdict.h"
#include "dbsymtb.h"

#include "DatabaseImpl.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <memory>

namespace cadhost {

Acad::ErrorStatus DxfReader::finish()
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

Acad::ErrorStatus DxfReader::attachRecords()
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
Acad::ErrorStatus DxfReader::completeDrawing()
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
Acad::ErrorStatus DxfReader::mendNamelessBlocks()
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
Acad::ErrorStatus DxfReader::newBlockRecord(const std::string& prefix, AcDbObjectId& made)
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

std::string DxfReader::recordNameOf(const AcDbObjectId& recordId)
{
    return static_cast<const AcDbBlockTableRecord*>(objectOf(recordId))->recordName();
}

// Gives the groups of a BLOCK or ENDBLK record the owner (330) and, when
// a name is given, the name (2) of the record that was made for them.
void DxfReader::nameRecord(AcDbDxfItemList& items, const AcDbHandle& record, const std::string& name)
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

// A layout draws the entities of its block table record: one that names
// none the drawing holds gets a new one, as an audit gives it.
Acad::ErrorStatus DxfReader::mendLayouts()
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

void DxfReader::attachEntities()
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

void DxfReader::keepBlockRecords()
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
std::string DxfReader::spaceNamed(const std::string& blockName)
{
    if (SameText(blockName, "$MODEL_SPACE"))
        return ACDB_MODEL_SPACE;
    if (SameText(blockName, "$PAPER_SPACE"))
        return ACDB_PAPER_SPACE;
    return blockName;
}

} // namespace cadhost
