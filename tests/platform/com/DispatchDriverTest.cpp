/*
 * Exercises COleDispatchDriver against the probe server's Probe.Object: typed calls through
 * InvokeHelper, property get and set, by-reference arguments, object results, name lookup and the
 * failures it raises as COleDispatchException. Each test builds a fixture that registers the
 * server in the per-test registry of ProbeServerTest and creates the object by its ProgID before
 * the body runs. Tests that expect a raised failure go through failureOf, which turns the
 * exception into its DispatchFailure so single fields can be compared.
 */
#include "ProbeServerTest.h"

#include "com/DispatchDriver.h"

#include <array>
#include <thread>

namespace {

class DispatchDriverTest : public ProbeServerTest {
protected:
    DispatchDriverTest()
    {
        // Registration has to come first, because CreateDispatch resolves the ProgID through the
        // per-test registry that ProbeServerTest sets up.
        registerServer();
        EXPECT_TRUE(probe_.CreateDispatch("Probe.Object"));
    }

    // The failure that the call raises.
    template <class Call>
    static DispatchFailure failureOf(Call call)
    {
        try {
            call();
        } catch (const COleDispatchException& error) {
            return error.Failure();
        }
        // Reached only when the call returns normally; the default DispatchFailure returned then
        // also makes the caller's comparison fail.
        ADD_FAILURE() << "nothing raised";
        return {};
    }

    COleDispatchDriver probe_;
};

TEST_F(DispatchDriverTest, CallsMembersWithTypedArgumentsAndResults)
{
    EXPECT_EQ(probe_.InvokeHelper<LONG>(1, DISPATCH_METHOD, 2, 40), 42);
    // Arguments of different C++ types are each converted into a variant; 2.5 and true come back
    // in the member's text as "weighs 2.5" and "(active)".
    EXPECT_EQ(probe_.InvokeHelper<std::string>(2, DISPATCH_METHOD, "Silver", 2.5, true), "Silver weighs 2.5 (active)");
    // UTF-8 text in a std::string has to survive the trip into the member and back, and the float
    // 1.0f is printed as 1.
    EXPECT_EQ(probe_.InvokeHelper<std::string>(2, DISPATCH_METHOD, std::string("Gr\xC3\xBCn"), 1.0f, false),
              "Gr\xC3\xBCn weighs 1 (inactive)");
    // Member 7 echoes its argument, so a char16_t string comes back unchanged as std::u16string.
    EXPECT_EQ(probe_.InvokeHelper<std::u16string>(7, DISPATCH_METHOD, u"KRV"), u"KRV");
}

TEST_F(DispatchDriverTest, PropertiesAreSetAndGotAndResultsConverted)
{
    probe_.SetProperty(3, 7);
    // One stored value of 7 is read back as int, as the text "7", as true and as 7.0f, so
    // GetProperty converts the result to the requested type.
    EXPECT_EQ(probe_.GetProperty<int>(3), 7);
    EXPECT_EQ(probe_.GetProperty<std::string>(3), "7");
    EXPECT_TRUE(probe_.GetProperty<bool>(3));
    EXPECT_EQ(probe_.GetProperty<float>(3), 7.0f);
}

TEST_F(DispatchDriverTest, ColourValuesTravelWithAllTheirBits)
{
    LONG red = 0;
    LONG green = 0;
    LONG blue = 0;
    const OLE_COLOR noColour = 0xFF563412;
    // Member 4 splits the colour into three out parameters passed as LONG pointers: 0xFF563412
    // gives red 0x12, green 0x34 and blue 0x56.
    probe_.InvokeHelper(4, DISPATCH_METHOD, noColour, &red, &green, &blue);
    EXPECT_EQ(red, 0x12);
    EXPECT_EQ(green, 0x34);
    EXPECT_EQ(blue, 0x56);
    // Echoed through member 7, the colour comes back as a signed VT_I4, and the cast back has to
    // keep the top byte 0xFF.
    CComVariant echoed = probe_.InvokeHelper<CComVariant>(7, DISPATCH_METHOD, noColour);
    EXPECT_EQ(echoed.vt, VT_I4);
    EXPECT_EQ(static_cast<OLE_COLOR>(echoed.lVal), noColour);
    EXPECT_EQ(probe_.InvokeHelper<OLE_COLOR>(7, DISPATCH_METHOD, noColour), noColour);
}

TEST_F(DispatchDriverTest, VariantsGoByReferenceAndMissingArgumentsAreLeftOut)
{
    CComVariant text("TFE9");
    // A CComVariant pointer goes by reference, and member 7 echoes its content.
    EXPECT_EQ(probe_.InvokeHelper<std::string>(7, DISPATCH_METHOD, &text), "TFE9");
    // Missing() leaves out member 8's optional second argument, giving the same 10 as when the
    // argument is absent.
    EXPECT_EQ(probe_.InvokeHelper<LONG>(8, DISPATCH_METHOD, 5, CComVariant::Missing()), 10);
    BSTR code = SysAllocString(u"TFE9-");
    // The BSTR goes in-out: member 11 appends the second argument, and code then holds the
    // replaced string that the test frees.
    probe_.InvokeHelper(11, DISPATCH_METHOD, &code, "VP59");
    EXPECT_EQ(com::BstrView(code), u"TFE9-VP59");
    SysFreeString(code);
}

TEST_F(DispatchDriverTest, ObjectResultsBecomeDriversOfTheirOwn)
{
    // Property 9 returns an object, which GetProperty wraps in a driver of its own.
    COleDispatchDriver child = probe_.GetProperty<COleDispatchDriver>(9);
    ASSERT_TRUE(child);
    EXPECT_EQ(child.InvokeHelper<LONG>(1, DISPATCH_METHOD, 1, 2), 3);
    COleDispatchDriver copy = child;
    // The original gives up its interface before the copy is used.
    child.ReleaseDispatch();
    EXPECT_EQ(copy.InvokeHelper<LONG>(1, DISPATCH_METHOD, 2, 2), 4) << "a copy holds a reference of its own";
    // One driver's result feeds another driver's argument: 1 + 1 gives 2, then 2 + 1 gives 3.
    EXPECT_EQ(probe_.InvokeHelper<LONG>(1, DISPATCH_METHOD, copy.InvokeHelper<LONG>(1, DISPATCH_METHOD, 1, 1), 1), 3);
    // A driver may itself be passed as an argument; the call must not raise.
    probe_.InvokeHelper(7, DISPATCH_METHOD, copy);
}

TEST_F(DispatchDriverTest, MembersAreFoundByName)
{
    EXPECT_EQ(probe_.GetIDOfName("Add"), 1);
    // A name the object lacks raises DISP_E_UNKNOWNNAME instead of returning an identifier.
    EXPECT_EQ(failureOf([&] { probe_.GetIDOfName("About"); }).result, DISP_E_UNKNOWNNAME);
}

TEST_F(DispatchDriverTest, FailuresAreRaisedWithWhatTheMemberSaid)
{
    // Identifier 6 is assigned to no member of the object.
    EXPECT_EQ(failureOf([&] { probe_.InvokeHelper(6, DISPATCH_METHOD); }).result, DISP_E_MEMBERNOTFOUND);

    // Member 5 fails with its argument as the description, and the object's ProgID comes back as
    // the source.
    const DispatchFailure failed = failureOf([&] { probe_.InvokeHelper(5, DISPATCH_METHOD, "Malformed KRV number"); });
    EXPECT_EQ(failed.result, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.error, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.description, "Malformed KRV number");
    EXPECT_EQ(failed.source, "Probe.Object");

    try {
        probe_.InvokeHelper<LONG>(1, DISPATCH_METHOD, 1, "abc");
        FAIL() << "nothing raised";
    } catch (const COleDispatchException& error) {
        EXPECT_EQ(error.Failure().result, DISP_E_TYPEMISMATCH);
        // Invoke counts into its reversed argument array, where the second of two arguments is
        // index 0; the driver reports the call-order index 1, and the message counts from one.
        EXPECT_EQ(error.Failure().argument, 1) << "the second argument";
        EXPECT_EQ(std::string(error.what()), "0x80020005: Type mismatch. (argument 2)");
    }
}

TEST_F(DispatchDriverTest, ArgumentsAndResultsOutOfRangeAreRaised)
{
    // The value 1 << 40 does not fit the member's integer parameter.
    EXPECT_EQ(failureOf([&] { probe_.InvokeHelper(1, DISPATCH_METHOD, std::int64_t{1} << 40, 1); }).result,
              DISP_E_OVERFLOW);
    // Property 3 holds a number, which cannot become a driver.
    EXPECT_EQ(failureOf([&] { probe_.GetProperty<COleDispatchDriver>(3); }).result, DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchDriverTest, TryInvokeReportsWithoutRaising)
{
    const std::array<CComVariant, 2> arguments{LONG{2}, LONG{3}};
    CComVariant result;
    EXPECT_EQ(probe_.TryInvoke(1, DISPATCH_METHOD, arguments, &result), S_OK);
    EXPECT_EQ(result.lVal, 5);
    DispatchFailure failure;
    // Instead of raising, the failure comes back as the return value and, when a DispatchFailure
    // is passed, in its fields too.
    EXPECT_EQ(probe_.TryInvoke(6, DISPATCH_METHOD, {}, &result, &failure), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(failure.result, DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchDriverTest, ADriverWithoutObjectRaises)
{
    COleDispatchDriver none;
    EXPECT_FALSE(none);
    // An empty driver reports E_POINTER both when raising and through TryInvoke.
    EXPECT_EQ(failureOf([&] { none.InvokeHelper(2, DISPATCH_METHOD); }).result, E_POINTER);
    CComVariant result;
    EXPECT_EQ(none.TryInvoke(2, DISPATCH_METHOD, {}, &result), E_POINTER);
}

TEST_F(DispatchDriverTest, CreationFailsForUnknownClassesAndOutsideCom)
{
    COleDispatchDriver driver;
    HRESULT error = S_OK;
    // An unregistered ProgID fails with CO_E_CLASSSTRING and leaves the driver empty.
    EXPECT_FALSE(driver.CreateDispatch("Tavrin.CoTavrin", &error));
    EXPECT_EQ(error, CO_E_CLASSSTRING);
    EXPECT_FALSE(driver);
    // A class identifier works as well as a ProgID.
    EXPECT_TRUE(driver.CreateDispatch(CLSID_SoloProbe, &error));
    EXPECT_EQ(error, S_OK);

    HRESULT outside = S_OK;
    // The new thread never called CoInitialize, so creation there fails with CO_E_NOTINITIALIZED.
    std::thread([&] { COleDispatchDriver(nullptr).CreateDispatch("Probe.Object", &outside); }).join();
    EXPECT_EQ(outside, CO_E_NOTINITIALIZED);
}

TEST_F(DispatchDriverTest, ABorrowedObjectIsNotReleased)
{
    CComPtr<IDispatch> object;
    ASSERT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.putVoid()), S_OK);
    {
        // false lends the pointer without taking a reference, so leaving this scope must not
        // release it.
        const COleDispatchDriver borrowed(object.get(), false);
        EXPECT_EQ(borrowed.InvokeHelper<LONG>(1, DISPATCH_METHOD, 1, 1), 2);
    }
    // AddRef followed by Release returns the count left; 1 shows only the test's own reference
    // remains.
    object->AddRef();
    EXPECT_EQ(object->Release(), 1u);
}

} // namespace
