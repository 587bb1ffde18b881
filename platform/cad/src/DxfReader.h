// Reading DXF drawings: the reader goes through the file's sections and
// builds their records' objects (DxfReader.cpp), then completes the
// drawing's structure and mends what an audit mends (DxfDrawingStructure.cpp).
#pragma once

#include "DrawingRecords.h"
#include "DxfCodePage.h"
#include "DxfSections.h"
#include "DxfText.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace cadhost {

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
    DxfReader(AcDbDatabase& database, std::string& message);

    Acad::ErrorStatus read(const std::string& path);

private:
    enum class Pass { kHandles, kObjects };

    // The groups and records of the file.
    Acad::ErrorStatus readPass(InputFile& file, Pass pass);
    Acad::ErrorStatus readSections();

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

    // The sections and their records.
    Acad::ErrorStatus readOtherSection(const std::string& name);
    Acad::ErrorStatus readSection(const std::string& name);
    void readHeader(AcDbDxfItemList& items);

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

    Acad::ErrorStatus readClass(const AcDbDxfItemList& items);
    Acad::ErrorStatus blockOf(AcDbDxfItemList& items, std::uint32_t& index);
    void endOfBlock(AcDbDxfItemList& items, std::uint32_t block);
    void reserveHandle(const AcDbDxfItemList& items);
    const AcDbProxyClassInfo& storedClass(const std::string& type, Place place);
    Acad::ErrorStatus add(Record& record, Place place, std::uint32_t block = kNoBlock);
    Acad::ErrorStatus addEntity(Record& record, Place place, std::uint32_t block = kNoBlock);
    static void giveHandle(const std::string& type, const AcDbHandle& handle, AcDbDxfItemList& items);
    void identifyUnnamed();

    AcDbObjectId nextUnnamed() { return m_nextUnnamed < m_unnamed.size() ? m_unnamed[m_nextUnnamed++] : AcDbObjectId(); }

    Acad::ErrorStatus changed() { return fail(Acad::eDrawingFileCorrupt, "the file changed while it was read"); }

    // The drawing's structure, completed and mended once every object is built.
    Acad::ErrorStatus finish();
    Acad::ErrorStatus attachRecords();
    Acad::ErrorStatus completeDrawing();
    Acad::ErrorStatus mendNamelessBlocks();
    Acad::ErrorStatus newBlockRecord(const std::string& prefix, AcDbObjectId& made);
    std::string recordNameOf(const AcDbObjectId& recordId);
    static void nameRecord(AcDbDxfItemList& items, const AcDbHandle& record, const std::string& name);

    // The command line says what was mended, as an audit does.
    void mended(const std::string& what) { m_mends.push_back(what); }

    Acad::ErrorStatus mendLayouts();
    void attachEntities();
    void keepBlockRecords();
    static std::string spaceNamed(const std::string& blockName);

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

} // namespace cadhost
