// The identifiers of a database by handle. Each handle has one stub for as
// long as the database lives; the stubs sit in chunks, so that identifiers
// stay valid, and are found through an open-addressing table of the handles:
// a few dozen bytes per object rather than a tree node and a stub of its own.
#pragma once

#include "dbid.h"

#include <deque>
#include <vector>

class AcDbObject;

// What an identifier points at: one per handle of a database, alive as long
// as the database. object is null for a handle whose object is still to come.
struct AcDbStub {
    AcDbDatabase* database = nullptr;
    AcDbHandle handle;
    AcDbObject* object = nullptr;
};

namespace cadhost {

class HandleTable {
public:
    AcDbStub* find(const AcDbHandle& handle) const;
    // The stub of a handle that is not in the table yet.
    AcDbStub* add(AcDbDatabase& database, const AcDbHandle& handle);
    bool empty() const { return m_stubs.empty(); }
    void clear();

    // Every stub, in the order they were added.
    std::deque<AcDbStub>& stubs() { return m_stubs; }
    const std::deque<AcDbStub>& stubs() const { return m_stubs; }
    // Every stub, in the order of their handles.
    std::vector<AcDbStub*> inHandleOrder();

private:
    std::size_t slotOf(const AcDbHandle& handle) const;
    void grow();

    std::deque<AcDbStub> m_stubs;
    // A power of two in size, at most half full; a null entry is a free slot.
    std::vector<AcDbStub*> m_slots;
};

} // namespace cadhost
