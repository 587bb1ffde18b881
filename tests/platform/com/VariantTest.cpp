/*
 * Checks the variant routines and CComVariant against Automation's rules. A table of conversions
 * runs through VariantChangeType. The destination starts as a known long, so a failed conversion
 * can be seen to leave it untouched. Further tests cover deep and indirect copying, types that are
 * refused, reference counts on objects held in variants, and moving. Every comparison goes through
 * describe, so a mismatch prints both values as readable text.
 */
#include "com/Dispatch.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>

namespace {

// What a VARIANT holds, for comparing and printing.
std::string describe(const VARIANT& value)
{
    // Each handled type gets its own prefix, so values of different types never compare equal even
    // when their text matches. Any other type prints only its number.
    switch (value.vt) {
    case VT_EMPTY:
        return "empty";
    case VT_I4:
        return "I4 " + std::to_string(value.lVal);
    case VT_R4:
        return "R4 " + std::to_string(value.fltVal);
    case VT_BOOL:
        return "BOOL " + std::to_string(value.boolVal);
    case VT_BSTR:
        return "BSTR \"" + com::BstrToString(value.bstrVal) + "\"";
    case VT_ERROR:
        return "ERROR " + com::HResultText(value.scode);
    default:
        return "type " + std::to_string(value.vt);
    }
}

// Sets the type and pointer by hand to build a by-reference long. The variant does not own the
// long, so clearing it leaves the target alone.
CComVariant referenceTo(LONG* target)
{
    CComVariant value;
    value.vt = VT_BYREF | VT_I4;
    value.plVal = target;
    return value;
}

// Kept at namespace scope because the table below is built before any test runs, and its
// by-reference entry must still point at a live long when the test reads it.
LONG referencedLong = 9;

// One row of the table. The conversion flags are passed straight to VariantChangeType, and
// expected is only compared when result is a success code.
struct Conversion {
    CComVariant source;
    VARTYPE type;
    HRESULT result;
    CComVariant expected; // when it succeeds
    USHORT flags = 0;
};

// Lets gtest name a failing row by its source and target type instead of dumping raw bytes.
void PrintTo(const Conversion& c, std::ostream* out)
{
    *out << describe(c.source) << " to type " << c.type;
}

class VariantConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(VariantConversion, GivesTheAutomationResult)
{
    const Conversion& c = GetParam();
    // Seeded with a value that no row expects, so the failure branch can show that the destination
    // kept it.
    CComVariant dest(LONG{-12345});
    EXPECT_EQ(VariantChangeType(&dest, &c.source, c.flags, c.type), c.result) << com::HResultText(c.result);
    if (SUCCEEDED(c.result))
        EXPECT_EQ(describe(dest), describe(c.expected));
    else
        EXPECT_EQ(describe(dest), "I4 -12345") << "a failed conversion leaves its destination alone";
}

const CComVariant empty;

// Numbers round half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, and "-3.5" gives -4. True
// becomes -1, or "True" under VARIANT_ALPHABOOL. 1e10 and "99999999999" lie beyond a LONG's range
// of about ±2.1e9, and "1e39" lies beyond FLT_MAX, so all three overflow. A by-reference target
// type or type 99 is refused as a bad type.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantConversion,
    ::testing::Values(
        Conversion{LONG{5}, VT_BSTR, S_OK, "5"}, Conversion{LONG{-7}, VT_R4, S_OK, -7.0f},
        Conversion{LONG{0}, VT_BOOL, S_OK, false}, Conversion{LONG{3}, VT_BOOL, S_OK, true},
        Conversion{2.5f, VT_I4, S_OK, LONG{2}}, Conversion{3.5f, VT_I4, S_OK, LONG{4}},
        Conversion{-2.5f, VT_I4, S_OK, LONG{-2}}, Conversion{-2.6f, VT_I4, S_OK, LONG{-3}},
        Conversion{1e10f, VT_I4, DISP_E_OVERFLOW, {}}, Conversion{1.5f, VT_BSTR, S_OK, "1.5"},
        Conversion{0.1f, VT_BSTR, S_OK, "0.1"}, Conversion{1e-10f, VT_BSTR, S_OK, "1E-10"},
        Conversion{true, VT_I4, S_OK, LONG{-1}}, Conversion{true, VT_BSTR, S_OK, "-1"},
        Conversion{true, VT_BSTR, S_OK, "True", VARIANT_ALPHABOOL},
        Conversion{false, VT_BSTR, S_OK, "False", VARIANT_ALPHABOOL}, Conversion{false, VT_R4, S_OK, 0.0f},
        Conversion{" 42 ", VT_I4, S_OK, LONG{42}}, Conversion{"+7", VT_I4, S_OK, LONG{7}},
        Conversion{"-3.5", VT_I4, S_OK, LONG{-4}}, Conversion{"1e3", VT_R4, S_OK, 1000.0f},
        Conversion{"abc", VT_I4, DISP_E_TYPEMISMATCH, {}}, Conversion{"", VT_I4, DISP_E_TYPEMISMATCH, {}},
        Conversion{"12abc", VT_I4, DISP_E_TYPEMISMATCH, {}}, Conversion{"inf", VT_R4, DISP_E_TYPEMISMATCH, {}},
        Conversion{"99999999999", VT_I4, DISP_E_OVERFLOW, {}}, Conversion{"1e39", VT_R4, DISP_E_OVERFLOW, {}},
        Conversion{"TRUE", VT_BOOL, S_OK, true}, Conversion{" false", VT_BOOL, S_OK, false},
        Conversion{"0", VT_BOOL, S_OK, false}, Conversion{"2", VT_BOOL, S_OK, true},
        Conversion{"yes", VT_BOOL, DISP_E_TYPEMISMATCH, {}}, Conversion{empty, VT_I4, S_OK, LONG{0}},
        Conversion{empty, VT_BSTR, S_OK, ""}, Conversion{empty, VT_BOOL, S_OK, false},
        Conversion{CComVariant::Error(E_FAIL), VT_I4, DISP_E_TYPEMISMATCH, {}},
        Conversion{CComVariant::Error(E_FAIL), VT_ERROR, S_OK, CComVariant::Error(E_FAIL)},
        Conversion{LONG{1}, VT_ERROR, DISP_E_TYPEMISMATCH, {}},
        Conversion{LONG{1}, VT_DISPATCH, DISP_E_TYPEMISMATCH, {}}, Conversion{"text", VT_EMPTY, S_OK, {}},
        Conversion{referenceTo(&referencedLong), VT_BSTR, S_OK, "9"},
        Conversion{LONG{1}, VT_BYREF | VT_I4, DISP_E_BADVARTYPE, {}}, Conversion{LONG{1}, 99, DISP_E_BADVARTYPE, {}}));

TEST(VariantTest, ConvertsInPlace)
{
    CComVariant value(" 17");
    EXPECT_EQ(value.ChangeType(VT_I4), S_OK);
    EXPECT_EQ(describe(value), "I4 17");
}

// VariantCopy allocates a new string. VariantCopyInd follows the reference and also copies the
// text. A plain copy of a by-reference variant keeps the pointer.
TEST(VariantTest, CopyIsDeepAndIndirectCopyFollowsTheReference)
{
    const CComVariant text("Silver");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(describe(copy), "BSTR \"Silver\"");

    VARIANT reference;
    reference.vt = VT_BYREF | VT_BSTR;
    reference.pbstrVal = &copy.bstrVal;
    CComVariant followed;
    ASSERT_EQ(VariantCopyInd(&followed, &reference), S_OK);
    EXPECT_EQ(describe(followed), "BSTR \"Silver\"");
    EXPECT_NE(followed.bstrVal, copy.bstrVal);
    CComVariant shallow;
    ASSERT_EQ(VariantCopy(&shallow, &reference), S_OK);
    EXPECT_EQ(shallow.pbstrVal, &copy.bstrVal) << "a by-reference copy keeps the pointer";
    // Clearing frees the copy's string. shallow still points at that member, but it is
    // by-reference, so destroying it frees nothing.
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(copy.vt, VT_EMPTY);
}

// An unknown type makes both routines fail before they touch anything: the destination keeps its
// long, and the strange variant keeps type 77.
TEST(VariantTest, UnknownTypesAreNeitherCopiedNorCleared)
{
    VARIANT strange;
    VariantInit(&strange);
    strange.vt = 77;
    CComVariant dest(LONG{1});
    EXPECT_EQ(VariantCopy(&dest, &strange), DISP_E_BADVARTYPE);
    EXPECT_EQ(describe(dest), "I4 1");
    EXPECT_EQ(VariantClear(&strange), DISP_E_BADVARTYPE);
    EXPECT_EQ(strange.vt, 77);
}

// An object that counts its references.
class Counted final : public com::ComObject<Counted, IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

// Relies on Release returning the count left, so one AddRef and one Release report the current
// count without changing it.
ULONG referencesOf(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// object holds 1 and held adds 1, giving 2. Each conversion queries for the interface and adds one
// more, giving 4. Leaving the block releases all three, leaving 1.
TEST(VariantTest, ObjectsAreReferencedWhileHeldAndConvertByQueryInterface)
{
    const CComPtr<Counted> object = Counted::New(nullptr);
    IDispatch* dispatch = object.get();
    {
        const CComVariant held(dispatch);
        EXPECT_EQ(referencesOf(dispatch), 2u);
        CComVariant unknown;
        ASSERT_EQ(VariantChangeType(&unknown, &held, 0, VT_UNKNOWN), S_OK);
        EXPECT_EQ(unknown.vt, VT_UNKNOWN);
        // Compared as IUnknown because the conversion hands back the object's IUnknown pointer.
        EXPECT_EQ(static_cast<void*>(unknown.punkVal), static_cast<void*>(static_cast<IUnknown*>(dispatch)));
        CComVariant back;
        ASSERT_EQ(VariantChangeType(&back, &unknown, 0, VT_DISPATCH), S_OK);
        EXPECT_EQ(back.pdispVal, dispatch);
        EXPECT_EQ(referencesOf(dispatch), 4u);
    }
    EXPECT_EQ(referencesOf(dispatch), 1u);
}

// The error-info object has no IDispatch, so the query fails with E_NOINTERFACE and the
// destination stays empty.
TEST(VariantTest, AnObjectWithoutIDispatchDoesNotBecomeOne)
{
    CComPtr<ICreateErrorInfo> info;
    ASSERT_EQ(CreateErrorInfo(info.put()), S_OK);
    const CComVariant unknown(static_cast<IUnknown*>(info.get()));
    CComVariant dispatch;
    EXPECT_EQ(VariantChangeType(&dispatch, &unknown, 0, VT_DISPATCH), E_NOINTERFACE);
    EXPECT_EQ(dispatch.vt, VT_EMPTY);
}

TEST(VariantTest, MovingLeavesTheSourceEmpty)
{
    CComVariant text("KRV");
    const BSTR held = text.bstrVal;
    // The move hands over the same BSTR rather than a copy and empties the source. Detach then
    // passes ownership to raw, which must be cleared by hand.
    CComVariant moved = std::move(text);
    EXPECT_EQ(text.vt, VT_EMPTY);
    EXPECT_EQ(moved.bstrVal, held);
    VARIANT raw;
    VariantInit(&raw);
    moved.Detach(&raw);
    EXPECT_EQ(moved.vt, VT_EMPTY);
    EXPECT_EQ(raw.bstrVal, held);
    VariantClear(&raw);
}

} // namespace
