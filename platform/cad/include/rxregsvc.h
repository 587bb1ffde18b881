// Services, the dynamic linker and the host's registry location.
#pragma once

#include "rxdict.h"

#include <string>
#include <vector>

// An object whose presence in the service dictionary tells that a module is running.
class CADHOST_API AcRxService : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxService);
};

// Creates a service object under that name in the service dictionary and
// returns it; when the name is taken, returns the service already there.
CADHOST_API AcRxObject* acrxRegisterService(const char* serviceName);
CADHOST_API bool acrxServiceIsRegistered(const char* serviceName);

// The registry key (a path below the machine hive, without leading or trailing
// separator) under which object modules write their demand-load entries.
CADHOST_API const char* acrxObjectDBXRegistryKey();

namespace AcRx {
enum AppMsgCode {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
    kDependencyMsg = 10,
    kNoDependencyMsg = 11,
    kOleUnloadAppMsg = 12,
    kPreQuitMsg = 13,
    kInitDialogMsg = 14,
    kEndDialogMsg = 15,
    kSuspendMsg = 16
};
enum AppRetCode { kRetOK = 0, kRetError = 3 };
} // namespace AcRx

// The entry point every module exports by this name with C linkage:
//   extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId);
// appId identifies the module to the dynamic linker.
using AcRxEntryPoint = AcRx::AppRetCode (*)(AcRx::AppMsgCode message, void* appId);

// Loads module files into the host and unloads them again.
class CADHOST_API AcRxDynamicLinker {
public:
    AcRxDynamicLinker();
    AcRxDynamicLinker(const AcRxDynamicLinker&) = delete;
    AcRxDynamicLinker& operator=(const AcRxDynamicLinker&) = delete;
    ~AcRxDynamicLinker();

    // Loads the module and sends it the initialise message. A name without a
    // folder is looked for in each folder of the search path in turn. True when
    // the module runs afterwards (also when it was loaded already). A module
    // whose entry point answers the initialise message with an error is
    // unloaded again without the unload message. printIt reports on the host's
    // command line; asCmd is accepted for the host's interface and changes nothing.
    bool loadModule(const char* fileName, bool printIt, bool asCmd = false);
    // Sends the unload message and unloads the module. Refused (false) while the
    // module is locked, while its entry point answers with an error, and while
    // an open drawing holds objects of a class the module registered.
    bool unloadModule(const char* fileName, bool printIt, bool asCmd = false);
    // Unloads every module, the last loaded first, whatever their locks (host exit).
    void unloadAll();
    // Sends the message (a drawing loaded or unloaded, ...) to every loaded
    // module in load order; their answers change nothing.
    void sendToAllModules(AcRx::AppMsgCode message);

    bool unlockApplication(void* appId);
    bool lockApplication(void* appId);
    bool isApplicationLocked(const char* fileName) const;
    bool registerAppMDIAware(void* appId);
    bool isAppMDIAware(const char* fileName) const;

    bool isModuleLoaded(const char* fileName) const;
    // The module names in load order, as they were given to loadModule.
    std::vector<std::string> loadedModules() const;

    // Folders searched for a module name without a folder. The default holds
    // the folder of the host program.
    void setSearchPath(std::vector<std::string> folders);
    const std::vector<std::string>& searchPath() const;

private:
    struct Module;
    Module* find(const char* fileName) const;
    Module* findById(void* appId) const;
    // The loaded module that registered the class; null when none did.
    Module* creditedModule(const std::string& className) const;
    bool setFlag(void* appId, bool Module::*flag, bool value);
    bool hasFlag(const char* fileName, bool Module::*flag) const;
    void release(Module* module);
    std::vector<Module*> m_modules;
    std::vector<std::string> m_searchPath;
};

CADHOST_API AcRxDynamicLinker* acrxGetDynamicLinker();
#define acrxDynamicLinker (acrxGetDynamicLinker())
