// IDispatch: late-bound calls of an object's members by dispatch identifier,
// with arguments and results as VARIANTs.
//
// Arguments travel in DISPPARAMS in reverse order (rgvarg[0] is the last);
// a property put names its value with DISPID_PROPERTYPUT. [out] parameters
// are passed by reference (VT_BYREF with the parameter's type, or
// VT_BYREF | VT_VARIANT). A failure that the member reports with error
// information comes back as DISP_E_EXCEPTION with EXCEPINFO filled in; a
// wrong argument sets the argument error index to its place in rgvarg.
#pragma once

#include "com/Unknown.h"
#include "com/Variant.h"

struct ITypeInfo;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;

struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// What a member that failed reports: scode is its HRESULT. The texts belong
// to the structure once filled in (com::ClearExcepInfo frees them).
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    SCODE scode;
};

namespace com {
// Frees the texts and zeroes the structure.
void ClearExcepInfo(EXCEPINFO* exception);
} // namespace com

struct IDispatch : IUnknown {
    static constexpr IID InterfaceId = com::MakeGuid("00020400-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;

    // 1 when the object gives its type information, else 0.
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    // The dispatch identifier of the member names[0]; riid must be IID_NULL.
    // DISP_E_UNKNOWNNAME (with DISPID_UNKNOWN) for a name the object lacks.
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    // Calls the member id as flags asks (a method, a property get or put).
    // result, exception and argumentError may be null; result must be empty
    // or initialised (it is overwritten, not freed).
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

inline constexpr IID IID_IDispatch = IDispatch::InterfaceId;
