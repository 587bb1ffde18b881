/*
 * Wraps menu handles in CMenu objects that forward each call to the matching menu function. A
 * CMenu that has attached a handle owns it and destroys it when the object goes away. FromHandle
 * returns a shared, non-owning wrapper kept in a static table per handle.
 */
#include "afxwin.h"

#include <map>

namespace {

// Objects for handles nobody attached: they never own their menu.
struct TemporaryMenus {
    // The wrappers are detached first so that the CMenu destructor does not destroy handles they
    // never owned.
    ~TemporaryMenus()
    {
        for (auto& [handle, menu] : menus)
            menu->Detach();
    }
    std::map<HMENU, std::unique_ptr<CMenu>> menus;
};

TemporaryMenus& temporaryMenus()
{
    static TemporaryMenus table;
    return table;
}

} // namespace

CMenu::~CMenu()
{
    if (m_hMenu != nullptr)
        ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    if (menu == nullptr)
        return nullptr;
    auto& table = temporaryMenus().menus;
    // The first lookup of a handle inserts an empty entry.
    auto& entry = table[menu];
    // The wrapper is replaced if its handle was detached or changed. The old one is detached
    // before it is freed so that it destroys nothing.
    if (!entry || entry->m_hMenu != menu) {
        if (entry)
            entry->Detach();
        entry = std::make_unique<CMenu>();
        entry->m_hMenu = menu;
    }
    return entry.get();
}

BOOL CMenu::Attach(HMENU menu)
{
    // Refuses when this object already holds a handle or when the handle is not a valid menu.
    if (m_hMenu != nullptr || !::IsMenu(menu))
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() { return std::exchange(m_hMenu, nullptr); }

BOOL CMenu::LoadMenu(UINT id)
{
    return Attach(::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<WORD>(id))));
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

// Detaches first, so this object holds no handle afterwards even if destroying it fails.
BOOL CMenu::DestroyMenu() { return ::DestroyMenu(Detach()); }

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    return ::InsertMenu(m_hMenu, position, flags, idOrPopup, text);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    return ::AppendMenu(m_hMenu, flags, idOrPopup, text);
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }

BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }

int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }

UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }

// The returned wrapper is a shared one from FromHandle and is null when the item opens no pop-up.
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }

UINT CMenu::CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }

UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    // Returns the length of the text that was stored.
    text = CString(MenuItemText(m_hMenu, item, flags));
    return text.GetLength();
}
