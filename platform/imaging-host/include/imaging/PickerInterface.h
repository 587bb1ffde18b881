// The image editor's interface for colour-picker modules: the entry point the
// editor calls, the picker parameter block it passes, and the handle suite it
// offers for memory that outlives a call. Integers are little-endian; the
// block's fields sit at fixed byte offsets, whatever the size of a pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace imaging {

using int16 = std::int16_t;
using int32 = std::int32_t;
using uint16 = std::uint16_t;

// A block of editor memory that outlives a call, reached by locking it.
struct OpaqueBlock;
using BlockHandle = OpaqueBlock*;

// The editor's memory routines, in the order the editor lays them out after
// the suite's version and routine count.
using NewHandleRoutine = BlockHandle (*)(int32 size);
using DisposeHandleRoutine = void (*)(BlockHandle handle);
using GetHandleSizeRoutine = int32 (*)(BlockHandle handle);
using SetHandleSizeRoutine = int16 (*)(BlockHandle handle, int32 size); // 0 on success
using LockHandleRoutine = char* (*)(BlockHandle handle, bool moveHigh);  // null on failure
using UnlockHandleRoutine = void (*)(BlockHandle handle);
using SpareHandleRoutine = void (*)(); // two further routines no picker calls

struct HandleSuite {
    int16 version;       // 1 is the version pickers know
    int16 routineCount;  // how many of the routines below the editor offers
    NewHandleRoutine newHandle;
    DisposeHandleRoutine disposeHandle;
    GetHandleSizeRoutine getSize;
    SetHandleSizeRoutine setSize;
    LockHandleRoutine lockHandle;
    UnlockHandleRoutine unlockHandle;
    SpareHandleRoutine spare1;
    SpareHandleRoutine spare2;
};

inline constexpr int16 handleSuiteVersion = 1;
inline constexpr int16 handleSuiteRoutineCount = 8;

// Colour spaces of the parameter block.
inline constexpr int16 colourSpaceRGB = 0;
// What a host presets the result space to: a picker that accepts a colour
// overwrites it with the space of its colour.
inline constexpr int16 colourSpaceNone = -1;

// The picker parameter block, owned by the editor and passed to every call.
// The fields a picker uses are at these byte offsets:
//   36  the address of the editor's handle suite (unaligned on 64-bit)
//   112 int16, the colour space of the incoming colour
//   114 int16, the colour space of the result
//   116, 118, 120, 122  four unsigned 16-bit colour components
struct PickerParameterBlock {
    std::byte leading[36];
    std::byte handleSuiteAddress[sizeof(HandleSuite*)];
    std::byte unused[112 - 36 - sizeof(HandleSuite*)];
    int16 sourceSpace;
    int16 resultSpace;
    uint16 components[4];

    HandleSuite* handleSuite() const
    {
        HandleSuite* suite;
        std::memcpy(&suite, handleSuiteAddress, sizeof suite);
        return suite;
    }
    void setHandleSuite(HandleSuite* suite) { std::memcpy(handleSuiteAddress, &suite, sizeof suite); }

    // An RGB colour of 8-bit channels: each channel in both bytes of its
    // component (so that either byte reads as the channel), the fourth 0.
    void setRGBComponents(int red, int green, int blue)
    {
        const auto doubled = [](int channel) { return static_cast<uint16>((channel & 0xFF) * 257); };
        components[0] = doubled(red);
        components[1] = doubled(green);
        components[2] = doubled(blue);
        components[3] = 0;
    }
};

static_assert(offsetof(PickerParameterBlock, handleSuiteAddress) == 36);
static_assert(offsetof(PickerParameterBlock, sourceSpace) == 112);
static_assert(offsetof(PickerParameterBlock, resultSpace) == 114);
static_assert(offsetof(PickerParameterBlock, components) == 116);
static_assert(sizeof(PickerParameterBlock) == 124);

// Selectors of the entry point.
inline constexpr int16 selectorAbout = 0;
inline constexpr int16 selectorPick = 1;

// Result words: 0 when the call ran through, -1 when it failed.
inline constexpr int16 resultSuccess = 0;
inline constexpr int16 resultFailure = -1;

// The entry point a picker module exports with C linkage. dataSlot is the
// module's word, which the editor keeps between calls (0 before the first).
using PickerEntryPoint = void (*)(int16 selector, PickerParameterBlock* block, std::intptr_t* dataSlot,
                                  int16* result);

} // namespace imaging
