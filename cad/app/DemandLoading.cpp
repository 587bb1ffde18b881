#include "DemandLoading.h"

#include "ModuleResources.h"

#include "acrxapp.h"

#include "win32/Registry.h"
#include "win32/Resources.h"

namespace {

constexpr const char* kApplicationKey = "Software\\Marquell";

// Writes one text value into the key under the application's key; a key
// that cannot be created is skipped.
void writeValue(const char* key, const char* name, const std::string& value)
{
    try {
        TRegistry registry(KEY_WRITE);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (registry.OpenKey(std::string(kApplicationKey) + "\\" + key, true))
            registry.WriteString(name, value);
    } catch (const ERegistryException&) {
        // The module works without its entries; only demand loading is lost.
    }
}

} // namespace

void RegisterDemandLoading()
{
    const HINSTANCE module = ModuleInstance();
    if (module == nullptr)
        return;
    acrxRegisterApp(AcadApp::LoadReasons(AcadApp::kOnAutoCADStartup | AcadApp::kOnCommandInvocation
                                         | AcadApp::kOnLoadRequest | AcadApp::kTransparentlyLoadable),
                    "Marquell", "Software\\", 2);
    writeValue("Loader", "MODULE", GetModuleName(module).substr(0, 512));
    writeValue("Name", "Marquell", "Marquell");
    writeValue("Groups", "VLMR", "VLMR");
    for (const char* command :
         {"SPECDETAILS", "SPECPLAN", "SPECEDIT", "SPECREPORT", "SPECSURFACE", "SPECCOLOR", "SPECPREVIEW", "SPECTB", "SPECHELP"})
        writeValue("Commands", command, command);
}
