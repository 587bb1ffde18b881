// Demand loading: the registry entries that tell the host when to load an
// application module (at start-up, when a drawing holds objects of its
// classes, when a user types one of its commands).
#pragma once

namespace AcadApp {
enum LoadReasons {
    kOnProxyDetection = 0x01,
    kOnAutoCADStartup = 0x02,
    kOnCommandInvocation = 0x04,
    kOnLoadRequest = 0x08,
    kLoadDisabled = 0x10,
    kTransparentlyLoadable = 0x20,
};
} // namespace AcadApp

// The registry key (below the machine hive) under whose "Applications" the
// host keeps the entries of application modules.
const char* acrxProductKey();

// Writes the application's entry: "Applications\<logicalName>" under the
// product key with "LOADCTRLS" = reasons and "REGPATH" = the application's
// own key (regPath followed by the logical name, in the machine hive for
// keyIndex 2, the user's for 1), where the application keeps "Loader",
// "Commands" and "Groups". False when the entry cannot be written.
bool acrxRegisterApp(AcadApp::LoadReasons reasons, const char* logicalName, const char* regPath, int keyIndex,
                     bool dwgUnload = false);
// Takes the entry out of "Applications" (and the application's own key when asked).
bool acrxUnregisterApp(const char* logicalName, bool removeRegistryKeys = false);
