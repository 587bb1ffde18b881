// Apartments and activation.
//
// A thread takes part in COM between CoInitialize (or CoInitializeEx) and the
// matching CoUninitialize; the calls are counted per thread, and the first
// one fixes the thread's apartment model until the count returns to 0.
// Objects are created only on a thread that takes part (CO_E_NOTINITIALIZED
// otherwise). There is no marshalling: an object lives in the apartment of
// the thread that created it, and its callers stay on that thread.
//
// Classes are found through the registry's classes root:
//   <ProgID>\CLSID                        (default) = "{CLSID}"
//   CLSID\{CLSID}\InprocServer32          (default) = the server file's full path
//                                         ThreadingModel = "Apartment", ...
//   CLSID\{CLSID}\ProgID                  (default) = <ProgID>
// An in-process server is a shared library exporting DllGetClassObject and
// DllCanUnloadNow (and DllRegisterServer, DllUnregisterServer for regsvr).
// It is loaded once per process at the first activation and stays loaded
// until CoFreeUnusedLibraries finds it unused.
#pragma once

#include "com/Unknown.h"

#include <string>
#include <string_view>

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// S_OK for the thread's first call, S_FALSE for a further one (counted
// either way); RPC_E_CHANGED_MODE, not counted, when the thread is in the
// other model. reserved must be null.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD model);

// Balances one successful CoInitialize of the thread; the thread leaves COM
// at the last one (its error information is dropped). Ignored when the thread
// has none to balance.
void CoUninitialize();

// The class object of an in-process server, as its DllGetClassObject gives
// it. Fails with CO_E_NOTINITIALIZED, REGDB_E_CLASSNOTREG (no InprocServer32
// entry, or context without CLSCTX_INPROC_SERVER), CO_E_DLLNOTFOUND (the file
// is missing), CO_E_ERRORINDLL (it cannot be loaded or lacks the entry point;
// the loader's explanation is left as error information) or the server's own
// result. reserved must be null.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid, void** object);

namespace com {

// Takes part in COM on the calling thread while it lives, and leaves again at
// its end only when joining succeeded.
class ScopedApartment {
public:
    explicit ScopedApartment(bool join = true) : joined_(join && SUCCEEDED(CoInitialize(nullptr))) {}
    ~ScopedApartment()
    {
        if (joined_)
            CoUninitialize();
    }
    ScopedApartment(const ScopedApartment&) = delete;
    ScopedApartment& operator=(const ScopedApartment&) = delete;

private:
    bool joined_;
};

} // namespace com

// A new object of the class through its class object (see CoGetClassObject);
// outer aggregates it.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);

// Asks every loaded server's DllCanUnloadNow and unloads those that answer S_OK.
void CoFreeUnusedLibraries();

// The CLSID registered for a ProgID; CO_E_CLASSSTRING when none is.
HRESULT CLSIDFromProgID(std::string_view progId, LPCLSID clsid);

// The ProgID registered for a CLSID; REGDB_E_CLASSNOTREG when none is.
HRESULT ProgIDFromCLSID(REFCLSID clsid, std::string* progId);
