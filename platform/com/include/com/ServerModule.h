// The module of an in-process server: its classes, the count of locks that
// keep it loaded (one per live object and per LockServer), their class
// factories, and its registration. A server holds one ServerModule and
// answers its four exports through it:
//
//   static com::ServerModule Module{{
//       com::ClassOf<CProbe>({.clsid = CLSID_Probe, .progId = "Probe.Object", .description = "Probe"}),
//   }};
//   extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
//   { return Module.GetClassObject(clsid, riid, object); }
//   extern "C" HRESULT DllCanUnloadNow() { return Module.CanUnloadNow(); }
//   extern "C" HRESULT DllRegisterServer() { return Module.RegisterServer(CurrentModule()); }
//   extern "C" HRESULT DllUnregisterServer()
//   { return Module.UnregisterServer(CurrentModule(), com::TypeLibraryRegistration::Keep); }
//
// (CurrentModule() of win32/Resources.h names the server's own file.)
#pragma once

#include "com/Unknown.h"
#include "win32/ResourcesTypes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace com {

enum class Aggregation { Refused, Supported };

// What the registry says of a class, and whether it can be aggregated.
struct ClassInfo {
    CLSID clsid{};
    std::string progId{};      // none when empty
    std::string description{}; // the default value of its CLSID key
    std::string threadingModel = "Apartment";
    Aggregation aggregation = Aggregation::Supported;
};

class ServerModule;

// Makes a new object of the class as IClassFactory::CreateInstance asks (with
// the class already allowed to be aggregated when outer is given).
using ObjectCreator = HRESULT (*)(ServerModule& module, const CLSID& clsid, IUnknown* outer, REFIID riid,
                                  void** object);

struct ClassEntry {
    ClassInfo info;
    ObjectCreator create;
};

// The entry of class T, a com::ComObject (com/Object.h).
template <class T>
ClassEntry ClassOf(ClassInfo info)
{
    return {std::move(info), &T::CreateObject};
}

enum class TypeLibraryRegistration { Keep, Remove };

class ServerModule {
public:
    explicit ServerModule(std::vector<ClassEntry> classes);
    ~ServerModule();
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    // The lock count; each returns the new one.
    LONG Lock();
    LONG Unlock();
    LONG LockCount() const { return locks_; }

    // DllGetClassObject: the class factory of clsid (made at its first use
    // and kept until the module goes); E_POINTER for a null object,
    // CLASS_E_CLASSNOTAVAILABLE for a class the module does not have.
    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);

    // DllCanUnloadNow: S_OK when nothing holds a lock, else S_FALSE.
    HRESULT CanUnloadNow() const { return LockCount() == 0 ? S_OK : S_FALSE; }

    // DllRegisterServer, for the module file of module. Reads the file's type
    // library first (its error when it has none), then writes for each class
    // under the classes root, in this order:
    //   CLSID\{CLSID}                  (default) = description
    //   CLSID\{CLSID}\InprocServer32   (default) = the file's full path, ThreadingModel
    //   <ProgID>                       (default) = description
    //   <ProgID>\CLSID                 (default) = {CLSID}
    //   CLSID\{CLSID}\ProgID           (default) = <ProgID>
    //   CLSID\{CLSID}\Version          (default) = the library's "<major>.<minor>"
    //   CLSID\{CLSID}\Typelib          (default) = {LIBID}
    // and registers the type library with the file's folder as help folder.
    // SELFREG_E_CLASS when a key cannot be written, else RegisterTypeLib's result.
    HRESULT RegisterServer(HMODULE module);

    // DllUnregisterServer: removes each class's CLSID key with its subkeys and
    // its ProgID key (unless that ProgID now names another class), and the
    // type library's registration when asked. SELFREG_E_CLASS when a key
    // cannot be removed.
    HRESULT UnregisterServer(HMODULE module, TypeLibraryRegistration typeLibrary);

private:
    struct Class;

    std::vector<std::unique_ptr<Class>> classes_;
    std::atomic<LONG> locks_{0};
    std::mutex factoriesMutex_;
};

} // namespace com
