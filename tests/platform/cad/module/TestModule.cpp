// A module for the dynamic linker's tests. It registers a service and a class
// when it starts and removes them when it is unloaded, and prints each message
// it gets. CADTEST_MODULE_MODE makes it misbehave: "fail" refuses to start,
// "locked" stays locked, "refuse" refuses to be unloaded.
#include "acutads.h"
#include "dbmain.h"
#include "rxregsvc.h"

#include <cstdlib>
#include <string>

class CadTestModuleObject : public AcDbObject {
    ACRX_DECLARE_MEMBERS(CadTestModuleObject);
};

ACRX_DXF_DEFINE_MEMBERS(CadTestModuleObject, AcDbObject, 23, 9, 0, "CADTESTMODULEOBJECT", "CadTestModule")

namespace {

std::string mode()
{
    const char* value = std::getenv("CADTEST_MODULE_MODE");
    return value != nullptr ? value : "";
}

} // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                  void* appId)
{
    switch (message) {
    case AcRx::kInitAppMsg:
        acutPrintf("cadtest: init\n");
        if (mode() == "fail")
            return AcRx::kRetError;
        if (mode() != "locked")
            acrxDynamicLinker->unlockApplication(appId);
        acrxDynamicLinker->registerAppMDIAware(appId);
        acrxRegisterService("CADTEST_SERVICE");
        CadTestModuleObject::rxInit();
        acrxBuildClassHierarchy();
        break;
    case AcRx::kUnloadAppMsg:
        acutPrintf("cadtest: unload\n");
        if (mode() == "refuse")
            return AcRx::kRetError;
        deleteAcRxClass(CadTestModuleObject::desc());
        CadTestModuleObject::gpDesc = nullptr;
        delete acrxServiceDictionary->remove("CADTEST_SERVICE");
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
