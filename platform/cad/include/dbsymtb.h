// The block table, its records and their iterators.
#pragma once

#include "dbmain.h"

#include <string>
#include <vector>

#define ACDB_MODEL_SPACE "*Model_Space"
#define ACDB_PAPER_SPACE "*Paper_Space"

class AcDbBlockTableRecordIterator;
class AcDbBlockTableIterator;

// A named entry of a symbol table.
class CADHOST_API AcDbSymbolTableRecord : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);

    Acad::ErrorStatus getName(std::string& name) const;
    const char* name() const;
    // The name without the read assertion (host use).
    const std::string& recordName() const { return m_name; }
    // eInvalidInput for an empty name.
    Acad::ErrorStatus setName(const char* name);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // The name group (2) follows the subclass marker of the derived class.
    Acad::ErrorStatus dxfInName(AcDbDxfFiler* filer);
    Acad::ErrorStatus dxfOutName(AcDbDxfFiler* filer) const;

private:
    std::string m_name;
};

// The records of a symbol table, found by name without regard to ASCII case.
class CADHOST_API AcDbSymbolTable : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbSymbolTable);

    bool has(const char* name) const;
    Acad::ErrorStatus getAt(const char* name, AcDbObjectId& recordId, bool getErased = false) const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The record identifiers in order, erased ones included (host use).
    const std::vector<AcDbObjectId>& recordIds() const { return m_records; }
    // Takes a record read from a DXF file, where records name their table.
    void attachRecord(const AcDbObjectId& recordId) { m_records.push_back(recordId); }

protected:
    // The record must be named, in no database, and its name not taken.
    Acad::ErrorStatus addRecord(AcDbObjectId& recordId, AcDbSymbolTableRecord* record);
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    std::vector<AcDbObjectId> m_records;
};

class CADHOST_API AcDbBlockTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);

    // Makes the entity (in no database yet) part of the database and of this
    // block, open for write; the record must be open for write.
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& entityId, AcDbEntity* entity);
    // An iterator over the block's entities; the caller deletes it. It keeps
    // working after the record is closed.
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    bool isLayout() const;

    // The entity identifiers in order, erased ones included (host use).
    const std::vector<AcDbObjectId>& entityIds() const { return m_entities; }
    // Takes an entity read from a DXF file, where entities name their block.
    void attachEntity(const AcDbObjectId& entityId) { m_entities.push_back(entityId); }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // Erases the entities; model space and paper space cannot be erased.
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    std::vector<AcDbObjectId> m_entities;
};

class CADHOST_API AcDbBlockTable : public AcDbSymbolTable {
    ACRX_DECLARE_MEMBERS(AcDbBlockTable);

    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const char* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                            bool openErasedRecord = false) const;
    Acad::ErrorStatus add(AcDbBlockTableRecord* record);
    Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbBlockTableRecord* record);
    Acad::ErrorStatus newIterator(AcDbBlockTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
};

// Steps through identifiers of a record's list, skipping erased objects when asked.
class CADHOST_API AcDbIdListIterator {
public:
    virtual ~AcDbIdListIterator();
    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    // Moves to that object; eInvalidInput when it is not in the list.
    Acad::ErrorStatus seek(const AcDbObjectId& id);

protected:
    AcDbIdListIterator() = default;
    AcDbObjectId current() const;

private:
    // The list of the record or table, read afresh at every step.
    virtual const std::vector<AcDbObjectId>* list() const = 0;
    void skipErased(bool forward);
    long m_index = 0;
};

class CADHOST_API AcDbBlockTableRecordIterator : public AcDbIdListIterator {
public:
    Acad::ErrorStatus getEntityId(AcDbObjectId& entityId) const;
    Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                bool openErasedEntity = false) const;
    Acad::ErrorStatus seek(const AcDbEntity* entity);
    using AcDbIdListIterator::seek;
    AcDbObjectId blockTableRecordId() const { return m_recordId; }

private:
    friend class AcDbBlockTableRecord;
    AcDbBlockTableRecordIterator(const AcDbObjectId& recordId, bool atBeginning, bool skipDeleted);
    const std::vector<AcDbObjectId>* list() const override;
    AcDbObjectId m_recordId;
};

class CADHOST_API AcDbBlockTableIterator : public AcDbIdListIterator {
public:
    Acad::ErrorStatus getRecordId(AcDbObjectId& recordId) const;
    Acad::ErrorStatus getRecord(AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                                bool openErasedRecord = false) const;

private:
    friend class AcDbBlockTable;
    AcDbBlockTableIterator(const AcDbObjectId& tableId, bool atBeginning, bool skipDeleted);
    const std::vector<AcDbObjectId>* list() const override;
    AcDbObjectId m_tableId;
};
