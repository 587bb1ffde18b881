/*
 * Keeps the module's pop-up in the host frame's menu bar and routes its commands. The pop-up is
 * held in one function-local pointer. AddCommandMenu loads it, inserts it and registers MenuWatch;
 * takeOutPopup, reached from RemoveCommandMenu or DeleteCommandMenu, finds it by handle, removes
 * it, drops it and unregisters the watch. MenuWatch sends menu and toolbar identifiers on to
 * SendCommandString as typed commands, or calls the help and toolbar operations directly. Each
 * entry point runs under RunGuarded, so an exception stops only that operation.
 */
#include "CommandMenu.h"

#include "CommandTable.h"
#include "CommandToolbar.h"
#include "Guarded.h"
#include "HelpPage.h"
#include "ModuleResources.h"

#include "rxmfcapi.h"

#include "afxext.h"

#include <memory>

namespace {

constexpr UINT kMenuResource = 213;
constexpr UINT kMenuPosition = 7;
constexpr const char* kMenuTitle = "KRV C&ommands";

// The single pop-up shared by every operation here; null while it is not in the bar.
std::unique_ptr<CMenu>& popup()
{
    static std::unique_ptr<CMenu> menu;
    return menu;
}

// The pop-up's position in the menu bar, or -1.
int positionInBar(CMenu& bar, const CMenu& menu)
{
    // Matches by submenu handle rather than trusting kMenuPosition, so the pop-up is found
    // wherever it ended up in the bar.
    for (int position = 0; position < bar.GetMenuItemCount(); ++position)
        if (::GetSubMenu(bar.GetSafeHmenu(), position) == menu.GetSafeHmenu())
            return position;
    return -1;
}

// Takes the pop-up out of the bar and forgets it; the bar no longer holds it.
void takeOutPopup(CMDIFrameWnd& frame)
{
    acedRemoveWatchWinMsg(MenuWatch);
    if (CMenu* bar = frame.GetMenu(); bar != nullptr)
        if (const int position = positionInBar(*bar, *popup()); position >= 0)
            bar->RemoveMenu(static_cast<UINT>(position), MF_BYPOSITION);
    popup().reset();
    frame.DrawMenuBar();
}

} // namespace

CMenu* CommandMenu() { return popup().get(); }

void AddCommandMenu()
{
    RunGuarded("AddCommandMenu", [] {
        CMDIFrameWnd* frame = acedGetAcadFrame();
        if (frame == nullptr || frame->GetMenu() == nullptr)
            return;
        // Makes the module's resources current so that LoadMenu finds menu 213 in this module.
        const ResourceScope resources;
        // Already inserted: the bar is only redrawn, so repeated calls never add a second pop-up.
        if (popup() != nullptr) {
            frame->DrawMenuBar();
            return;
        }
        auto menu = std::make_unique<CMenu>();
        if (!menu->LoadMenu(kMenuResource))
            return;
        if (!frame->GetMenu()->InsertMenu(kMenuPosition, MF_BYPOSITION | MF_POPUP,
                                          reinterpret_cast<UINT_PTR>(menu->GetSafeHmenu()), kMenuTitle))
            return;
        // A pop-up put back after the last drawing went shows the toolbar as it is.
        if (CommandToolbar() != nullptr)
            menu->CheckMenuItem(ID_SPECTB, MF_BYCOMMAND | (ToolbarShown() ? MF_CHECKED : MF_UNCHECKED));
        // Kept only after the insertion succeeded; on any earlier return the unique_ptr destroys
        // the loaded menu.
        popup() = std::move(menu);
        frame->DrawMenuBar();
        acedRegisterWatchWinMsg(MenuWatch);
    });
}

void RemoveCommandMenu()
{
    RunGuarded("RemoveCommandMenu", [] {
        CMDIFrameWnd* frame = acedGetAcadFrame();
        const ResourceScope resources;
        // Acts only when no MDI child is active, that is once the last drawing window has gone.
        if (frame != nullptr && frame->MDIGetActive() == nullptr && popup() != nullptr)
            takeOutPopup(*frame);
    });
}

void DeleteCommandMenu()
{
    RunGuarded("UnloadApplication", [] {
        if (popup() == nullptr)
            return;
        if (CMDIFrameWnd* frame = acedGetAcadFrame())
            takeOutPopup(*frame);
        acedRemoveWatchWinMsg(MenuWatch);
        popup().reset();
    });
}

void MenuWatch(const MSG* message)
{
    RunGuarded("MenuWatch", [message] {
        if (message == nullptr || message->message != WM_COMMAND)
            return;
        const UINT id = LOWORD(message->wParam);
        // Example: identifier 270 is SPECREPORT and is sent as two escape characters, then
        // "_SPECREPORT" and a newline. 32793 and 32794 lie outside TypedCommandFor's range, so
        // they fall through to the direct calls.
        if (const MarquellCommand* command = TypedCommandFor(id))
            SendCommandString(std::string("\x1b\x1b_") + command->name + "\n");
        else if (id == ID_SPECHELP)
            OpenHelpPage();
        else if (id == ID_SPECTB)
            ToggleToolbar();
    });
}

void SendCommandString(const std::string& text)
{
    RunGuarded("SendCommandString", [&text] {
        CMDIFrameWnd* frame = acedGetAcadFrame();
        if (frame == nullptr)
            return;
        // The size counts the terminating null so the receiver gets a whole C string; SendMessage
        // returns only after the frame has handled the data, so text outlives its use.
        COPYDATASTRUCT data{1, static_cast<DWORD>(text.size() + 1), const_cast<char*>(text.c_str())};
        ::SendMessage(frame->m_hWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(frame->m_hWnd),
                      reinterpret_cast<LPARAM>(&data));
    });
}
