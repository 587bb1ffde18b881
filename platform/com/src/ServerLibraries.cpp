/*
 * Keeps the list of in-process server files loaded with dlopen, guarded by one mutex, and hands
 * out each file's DllGetClassObject. The lock is held only while the list is read or changed;
 * loading and unloading happen outside it. A second thread may therefore load the same file
 * meanwhile, and this is resolved when the entry is added.
 */
#include "ServerLibraries.h"

#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <vector>

namespace com::server_libraries {

namespace {

using CanUnloadNowEntry = HRESULT (*)();

// canUnloadNow is null when the file does not export DllCanUnloadNow.
struct LoadedServer {
    std::string path;
    void* handle;
    GetClassObjectEntry getClassObject;
    CanUnloadNowEntry canUnloadNow;
};

std::mutex serversMutex;
std::vector<LoadedServer> servers;

// Must be called with serversMutex held. The returned pointer points into the vector and is valid
// only while the lock is kept.
const LoadedServer* loadedServer(const std::string& path)
{
    for (const auto& server : servers)
        if (server.path == path)
            return &server;
    return nullptr;
}

template <class Entry>
Entry entryPoint(void* handle, const char* name)
{
    return reinterpret_cast<Entry>(::dlsym(handle, name));
}

} // namespace

HRESULT ClassObjectEntry(const std::string& path, GetClassObjectEntry* entry, std::string* reason)
{
    {
        const std::lock_guard lock(serversMutex);
        // The entry is copied out under the lock, before the vector can change.
        if (const auto* server = loadedServer(path)) {
            *entry = server->getClassObject;
            return S_OK;
        }
    }
    std::error_code ignored;
    // Checked first so that a missing file gets CO_E_DLLNOTFOUND rather than CO_E_ERRORINDLL.
    if (!std::filesystem::is_regular_file(path, ignored)) {
        *reason = "The server file '" + path + "' does not exist.";
        return CO_E_DLLNOTFOUND;
    }
    // Loaded without the lock: the server's initialisation may call COM.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves all symbols at load, so an unresolved dependency fails here rather than on
    // a later call. RTLD_LOCAL keeps the server's symbols away from libraries loaded later.
    if (!handle) {
        *reason = ::dlerror();
        return CO_E_ERRORINDLL;
    }
    const auto getClassObject = entryPoint<GetClassObjectEntry>(handle, "DllGetClassObject");
    if (!getClassObject) {
        ::dlclose(handle);
        *reason = "The server file '" + path + "' does not export DllGetClassObject.";
        return CO_E_ERRORINDLL;
    }
    // The list is checked again under the lock. If another thread added the file meanwhile,
    // closing this handle only drops one of dlopen's counted references, and the listed handle
    // keeps the file loaded.
    const std::lock_guard lock(serversMutex);
    if (const auto* server = loadedServer(path)) { // loaded meanwhile by another thread
        ::dlclose(handle);
        *entry = server->getClassObject;
        return S_OK;
    }
    servers.push_back({path, handle, getClassObject, entryPoint<CanUnloadNowEntry>(handle, "DllCanUnloadNow")});
    *entry = getClassObject;
    return S_OK;
}

void FreeUnused()
{
    std::vector<void*> unused;
    {
        const std::lock_guard lock(serversMutex);
        // DllCanUnloadNow is asked under the lock, so no lookup can find a server while it is
        // being removed from the list.
        std::erase_if(servers, [&](const LoadedServer& server) {
            if (!server.canUnloadNow || server.canUnloadNow() != S_OK)
                return false;
            unused.push_back(server.handle);
            return true;
        });
    }
    // Unloaded without the lock: the server's finalisation may call COM.
    for (void* handle : unused)
        ::dlclose(handle);
}

} // namespace com::server_libraries
