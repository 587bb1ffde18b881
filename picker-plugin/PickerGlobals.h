// The plug-in's globals: a small block kept in an editor handle between
// calls. The handle lives in the data slot that the editor passes to every
// call and keeps; the plug-in never disposes of it.
#pragma once

#include "HandleBlocks.h"

#include <cstdint>

using imaging::int16;
using imaging::PickerParameterBlock;

struct PickerGlobals {
    int16* result;               // this call's result word
    PickerParameterBlock* block; // this call's parameter block
    int16 reserved;              // cleared when the globals are made
};

void ClearGlobals(PickerGlobals& globals);

// The globals of one call, locked from ObtainGlobals until it goes; empty
// when they could not be obtained.
class GlobalsLock {
public:
    GlobalsLock() = default;
    GlobalsLock(const HandleSuite* suite, BlockHandle handle, PickerGlobals* globals)
        : suite_(suite), handle_(handle), globals_(globals)
    {
    }
    ~GlobalsLock();
    GlobalsLock(const GlobalsLock&) = delete;
    GlobalsLock& operator=(const GlobalsLock&) = delete;
    GlobalsLock(GlobalsLock&& other) noexcept;
    GlobalsLock& operator=(GlobalsLock&&) = delete;

    PickerGlobals* get() const { return globals_; }

private:
    const HandleSuite* suite_ = nullptr;
    BlockHandle handle_ = nullptr;
    PickerGlobals* globals_ = nullptr;
};

// The globals in the data slot's handle, refreshed with this call's result
// word and block; made (and the handle stored in the slot) when the slot is 0.
// Empty when the handle cannot be made or locked (a handle made by this call
// is then disposed of again) and when there is no data slot.
GlobalsLock ObtainGlobals(std::intptr_t* dataSlot, const HandleSuite* suite, PickerParameterBlock* block,
                          int16* result);
