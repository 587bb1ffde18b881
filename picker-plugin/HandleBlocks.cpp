#include "HandleBlocks.h"

#include "imaging/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_set>

namespace {

// The emulation: a handle is the address of a record whose first word is
// the address of the data block, followed by the tag 'FOTO'. Both are
// zero-filled and stay in place (locked) from creation to disposal.
struct EmulatedRecord {
    void* data;
    std::int32_t tag;
};

constexpr auto emulationTag = static_cast<std::int32_t>(imaging::MakeFourCharCode("FOTO"));

EmulatedRecord* recordOf(BlockHandle handle) { return reinterpret_cast<EmulatedRecord*>(handle); }

void freeRecord(EmulatedRecord* record)
{
    std::free(record->data);
    std::free(record);
}

// The emulated blocks not yet disposed of. The editor keeps the globals'
// handle in its data slot and the plug-in never disposes of it; only the
// plug-in can read an emulated handle, so what is left goes with the plug-in.
class EmulatedBlocks {
public:
    EmulatedBlocks() = default;
    EmulatedBlocks(const EmulatedBlocks&) = delete;
    EmulatedBlocks& operator=(const EmulatedBlocks&) = delete;
    ~EmulatedBlocks()
    {
        for (EmulatedRecord* record : live_)
            freeRecord(record);
    }

    void add(EmulatedRecord* record) { live_.insert(record); }
    void remove(EmulatedRecord* record) { live_.erase(record); }

private:
    std::unordered_set<EmulatedRecord*> live_;
};

EmulatedBlocks& emulatedBlocks()
{
    static EmulatedBlocks blocks;
    return blocks;
}

BlockHandle newEmulated(int32 size)
{
    if (size < 0)
        return nullptr;
    auto* record = static_cast<EmulatedRecord*>(std::calloc(1, sizeof(EmulatedRecord)));
    if (!record)
        return nullptr;
    // calloc of 0 bytes may give null: every block gets an address.
    record->data = std::calloc(size > 0 ? static_cast<std::size_t>(size) : 1, 1);
    if (!record->data) {
        std::free(record);
        return nullptr;
    }
    record->tag = emulationTag;
    emulatedBlocks().add(record);
    return reinterpret_cast<BlockHandle>(record);
}

void disposeEmulated(BlockHandle handle)
{
    if (!handle)
        return;
    emulatedBlocks().remove(recordOf(handle));
    freeRecord(recordOf(handle));
}

char* lockEmulated(BlockHandle handle) { return handle ? static_cast<char*>(recordOf(handle)->data) : nullptr; }

} // namespace

bool HandleSuiteUsable(const HandleSuite* suite)
{
    return suite && suite->version == imaging::handleSuiteVersion &&
           suite->routineCount >= imaging::handleSuiteRoutineCount && suite->newHandle && suite->disposeHandle &&
           suite->getSize && suite->setSize && suite->lockHandle && suite->unlockHandle;
}

BlockHandle NewBlock(const HandleSuite* suite, int32 size)
{
    return HandleSuiteUsable(suite) ? suite->newHandle(size) : newEmulated(size);
}

void DisposeBlock(const HandleSuite* suite, BlockHandle handle)
{
    if (!handle)
        return;
    if (HandleSuiteUsable(suite))
        suite->disposeHandle(handle);
    else
        disposeEmulated(handle);
}

char* LockBlock(const HandleSuite* suite, BlockHandle handle)
{
    constexpr bool moveHigh = true;
    return HandleSuiteUsable(suite) ? suite->lockHandle(handle, moveHigh) : lockEmulated(handle);
}

// The emulated block stays locked: unlocking it has nothing to do.
void UnlockBlock(const HandleSuite* suite, BlockHandle handle)
{
    if (HandleSuiteUsable(suite))
        suite->unlockHandle(handle);
}
