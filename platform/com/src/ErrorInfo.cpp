/*
 * Provides per-thread COM error information. CreateErrorInfo makes an object that is filled
 * through ICreateErrorInfo and read through IErrorInfo. SetErrorInfo stores one in a thread-local
 * slot, and GetErrorInfo takes it out again, leaving the slot empty. ReportError runs the whole
 * sequence for a description, naming the class's ProgID as the source.
 */
#include "com/ErrorInfo.h"

#include "com/Activation.h"
#include "com/Object.h"

namespace {

// The error information object: written through ICreateErrorInfo, read
// through IErrorInfo.
class ErrorInformation final : public com::ComObject<ErrorInformation, ICreateErrorInfo, IErrorInfo> {
public:
    HRESULT SetGUID(REFGUID guid) override
    {
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPCOLESTR source) override { return keep(source_, source); }
    HRESULT SetDescription(LPCOLESTR description) override { return keep(description_, description); }
    HRESULT SetHelpFile(LPCOLESTR helpFile) override { return keep(helpFile_, helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override
    {
        helpContext_ = helpContext;
        return S_OK;
    }

    HRESULT GetGUID(GUID* guid) override
    {
        if (!guid)
            return E_POINTER;
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return give(source_, source); }
    HRESULT GetDescription(BSTR* description) override { return give(description_, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return give(helpFile_, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override
    {
        if (!helpContext)
            return E_POINTER;
        *helpContext = helpContext_;
        return S_OK;
    }

private:
    // The copy is made before the field is replaced, so an allocation failure keeps the old text.
    // A null text stores an empty string.
    static HRESULT keep(CComBSTR& field, LPCOLESTR text)
    {
        CComBSTR copy(text ? std::u16string_view(text) : std::u16string_view());
        if (!copy.get())
            return E_OUTOFMEMORY;
        field = std::move(copy);
        return S_OK;
    }

    // Each call allocates a fresh string that the caller must free.
    static HRESULT give(const CComBSTR& field, BSTR* text)
    {
        if (!text)
            return E_POINTER;
        *text = SysAllocStringLen(field.get(), field.Length());
        return *text ? S_OK : E_OUTOFMEMORY;
    }

    GUID guid_{};
    CComBSTR source_;
    CComBSTR description_;
    CComBSTR helpFile_;
    DWORD helpContext_ = 0;
};

// There is one slot per thread, so errors reported on one thread never reach another.
thread_local CComPtr<IErrorInfo> threadErrorInfo;

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** info)
{
    if (!info)
        return E_POINTER;
    // On success the caller receives the new object's reference through Detach; an allocation
    // failure leaves null.
    try {
        *info = ErrorInformation::New(nullptr).Detach();
    } catch (const std::bad_alloc&) {
        *info = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    // Replaces the thread's slot; a null info clears it.
    threadErrorInfo = CComPtr<IErrorInfo>(info);
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    if (!info)
        return E_POINTER;
    *info = threadErrorInfo.Detach();
    // Detaching empties the slot, so the information can be read only once: a second call gives
    // S_FALSE and null.
    return *info ? S_OK : S_FALSE;
}

namespace com {

HRESULT ReportError(REFCLSID clsid, REFIID iid, std::string_view description)
{
    CComPtr<ICreateErrorInfo> created;
    HRESULT result = CreateErrorInfo(created.put());
    if (FAILED(result))
        return result;
    std::string progId;
    // Without a class there is no ProgID, and the source stays empty.
    if (!IsEqualCLSID(clsid, CLSID_NULL))
        ProgIDFromCLSID(clsid, &progId);
    created->SetGUID(iid);
    created->SetSource(Utf8ToUtf16(progId).c_str());
    created->SetDescription(Utf8ToUtf16(description).c_str());
    CComPtr<IErrorInfo> info;
    // The error object is stored through its IErrorInfo side, which is what callers of
    // GetErrorInfo read.
    result = created.As(info);
    return FAILED(result) ? result : SetErrorInfo(0, info.get());
}

} // namespace com
