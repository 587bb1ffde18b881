#include "imaging/HostHandles.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <set>

namespace imaging {

namespace {

// A block: its bytes (at least one, so that a locked empty block has an
// address) and how often it is locked.
struct HostBlock {
    std::unique_ptr<std::byte[]> bytes;
    int32 size = 0;
    int locks = 0;
};

// The live blocks, guarded: hosts on several threads share the suite.
struct BlockTable {
    std::mutex mutex;
    std::set<const void*> live;
};

BlockTable& table()
{
    static BlockTable blocks;
    return blocks;
}

std::unique_ptr<std::byte[]> zeroFilled(int32 size)
{
    return std::unique_ptr<std::byte[]>(new std::byte[static_cast<std::size_t>(std::max<int32>(size, 1))]());
}

// The block of a live handle, or null; the caller holds the table's mutex.
HostBlock* liveBlock(BlockHandle handle)
{
    return table().live.contains(handle) ? reinterpret_cast<HostBlock*>(handle) : nullptr;
}

BlockHandle newHandle(int32 size)
{
    if (size < 0)
        return nullptr;
    try {
        auto block = std::make_unique<HostBlock>(HostBlock{zeroFilled(size), size, 0});
        const std::lock_guard lock(table().mutex);
        auto* handle = reinterpret_cast<BlockHandle>(block.get());
        table().live.insert(handle);
        block.release();
        return handle;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void disposeHandle(BlockHandle handle)
{
    const std::lock_guard lock(table().mutex);
    if (HostBlock* block = liveBlock(handle)) {
        table().live.erase(handle);
        delete block;
    }
}

int32 getSize(BlockHandle handle)
{
    const std::lock_guard lock(table().mutex);
    const HostBlock* block = liveBlock(handle);
    return block ? block->size : 0;
}

// Zero-fills what it adds; refused for a locked block, whose address a
// picker may hold.
int16 setSize(BlockHandle handle, int32 size)
{
    constexpr int16 refused = -1;
    const std::lock_guard lock(table().mutex);
    HostBlock* block = liveBlock(handle);
    if (!block || block->locks > 0 || size < 0)
        return refused;
    try {
        auto bytes = zeroFilled(size);
        std::copy_n(block->bytes.get(), std::min(size, block->size), bytes.get());
        block->bytes = std::move(bytes);
        block->size = size;
        return 0;
    } catch (const std::bad_alloc&) {
        return refused;
    }
}

// The block never moves: moving it high has nothing to do.
char* lockHandle(BlockHandle handle, bool /*moveHigh*/)
{
    const std::lock_guard lock(table().mutex);
    HostBlock* block = liveBlock(handle);
    if (!block)
        return nullptr;
    ++block->locks;
    return reinterpret_cast<char*>(block->bytes.get());
}

void unlockHandle(BlockHandle handle)
{
    const std::lock_guard lock(table().mutex);
    if (HostBlock* block = liveBlock(handle); block && block->locks > 0)
        --block->locks;
}

HandleSuite hostSuite{
    handleSuiteVersion, handleSuiteRoutineCount, newHandle, disposeHandle, getSize, setSize, lockHandle,
    unlockHandle, nullptr, nullptr,
};

} // namespace

HandleSuite* HostHandles::suite() { return &hostSuite; }

bool HostHandles::owns(BlockHandle handle)
{
    const std::lock_guard lock(table().mutex);
    return liveBlock(handle) != nullptr;
}

void HostHandles::dispose(BlockHandle handle) { disposeHandle(handle); }

std::size_t HostHandles::liveCount()
{
    const std::lock_guard lock(table().mutex);
    return table().live.size();
}

} // namespace imaging
