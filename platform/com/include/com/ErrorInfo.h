// Error information: a failing member leaves a description of what went
// wrong for its caller, one per thread. The member creates it
// (CreateErrorInfo), fills it in and sets it (SetErrorInfo) before returning
// its failure; the caller takes it (GetErrorInfo). An object says through
// ISupportErrorInfo which of its interfaces set it.
#pragma once

#include "com/Bstr.h"
#include "com/Unknown.h"

#include <string_view>

struct IErrorInfo : IUnknown {
    static constexpr IID InterfaceId = com::MakeGuid("1CF2B120-547D-101B-8E65-08002B2BD119");
    using BaseInterface = IUnknown;

    // The interface that set it, the ProgID of the class that raised it, and
    // its texts; each BSTR is the caller's to free.
    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
    static constexpr IID InterfaceId = com::MakeGuid("22F03340-547D-101B-8E65-08002B2BD119");
    using BaseInterface = IUnknown;

    // The texts are copied; null is the empty text.
    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(LPCOLESTR source) = 0;
    virtual HRESULT SetDescription(LPCOLESTR description) = 0;
    virtual HRESULT SetHelpFile(LPCOLESTR helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
    static constexpr IID InterfaceId = com::MakeGuid("DF0B3D60-548F-101B-8E65-08002B2BD119");
    using BaseInterface = IUnknown;

    // S_OK when members of the interface riid set error information.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

inline constexpr IID IID_IErrorInfo = IErrorInfo::InterfaceId;
inline constexpr IID IID_ICreateErrorInfo = ICreateErrorInfo::InterfaceId;
inline constexpr IID IID_ISupportErrorInfo = ISupportErrorInfo::InterfaceId;

// A new, empty error information object; it also answers IErrorInfo.
HRESULT CreateErrorInfo(ICreateErrorInfo** info);

// Makes info (which may be null) the calling thread's error information,
// replacing what was there. reserved must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);

// Hands the calling thread's error information to the caller and clears it:
// S_OK, or S_FALSE with null when there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

namespace com {

// Sets the calling thread's error information as an automation member reports
// a failure: source the ProgID registered for the class (empty when it has
// none), guid the interface, and the description (UTF-8).
HRESULT ReportError(REFCLSID clsid, REFIID iid, std::string_view description);

} // namespace com
