// The host's own handle suite: blocks on the heap that outlive a picker call,
// each found again from its handle. Every live block is listed, so that the
// host tells its own handles from others and ignores a handle it did not make.
#pragma once

#include "imaging/PickerInterface.h"

#include <cstddef>

namespace imaging {

class HostHandles {
public:
    // Version 1 with the eight routines: new, dispose, get size, set size,
    // lock, unlock, and the two spares (none: null). A new block is filled
    // with zero bytes; its size cannot change while it is locked.
    static HandleSuite* suite();

    // Whether the handle is a live block of this suite.
    static bool owns(BlockHandle handle);
    // Disposes of a live block; any other handle is ignored.
    static void dispose(BlockHandle handle);
    // The number of live blocks.
    static std::size_t liveCount();
};

} // namespace imaging
