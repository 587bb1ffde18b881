// VARIANT: one automation value with its type. The types are those the
// system's interfaces carry; VT_BYREF combined with a type is a pointer to a
// value of that type (the pointee belongs to the caller).
//
// Ownership: a VARIANT of VT_BSTR owns its text, one of VT_DISPATCH or
// VT_UNKNOWN holds a reference; VariantClear frees them. By-reference
// VARIANTs own nothing.
#pragma once

#include "com/Bstr.h"
#include "com/Guid.h"

#include <string_view>

struct IUnknown;
struct IDispatch;

using VARTYPE = USHORT;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12, // only with VT_BYREF
    VT_UNKNOWN = 13,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        FLOAT fltVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        LONG* plVal;
        FLOAT* pfltVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        VARIANT* pvarVal;
        void* byref;
    };
};
using VARIANTARG = VARIANT;

// Flags of VariantChangeType: truth values become "True"/"False" rather than
// "-1"/"0" as text.
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;

// Makes the VARIANT empty without freeing what it held.
void VariantInit(VARIANT* value);

// Frees what the VARIANT holds and makes it empty; DISP_E_BADVARTYPE (and
// nothing freed) for a type this platform does not know.
HRESULT VariantClear(VARIANT* value);

// Clears dest, then makes it a copy of source: texts copied, references added;
// by-reference values copy the pointer. dest may be source.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);

// As VariantCopy, but a by-reference source gives a copy of the value it
// points at.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source);

// dest = source converted to type (a by-reference source is read through its
// pointer); dest may be source. The conversions:
//   to VT_I4:   empty 0; VT_R4 rounded to nearest, ties to even; VT_BOOL -1/0;
//               VT_BSTR a decimal number (blanks around it, sign, fraction,
//               exponent), rounded as VT_R4.
//   to VT_R4:   empty 0; VT_I4; VT_BOOL -1/0; VT_BSTR a decimal number.
//   to VT_BOOL: empty false; numbers true when non-zero; VT_BSTR "True"/"False"
//               (any case) or a number.
//   to VT_BSTR: empty ""; VT_I4 decimal; VT_R4 up to 7 significant digits
//               ("1.5", "1E-10"); VT_BOOL "-1"/"0", "True"/"False" with
//               VARIANT_ALPHABOOL.
//   VT_DISPATCH and VT_UNKNOWN convert into each other by QueryInterface
//   (E_NOINTERFACE when the object refuses); VT_ERROR only to itself.
//   Any type converts to VT_EMPTY and to itself.
// Failures leave dest unchanged: DISP_E_TYPEMISMATCH for a conversion that
// does not exist or a text that is no number, DISP_E_OVERFLOW for a value
// out of range, DISP_E_BADVARTYPE for an unknown or by-reference type.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE type);

// A VARIANT that frees what it holds when it goes.
class CComVariant : public VARIANT {
public:
    CComVariant() { VariantInit(this); }
    CComVariant(LONG value);
    CComVariant(FLOAT value);
    CComVariant(bool value);
    // VT_BSTR from UTF-8 or UTF-16 text.
    CComVariant(const char* text) : CComVariant(std::string_view(text)) {}
    CComVariant(std::string_view text);
    CComVariant(std::u16string_view text);
    // VT_DISPATCH and VT_UNKNOWN, adding a reference (null stays null).
    CComVariant(IDispatch* object);
    CComVariant(IUnknown* object);
    CComVariant(const VARIANT& other);
    CComVariant(const CComVariant& other) : CComVariant(static_cast<const VARIANT&>(other)) {}
    CComVariant(CComVariant&& other) noexcept;
    CComVariant& operator=(const CComVariant& other);
    CComVariant& operator=(CComVariant&& other) noexcept;
    ~CComVariant() { VariantClear(this); }

    // VT_ERROR with the code; Missing() is the argument left out of a call
    // (VT_ERROR DISP_E_PARAMNOTFOUND).
    static CComVariant Error(SCODE code);
    static CComVariant Missing() { return Error(DISP_E_PARAMNOTFOUND); }
    // A by-reference VARIANT pointing at target.
    static CComVariant Reference(VARIANT* target);

    HRESULT Clear() { return VariantClear(this); }
    HRESULT ChangeType(VARTYPE type, USHORT flags = 0) { return VariantChangeType(this, this, flags, type); }
    // Moves the value into dest (which must be empty or initialised) and
    // leaves this empty.
    void Detach(VARIANT* dest);
};
