// The space the commands work in: model space with tile mode on; in a layout,
// paper space while the layout's own viewport is current, else model space
// (a model-space viewport of the layout is current).
#pragma once

#include "dbsymtb.h"

// The name of the current space's block table record of the working database.
const char* CurrentSpaceName(AcDbDatabase& database);

// The block table and the current space's record of the working database,
// open for read while the object lives (either null when it could not be opened).
class CurrentSpaceRecord {
public:
    CurrentSpaceRecord();
    ~CurrentSpaceRecord();
    CurrentSpaceRecord(const CurrentSpaceRecord&) = delete;
    CurrentSpaceRecord& operator=(const CurrentSpaceRecord&) = delete;

    bool isOpen() const { return m_record != nullptr; }
    AcDbBlockTableRecord* record() const { return m_record; }

private:
    AcDbBlockTable* m_table = nullptr;
    AcDbBlockTableRecord* m_record = nullptr;
};

// An iterator over the current space's entities from the start, skipping
// erased ones; the caller deletes it. False, with the reason on the command
// line and no iterator, when the space cannot be reached.
bool CurrentSpaceIterator(AcDbBlockTableRecordIterator*& iterator);
