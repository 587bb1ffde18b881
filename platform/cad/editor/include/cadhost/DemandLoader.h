// The host's demand loader: reads the registry entries that modules write
// (the object modules' under acrxObjectDBXRegistryKey, the applications'
// under acrxProductKey, each "Applications\<name>" with "LOADCTRLS" and
// "REGPATH", the key with "Loader\MODULE" and "Commands") and loads a module
// when its reasons say so.
#pragma once

#include "dbmain.h"

#include "win32/ResourcesTypes.h"

#include <string>
#include <vector>

namespace cadhost {

struct RegisteredApplication {
    std::string name;
    DWORD loadControls = 0;
    std::string module;
    std::vector<std::string> commands;
};

std::vector<RegisteredApplication> registeredApplications();
// Loads the modules registered to load at start-up.
void loadStartupApplications();
// Loads the module that registered the command to load when it is typed;
// true when it was loaded.
bool loadApplicationForCommand(const std::string& commandName);
// Loads the modules whose classes the drawing holds as proxies; true when one was loaded.
bool loadApplicationsForProxies(AcDbDatabase* database);

} // namespace cadhost
