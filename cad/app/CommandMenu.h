// The pop-up "KRV C&ommands" in the host frame's menu bar, and the
// window-message watch that turns its items and the toolbar's buttons into
// typed commands. The watch is registered exactly while the pop-up exists.
#pragma once

#include "win32/WinUser.h"

#include <string>

class CMenu;

// Inserts menu 213 at position 7 of the menu bar (only redraws the bar when
// it is there already) and registers the watch.
void AddCommandMenu();
// When the frame has no drawing window left: takes the pop-up out and
// removes the watch.
void RemoveCommandMenu();
// At unload: removes the watch and the pop-up, whatever windows are open.
void DeleteCommandMenu();
// The pop-up while it exists; null otherwise.
CMenu* CommandMenu();

// Commands 266 to 272 become typed commands, 32793 opens the help page,
// 32794 shows or hides the toolbar; other messages and identifiers do nothing.
void MenuWatch(const MSG* message);
// Hands the text to the host's main window as a typed command (WM_COPYDATA, identifier 1).
void SendCommandString(const std::string& text);
