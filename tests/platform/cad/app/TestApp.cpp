// The host's test application, loaded as cadtestapp.arx: commands with
// prompts for points, picks and texts, a transparent one, one that fails,
// a pop-up in the menu bar and a toolbar whose owner window hands its
// buttons to the window-message watch, which types their commands as
// typed-command messages; it tells the drawing messages and the document
// reactor's calls on the command line.
#include "acdocman.h"
#include "aced.h"
#include "acrxapp.h"
#include "acutads.h"
#include "dbsymtb.h"
#include "rxmfcapi.h"
#include "rxregsvc.h"

#include "afxext.h"

#include "win32/Registry.h"
#include "win32/Resources.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Command ids of the pop-up's items and the toolbar's buttons; the owner's update range spans both
// ids, 400 to 401, so they must stay adjacent.
constexpr UINT kPointItem = 400;
constexpr UINT kTextItem = 401;

// WM_COPYDATA with dwData 1 carries the text to the frame. The length counts the terminating null,
// and SendMessage returns only once the frame has handled it. The const_cast is needed only
// because the structure's data pointer is non-const.
void sendCommand(const char* text)
{
    CMDIFrameWnd* frame = acedGetAcadFrame();
    COPYDATASTRUCT data{1, static_cast<DWORD>(std::strlen(text) + 1), const_cast<char*>(text)};
    ::SendMessage(frame->m_hWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(frame->m_hWnd), reinterpret_cast<LPARAM>(&data));
}

// Only WM_COMMAND matters, and its low word of wParam holds the item id. Each text is two escape
// characters, the command's global name after an underscore, and a newline that enters it.
void watch(const MSG* message)
{
    if (message->message != WM_COMMAND)
        return;
    if (LOWORD(message->wParam) == kPointItem)
        sendCommand("\x1b\x1b_PICKPOINT\n");
    else if (LOWORD(message->wParam) == kTextItem)
        sendCommand("\x1b\x1b_ASKTEXT\n");
}

// Owns the toolbar: enables its buttons, and their commands go to the watch.
class OwnerWindow : public CWnd {
protected:
    // Enables every button in the range; without it, buttons with no handler along the command
    // route would show disabled.
    void OnUpdateButton(CCmdUI* state) { state->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        MSG message{m_hWnd, WM_COMMAND, wParam, 0, 0, {}};
        watch(&message);
        return CWnd::OnCommand(wParam, lParam);
    }
};

BEGIN_MESSAGE_MAP(OwnerWindow, CWnd)
ON_UPDATE_COMMAND_UI_RANGE(kPointItem, kTextItem, OnUpdateButton)
END_MESSAGE_MAP()

class TestDialog : public CDialog {
public:
    // Uses dialog template 500; 501 is the name edit, 502 the check box and 503 the combo box
    // whose index lands in m_material, with -1 for no selection.
    TestDialog() : CDialog(500) {}
    CString m_name;
    int m_remember = 0;
    int m_material = -1;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Text(exchange, 501, m_name);
        // Validation rejects names longer than five characters.
        DDV_MaxChars(exchange, m_name, 5);
        DDX_Check(exchange, 502, m_remember);
        DDX_CBIndex(exchange, 503, m_material);
    }
};

class Reactor : public AcApDocManagerReactor {
public:
    void documentToBeDestroyed(AcApDocument* document) override
    {
        acutPrintf("\n[cadtest] to be destroyed: %s", document->docTitle());
    }
};

// State shared between initialise, the commands and unload; module is this module's handle, used
// to find its menu, toolbar and dialog resources.
struct Application {
    HINSTANCE module = CurrentModule();
    std::unique_ptr<CMenu> popup;
    std::unique_ptr<OwnerWindow> owner;
    std::unique_ptr<CToolBar> toolbar;
    Reactor reactor;
};

// Set by initialise and cleared by unload; the commands dereference it.
Application* application = nullptr;

void pointCommand()
{
    ads_point point;
    const int status = acedGetPoint(nullptr, "\nPoint: ", point);
    if (status == RTNORM)
        acutPrintf("\n[point] %g,%g", point[0], point[1]);
    else
        acutPrintf("\n[point] result %d", status);
}

// acdbGetObjectId is called only after a successful pick; if it fails, the printed result is
// RTNORM.
void entityCommand()
{
    ads_name entity;
    ads_point point;
    const int status = acedEntSel("\nSelect: ", entity, point);
    AcDbObjectId id;
    if (status != RTNORM || acdbGetObjectId(id, entity) != Acad::eOk) {
        acutPrintf("\n[picked] result %d", status);
        return;
    }
    acutPrintf("\n[picked] %s %s at %g,%g", id.objectClass()->name(), id.handle().text().c_str(), point[0], point[1]);
}

// A nonzero first argument lets the answer contain spaces. On cancel the empty string fills %s, so
// the line reads "[text] cancelled".
void textCommand()
{
    char text[133] = "";
    const int status = acedGetString(1, "\nText: ", text);
    acutPrintf(status == RTNORM ? "\n[text] <%s>" : "\n[text] cancelled%s", status == RTNORM ? text : "");
}

void transparentCommand() { acutPrintf("\n[transparent]"); }

void whereCommand()
{
    AcDbDatabase* database = acDocManager->curDocument()->database();
    // Paper space only when tilemode is off and the current viewport is the paper-space one; a
    // floating viewport in a layout counts as model space.
    const bool paper = !database->tilemode() && acedGetCurViewportObjectId() == database->paperSpaceVportId();
    acutPrintf("\n[space] %s", paper ? ACDB_PAPER_SPACE : ACDB_MODEL_SPACE);
}

void dialogCommand()
{
    // The module's handle must be current while DoModal loads template 500, and it is popped
    // before printing.
    acDocManager->pushResourceHandle(application->module);
    TestDialog dialog;
    const INT_PTR result = dialog.DoModal();
    acDocManager->popResourceHandle();
    acutPrintf("\n[dialog] result %d name <%s> remember %d material %d", static_cast<int>(result),
               dialog.m_name.GetString(), dialog.m_remember, dialog.m_material);
}

void barsCommand()
{
    CMDIFrameWnd* frame = acedGetAcadFrame();
    CMenu* bar = frame->GetMenu();
    int position = -1;
    // position stays -1 if the pop-up is not in the menu bar.
    for (int i = 0; i < bar->GetMenuItemCount(); ++i)
        if (::GetSubMenu(bar->GetSafeHmenu(), i) == application->popup->GetSafeHmenu())
            position = i;
    CString caption;
    bar->GetMenuString(static_cast<UINT>(position), caption, MF_BYPOSITION);
    acutPrintf("\n[bars] menu <%s> at %d of %d, toolbar %s on %X with %d buttons", caption.GetString(), position,
               bar->GetMenuItemCount(), application->toolbar->IsWindowVisible() ? "shown" : "hidden",
               application->toolbar->DockBarId(), application->toolbar->GetToolBarCtrl().GetButtonCount());
}

void toggleCommand()
{
    CMDIFrameWnd* frame = acedGetAcadFrame();
    // A delay of FALSE changes the visibility at once, so the check mark set next follows the new
    // state.
    frame->ShowControlBar(application->toolbar.get(), !application->toolbar->IsWindowVisible(), FALSE);
    application->popup->CheckMenuItem(kTextItem, application->toolbar->IsWindowVisible() ? MF_CHECKED : MF_UNCHECKED);
}

// Throws out of a command so tests can see how the host treats a failing command.
void failCommand() { throw std::runtime_error("The test command failed on purpose."); }

void registerDemandLoading()
{
    acrxRegisterApp(AcadApp::LoadReasons(AcadApp::kOnCommandInvocation | AcadApp::kOnLoadRequest), "CadTestApp",
                    "Software\\", 2);
    // Writes the module's path under Loader and PICKPOINT under Commands in HKEY_LOCAL_MACHINE, so
    // the host can find the module by that command.
    TRegistry registry(KEY_WRITE);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry.OpenKey("Software\\CadTestApp\\Loader", true))
        registry.WriteString("MODULE", GetModuleName(application->module));
    registry.CloseKey();
    if (registry.OpenKey("Software\\CadTestApp\\Commands", true))
        registry.WriteString("PICKPOINT", "PICKPOINT");
}

void initialise(void* appId)
{
    // Unlocking lets the module be unloaded later.
    acrxDynamicLinker->unlockApplication(appId);
    acrxDynamicLinker->registerAppMDIAware(appId);
    application = new Application;
    struct Command {
        const char* global;
        const char* local;
        AcRxFunctionPtr function;
        Adesk::Int32 flags;
    };
    // Global and local names differ only for PICKPOINT, whose local name is PUNKT.
    const Command commands[] = {
        {"PICKPOINT", "PUNKT", pointCommand, ACRX_CMD_MODAL},
        {"PICKENTITY", "PICKENTITY", entityCommand, ACRX_CMD_MODAL},
        {"ASKTEXT", "ASKTEXT", textCommand, ACRX_CMD_MODAL},
        {"TRANSP", "TRANSP", transparentCommand, ACRX_CMD_TRANSPARENT},
        {"WHERE", "WHERE", whereCommand, ACRX_CMD_MODAL},
        {"TESTDIALOG", "TESTDIALOG", dialogCommand, ACRX_CMD_MODAL},
        {"BARS", "BARS", barsCommand, ACRX_CMD_TRANSPARENT},
        {"TOGGLEBAR", "TOGGLEBAR", toggleCommand, ACRX_CMD_TRANSPARENT},
        {"FAILING", "FAILING", failCommand, ACRX_CMD_MODAL},
    };
    for (const Command& command : commands)
        acedRegCmds->addCommand("CADTEST", command.global, command.local, command.flags, command.function);
    registerDemandLoading();
    acDocManager->addReactor(&application->reactor);

    CMDIFrameWnd* frame = acedGetAcadFrame();
    // Without a frame no menu or toolbar is made; popup then stays empty, which unload checks.
    if (frame == nullptr)
        return;
    // The pop-up's items have no handler in the frame: the watch takes them.
    frame->m_bAutoMenuEnable = FALSE;
    // The resource handle stays pushed while menu 300 and toolbar 301 load from this module.
    acDocManager->pushResourceHandle(application->module);
    application->popup = std::make_unique<CMenu>();
    application->popup->LoadMenu(300);
    frame->GetMenu()->InsertMenu(2, MF_BYPOSITION | MF_POPUP,
                                 reinterpret_cast<UINT_PTR>(application->popup->GetSafeHmenu()), "&Test Commands");
    frame->DrawMenuBar();
    acedRegisterWatchWinMsg(watch);
    // A one-pixel minimised child that TB_SETPARENT makes the toolbar's parent, so button clicks
    // reach its OnCommand and from there the watch.
    application->owner = std::make_unique<OwnerWindow>();
    application->owner->Create(nullptr, nullptr, WS_CHILD | WS_MINIMIZE, CRect(0, 0, 1, 1), frame, 10);
    application->toolbar = std::make_unique<CToolBar>();
    application->toolbar->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_TOOLTIPS | CBRS_FLYBY);
    application->toolbar->SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(application->owner->m_hWnd));
    application->toolbar->LoadToolBar(301);
    application->toolbar->EnableDocking(CBRS_ALIGN_ANY);
    application->toolbar->SetWindowText("Test Commands");
    frame->DockControlBar(application->toolbar.get(), AFX_IDW_DOCKBAR_LEFT);
    acDocManager->popResourceHandle();
}

// Removes the commands and the reactor, then the menu, before deleting application, whose
// unique_ptrs destroy the toolbar, owner window and pop-up. RemoveMenu detaches the pop-up without
// destroying it, leaving that to its CMenu.
void unload()
{
    acedRegCmds->removeGroup("CADTEST");
    acDocManager->removeReactor(&application->reactor);
    if (CMDIFrameWnd* frame = acedGetAcadFrame(); frame != nullptr && application->popup) {
        acedRemoveWatchWinMsg(watch);
        CMenu* bar = frame->GetMenu();
        for (int i = 0; i < bar->GetMenuItemCount(); ++i)
            if (::GetSubMenu(bar->GetSafeHmenu(), i) == application->popup->GetSafeHmenu()) {
                bar->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
                break;
            }
        frame->DrawMenuBar();
    }
    delete application;
    application = nullptr;
}

} // namespace

// Returns kRetOK for every message. On kUnloadDwgMsg it also reports whether an MDI child window
// is still active.
extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId)
{
    switch (message) {
    case AcRx::kInitAppMsg: initialise(appId); break;
    case AcRx::kUnloadAppMsg: unload(); break;
    case AcRx::kLoadDwgMsg: acutPrintf("\n[cadtest] drawing loaded"); break;
    case AcRx::kUnloadDwgMsg: {
        CMDIFrameWnd* frame = acedGetAcadFrame();
        acutPrintf("\n[cadtest] drawing unloaded, active window %s",
                   frame != nullptr && frame->MDIGetActive() != nullptr ? "left" : "none");
        break;
    }
    default: break;
    }
    return AcRx::kRetOK;
}
