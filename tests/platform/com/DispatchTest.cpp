/*
 * Drives the probe object's IDispatch directly: calls by identifier and by name, type information,
 * argument conversion, property put and get, by-reference and optional arguments, a table of bad
 * calls with their codes, and how error information reaches the caller. Call builds the DISPPARAMS
 * from arguments listed in call order, and DispatchTest::invoke resets the result, the EXCEPINFO
 * and the argument index before each Invoke so values from an earlier call cannot pass a check.
 * Later tests unregister or replace the type library, showing that dispatch depends on it while
 * vtable calls do not.
 */
#include "ProbeServerTest.h"

#include "TypeLibFormat.h"
#include "win32/Resources.h"

#include <vector>

namespace {

// Arguments in call order, handed to Invoke in its reverse order.
class Call {
public:
    // rgvarg must hold the last argument first, so the arguments are copied in reverse: {a, b}
    // gives reversed_ = {b, a}.
    Call(std::vector<CComVariant> arguments) : arguments_(std::move(arguments))
    {
        for (auto argument = arguments_.rbegin(); argument != arguments_.rend(); ++argument)
            reversed_.push_back(*argument);
    }
    // Rebuilt on each call so that names added later through named() are counted; an empty name
    // list is passed as a null pointer with count 0.
    DISPPARAMS* params()
    {
        params_ = {reversed_.data(), named_.empty() ? nullptr : named_.data(), static_cast<UINT>(reversed_.size()),
                   static_cast<UINT>(named_.size())};
        return &params_;
    }
    // Named identifiers belong to the first entries of rgvarg, which after reversing are the last
    // arguments in call order.
    Call& named(DISPID id)
    {
        named_.push_back(id);
        return *this;
    }

private:
    // Kept for the life of the Call, so whatever the VARIANT copies in reversed_ point at stays
    // valid during Invoke.
    std::vector<CComVariant> arguments_;
    std::vector<VARIANT> reversed_;
    std::vector<DISPID> named_;
    DISPPARAMS params_{};
};

// Wraps a pointer as a VT_BYREF variant of the given type without copying the target, so the
// target has to outlive the call.
CComVariant reference(VARTYPE type, void* target)
{
    CComVariant argument;
    argument.vt = VT_BYREF | type;
    argument.byref = target;
    return argument;
}

class DispatchTest : public ProbeServerTest {
protected:
    DispatchTest()
    {
        registerServer();
        probe_ = createProbe();
    }
    // Frees the BSTRs that the last failing call may have left in the EXCEPINFO.
    ~DispatchTest() override { com::ClearExcepInfo(&exception_); }

    HRESULT invoke(DISPID id, WORD flags, Call call)
    {
        result_.Clear();
        com::ClearExcepInfo(&exception_);
        // 99 is the value the table treats as untouched, so a check can tell whether Invoke wrote
        // the argument index.
        argumentError_ = 99;
        return probe_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, call.params(), &result_, &exception_,
                              &argumentError_);
    }

    DISPID idOf(const char16_t* name)
    {
        // Copied because GetIDsOfNames takes non-const LPOLESTR names.
        std::u16string text = name;
        LPOLESTR names[] = {text.data()};
        DISPID id = 0;
        EXPECT_EQ(probe_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        return id;
    }

    CComPtr<IProbe> probe_;
    CComVariant result_;
    EXCEPINFO exception_{};
    UINT argumentError_ = 99;
};

TEST_F(DispatchTest, MembersAreCalledByDispatchIdentifierAndByName)
{
    ASSERT_EQ(invoke(1, DISPATCH_METHOD, Call({LONG{2}, LONG{40}})), S_OK);
    EXPECT_EQ(result_.vt, VT_I4);
    EXPECT_EQ(result_.lVal, 42);

    // Lookup ignores case: "add" finds Add and "COUNT" finds property 3.
    EXPECT_EQ(idOf(u"add"), 1);
    EXPECT_EQ(idOf(u"COUNT"), 3);
    // A method may be invoked with the property-get flag set as well; -1 + 1 gives 0.
    ASSERT_EQ(invoke(idOf(u"Add"), DISPATCH_METHOD | DISPATCH_PROPERTYGET, Call({LONG{-1}, LONG{1}})), S_OK);
    EXPECT_EQ(result_.lVal, 0);
}

TEST_F(DispatchTest, UnknownNamesAreReported)
{
    std::u16string name = u"About";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(probe_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
    // A failed lookup still writes DISPID_UNKNOWN for the unknown name.
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST_F(DispatchTest, TypeInformationDescribesTheInterface)
{
    UINT count = 0;
    ASSERT_EQ(probe_->GetTypeInfoCount(&count), S_OK);
    // The object exposes a single type information, for IProbe, so index 1 is past the end.
    EXPECT_EQ(count, 1u);
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(probe_->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), S_OK);
    const TYPEATTR* attributes = nullptr;
    info->GetTypeAttr(&attributes);
    EXPECT_EQ(attributes->guid, IID_IProbe);
    EXPECT_EQ(probe_->GetTypeInfo(1, LOCALE_USER_DEFAULT, info.put()), DISP_E_BADINDEX);
}

TEST_F(DispatchTest, ArgumentsAreConvertedToTheDeclaredTypes)
{
    // "2.5" and 1 are coerced to the member's declared types; 42 becomes the text "42" and 1
    // becomes true, which gives "(active)".
    ASSERT_EQ(invoke(2, DISPATCH_METHOD, Call({LONG{42}, "2.5", LONG{1}})), S_OK);
    EXPECT_EQ(result_.vt, VT_BSTR);
    EXPECT_EQ(com::BstrToString(result_.bstrVal), "42 weighs 2.5 (active)");
}

TEST_F(DispatchTest, PropertiesArePutAndGot)
{
    // A property put passes its value as the single named argument DISPID_PROPERTYPUT.
    ASSERT_EQ(invoke(3, DISPATCH_PROPERTYPUT, Call({LONG{7}}).named(DISPID_PROPERTYPUT)), S_OK);
    ASSERT_EQ(invoke(3, DISPATCH_PROPERTYGET, Call({})), S_OK);
    EXPECT_EQ(result_.lVal, 7);
    // Here the value also comes as the text "8", which is converted to the count read back through
    // the vtable.
    ASSERT_EQ(invoke(3, DISPATCH_PROPERTYPUT, Call({"8"})), S_OK) << "the value may come unnamed";
    LONG count = 0;
    EXPECT_EQ(probe_->get_Count(&count), S_OK);
    EXPECT_EQ(count, 8);
}

TEST_F(DispatchTest, OutParametersAreWrittenThroughTheirReferences)
{
    LONG red = 0;
    LONG green = 0;
    VARIANT blue;
    VariantInit(&blue);
    // Red and green go as VT_I4 references to LONGs, blue as a reference to an empty VARIANT that
    // the member fills with a VT_I4.
    ASSERT_EQ(invoke(4, DISPATCH_METHOD,
                     Call({LONG{static_cast<LONG>(0xFF563412u)}, reference(VT_I4, &red), reference(VT_I4, &green),
                           CComVariant::Reference(&blue)})),
              S_OK);
    EXPECT_EQ(red, 0x12);
    EXPECT_EQ(green, 0x34);
    EXPECT_EQ(blue.vt, VT_I4);
    EXPECT_EQ(blue.lVal, 0x56);
}

TEST_F(DispatchTest, InOutTextIsReplaced)
{
    BSTR text = SysAllocString(u"TFE9-");
    // text then holds the string that member 11 replaced, which the test frees.
    ASSERT_EQ(invoke(11, DISPATCH_METHOD, Call({reference(VT_BSTR, &text), "VP59"})), S_OK);
    EXPECT_EQ(com::BstrView(text), u"TFE9-VP59");
    SysFreeString(text);
}

TEST_F(DispatchTest, OptionalArgumentsMayBeLeftOut)
{
    // Member 8 gives the same 10 whether its optional argument is absent or passed as Missing;
    // passing "3" changes the result to 15.
    ASSERT_EQ(invoke(8, DISPATCH_METHOD, Call({LONG{5}})), S_OK);
    EXPECT_EQ(result_.lVal, 10);
    ASSERT_EQ(invoke(8, DISPATCH_METHOD, Call({LONG{5}, CComVariant::Missing()})), S_OK);
    EXPECT_EQ(result_.lVal, 10);
    ASSERT_EQ(invoke(8, DISPATCH_METHOD, Call({LONG{5}, "3"})), S_OK);
    EXPECT_EQ(result_.lVal, 15);
}

TEST_F(DispatchTest, VariantsAndObjectsTravelWhole)
{
    ASSERT_EQ(invoke(7, DISPATCH_METHOD, Call({"Silver"})), S_OK);
    EXPECT_EQ(result_.vt, VT_BSTR);
    EXPECT_EQ(com::BstrToString(result_.bstrVal), "Silver");

    // Property 9 returns a VT_DISPATCH that also answers for IProbe, and its Add works through the
    // vtable.
    ASSERT_EQ(invoke(9, DISPATCH_PROPERTYGET, Call({})), S_OK);
    ASSERT_EQ(result_.vt, VT_DISPATCH);
    CComPtr<IProbe> child;
    ASSERT_EQ(result_.pdispVal->QueryInterface(IID_IProbe, child.putVoid()), S_OK);
    LONG sum = 0;
    EXPECT_EQ(child->Add(1, 2, &sum), S_OK);
    EXPECT_EQ(sum, 3);
}

TEST_F(DispatchTest, ResultMayBeDeclined)
{
    // Invoke accepts null for the result, the EXCEPINFO and the argument index.
    Call call({LONG{1}, LONG{2}});
    EXPECT_EQ(
        probe_->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, call.params(), nullptr, nullptr, nullptr),
        S_OK);
}

// One row of the bad-call table: the call, the expected HRESULT and the expected argument index.
struct BadCall {
    std::string what;
    DISPID id;
    WORD flags;
    std::vector<CComVariant> arguments;
    HRESULT result;
    UINT argumentError = 99; // index into rgvarg, or untouched
    bool namedArgument = false;
};

// Names each row by its description in the test output.
void PrintTo(const BadCall& c, std::ostream* out)
{
    *out << c.what;
}

class BadCallTest : public DispatchTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadCallTest, FailsAsAutomationSays)
{
    const BadCall& c = GetParam();
    Call call(c.arguments);
    // Marks the first rgvarg entry with identifier 0, making it a named argument.
    if (c.namedArgument)
        call.named(0);
    EXPECT_EQ(invoke(c.id, c.flags, call), c.result) << com::HResultText(c.result);
    EXPECT_EQ(argumentError_, c.argumentError);
    // A failing call has to leave the result empty.
    EXPECT_EQ(result_.vt, VT_EMPTY);
}

// A global because the table rows, built once for the whole suite, keep its address in their
// by-reference variants.
LONG outTarget = 0;

// argumentError indexes the reversed rgvarg: with two arguments the first is 1 and the second 0;
// with four, the second is 2 and the third 1; the named-argument row keeps 99.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCallTest,
    ::testing::Values(
        BadCall{"unassigned identifier 6", 6, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        BadCall{"unknown identifier", 99, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        BadCall{"property called as a method", 3, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        BadCall{"method put as a property", 1, DISPATCH_PROPERTYPUT, {LONG{1}}, DISP_E_MEMBERNOTFOUND},
        BadCall{"too few arguments", 1, DISPATCH_METHOD, {LONG{1}}, DISP_E_BADPARAMCOUNT},
        BadCall{"too many arguments", 1, DISPATCH_METHOD, {LONG{1}, LONG{2}, LONG{3}}, DISP_E_BADPARAMCOUNT},
        BadCall{"first argument no number", 1, DISPATCH_METHOD, {"abc", LONG{1}}, DISP_E_TYPEMISMATCH, 1},
        BadCall{"second argument no number", 1, DISPATCH_METHOD, {LONG{1}, "abc"}, DISP_E_TYPEMISMATCH, 0},
        BadCall{"argument out of range", 1, DISPATCH_METHOD, {1e10f, LONG{1}}, DISP_E_OVERFLOW, 1},
        BadCall{"required argument missing",
                1,
                DISPATCH_METHOD,
                {CComVariant::Missing(), LONG{1}},
                DISP_E_PARAMNOTOPTIONAL,
                1},
        BadCall{"out parameter by value",
                4,
                DISPATCH_METHOD,
                {LONG{1}, LONG{2}, reference(VT_I4, &outTarget), reference(VT_I4, &outTarget)},
                DISP_E_TYPEMISMATCH,
                2},
        BadCall{"out parameter of another type",
                4,
                DISPATCH_METHOD,
                {LONG{1}, reference(VT_I4, &outTarget), reference(VT_R4, &outTarget), reference(VT_I4, &outTarget)},
                DISP_E_TYPEMISMATCH,
                1},
        BadCall{"named argument of a method", 1, DISPATCH_METHOD, {LONG{1}, LONG{2}}, DISP_E_NONAMEDARGS, 99, true}));

TEST_F(DispatchTest, AnInterfaceOtherThanNullIsRefused)
{
    Call call({});
    // Invoke's riid has to be IID_NULL.
    EXPECT_EQ(probe_->Invoke(3, IID_IProbe, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, call.params(), &result_, nullptr,
                             nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, ErrorInformationReachesTheCallerThroughInvoke)
{
    // Member 5's text arrives in the EXCEPINFO together with the object's ProgID as source.
    EXPECT_EQ(invoke(5, DISPATCH_METHOD, Call({"Malformed KRV number 'ABC'"})), DISP_E_EXCEPTION);
    EXPECT_EQ(exception_.scode, DISP_E_EXCEPTION);
    EXPECT_EQ(com::BstrToString(exception_.bstrDescription), "Malformed KRV number 'ABC'");
    EXPECT_EQ(com::BstrToString(exception_.bstrSource), "Probe.Object");

    // A negative count makes the put fail; Invoke returns DISP_E_EXCEPTION and keeps the member's
    // own E_INVALIDARG as the scode.
    EXPECT_EQ(invoke(3, DISPATCH_PROPERTYPUT, Call({LONG{-1}}).named(DISPID_PROPERTYPUT)), DISP_E_EXCEPTION);
    EXPECT_EQ(exception_.scode, E_INVALIDARG);
    EXPECT_EQ(com::BstrToString(exception_.bstrDescription), "A count cannot be negative.");
}

TEST_F(DispatchTest, ErrorInformationReachesTheCallerThroughTheVtable)
{
    CComBSTR message("Malformed KRV number 'ABC'");
    // A vtable call has no EXCEPINFO, so the failure is found through the thread's error
    // information, which the object supports for IProbe but not for IDispatch.
    EXPECT_EQ(probe_->Fail(message.get()), DISP_E_EXCEPTION);
    CComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(probe_.As(support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IProbe), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    CComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_EQ(guid, IID_IProbe);
    CComBSTR source;
    info->GetSource(source.Out());
    EXPECT_EQ(source.ToString(), "Probe.Object");
    CComBSTR description;
    info->GetDescription(description.Out());
    EXPECT_EQ(description.ToString(), "Malformed KRV number 'ABC'");
}

TEST_F(DispatchTest, AnExceptionOfTheMemberBecomesAnException)
{
    // Member 10 raises a C++ exception, which Invoke turns into DISP_E_EXCEPTION with this
    // description.
    EXPECT_EQ(invoke(10, DISPATCH_METHOD, Call({})), DISP_E_EXCEPTION);
    EXPECT_EQ(com::BstrToString(exception_.bstrDescription), "The probe raised an exception.");
}

TEST_F(DispatchTest, StaleErrorInformationIsNotReported)
{
    // Error information already on the thread must not be reported by calls that succeed.
    com::ReportError(CLSID_NULL, IID_NULL, "an old failure");
    EXPECT_EQ(invoke(2, DISPATCH_METHOD, Call({"x", LONG{1}, LONG{1}})), S_OK);
    EXPECT_EQ(invoke(1, DISPATCH_METHOD, Call({LONG{1}, LONG{1}})), S_OK);
    EXPECT_EQ(exception_.bstrDescription, nullptr);
}

class UnregisteredLibraryTest : public ProbeServerTest {
protected:
    UnregisteredLibraryTest()
    {
        registerServer();
        // Removes only the type library's registration, leaving the class registered so the object
        // can still be created.
        EXPECT_EQ(UnRegisterTypeLib(LIBID_ProbeServer, 1, 2, 1033), S_OK);
        probe_ = createProbe();
    }
    CComPtr<IProbe> probe_;
};

TEST_F(UnregisteredLibraryTest, DispatchFailsWhileTheVtableWorks)
{
    ASSERT_TRUE(probe_);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    CComVariant result;
    // Invoke, GetIDsOfNames and GetTypeInfo all need the registered library and fail with
    // TYPE_E_LIBNOTREGISTERED, while get_Count still returns its initial 0.
    EXPECT_EQ(probe_->Invoke(3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              TYPE_E_LIBNOTREGISTERED);
    std::u16string name = u"Count";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(probe_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), TYPE_E_LIBNOTREGISTERED);
    CComPtr<ITypeInfo> info;
    EXPECT_EQ(probe_->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), TYPE_E_LIBNOTREGISTERED);
    LONG count = -1;
    EXPECT_EQ(probe_->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

// The type library that the probe server carries as its resource.
com::tlb::Library probeLibrary()
{
    // Loaded as a data file, so no server code runs; resource 1 of type TYPELIB holds the library.
    HMODULE file = LoadLibraryEx(probeServerPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const auto data = FindResourceData(file, MAKEINTRESOURCE(1), "TYPELIB");
    com::tlb::Library library = com::tlb::ReadLibrary(*data);
    FreeLibrary(file);
    return library;
}

TEST_F(ProbeServerTest, ALibraryThatNoLongerMatchesTheObjectIsReported)
{
    registerServer();
    const CComPtr<IProbe> probe = createProbe();
    ASSERT_TRUE(probe);
    // A stale registration: the same library identity, with Add declared to take a text.
    com::tlb::Library stale = probeLibrary();
    // Only the first parameter of the first function changes, so the registered library no longer
    // matches the object's Add.
    stale.types[0].functions[0].parameters[0].typeName = "BSTR";
    const std::vector<std::byte> bytes = com::tlb::WriteLibrary(stale);
    const std::string staleFile =
        scratch_.write("Stale.tlb", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
            .string();
    CComPtr<ITypeLib> staleLibrary;
    ASSERT_EQ(LoadTypeLib(staleFile, staleLibrary.put()), S_OK);
    // Points the library's registration at the rewritten file under the same identity.
    ASSERT_EQ(RegisterTypeLib(staleLibrary.get(), staleFile, ""), S_OK);

    Call call({LONG{1}, LONG{2}});
    EXCEPINFO exception{};
    CComVariant result;
    EXPECT_EQ(
        probe->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, call.params(), &result, &exception, nullptr),
        DISP_E_EXCEPTION);
    // The mismatch comes back as an exception whose scode is TYPE_E_TYPEMISMATCH and whose
    // description names the member and its identifier.
    EXPECT_EQ(exception.scode, TYPE_E_TYPEMISMATCH);
    EXPECT_NE(com::BstrToString(exception.bstrDescription).find("'IProbe.Add' (dispatch identifier 1)"),
              std::string::npos);
    // Frees the BSTRs that Invoke put into the local EXCEPINFO.
    com::ClearExcepInfo(&exception);
}

} // namespace
