/*
 * Finds the block table record of the space the user works in. CurrentSpaceRecord keeps that
 * record open for read for its own lifetime, while CurrentSpaceIterator uses it once to make an
 * entity iterator. Both use CurrentSpaceName, which picks model or paper space from tile mode and
 * the current viewport.
 */
#include "CurrentSpace.h"

#include "aced.h"
#include "acutads.h"
#include "dbapserv.h"

const char* CurrentSpaceName(AcDbDatabase& database)
{
    if (database.tilemode())
        return ACDB_MODEL_SPACE;
    return acedGetCurViewportObjectId() == database.paperSpaceVportId() ? ACDB_PAPER_SPACE : ACDB_MODEL_SPACE;
}

CurrentSpaceRecord::CurrentSpaceRecord()
{
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    // If the table opens but the record does not, the table stays open until the destructor closes
    // it.
    if (database == nullptr || database->getBlockTable(m_table, AcDb::kForRead) != Acad::eOk) {
        m_table = nullptr;
        return;
    }
    if (m_table->getAt(CurrentSpaceName(*database), m_record, AcDb::kForRead) != Acad::eOk)
        m_record = nullptr;
}

CurrentSpaceRecord::~CurrentSpaceRecord()
{
    if (m_record != nullptr)
        m_record->close();
    if (m_table != nullptr)
        m_table->close();
}

bool CurrentSpaceIterator(AcDbBlockTableRecordIterator*& iterator)
{
    iterator = nullptr;
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (database == nullptr || database->getBlockTable(table, AcDb::kForRead) != Acad::eOk) {
        acutPrintf("\nError accessing the block table in SPECPLAN.");
        return false;
    }
    AcDbBlockTableRecord* record = nullptr;
    if (table->getAt(CurrentSpaceName(*database), record, AcDb::kForRead) != Acad::eOk) {
        table->close();
        acutPrintf("\nError getting at ACDB_MODEL_SPACE block table record in SPECPLAN.");
        return false;
    }
    table->close();
    // Starts at the first entity and skips erased ones; the record is closed right afterwards, and
    // the iterator goes to the caller.
    const Acad::ErrorStatus status = record->newIterator(iterator, true, true);
    record->close();
    if (status != Acad::eOk) {
        iterator = nullptr;
        acutPrintf("\nError creating new iterator for block table.");
        return false;
    }
    return true;
}
