// The module's entry point: starting registers the service and the three
// classes and writes the demand-load entries; unloading takes classes and
// service away again.
#include "DemandLoad.h"
#include "TrevalonExport.h"
#include "VLMRFinishController.h"
#include "VLMRPlanFinish.h"
#include "VLMRWallFinish.h"

#include "rxregsvc.h"

#include "win32/Resources.h"

namespace {

constexpr const char* kServiceName = "TREVALON_DBXSERVICE";

// Removes a class; its descriptor is forgotten, so that a later start registers it anew.
void unregister(AcRxClass*& descriptor)
{
    deleteAcRxClass(descriptor);
    descriptor = nullptr;
}

} // namespace

extern "C" TREVALON_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId)
{
    switch (message) {
    case AcRx::kInitAppMsg:
        acrxDynamicLinker->unlockApplication(appId);
        acrxDynamicLinker->registerAppMDIAware(appId);
        acrxRegisterService(kServiceName);
        VLMRWallFinish::rxInit();
        VLMRFinishController::rxInit();
        VLMRPlanFinish::rxInit();
        trevalon::writeDemandLoadEntries(GetModuleName(CurrentModule()));
        acrxBuildClassHierarchy();
        break;
    case AcRx::kUnloadAppMsg:
        unregister(VLMRWallFinish::gpDesc);
        unregister(VLMRFinishController::gpDesc);
        unregister(VLMRPlanFinish::gpDesc);
        delete acrxServiceDictionary->remove(kServiceName);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
