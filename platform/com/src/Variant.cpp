/*
 * Implements VARIANT handling for a closed set of types: empty, I4, R4, BOOL, ERROR, BSTR,
 * DISPATCH and UNKNOWN, each also by reference except empty, plus a by-reference VARIANT one level
 * deep. VariantCopyInd and VariantChangeType share one path: valueOf reads through any reference
 * into a borrowed view, copyValue or convert make an owning result, and replace frees dest and
 * stores that result. Because the result exists before dest is cleared, dest may be the same
 * VARIANT as source. CComVariant wraps a VARIANT, frees it through VariantClear and turns
 * allocation failures into std::bad_alloc.
 */
#include "com/Variant.h"

#include "AsciiText.h"
#include "VariantReference.h"
#include "com/Dispatch.h"
#include "vcl/SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace {

// The bytes a value of the type takes at the start of the VARIANT's union.
std::size_t valueSize(VARTYPE type)
{
    // VT_BOOL takes 2 bytes; I4, R4 and ERROR take the 4 bytes of a LONG. BSTR, DISPATCH and
    // UNKNOWN fall to the default pointer size. The callers only reach this with those known
    // types.
    switch (type) {
    case VT_BOOL:
        return sizeof(VARIANT_BOOL);
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
        return sizeof(LONG);
    default: // texts and objects
        return sizeof(void*);
    }
}

bool isKnownType(VARTYPE type)
{
    // VT_EMPTY is accepted only by value and VT_VARIANT only by reference. The other listed types
    // are accepted either way.
    switch (type & ~VT_BYREF) {
    case VT_EMPTY:
        return (type & VT_BYREF) == 0;
    case VT_VARIANT:
        return (type & VT_BYREF) != 0;
    case VT_I4:
    case VT_R4:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
        return true;
    default:
        return false;
    }
}

// The value a VARIANT stands for, read through its pointer when it is by
// reference; a view that owns nothing.
HRESULT valueOf(const VARIANT& source, VARIANT& view)
{
    if (!isKnownType(source.vt))
        return DISP_E_BADVARTYPE;
    if ((source.vt & VT_BYREF) == 0) {
        view = source;
        return S_OK;
    }
    // A by-reference VARIANT with a null pointer is rejected before anything reads through it.
    if (!source.byref)
        return E_INVALIDARG;
    // References to plain types are read bitwise into the view. A reference to a VARIANT is
    // followed once, and its target must itself hold a known value type.
    if (source.vt != (VT_BYREF | VT_VARIANT)) {
        view = com::variant::ReadReferenced(source);
        return S_OK;
    }
    if ((source.pvarVal->vt & VT_BYREF) != 0 || !isKnownType(source.pvarVal->vt))
        return E_INVALIDARG; // one level of reference only
    view = *source.pvarVal;
    return S_OK;
}

// Makes dest an owning copy of a value that is not by reference.
HRESULT copyValue(VARIANT& dest, const VARIANT& value)
{
    // Starts with a bitwise copy. A BSTR is then duplicated with its length, keeping embedded
    // nulls, and an object gets a new reference. By-reference values stay shallow copies of the
    // pointer.
    dest = value;
    if (value.vt == VT_BSTR && value.bstrVal) {
        dest.bstrVal = SysAllocStringLen(value.bstrVal, SysStringLen(value.bstrVal));
        if (!dest.bstrVal) {
            // On failure dest is left empty, so it owns nothing and needs no clearing.
            dest.vt = VT_EMPTY;
            return E_OUTOFMEMORY;
        }
    } else if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal) {
        value.punkVal->AddRef();
    }
    return S_OK;
}

// Puts an owning value into dest in place of what dest held.
HRESULT replace(VARIANT* dest, VARIANT& value)
{
    const HRESULT cleared = VariantClear(dest);
    if (FAILED(cleared)) {
        VariantClear(&value);
        return cleared;
    }
    *dest = value;
    return S_OK;
}

// Ties to even, independent of the floating-point rounding mode.
double roundHalfEven(double value)
{
    // For example, 2.5 has lower 2, which is even, so it gives 2. 3.5 gives 4. -2.5 has lower -3,
    // which is odd, so it gives -2.
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        return lower + 1.0;
    return lower;
}

std::optional<double> numberOfText(std::string_view text)
{
    // Surrounding space and one leading '+' are dropped. The rest must be wholly consumed by
    // from_chars in decimal or exponent form, and infinities and NaN are rejected. Text that is
    // empty after trimming gives nothing.
    text = com::ascii::Trimmed(text);
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

HRESULT longOfDouble(double value, LONG& result)
{
    // The range allows every value that rounds into LONG: -2147483648.5 rounds to -2147483648,
    // while 2147483647.5 would round to 2147483648 and is excluded. The negated test also rejects
    // NaN.
    if (!(value >= -2147483648.5 && value < 2147483647.5))
        return DISP_E_OVERFLOW;
    result = static_cast<LONG>(roundHalfEven(value));
    return S_OK;
}

// The number a value stands for: empty 0, truth values -1 and 0, texts read
// as decimal numbers.
HRESULT numberOf(const VARIANT& value, double& number)
{
    switch (value.vt) {
    case VT_EMPTY:
        number = 0;
        return S_OK;
    case VT_I4:
        number = value.lVal;
        return S_OK;
    case VT_R4:
        number = value.fltVal;
        return S_OK;
    case VT_BOOL:
        // Any nonzero VARIANT_BOOL counts as true and becomes -1.
        number = value.boolVal == VARIANT_FALSE ? 0 : -1;
        return S_OK;
    case VT_BSTR:
        if (const auto read = numberOfText(com::BstrToString(value.bstrVal))) {
            number = *read;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT toLong(const VARIANT& value, LONG& result)
{
    double number = 0;
    const HRESULT read = numberOf(value, number);
    return FAILED(read) ? read : longOfDouble(number, result);
}

HRESULT toFloat(const VARIANT& value, FLOAT& result)
{
    double number = 0;
    const HRESULT read = numberOf(value, number);
    if (FAILED(read))
        return read;
    // Only magnitudes above FLT_MAX are rejected; anything smaller is narrowed by the cast, and a
    // tiny value may become zero.
    if (std::fabs(number) > std::numeric_limits<FLOAT>::max())
        return DISP_E_OVERFLOW;
    result = static_cast<FLOAT>(number);
    return S_OK;
}

HRESULT toBool(const VARIANT& value, VARIANT_BOOL& result)
{
    if (value.vt == VT_BSTR) {
        const std::string text = com::BstrToString(value.bstrVal);
        // Before any number is tried, the trimmed text is compared with SameText against "true"
        // and then "false". Any other text is read as a number, so "1" gives VARIANT_TRUE and "0"
        // gives VARIANT_FALSE.
        for (const bool truth : {true, false}) {
            if (SameText(com::ascii::Trimmed(text), truth ? "true" : "false")) {
                result = truth ? VARIANT_TRUE : VARIANT_FALSE;
                return S_OK;
            }
        }
    }
    double number = 0;
    const HRESULT read = numberOf(value, number);
    if (SUCCEEDED(read))
        result = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return read;
}

std::string textOfFloat(FLOAT value)
{
    char buffer[32];
    // Uses 7 significant digits in general format with the exponent letter uppercased. For
    // example, 1.5e10f becomes "1.5e+10" and then "1.5E+10".
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 7).ptr;
    std::string text(buffer, end);
    if (const auto e = text.find('e'); e != std::string::npos)
        text[e] = 'E';
    return text;
}

HRESULT toText(const VARIANT& value, USHORT flags, BSTR& result)
{
    std::string text;
    switch (value.vt) {
    case VT_EMPTY:
        // An empty value becomes an empty BSTR, not a null one.
        break;
    case VT_I4:
        text = std::to_string(value.lVal);
        break;
    case VT_R4:
        text = textOfFloat(value.fltVal);
        break;
    case VT_BOOL: {
        const bool truth = value.boolVal != VARIANT_FALSE;
        text = (flags & VARIANT_ALPHABOOL) ? (truth ? "True" : "False") : (truth ? "-1" : "0");
        break;
    }
    case VT_BSTR:
        result = SysAllocStringLen(value.bstrVal, SysStringLen(value.bstrVal));
        return result ? S_OK : E_OUTOFMEMORY;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    result = com::AllocBstr(text);
    return result ? S_OK : E_OUTOFMEMORY;
}

// VT_DISPATCH or VT_UNKNOWN from either; a null object stays null.
HRESULT toInterface(const VARIANT& value, VARTYPE type, VARIANT& result)
{
    if (value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    result.vt = type;
    result.punkVal = nullptr;
    if (!value.punkVal)
        return S_OK;
    // The same type only gains a reference. The other type is asked for IID_IDispatch or
    // IID_IUnknown, and a refusal leaves result empty and reports E_NOINTERFACE.
    if (value.vt == type) {
        value.punkVal->AddRef();
        result.punkVal = value.punkVal;
        return S_OK;
    }
    void* object = nullptr;
    const HRESULT found = value.punkVal->QueryInterface(type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &object);
    if (FAILED(found)) {
        result.vt = VT_EMPTY;
        return E_NOINTERFACE;
    }
    if (type == VT_DISPATCH)
        result.pdispVal = static_cast<IDispatch*>(object);
    else
        result.punkVal = static_cast<IUnknown*>(object);
    return S_OK;
}

// An owning result of the conversion of a value that is not by reference.
HRESULT convert(const VARIANT& value, USHORT flags, VARTYPE type, VARIANT& result)
{
    // The result is zeroed and typed first. Each failing converter leaves it owning nothing, so a
    // failed result can be dropped without clearing.
    result = VARIANT{};
    result.vt = type;
    switch (type) {
    case VT_EMPTY:
        return S_OK;
    case VT_I4:
        return toLong(value, result.lVal);
    case VT_R4:
        return toFloat(value, result.fltVal);
    case VT_BOOL:
        return toBool(value, result.boolVal);
    case VT_BSTR:
        return toText(value, flags, result.bstrVal);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return toInterface(value, type, result);
    case VT_ERROR:
        if (value.vt != VT_ERROR)
            return DISP_E_TYPEMISMATCH;
        result.scode = value.scode;
        return S_OK;
    default:
        return DISP_E_BADVARTYPE;
    }
}

// dest = what make gives of the value source stands for (read through its
// reference); dest is freed first and may be source.
template <class Make>
HRESULT replaceByValueOf(VARIANT* dest, const VARIANT* source, Make make)
{
    if (!dest || !source)
        return E_INVALIDARG;
    // The view borrows from source and must never be cleared here. make copies what it needs
    // before replace frees dest, which may be source itself.
    VARIANT value;
    HRESULT result = valueOf(*source, value);
    if (FAILED(result))
        return result;
    VARIANT made;
    // For example, a VT_BSTR " 42 " converted to VT_I4 gives 42, and "2.5" gives 2 by rounding
    // half to even.
    result = make(value, made);
    return FAILED(result) ? result : replace(dest, made);
}

} // namespace

namespace com::variant {

VARIANT ReadReferenced(const VARIANT& reference)
{
    // The zeroed VARIANT keeps the bytes past the copied size at zero.
    VARIANT value{};
    value.vt = reference.vt & ~VT_BYREF;
    std::memcpy(&value.lVal, reference.byref, valueSize(value.vt));
    return value;
}

void WriteReferenced(const VARIANT& reference, const VARIANT& value)
{
    // Overwrites the target without freeing what it held. The caller handles any BSTR or object
    // already there.
    std::memcpy(reference.byref, &value.lVal, valueSize(value.vt));
}

} // namespace com::variant

void VariantInit(VARIANT* value)
{
    std::memset(value, 0, sizeof *value);
}

HRESULT VariantClear(VARIANT* value)
{
    // A VARIANT of an unknown type is rejected and left unchanged.
    if (!value)
        return E_INVALIDARG;
    if (!isKnownType(value->vt))
        return DISP_E_BADVARTYPE;
    // By-reference values free nothing, since they do not own their target. Every accepted type
    // ends zeroed as VT_EMPTY.
    if (value->vt == VT_BSTR)
        SysFreeString(value->bstrVal);
    else if ((value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) && value->punkVal)
        value->punkVal->Release();
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source)
{
    if (!dest || !source)
        return E_INVALIDARG;
    // Copying onto itself is a no-op. Otherwise the owning copy is made before dest is freed, so a
    // failed copy leaves dest as it was.
    if (dest == source)
        return S_OK;
    if (!isKnownType(source->vt))
        return DISP_E_BADVARTYPE;
    VARIANT copy;
    const HRESULT copied = copyValue(copy, *source);
    return FAILED(copied) ? copied : replace(dest, copy);
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source)
{
    return replaceByValueOf(dest, source, [](const VARIANT& value, VARIANT& copy) { return copyValue(copy, value); });
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE type)
{
    return replaceByValueOf(dest, source, [&](const VARIANT& value, VARIANT& converted) {
        return convert(value, flags, type, converted);
    });
}

namespace com {

void ClearExcepInfo(EXCEPINFO* exception)
{
    if (!exception)
        return;
    // All three texts are freed, then every field is zeroed so a second call frees nothing.
    SysFreeString(exception->bstrSource);
    SysFreeString(exception->bstrDescription);
    SysFreeString(exception->bstrHelpFile);
    *exception = EXCEPINFO{};
}

} // namespace com

namespace {

BSTR textOrThrow(BSTR text)
{
    if (!text)
        throw std::bad_alloc();
    return text;
}

} // namespace

CComVariant::CComVariant(LONG value) : CComVariant()
{
    vt = VT_I4;
    lVal = value;
}

CComVariant::CComVariant(FLOAT value) : CComVariant()
{
    vt = VT_R4;
    fltVal = value;
}

CComVariant::CComVariant(bool value) : CComVariant()
{
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(std::string_view text) : CComVariant()
{
    // vt is set only after the allocation succeeds, so a throw leaves the object empty.
    bstrVal = textOrThrow(com::AllocBstr(text));
    vt = VT_BSTR;
}

CComVariant::CComVariant(std::u16string_view text) : CComVariant()
{
    bstrVal = textOrThrow(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
    vt = VT_BSTR;
}

CComVariant::CComVariant(IDispatch* object) : CComVariant()
{
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object)
        object->AddRef();
}

CComVariant::CComVariant(IUnknown* object) : CComVariant()
{
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object)
        object->AddRef();
}

CComVariant::CComVariant(const VARIANT& other) : CComVariant()
{
    const HRESULT copied = VariantCopy(this, &other);
    // Only a lack of memory throws. Any other copy failure leaves a VT_ERROR holding that code in
    // place of the value.
    if (copied == E_OUTOFMEMORY)
        throw std::bad_alloc();
    if (FAILED(copied)) {
        vt = VT_ERROR;
        scode = copied;
    }
}

// Takes the other's bits and leaves it empty, so exactly one object owns the value.
CComVariant::CComVariant(CComVariant&& other) noexcept : VARIANT(other)
{
    VariantInit(&other);
}

CComVariant& CComVariant::operator=(const CComVariant& other)
{
    // Copies into a temporary first and then moves it in, so a failed copy leaves this object as
    // it was.
    if (this != &other)
        *this = CComVariant(other);
    return *this;
}

CComVariant& CComVariant::operator=(CComVariant&& other) noexcept
{
    if (this != &other) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = other;
        VariantInit(&other);
    }
    return *this;
}

CComVariant CComVariant::Error(SCODE code)
{
    CComVariant value;
    value.vt = VT_ERROR;
    value.scode = code;
    return value;
}

CComVariant CComVariant::Reference(VARIANT* target)
{
    CComVariant value;
    value.vt = VT_BYREF | VT_VARIANT;
    // The reference does not own target, so clearing this value leaves target alone. target must
    // outlive every use of the reference.
    value.pvarVal = target;
    return value;
}

void CComVariant::Detach(VARIANT* dest)
{
    // dest's old value is freed. Ownership moves to dest and this object is left empty.
    VariantClear(dest);
    *dest = *this;
    VariantInit(this);
}
