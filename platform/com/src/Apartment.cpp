/*
 * Keeps each thread's COM initialisation count and model in a thread_local. Nested CoInitializeEx
 * calls are counted, a model change is refused while counted, and the balancing CoUninitialize
 * clears the thread's error information.
 */
#include "Apartment.h"

#include "com/Activation.h"
#include "com/ErrorInfo.h"

namespace {

struct ThreadApartment {
    unsigned count = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
};

thread_local ThreadApartment apartment;

} // namespace

namespace com::apartment {

bool ThreadInCom()
{
    return ::apartment.count > 0;
}

} // namespace com::apartment

HRESULT CoInitialize(void* reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void* reserved, DWORD model)
{
    if (reserved || (model != COINIT_APARTMENTTHREADED && model != COINIT_MULTITHREADED))
        return E_INVALIDARG;
    if (apartment.count > 0 && apartment.model != model)
        return RPC_E_CHANGED_MODE;
    apartment.model = model;
    // Each success is counted: two calls give S_OK then S_FALSE and need two CoUninitialize calls.
    return apartment.count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // A CoUninitialize without a matching initialisation is ignored.
    if (apartment.count == 0)
        return;
    if (--apartment.count == 0)
        SetErrorInfo(0, nullptr);
}
