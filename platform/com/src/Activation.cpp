/*
 * Finds a class's in-process server through the classes root and gets objects from it.
 * CoGetClassObject reads the class's InprocServer32 path, has server_libraries give back that
 * file's class-object entry, and calls it. CoCreateInstance gets the class factory that way and
 * asks it for the object. The ProgID functions read the ProgID\CLSID and CLSID\{CLSID}\ProgID
 * keys. CoGetClassObject, and so CoCreateInstance, needs the calling thread to be in COM.
 */
#include "com/Activation.h"

#include "Apartment.h"
#include "ClassesRoot.h"
#include "ServerLibraries.h"
#include "com/ErrorInfo.h"

namespace {

std::string classKey(REFCLSID clsid)
{
    return "CLSID\\" + com::GuidToString(clsid);
}

// The registered file of the class: the InprocServer32 default value, which
// may be enclosed in double quotes.
std::optional<std::string> serverPath(REFCLSID clsid)
{
    auto path = com::classes_root::ReadText(classKey(clsid) + "\\InprocServer32");
    // Quotes are stripped before the empty check, so "\"/lib/x.so\"" gives /lib/x.so, and a value
    // of two quotes alone counts as unregistered.
    if (path && path->size() >= 2 && path->front() == '"' && path->back() == '"')
        *path = path->substr(1, path->size() - 2);
    if (!path || path->empty())
        return std::nullopt;
    return path;
}

} // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (reserved)
        return E_INVALIDARG;
    if (!com::apartment::ThreadInCom())
        return CO_E_NOTINITIALIZED;
    // Only in-process servers are looked up, so a context without CLSCTX_INPROC_SERVER finds no
    // class.
    if ((context & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    const auto path = serverPath(clsid);
    if (!path)
        return REGDB_E_CLASSNOTREG;
    com::server_libraries::GetClassObjectEntry entry = nullptr;
    std::string reason;
    const HRESULT loaded = com::server_libraries::ClassObjectEntry(*path, &entry, &reason);
    // The loader's reason is reported as error information, with a null CLSID and IID, before the
    // failure is returned.
    if (FAILED(loaded)) {
        com::ReportError(CLSID_NULL, IID_NULL, reason);
        return loaded;
    }
    return entry(clsid, riid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    CComPtr<IClassFactory> factory;
    // The factory is released when the call returns; the object keeps its own reference.
    const HRESULT found = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.putVoid());
    if (FAILED(found))
        return found;
    return factory->CreateInstance(outer, riid, object);
}

void CoFreeUnusedLibraries()
{
    com::server_libraries::FreeUnused();
}

HRESULT CLSIDFromProgID(std::string_view progId, LPCLSID clsid)
{
    if (!clsid)
        return E_POINTER;
    // A backslash would make the ProgID reach into a subkey, so it is refused like an empty
    // ProgID.
    if (progId.empty() || progId.find('\\') != std::string_view::npos)
        return CO_E_CLASSSTRING;
    const auto text = com::classes_root::ReadText(std::string(progId) + "\\CLSID");
    const auto parsed = text ? com::ParseGuid(*text) : std::nullopt;
    if (!parsed)
        return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, std::string* progId)
{
    if (!progId)
        return E_POINTER;
    const auto text = com::classes_root::ReadText(classKey(clsid) + "\\ProgID");
    // An empty ProgID value counts as no registration.
    if (!text || text->empty())
        return REGDB_E_CLASSNOTREG;
    *progId = *text;
    return S_OK;
}
