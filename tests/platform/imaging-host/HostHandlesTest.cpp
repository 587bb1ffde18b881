/*
 * Checks the handle suite the host offers to plug-ins. It is a versioned table of routines that
 * create, size, lock, unlock and dispose of memory blocks. The host counts its live blocks and can
 * tell whether it made a handle. Locking returns the block's address. Resizing needs the block
 * unlocked. Handles the host did not make are ignored without touching the memory behind them.
 */
#include "imaging/HostHandles.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace imaging;

namespace {

TEST(HostHandles, OffersTheEightRoutinesOfVersionOne)
{
    const HandleSuite& suite = *HostHandles::suite();
    EXPECT_EQ(suite.version, 1);
    // The suite declares eight routines. The six checked here are the block routines the tests
    // use.
    EXPECT_EQ(suite.routineCount, 8);
    EXPECT_TRUE(suite.newHandle && suite.disposeHandle && suite.getSize && suite.setSize && suite.lockHandle &&
                suite.unlockHandle);
}

TEST(HostHandles, ANewBlockIsZeroFilledAndKeepsItsAddress)
{
    const HandleSuite& suite = *HostHandles::suite();
    const std::size_t before = HostHandles::liveCount();
    BlockHandle handle = suite.newHandle(16);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(HostHandles::owns(handle));
    EXPECT_EQ(HostHandles::liveCount(), before + 1);
    EXPECT_EQ(suite.getSize(handle), 16);
    // The second argument of lockHandle is passed as true or false in these tests.
    char* data = suite.lockHandle(handle, true);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(std::all_of(data, data + 16, [](char c) { return c == 0; }));
    data[15] = 'x';
    suite.unlockHandle(handle);
    EXPECT_EQ(suite.lockHandle(handle, false)[15], 'x');
    suite.unlockHandle(handle);
    suite.disposeHandle(handle);
    EXPECT_FALSE(HostHandles::owns(handle));
    EXPECT_EQ(HostHandles::liveCount(), before);
}

TEST(HostHandles, ResizingKeepsTheContentsAndIsRefusedWhileLocked)
{
    const HandleSuite& suite = *HostHandles::suite();
    BlockHandle handle = suite.newHandle(2);
    suite.lockHandle(handle, true)[1] = 'y';
    // While locked, setSize returns non-zero and the block keeps its size. After unlocking it
    // returns 0.
    EXPECT_NE(suite.setSize(handle, 8), 0);
    suite.unlockHandle(handle);
    EXPECT_EQ(suite.setSize(handle, 8), 0);
    EXPECT_EQ(suite.getSize(handle), 8);
    const char* data = suite.lockHandle(handle, true);
    EXPECT_EQ(data[1], 'y');
    // Growing from 2 to 8 bytes keeps byte 1 and fills the new bytes with zeros.
    EXPECT_EQ(data[7], 0);
    suite.unlockHandle(handle);
    suite.disposeHandle(handle);
}

TEST(HostHandles, HandlesItDidNotMakeAreIgnored)
{
    const HandleSuite& suite = *HostHandles::suite();
    int foreign = 0;
    const auto handle = reinterpret_cast<BlockHandle>(&foreign);
    EXPECT_EQ(suite.lockHandle(handle, true), nullptr);
    EXPECT_EQ(suite.getSize(handle), 0);
    // A foreign handle yields null, size 0 and a non-zero resize result. Disposing it or null does
    // nothing, and a negative size creates no block.
    EXPECT_NE(suite.setSize(handle, 4), 0);
    suite.unlockHandle(handle);
    suite.disposeHandle(handle);
    suite.disposeHandle(nullptr);
    EXPECT_EQ(suite.newHandle(-1), nullptr);
    EXPECT_EQ(foreign, 0);
}

TEST(HostHandles, AnEmptyBlockHasAnAddressToo)
{
    const HandleSuite& suite = *HostHandles::suite();
    // A zero-byte block still locks to a non-null address.
    BlockHandle handle = suite.newHandle(0);
    EXPECT_NE(suite.lockHandle(handle, true), nullptr);
    suite.unlockHandle(handle);
    suite.disposeHandle(handle);
}

} // namespace
