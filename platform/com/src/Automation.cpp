/*
 * TypeInfoCache::Get loads its interface's type information from the registered library on the
 * first successful call, then hands out further references. The mutex lets threads share one
 * cache.
 */
#include "com/Automation.h"

namespace com {

HRESULT TypeInfoCache::Get(LCID lcid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    const std::lock_guard lock(mutex_);
    // A failure leaves info_ null, so the next call tries again; lcid matters only for the load
    // that succeeds.
    if (!info_) {
        CComPtr<ITypeLib> library;
        HRESULT result = LoadRegTypeLib(library_.libid, library_.major, library_.minor, lcid, library.put());
        if (FAILED(result))
            return result;
        result = library->GetTypeInfoOfGuid(iid_, info_.put());
        if (FAILED(result))
            return result;
    }
    *info = CComPtr<ITypeInfo>(info_).Detach();
    return S_OK;
}

} // namespace com
