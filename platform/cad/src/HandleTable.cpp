/*
 * Finds and adds handle stubs through a linear-probing table of pointers to stubs held in a deque.
 * Because the deque keeps its elements in place as stubs are appended, grow can rebuild the table
 * by rehashing every stub it holds.
 */
#include "HandleTable.h"

#include <algorithm>
#include <bit>

namespace cadhost {

std::size_t HandleTable::slotOf(const AcDbHandle& handle) const
{
    // Handles mostly count up one by one: a multiplicative hash spreads them over the table.
    const auto shift = static_cast<unsigned>(64 - std::countr_zero(m_slots.size()));
    std::size_t slot = static_cast<std::size_t>((handle.value() * 0x9E3779B97F4A7C15ULL) >> shift);
    // Probes forward, wrapping through the power-of-two mask, until it reaches the handle's stub
    // or a free slot; a free slot always exists because the table stays at most half full.
    while (m_slots[slot] != nullptr && m_slots[slot]->handle != handle)
        slot = (slot + 1) & (m_slots.size() - 1);
    return slot;
}

AcDbStub* HandleTable::find(const AcDbHandle& handle) const
{
    // Before the first add there are no slots, so every handle is reported as absent.
    return m_slots.empty() ? nullptr : m_slots[slotOf(handle)];
}

void HandleTable::grow()
{
    // Starts at 64 slots and doubles after that.
    std::vector<AcDbStub*> slots(std::max<std::size_t>(64, 2 * m_slots.size()), nullptr);
    m_slots.swap(slots);
    for (AcDbStub& stub : m_stubs)
        m_slots[slotOf(stub.handle)] = &stub;
}

AcDbStub* HandleTable::add(AcDbDatabase& database, const AcDbHandle& handle)
{
    // Grows before the table would pass half full: 64 slots hold 32 stubs, and adding the 33rd
    // grows the table to 128.
    if (2 * (m_stubs.size() + 1) > m_slots.size())
        grow();
    AcDbStub& stub = m_stubs.emplace_back(AcDbStub{&database, handle, nullptr});
    m_slots[slotOf(handle)] = &stub;
    return &stub;
}

void HandleTable::clear()
{
    m_stubs.clear();
    m_slots.clear();
}

std::vector<AcDbStub*> HandleTable::inHandleOrder()
{
    std::vector<AcDbStub*> ordered;
    ordered.reserve(m_stubs.size());
    for (AcDbStub& stub : m_stubs)
        ordered.push_back(&stub);
    const auto byHandle = [](const AcDbStub* a, const AcDbStub* b) { return a->handle < b->handle; };
    // Stubs are usually added in handle order, so the sort runs only when they were not.
    if (!std::is_sorted(ordered.begin(), ordered.end(), byHandle))
        std::sort(ordered.begin(), ordered.end(), byHandle);
    return ordered;
}

} // namespace cadhost
