/*
 * Keeps the plug-in's globals in a handle block across calls. ObtainGlobals makes or reuses the
 * handle in the editor's data slot, locks it and refreshes the per-call pointers. The returned
 * GlobalsLock unlocks the block when it goes, or hands the lock on when moved.
 */
#include "PickerGlobals.h"

#include <utility>

void ClearGlobals(PickerGlobals& globals) { globals.reserved = 0; }

GlobalsLock::~GlobalsLock()
{
    // A default or moved-from lock has null globals, so only the lock that holds the block unlocks
    // it.
    if (globals_)
        UnlockBlock(suite_, handle_);
}

GlobalsLock::GlobalsLock(GlobalsLock&& other) noexcept
    : suite_(other.suite_), handle_(other.handle_), globals_(std::exchange(other.globals_, nullptr))
{
}

GlobalsLock ObtainGlobals(std::intptr_t* dataSlot, const HandleSuite* suite, PickerParameterBlock* block,
                          int16* result)
{
    if (!dataSlot)
        return {};
    const bool created = *dataSlot == 0;
    BlockHandle handle = created ? NewBlock(suite, sizeof(PickerGlobals)) : reinterpret_cast<BlockHandle>(*dataSlot);
    if (!handle)
        return {};
    auto* globals = reinterpret_cast<PickerGlobals*>(LockBlock(suite, handle));
    if (!globals) {
        // Only a handle made by this call is disposed of; one taken from the slot belongs to the
        // editor.
        if (created)
            DisposeBlock(suite, handle);
        return {};
    }
    globals->result = result;
    globals->block = block;
    if (created) {
        ClearGlobals(*globals);
        *dataSlot = reinterpret_cast<std::intptr_t>(handle);
    }
    return {suite, handle, globals};
}
