/*
 * Writes and reads the registry entries of demand loading and loads modules from them.
 * acrxRegisterApp and acrxUnregisterApp maintain the entry in the machine hive under the product
 * key. registeredApplications reads the entries under the object-module key and then under the
 * product key, following each REGPATH to the application's own key for its module and commands.
 * The three loaders filter that list by their load reason and hand the modules to the dynamic
 * linker. Since every loader reads the registry afresh, a change shows up at the next lookup.
 */
#include "acrxapp.h"
#include "cadhost/DemandLoader.h"

#include "dbproxy.h"
#include "rxregsvc.h"

#include "win32/Registry.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <set>

namespace {

std::string applicationsKey(const std::string& root) { return root + "\\Applications"; }

// "\\HKEY_LOCAL_MACHINE\Software\Name" as hive and key.
bool splitRegistryPath(std::string path, HKEY& hive, std::string& key)
{
    path.erase(0, path.find_first_not_of('\\'));
    const std::size_t separator = path.find('\\');
    const std::string hiveName = path.substr(0, separator);
    key = separator == std::string::npos ? std::string() : path.substr(separator + 1);
    if (SameText(hiveName, "HKEY_LOCAL_MACHINE"))
        hive = HKEY_LOCAL_MACHINE;
    else if (SameText(hiveName, "HKEY_CURRENT_USER"))
        hive = HKEY_CURRENT_USER;
    else
        return false;
    return !key.empty();
}

void readApplicationKey(HKEY hive, const std::string& key, cadhost::RegisteredApplication& application)
{
    TRegistry registry(KEY_READ);
    registry.SetRootKey(hive);
    // A missing Loader key or MODULE value leaves the module empty, and readApplications then
    // drops the entry.
    if (registry.OpenKeyReadOnly(key + "\\Loader") && registry.ValueExists("MODULE"))
        application.module = registry.ReadString("MODULE");
    registry.CloseKey();
    if (registry.OpenKeyReadOnly(key + "\\Commands"))
        for (const std::string& name : registry.GetValueNames())
            application.commands.push_back(name);
}

void readApplications(const std::string& root, std::vector<cadhost::RegisteredApplication>& applications)
{
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(applicationsKey(root)))
        return;
    const std::vector<std::string> names = registry.GetKeyNames();
    for (const std::string& name : names) {
        TRegistry entry(KEY_READ);
        entry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!entry.OpenKeyReadOnly(applicationsKey(root) + "\\" + name))
            continue;
        cadhost::RegisteredApplication application;
        application.name = name;
        // A LOADCTRLS of any other type counts as 0, so that application never loads on demand.
        if (entry.ValueExists("LOADCTRLS") && entry.GetDataType("LOADCTRLS") == TRegDataType::rdInteger)
            application.loadControls = static_cast<DWORD>(entry.ReadInteger("LOADCTRLS"));
        HKEY hive = nullptr;
        std::string key;
        if (entry.ValueExists("REGPATH") && splitRegistryPath(entry.ReadString("REGPATH"), hive, key))
            readApplicationKey(hive, key, application);
        if (!application.module.empty())
            applications.push_back(std::move(application));
    }
}

bool load(const cadhost::RegisteredApplication& application)
{
    // kLoadDisabled wins over every other reason.
    if ((application.loadControls & AcadApp::kLoadDisabled) != 0)
        return false;
    return acrxDynamicLinker->loadModule(application.module.c_str(), true);
}

} // namespace

const char* acrxProductKey() { return "SOFTWARE\\CadHost\\R15.0"; }

bool acrxRegisterApp(AcadApp::LoadReasons reasons, const char* logicalName, const char* regPath, int keyIndex,
                     bool /*dwgUnload*/)
{
    if (logicalName == nullptr || *logicalName == '\0' || regPath == nullptr)
        return false;
    try {
        TRegistry registry(KEY_WRITE);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKey(applicationsKey(acrxProductKey()) + "\\" + logicalName, true))
            return false;
        registry.WriteInteger("LOADCTRLS", static_cast<int>(reasons));
        // Any keyIndex other than 1 means the machine hive.
        const char* hive = keyIndex == 1 ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
        // regPath is joined to the name with no separator, so it must end in a backslash:
        // "Software\Vendor\" and "App" give \\HKEY_LOCAL_MACHINE\Software\Vendor\App, the form
        // splitRegistryPath reads back.
        registry.WriteString("REGPATH", std::string("\\\\") + hive + "\\" + regPath + logicalName);
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

bool acrxUnregisterApp(const char* logicalName, bool removeRegistryKeys)
{
    if (logicalName == nullptr || *logicalName == '\0')
        return false;
    const std::string entry = applicationsKey(acrxProductKey()) + "\\" + logicalName;
    try {
        TRegistry registry(KEY_ALL_ACCESS);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // The application's own key is found only through REGPATH, so it is removed before the
        // entry that names it.
        if (removeRegistryKeys && registry.OpenKeyReadOnly(entry) && registry.ValueExists("REGPATH")) {
            HKEY hive = nullptr;
            std::string key;
            const std::string path = registry.ReadString("REGPATH");
            registry.CloseKey();
            if (splitRegistryPath(path, hive, key)) {
                TRegistry own(KEY_ALL_ACCESS);
                own.SetRootKey(hive);
                own.DeleteKey(key);
            }
        }
        // The result is that of deleting the entry; whether the own key was deleted is not
        // checked.
        registry.CloseKey();
        return registry.DeleteKey(entry);
    } catch (const ERegistryException&) {
        return false;
    }
}

namespace cadhost {

std::vector<RegisteredApplication> registeredApplications()
{
    std::vector<RegisteredApplication> applications;
    try {
        // Object-module entries come first, so they win in loadApplicationForCommand. A registry
        // exception stops the reading but keeps the entries read before it.
        readApplications(acrxObjectDBXRegistryKey(), applications);
        readApplications(acrxProductKey(), applications);
    } catch (const ERegistryException&) {
        // A hive that cannot be read loads nothing on demand.
    }
    return applications;
}

void loadStartupApplications()
{
    for (const RegisteredApplication& application : registeredApplications())
        if ((application.loadControls & AcadApp::kOnAutoCADStartup) != 0)
            load(application);
}

bool loadApplicationForCommand(const std::string& commandName)
{
    // Only the first matching application that is not yet loaded is tried. If its load fails, no
    // other is tried, and a command whose module is already loaded gives false.
    for (const RegisteredApplication& application : registeredApplications())
        if ((application.loadControls & AcadApp::kOnCommandInvocation) != 0
            && std::ranges::any_of(application.commands, [&](const std::string& c) { return SameText(c, commandName); })
            && !acrxDynamicLinker->isModuleLoaded(application.module.c_str()))
            return load(application);
    return false;
}

bool loadApplicationsForProxies(AcDbDatabase* database)
{
    std::set<std::string> wanted;
    const AcDbHandle last = database->handseed();
    // Walks every handle below the seed, so the cost grows with all handles ever given out;
    // handles with no object, or whose object cannot be opened, are skipped.
    for (AcDbHandle handle(1); handle < last; ++handle) {
        AcDbObjectId id;
        if (database->getAcDbObjectId(id, false, handle) != Acad::eOk)
            continue;
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead, true) != Acad::eOk)
            continue;
        if (const auto* proxy = AcDbProxyEntity::cast(object))
            wanted.insert(proxy->proxyData().originalClass().appName);
        else if (const auto* proxyObject = AcDbProxyObject::cast(object))
            wanted.insert(proxyObject->proxyData().originalClass().appName);
        object->close();
    }
    bool loaded = false;
    for (const RegisteredApplication& application : registeredApplications())
        if ((application.loadControls & AcadApp::kOnProxyDetection) != 0
            && std::ranges::any_of(wanted, [&](const std::string& app) { return SameText(app, application.name); })
            && !acrxDynamicLinker->isModuleLoaded(application.module.c_str()))
            loaded = load(application) || loaded;
    return loaded;
}

} // namespace cadhost
