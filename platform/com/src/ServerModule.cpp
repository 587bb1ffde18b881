/*
 * Implements the server side of an in-process COM module. ServerModule holds its classes, hands
 * out one class factory per class on request, and writes or removes the registry entries and type
 * library registration for the module's file. Each class lives in its own heap block, so factories
 * can keep a reference to their entry. A factory creates instances through the entry's create
 * function and forwards LockServer to the module's lock count.
 */
#include "com/ServerModule.h"

#include "ClassesRoot.h"
#include "com/Object.h"
#include "com/TypeLib.h"
#include "win32/Resources.h"
#include "vcl/SysUtils.h"

#include <filesystem>

namespace com {

namespace {

// The class factory of one class of a module.
class ClassFactory final : public ComObject<ClassFactory, IClassFactory> {
public:
    ClassFactory(ServerModule& module, const ClassEntry& entry) : module_(module), entry_(entry) {}

    // The out pointer is cleared first, so every failure below leaves null.
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // A class marked Refused rejects an outer object before its create function runs.
        if (outer && entry_.info.aggregation == Aggregation::Refused)
            return CLASS_E_NOAGGREGATION;
        return entry_.create(module_, entry_.info.clsid, outer, riid, object);
    }

    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            module_.Lock();
        else
            module_.Unlock();
        return S_OK;
    }

private:
    ServerModule& module_;
    const ClassEntry& entry_;
};

std::string classKey(REFCLSID clsid)
{
    return "CLSID\\" + GuidToString(clsid);
}

// The type library of the module's file, read as the registration needs it.
struct ModuleLibrary {
    HRESULT result = S_OK;
    std::string path;
    CComPtr<ITypeLib> library;
    // Filled by GetLibAttr when the library has loaded.
    const TLIBATTR* attributes = nullptr;
};

ModuleLibrary moduleLibrary(HMODULE module)
{
    ModuleLibrary found;
    // The type library is read from the module's own file.
    found.path = GetModuleName(module);
    if (found.path.empty()) {
        found.result = E_UNEXPECTED;
        return found;
    }
    found.result = LoadTypeLib(found.path, found.library.put());
    if (SUCCEEDED(found.result))
        found.library->GetLibAttr(&found.attributes);
    return found;
}

// Writes the class key with its description, server path and threading model. For a class with a
// ProgID it then writes the ProgID key and the links in both directions, and finally the library's
// version and GUID. The && chain stops at the first failed write, and earlier writes stay. A
// library version 1.0 is written as "1.0".
bool registerClass(const ClassInfo& info, const std::string& path, const TLIBATTR& library)
{
    using classes_root::WriteText;
    const std::string key = classKey(info.clsid);
    const std::string clsid = GuidToString(info.clsid);
    bool written = WriteText(key, "", info.description) && WriteText(key + "\\InprocServer32", "", path) &&
        WriteText(key + "\\InprocServer32", "ThreadingModel", info.threadingModel);
    if (written && !info.progId.empty())
        written = WriteText(info.progId, "", info.description) && WriteText(info.progId + "\\CLSID", "", clsid) &&
            WriteText(key + "\\ProgID", "", info.progId);
    return written &&
        WriteText(key + "\\Version", "",
                  std::to_string(library.wMajorVerNum) + "." + std::to_string(library.wMinorVerNum)) &&
        WriteText(key + "\\Typelib", "", GuidToString(library.guid));
}

bool unregisterClass(const ClassInfo& info)
{
    bool removed = classes_root::DeleteTree(classKey(info.clsid));
    // The deletion below is written before && removed, so it runs even when deleting the class key
    // failed.
    if (!info.progId.empty()) {
        const auto named = classes_root::ReadText(info.progId + "\\CLSID");
        // The ProgID is removed only when it names no class or names this one, so a ProgID taken
        // over by another class survives.
        if (!named || SameText(*named, GuidToString(info.clsid)))
            removed = classes_root::DeleteTree(info.progId) && removed;
    }
    return removed;
}

} // namespace

struct ServerModule::Class {
    ClassEntry entry;
    CComPtr<ClassFactory> factory;
};

// unique_ptr keeps every entry at a fixed address, which each factory's reference to its entry
// relies on.
ServerModule::ServerModule(std::vector<ClassEntry> classes)
{
    for (ClassEntry& entry : classes)
        classes_.push_back(std::make_unique<Class>(Class{std::move(entry), nullptr}));
}

ServerModule::~ServerModule() = default;

LONG ServerModule::Lock()
{
    return ++locks_;
}

LONG ServerModule::Unlock()
{
    return --locks_;
}

HRESULT ServerModule::GetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Only the first class with a matching CLSID is used.
    for (const auto& known : classes_) {
        if (!IsEqualCLSID(known->entry.info.clsid, clsid))
            continue;
        CComPtr<ClassFactory> factory;
        {
            // The factory is made once, on first request, under the mutex so two threads cannot
            // both create it. Copying the pointer lets QueryInterface run after the lock is
            // released.
            const std::lock_guard lock(factoriesMutex_);
            if (!known->factory) {
                try {
                    known->factory = ClassFactory::New(nullptr, *this, known->entry);
                } catch (const std::bad_alloc&) {
                    return E_OUTOFMEMORY;
                }
            }
            factory = known->factory;
        }
        // The requested interface need not be IClassFactory; QueryInterface decides and fills
        // object.
        return factory->QueryInterface(riid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerModule::RegisterServer(HMODULE module)
{
    const ModuleLibrary found = moduleLibrary(module);
    if (FAILED(found.result))
        return found.result;
    // Every class is written before the type library, and the first failing class stops
    // registration with SELFREG_E_CLASS.
    for (const auto& known : classes_)
        if (!registerClass(known->entry.info, found.path, *found.attributes))
            return SELFREG_E_CLASS;
    // The help directory given is the folder that holds the module file.
    return RegisterTypeLib(found.library.get(), found.path, std::filesystem::path(found.path).parent_path().string());
}

HRESULT ServerModule::UnregisterServer(HMODULE module, TypeLibraryRegistration typeLibrary)
{
    bool removed = true;
    // The call comes before && removed, so every class is unregistered even after one fails.
    for (const auto& known : classes_)
        removed = unregisterClass(known->entry.info) && removed;
    if (!removed)
        return SELFREG_E_CLASS;
    // Keep leaves the type library registered and skips loading it.
    if (typeLibrary == TypeLibraryRegistration::Keep)
        return S_OK;
    const ModuleLibrary found = moduleLibrary(module);
    if (FAILED(found.result))
        return found.result;
    const TLIBATTR& attributes = *found.attributes;
    const HRESULT result =
        UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum, attributes.lcid);
    // A library that was never registered counts as removed.
    return result == TYPE_E_LIBNOTREGISTERED ? S_OK : result;
}

} // namespace com
