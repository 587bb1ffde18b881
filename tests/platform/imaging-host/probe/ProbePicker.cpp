// A colour picker for testing hosts. Every call counts itself in a block of
// the host's handle suite kept in the data slot (made at the first call).
//   selector 0: the result word becomes the number of calls so far
//   selector 1: black is cancelled (the block stays); any other colour is
//               accepted inverted, written as RGB with each channel doubled
//   others:     nothing more (the result word stays as the host preset it)
#include "imaging/PickerInterface.h"

#include <cstdint>
#include <cstring>

using namespace imaging;

namespace {

void countCall(const HandleSuite* suite, std::intptr_t* dataSlot)
{
    if (!suite || !dataSlot)
        return;
    if (*dataSlot == 0)
        *dataSlot = reinterpret_cast<std::intptr_t>(suite->newHandle(sizeof(int32)));
    const auto handle = reinterpret_cast<BlockHandle>(*dataSlot);
    if (char* counter = suite->lockHandle(handle, true)) {
        int32 calls;
        std::memcpy(&calls, counter, sizeof calls);
        ++calls;
        std::memcpy(counter, &calls, sizeof calls);
        suite->unlockHandle(handle);
    }
}

int32 callsCounted(const HandleSuite* suite, std::intptr_t dataSlot)
{
    const auto handle = reinterpret_cast<BlockHandle>(dataSlot);
    int32 calls = 0;
    if (const char* counter = suite->lockHandle(handle, true)) {
        std::memcpy(&calls, counter, sizeof calls);
        suite->unlockHandle(handle);
    }
    return calls;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void PluginMain(int16 selector, PickerParameterBlock* block,
                                                                  std::intptr_t* dataSlot, int16* result)
{
    const HandleSuite* suite = block->handleSuite();
    countCall(suite, dataSlot);
    if (selector == selectorAbout) {
        *result = suite ? static_cast<int16>(callsCounted(suite, *dataSlot)) : 0;
    } else if (selector == selectorPick) {
        const bool black = (block->components[0] | block->components[1] | block->components[2]) == 0;
        if (black)
            return;
        block->resultSpace = colourSpaceRGB;
        for (int i = 0; i < 3; ++i)
            block->components[i] = static_cast<uint16>(0xFFFF - block->components[i]);
    }
}
