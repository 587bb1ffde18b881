/*
 * Checks the thread's error information slot: SetErrorInfo stores an object, GetErrorInfo hands it
 * over and empties the slot, setting null or another object replaces it, each thread has its own
 * slot and leaving COM drops it. newErrorInfo builds a filled-in object through CreateErrorInfo,
 * and ReportError is checked for a class without a ProgID.
 */
#include "com/Activation.h"
#include "com/ErrorInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr IID someInterface = com::MakeGuid("5C409BE1-E5D3-45C1-806B-C6AB51E9E08B");

CComPtr<IErrorInfo> newErrorInfo(const char16_t* description)
{
    CComPtr<ICreateErrorInfo> created;
    EXPECT_EQ(CreateErrorInfo(created.put()), S_OK);
    created->SetGUID(someInterface);
    created->SetSource(u"Probe.Object");
    created->SetDescription(description);
    created->SetHelpContext(42);
    CComPtr<IErrorInfo> info;
    // The created object is queried for IErrorInfo, the interface SetErrorInfo takes.
    EXPECT_EQ(created.As(info), S_OK);
    return info;
}

std::string descriptionOf(IErrorInfo* info)
{
    CComBSTR description;
    info->GetDescription(description.Out());
    return description.ToString();
}

TEST(ErrorInfoTest, TheCallerTakesWhatWasSet)
{
    ASSERT_EQ(SetErrorInfo(0, newErrorInfo(u"Malformed KRV number").get()), S_OK);
    CComPtr<IErrorInfo> taken;
    ASSERT_EQ(GetErrorInfo(0, taken.put()), S_OK);
    EXPECT_EQ(descriptionOf(taken.get()), "Malformed KRV number");
    GUID guid{};
    taken->GetGUID(&guid);
    EXPECT_EQ(guid, someInterface);
    CComBSTR source;
    taken->GetSource(source.Out());
    EXPECT_EQ(source.ToString(), "Probe.Object");
    DWORD context = 0;
    taken->GetHelpContext(&context);
    EXPECT_EQ(context, 42u);

    CComPtr<IErrorInfo> again;
    EXPECT_EQ(GetErrorInfo(0, again.put()), S_FALSE) << "taking it clears it";
    EXPECT_FALSE(again);
}

TEST(ErrorInfoTest, SettingNoneClearsAndAnotherReplaces)
{
    SetErrorInfo(0, newErrorInfo(u"first").get());
    // The second set replaces the first without the first having been taken.
    SetErrorInfo(0, newErrorInfo(u"second").get());
    CComPtr<IErrorInfo> taken;
    ASSERT_EQ(GetErrorInfo(0, taken.put()), S_OK);
    EXPECT_EQ(descriptionOf(taken.get()), "second");

    SetErrorInfo(0, newErrorInfo(u"third").get());
    // Setting null empties the slot, so nothing is left to take.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(GetErrorInfo(0, taken.put()), S_FALSE);
}

TEST(ErrorInfoTest, EachThreadHasItsOwn)
{
    SetErrorInfo(0, newErrorInfo(u"main thread").get());
    HRESULT seen = S_OK;
    // A new thread starts with an empty slot, and looking there does not take the main thread's
    // object, which is still found afterwards.
    std::thread([&] {
        CComPtr<IErrorInfo> info;
        seen = GetErrorInfo(0, info.put());
    }).join();
    EXPECT_EQ(seen, S_FALSE);
    CComPtr<IErrorInfo> taken;
    ASSERT_EQ(GetErrorInfo(0, taken.put()), S_OK);
    EXPECT_EQ(descriptionOf(taken.get()), "main thread");
}

TEST(ErrorInfoTest, LeavingComDropsIt)
{
    // S_OK rather than S_FALSE means COM was not yet initialised on this thread, so the
    // CoUninitialize that follows ends COM here and drops the object.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    SetErrorInfo(0, newErrorInfo(u"dropped").get());
    CoUninitialize();
    CComPtr<IErrorInfo> taken;
    EXPECT_EQ(GetErrorInfo(0, taken.put()), S_FALSE);
}

TEST(ErrorInfoTest, ReservedArgumentMustBeZero)
{
    CComPtr<IErrorInfo> taken;
    EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
    EXPECT_EQ(GetErrorInfo(1, taken.put()), E_INVALIDARG);
}

TEST(ErrorInfoTest, ReportedErrorOfAClassWithoutProgIdHasNoSource)
{
    // CLSID_NULL has no ProgID, so the source stays empty while the UTF-8 description is kept.
    ASSERT_EQ(com::ReportError(CLSID_NULL, someInterface, "Gr\xC3\xBCn is no code"), S_OK);
    CComPtr<IErrorInfo> taken;
    ASSERT_EQ(GetErrorInfo(0, taken.put()), S_OK);
    EXPECT_EQ(descriptionOf(taken.get()), "Gr\xC3\xBCn is no code");
    CComBSTR source;
    taken->GetSource(source.Out());
    EXPECT_EQ(source.Length(), 0u);
}

} // namespace
