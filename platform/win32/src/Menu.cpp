/*
 * Implements menus as heap MenuTag objects whose address is the HMENU; a process-wide set of live
 * menus lets every call refuse a handle that was never created or is already destroyed. Each item
 * holds its flags, command id, text and, for a pop-up, the submenu it owns. An item is found
 * either by position in the given menu alone, or by command id through pop-ups depth first, and
 * the changing calls act on the item in whichever menu holds it. DestroyMenu frees a menu together
 * with its pop-ups, and LoadMenu builds a whole tree from a loaded template.
 */
#include "win32/Menu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

struct MenuItem {
    // InsertMenu stores only these bits; MF_BYPOSITION and any other bits of its flags are
    // dropped.
    UINT flags = 0; // MF_SEPARATOR, MF_POPUP, MF_CHECKED, MF_GRAYED, MF_DISABLED
    UINT id = 0;
    std::string text;
    HMENU popup = nullptr;
};

struct MenuTag {
    std::vector<MenuItem> items;
};

namespace {

constexpr UINT kStateFlags = MF_CHECKED | MF_GRAYED | MF_DISABLED;
// Returned by GetMenuItemID, GetMenuState and CheckMenuItem when no item is found.
constexpr UINT kNoItem = 0xFFFFFFFF;

std::set<HMENU>& liveMenus()
{
    static std::set<HMENU> menus;
    return menus;
}

HMENU newMenu()
{
    auto* menu = new MenuTag;
    liveMenus().insert(menu);
    return menu;
}

bool valid(HMENU menu) { return menu != nullptr && liveMenus().count(menu) != 0; }

// The item named by position or command, searched through pop-ups too.
MenuItem* findItem(HMENU menu, UINT item, UINT flags, HMENU* holder = nullptr, std::size_t* index = nullptr)
{
    if (!valid(menu))
        return nullptr;
    if ((flags & MF_BYPOSITION) != 0) {
        if (item >= menu->items.size())
            return nullptr;
        if (holder != nullptr)
            *holder = menu;
        if (index != nullptr)
            *index = item;
        return &menu->items[item];
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& each = menu->items[i];
        if ((each.flags & (MF_POPUP | MF_SEPARATOR)) == 0 && each.id == item) {
            if (holder != nullptr)
                *holder = menu;
            if (index != nullptr)
                *index = i;
            return &each;
        }
        if (each.popup != nullptr)
            if (MenuItem* inner = findItem(each.popup, item, flags, holder, index))
                return inner;
    }
    return nullptr;
}

// RemoveMenu leaves a removed pop-up alive for the caller to keep; DeleteMenu destroys it after
// the item is erased.
BOOL takeOut(HMENU menu, UINT position, UINT flags, bool destroyPopup)
{
    HMENU holder = nullptr;
    std::size_t index = 0;
    if (findItem(menu, position, flags, &holder, &index) == nullptr)
        return FALSE;
    const HMENU popup = holder->items[index].popup;
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (destroyPopup && popup != nullptr)
        DestroyMenu(popup);
    return TRUE;
}

HMENU buildMenu(const std::vector<MenuItemTemplate>& items)
{
    const HMENU menu = newMenu();
    for (const MenuItemTemplate& each : items) {
        MenuItem item;
        item.text = each.caption;
        item.id = each.id;
        if (each.checked)
            item.flags |= MF_CHECKED;
        if (each.grayed)
            item.flags |= MF_GRAYED;
        if (each.kind == MenuItemTemplate::Kind::Separator)
            item.flags |= MF_SEPARATOR;
        if (each.kind == MenuItemTemplate::Kind::Popup) {
            item.flags |= MF_POPUP;
            item.popup = buildMenu(each.items);
        }
        menu->items.push_back(std::move(item));
    }
    return menu;
}

} // namespace

HMENU CreateMenu() { return newMenu(); }

HMENU CreatePopupMenu() { return newMenu(); }

// The handle leaves the live set before anything is freed, so a pop-up that two items share is
// freed once: the second DestroyMenu finds it gone and does nothing.
BOOL DestroyMenu(HMENU menu)
{
    if (!valid(menu))
        return FALSE;
    liveMenus().erase(menu);
    const std::unique_ptr<MenuTag> owned(menu);
    for (const MenuItem& item : owned->items)
        if (item.popup != nullptr)
            DestroyMenu(item.popup);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return valid(menu) ? TRUE : FALSE; }

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    if (!valid(menu))
        return FALSE;
    MenuItem item;
    item.flags = flags & (kStateFlags | MF_POPUP | MF_SEPARATOR);
    // Separators, and items given null text, get empty text.
    item.text = (flags & MF_SEPARATOR) == 0 && text != nullptr ? text : "";
    if ((flags & MF_POPUP) != 0) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
        // A pop-up must be live; only a menu that names itself is refused, and deeper cycles are
        // not checked.
        if (!valid(item.popup) || item.popup == menu)
            return FALSE;
    } else if ((flags & MF_SEPARATOR) == 0) {
        item.id = static_cast<UINT>(idOrPopup);
    }
    HMENU holder = menu;
    std::size_t index = menu->items.size();
    // A position that is not found (past the end, or a command that no item has) appends to the
    // end of menu itself; a command that is found inserts before that item in whichever menu holds
    // it. Position 7 in a 3-item menu becomes item 3.
    if (findItem(menu, position, flags & MF_BYPOSITION, &holder, &index) == nullptr) {
        holder = menu;
        index = menu->items.size();
    }
    holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    // Position equals the item count, so the lookup in InsertMenu fails and its fallback appends.
    return valid(menu) ? InsertMenu(menu, static_cast<UINT>(menu->items.size()), flags | MF_BYPOSITION, idOrPopup, text)
                       : FALSE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return takeOut(menu, position, flags, false); }

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return takeOut(menu, position, flags, true); }

int GetMenuItemCount(HMENU menu) { return valid(menu) ? static_cast<int>(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position)
{
    // A negative position, an item that is not found, and a pop-up item each give kNoItem.
    const MenuItem* item = position < 0 ? nullptr : findItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item == nullptr || item->popup != nullptr ? kNoItem : item->id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    const MenuItem* item = position < 0 ? nullptr : findItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item != nullptr ? item->popup : nullptr;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    const MenuItem* found = findItem(menu, item, flags);
    // Returns every stored flag, MF_POPUP and MF_SEPARATOR included.
    return found != nullptr ? found->flags : kNoItem;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    MenuItem* found = findItem(menu, item, check & MF_BYPOSITION);
    if (found == nullptr)
        return kNoItem;
    // Only the MF_CHECKED bit of the old state is returned, and only that bit of check is applied,
    // so a check of 0 clears the mark.
    const DWORD previous = found->flags & MF_CHECKED;
    found->flags = (found->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    MenuItem* found = findItem(menu, item, enable & MF_BYPOSITION);
    // -1 for an item that is not found; otherwise the item's old MF_GRAYED and MF_DISABLED bits.
    if (found == nullptr)
        return -1;
    const BOOL previous = static_cast<BOOL>(found->flags & (MF_GRAYED | MF_DISABLED));
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

std::string MenuItemText(HMENU menu, UINT item, UINT flags)
{
    const MenuItem* found = findItem(menu, item, flags);
    return found != nullptr ? found->text : std::string();
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferMax, UINT flags)
{
    const std::string text = MenuItemText(menu, item, flags);
    // With no buffer to fill, the call returns the full length of the text and copies nothing.
    if (buffer == nullptr || bufferMax <= 0)
        return static_cast<int>(text.size());
    // The text is cut to leave room for the NUL: "Open" with a bufferMax of 3 copies "Op" and
    // returns 2.
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(bufferMax - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

HMENU LoadMenu(HINSTANCE module, LPCSTR name)
{
    const auto items = LoadMenuTemplate(module, name);
    // Null when no menu template is found for module and name.
    return items ? buildMenu(*items) : nullptr;
}
