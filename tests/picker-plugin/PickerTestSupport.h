// What the picker's tests share: a fresh registry with a colour assistant
// registered in it, and handle suites that count their calls.
#pragma once

#include "ComServer.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "com/Activation.h"
#include "imaging/HostHandles.h"
#include "imaging/PickerHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// A registry of its own in a temporary folder while it lives.
class TemporaryRegistry {
public:
    TemporaryRegistry() = default;

private:
    TempFolder folder_;
    ScopedEnvironment registryDir_{"TAVRIN_REGISTRY_DIR", folder_.path().c_str()};
};

// The host's own suite, counting the calls of each routine; make() gives a
// copy that tests may spoil.
struct CountingSuite {
    static inline int news = 0;
    static inline int disposes = 0;
    static inline int locks = 0;
    static inline int unlocks = 0;

    static void reset() { news = disposes = locks = unlocks = 0; }

    static imaging::HandleSuite make()
    {
        const imaging::HandleSuite& host = *imaging::HostHandles::suite();
        imaging::HandleSuite suite = host;
        suite.newHandle = [](imaging::int32 size) {
            ++news;
            return imaging::HostHandles::suite()->newHandle(size);
        };
        suite.disposeHandle = [](imaging::BlockHandle handle) {
            ++disposes;
            imaging::HostHandles::suite()->disposeHandle(handle);
        };
        suite.lockHandle = [](imaging::BlockHandle handle, bool moveHigh) {
            ++locks;
            return imaging::HostHandles::suite()->lockHandle(handle, moveHigh);
        };
        suite.unlockHandle = [](imaging::BlockHandle handle) {
            ++unlocks;
            imaging::HostHandles::suite()->unlockHandle(handle);
        };
        return suite;
    }
};

inline bool SameBlock(const imaging::PickerParameterBlock& a, const imaging::PickerParameterBlock& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
