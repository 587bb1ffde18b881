// Marquell.arx, the CAD host's application module of the finish
// specifications: its entry point answers the host's application and drawing
// messages. At start it makes sure the object module Trevalon runs, then
// registers the commands, the demand-load entries, the menu, the toolbar and
// the colour assistant's object; at unload it takes them down again.
#include "ColourBinding.h"
#include "CommandMenu.h"
#include "CommandTable.h"
#include "CommandToolbar.h"
#include "DemandLoading.h"
#include "Guarded.h"
#include "ModuleResources.h"

#include "acui.h"
#include "acutads.h"
#include "rxmfcapi.h"
#include "rxregsvc.h"

namespace {

constexpr const char* kTrevalonService = "TREVALON_DBXSERVICE";

// The object module, loaded by the host when its service is missing.
bool TrevalonRunning()
{
    if (acrxServiceIsRegistered(kTrevalonService))
        return true;
    return acrxDynamicLinker->loadModule("Trevalon.dbx", false, false);
}

void AddCommand(const char* group, const char* globalName, const char* localName, Adesk::Int32 flags,
                AcRxFunctionPtr function)
{
    RunGuarded("AddCommand", [&] {
        acedRegCmds->addCommand(group, globalName, localName, flags, function, nullptr, -1, nullptr);
    });
}

void InitApplication()
{
    RunGuarded("InitApplication", [] {
        for (const MarquellCommand& command : MarquellCommands())
            AddCommand(kCommandGroup, command.name, command.name, ACRX_CMD_TRANSPARENT | ACRX_CMD_USEPICKSET,
                       command.function);
        RegisterDemandLoading();
        // The pop-up's items have no handlers in the frame: the watch takes them.
        if (CMDIFrameWnd* frame = acedGetAcadFrame())
            frame->m_bAutoMenuEnable = FALSE;
        AddCommandMenu();
        CreateCommandToolbar();
        CreateColourAssistant();
    });
}

void UnloadApplication()
{
    RunGuarded("UnloadApplication", [] {
        acedRegCmds->removeGroup(kCommandGroup);
        DeleteCommandMenu();
        DestroyCommandToolbar();
        ReleaseColourAssistant();
    });
}

AcRx::AppRetCode answer(AcRx::AppMsgCode message, void* appId)
{
    switch (message) {
    case AcRx::kInitAppMsg:
        acrxDynamicLinker->unlockApplication(appId);
        acrxDynamicLinker->registerAppMDIAware(appId);
        if (!TrevalonRunning()) {
            acutPrintf("Unable to load Trevalon.dbx. Unloading this application...\n");
            return AcRx::kRetError;
        }
        InitAcUiDLL();
        InitApplication();
        return AcRx::kRetOK;
    case AcRx::kUnloadAppMsg: UnloadApplication(); return AcRx::kRetOK;
    case AcRx::kLoadDwgMsg:
        if (CommandMenu() == nullptr)
            AddCommandMenu();
        return AcRx::kRetOK;
    case AcRx::kUnloadDwgMsg: RemoveCommandMenu(); return AcRx::kRetOK;
    default: return AcRx::kRetOK;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId)
{
    try {
        return answer(message, appId);
    } catch (...) {
        return AcRx::kRetError;
    }
}
