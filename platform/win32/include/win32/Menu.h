// Menus: a menu bar or pop-up is a list of items (commands, separators and
// pop-ups of their own) behind a handle. A window that shows a menu draws it
// from this list (a frame redraws its menu bar when told, DrawMenuBar); a
// chosen command reaches the window as WM_COMMAND with the item's identifier.
#pragma once

#include "win32/Resources.h"
#include "win32/WinUser.h"

#include <string>

struct MenuTag;
using HMENU = MenuTag*;

// Item flags. An item is named by its command identifier (MF_BYCOMMAND, also
// found inside pop-ups) or by its position counted from 0 (MF_BYPOSITION).
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Inserts before the item named by position (at the end when there is no such
// item); with MF_POPUP, idOrPopup is the pop-up's handle, which the menu then holds.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// Takes the item out; a pop-up it held is not destroyed.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Takes the item out and destroys a pop-up it held.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);

// -1 for an invalid handle.
int GetMenuItemCount(HMENU menu);
// The command identifier at the position; 0 for a separator, 0xFFFFFFFF for a
// pop-up or no item.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR and MF_POPUP
// flags; 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Sets or clears the check mark; the previous state (MF_CHECKED or
// MF_UNCHECKED), or 0xFFFFFFFF when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// MF_ENABLED, MF_GRAYED or MF_DISABLED; the previous state, or -1.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's text into the buffer (cut to fit); its length, 0 when none.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferMax, UINT flags);
// The item's whole text; empty when none.
std::string MenuItemText(HMENU menu, UINT item, UINT flags);

// A pop-up menu built from the module's menu resource; null when it has none.
HMENU LoadMenu(HINSTANCE module, LPCSTR name);
