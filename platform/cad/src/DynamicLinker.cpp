/*
 * Loads shared libraries as applications, finds each one's acrxEntryPoint and sends it messages,
 * keeping one Module record per loaded file in m_modules. A module is known by its bare file name,
 * so lookups by file name go through find. Calls a module makes about itself pass the Module
 * pointer its entry point was given, and findById matches that pointer. loadModule records the
 * classes a module registers while it initialises, so that unloadModule can refuse while open
 * drawings hold objects of those classes.
 */
#include "rxregsvc.h"

#include "acutads.h"

#include "LiveDatabases.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

namespace fs = std::filesystem;

struct AcRxDynamicLinker::Module {
    std::string name;  // the file name without folder: the module's identity
    std::string given; // as the caller named it
    void* handle = nullptr;
    AcRxEntryPoint entryPoint = nullptr;
    // Starts true, so unloadModule refuses a module until it calls unlockApplication for itself;
    // unloadAll ignores this flag.
    bool locked = true;
    bool mdiAware = false;
    std::vector<std::string> classNames; // registered while it initialised
};

namespace {

// Folders are dropped, so "/opt/app/x.so" and "x.so" both give "x.so".
std::string baseName(const char* fileName) { return fs::path(fileName).filename().string(); }

// Every key in the class dictionary at this moment; loadModule compares a snapshot taken before a
// module initialises with one taken after.
std::set<std::string> registeredClassNames()
{
    std::set<std::string> names;
    std::unique_ptr<AcRxDictionaryIterator> each(acrxClassDictionary->newIterator());
    for (; !each->done(); each->next())
        names.insert(each->key());
    return names;
}

std::string hostFolder()
{
    std::error_code error;
    // Read through the Linux /proc link to the running program; when that link cannot be read, "."
    // is used instead.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : program.parent_path().string();
}

} // namespace

AcRxDynamicLinker::AcRxDynamicLinker() : m_searchPath{hostFolder()} {}

// Modules still loaded at the end of the process stay mapped: their code may
// still be referred to by objects that die later.
AcRxDynamicLinker::~AcRxDynamicLinker()
{
    for (Module* module : m_modules)
        delete module;
}

// Matches by bare name, so asking for one path finds a module loaded from another folder under the
// same file name.
AcRxDynamicLinker::Module* AcRxDynamicLinker::find(const char* fileName) const
{
    const std::string name = baseName(fileName);
    const auto found = std::find_if(m_modules.begin(), m_modules.end(),
                                    [&](const Module* each) { return each->name == name; });
    return found != m_modules.end() ? *found : nullptr;
}

// The first module whose recorded classes include the name, or null when no module has claimed it.
AcRxDynamicLinker::Module* AcRxDynamicLinker::creditedModule(const std::string& className) const
{
    const auto found = std::find_if(m_modules.begin(), m_modules.end(), [&](const Module* each) {
        return std::find(each->classNames.begin(), each->classNames.end(), className) != each->classNames.end();
    });
    return found != m_modules.end() ? *found : nullptr;
}

AcRxDynamicLinker::Module* AcRxDynamicLinker::findById(void* appId) const
{
    // The app id is the Module pointer itself, as loadModule passes it to the entry point, so the
    // match is by address.
    const auto found = std::find(m_modules.begin(), m_modules.end(), appId);
    return found != m_modules.end() ? *found : nullptr;
}

bool AcRxDynamicLinker::loadModule(const char* fileName, bool printIt, bool /*asCmd*/)
{
    if (fileName == nullptr || *fileName == '\0')
        return false;
    // Already loaded counts as success, even when the folder differs.
    if (find(fileName) != nullptr) {
        if (printIt)
            acutPrintf("\n%s is already loaded.", fileName);
        return true;
    }
    std::string path = fileName;
    // A name without a slash is looked for in m_searchPath folder by folder, and the first
    // readable match wins; a name with a slash goes to dlopen as given.
    if (std::string(fileName).find('/') == std::string::npos) {
        path.clear();
        for (const std::string& folder : m_searchPath) {
            const fs::path candidate = fs::path(folder) / fileName;
            if (::access(candidate.c_str(), R_OK) == 0) {
                path = candidate.string();
                break;
            }
        }
        if (path.empty()) {
            if (printIt)
                acutPrintf("\nUnable to find %s.", fileName);
            return false;
        }
    }
    // RTLD_NOW resolves every undefined symbol now, so a missing one fails the load here;
    // RTLD_LOCAL keeps this library's symbols from resolving libraries loaded later.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (printIt)
            acutPrintf("\nUnable to load %s: %s", fileName, ::dlerror());
        return false;
    }
    auto entryPoint = reinterpret_cast<AcRxEntryPoint>(::dlsym(handle, "acrxEntryPoint"));
    // Without the entry point the library is closed again and nothing is recorded.
    if (entryPoint == nullptr) {
        ::dlclose(handle);
        if (printIt)
            acutPrintf("\n%s has no entry point acrxEntryPoint.", fileName);
        return false;
    }

    auto* module = new Module;
    module->name = baseName(fileName);
    module->given = fileName;
    module->handle = handle;
    module->entryPoint = entryPoint;
    // The record is listed before the entry point runs, so calls the module makes with its app id
    // during initialisation, such as unlockApplication, find it.
    m_modules.push_back(module);

    // A module loaded while this one initialises has taken the classes it
    // registered already: each class is the module's that registered it.
    const std::set<std::string> before = registeredClassNames();
    const AcRx::AppRetCode result = entryPoint(AcRx::kInitAppMsg, module);
    // The class list is gathered even when initialisation failed, though release then discards it.
    for (const std::string& name : registeredClassNames())
        if (before.count(name) == 0 && creditedModule(name) == nullptr)
            module->classNames.push_back(name);
    if (result != AcRx::kRetOK) {
        // A module that fails to initialise gets no unload message; its library is closed and its
        // record freed.
        release(module);
        if (printIt)
            acutPrintf("\n%s failed to initialise and was unloaded.", fileName);
        return false;
    }
    return true;
}

bool AcRxDynamicLinker::unloadModule(const char* fileName, bool printIt, bool /*asCmd*/)
{
    Module* module = fileName != nullptr ? find(fileName) : nullptr;
    if (module == nullptr) {
        if (printIt)
            acutPrintf("\n%s is not loaded.", fileName);
        return false;
    }
    // The lock, the held objects and then the module's own answer are checked in that order, and
    // the module is released only when all three allow it.
    if (module->locked) {
        if (printIt)
            acutPrintf("\n%s is locked and cannot be unloaded.", fileName);
        return false;
    }
    if (cadhost::anyDatabaseHoldsObjectsOf(module->classNames)) {
        if (printIt)
            acutPrintf("\n%s cannot be unloaded while open drawings hold its objects.", fileName);
        return false;
    }
    // Any answer other than kRetOK leaves the module loaded.
    if (module->entryPoint(AcRx::kUnloadAppMsg, module) != AcRx::kRetOK) {
        if (printIt)
            acutPrintf("\n%s refused to be unloaded.", fileName);
        return false;
    }
    release(module);
    return true;
}

void AcRxDynamicLinker::unloadAll()
{
    // Releases the last loaded module first; every module is released whatever it answers to the
    // unload message.
    while (!m_modules.empty()) {
        Module* module = m_modules.back();
        module->entryPoint(AcRx::kUnloadAppMsg, module);
        release(module);
    }
}

void AcRxDynamicLinker::sendToAllModules(AcRx::AppMsgCode message)
{
    // A module may load or unload others while it answers: walk a copy.
    const std::vector<Module*> modules = m_modules;
    // The membership test skips modules unloaded meanwhile, and modules loaded meanwhile are not
    // in the copy, so they get no message.
    for (Module* module : modules)
        if (std::find(m_modules.begin(), m_modules.end(), module) != m_modules.end())
            module->entryPoint(message, module);
}

void AcRxDynamicLinker::release(Module* module)
{
    // Takes the record out of the list, closes the library and frees the record, which must not be
    // used afterwards.
    m_modules.erase(std::remove(m_modules.begin(), m_modules.end(), module), m_modules.end());
    ::dlclose(module->handle);
    delete module;
}

// flag points to a bool member of Module, so one routine serves both locked and mdiAware; returns
// false when the app id matches no module.
bool AcRxDynamicLinker::setFlag(void* appId, bool Module::*flag, bool value)
{
    Module* module = findById(appId);
    if (module != nullptr)
        module->*flag = value;
    return module != nullptr;
}

bool AcRxDynamicLinker::hasFlag(const char* fileName, bool Module::*flag) const
{
    const Module* module = find(fileName);
    // An unknown file name reads as false for both flags.
    return module != nullptr && module->*flag;
}

bool AcRxDynamicLinker::unlockApplication(void* appId) { return setFlag(appId, &Module::locked, false); }

bool AcRxDynamicLinker::lockApplication(void* appId) { return setFlag(appId, &Module::locked, true); }

bool AcRxDynamicLinker::isApplicationLocked(const char* fileName) const { return hasFlag(fileName, &Module::locked); }

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) { return setFlag(appId, &Module::mdiAware, true); }

bool AcRxDynamicLinker::isAppMDIAware(const char* fileName) const { return hasFlag(fileName, &Module::mdiAware); }

bool AcRxDynamicLinker::isModuleLoaded(const char* fileName) const { return find(fileName) != nullptr; }

std::vector<std::string> AcRxDynamicLinker::loadedModules() const
{
    std::vector<std::string> names;
    for (const Module* module : m_modules)
        names.push_back(module->given);
    return names;
}

void AcRxDynamicLinker::setSearchPath(std::vector<std::string> folders) { m_searchPath = std::move(folders); }

const std::vector<std::string>& AcRxDynamicLinker::searchPath() const { return m_searchPath; }

AcRxDynamicLinker* acrxGetDynamicLinker()
{
    static AcRxDynamicLinker linker;
    return &linker;
}
