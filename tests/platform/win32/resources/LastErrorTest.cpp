/*
 * Checks that the last error code is kept separately for each thread, and that RaiseLastOSError
 * turns either the current last error or a given code into an EOSError. That error carries the
 * code, and its message holds the code and its system text.
 */
#include <gtest/gtest.h>

#include <thread>

#include "win32/WinError.h"

namespace {

TEST(LastError, IsKeptPerThread)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    // The starting value is not ERROR_SUCCESS, so the check below proves the other thread read its
    // own last error, which starts as ERROR_SUCCESS.
    DWORD seenByOther = 12345;
    std::thread other([&] {
        seenByOther = GetLastError();
        // Setting a code inside the thread must leave this thread's code alone, which is checked
        // after the join.
        SetLastError(ERROR_BAD_FORMAT);
    });
    other.join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(LastError, RaiseLastOSErrorBuildsTheFrameworkMessage)
{
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    try {
        RaiseLastOSError();
        FAIL() << "no exception";
    } catch (const Exception& error) {
        // The catch names the base Exception, so the cast checks that the thrown object really is
        // an EOSError reached through its base.
        const auto* os = dynamic_cast<const EOSError*>(&error);
        ASSERT_NE(os, nullptr);
        EXPECT_EQ(os->ErrorCode, ERROR_RESOURCE_TYPE_NOT_FOUND);
        EXPECT_EQ(error.Message(),
                  "System Error.  Code: 1813.\nThe specified resource type cannot be found in the image file.");
    }
}

TEST(LastError, MessagesOfCodes)
{
    struct Case {
        DWORD code;
        const char* message;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, "System Error.  Code: 2.\nThe system cannot find the file specified."},
        {ERROR_INVALID_PARAMETER, "System Error.  Code: 87.\nThe parameter is incorrect."},
        {4242, "System Error.  Code: 4242.\nUnknown error 4242."},
        {ERROR_SUCCESS, "A call to an OS function failed"},
    };
    for (const auto& c : cases) {
        try {
            RaiseLastOSError(c.code);
            ADD_FAILURE() << "no exception for " << c.code;
        } catch (const EOSError& error) {
            EXPECT_EQ(error.Message(), c.message);
            EXPECT_EQ(error.ErrorCode, c.code);
        }
    }
}

} // namespace
