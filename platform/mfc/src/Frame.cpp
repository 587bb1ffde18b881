/*
 * Maps frames, toolbars and their menus onto a Qt main window. A CToolBar creates a QToolBar
 * inside a CFrameWnd's QMainWindow and registers itself in the frame's m_bars. Each side clears
 * its link to the other when destroyed. LoadToolBar builds the buttons from a toolbar resource and
 * sends their clicks as WM_COMMAND to the bar's owner. DrawMenuBar rebuilds Qt menus from the
 * frame's HMENU and refills each pop-up whenever it opens, running the update handlers through
 * CCmdUI. MDI children register with their frame, which tracks the active one.
 */
#include "afxext.h"

#include "WindowMap.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace {

// Any ID that is not left, right or bottom, including the top ID, maps to the top area.
Qt::ToolBarArea areaOf(UINT dockBarId)
{
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    default: return Qt::TopToolBarArea;
    }
}

// Checks top, bottom, left in that order and falls back to right. CBRS_ALIGN_LEFT |
// CBRS_ALIGN_BOTTOM gives bottom, and no alignment bits gives right.
UINT firstDockBar(DWORD alignment)
{
    if ((alignment & CBRS_ALIGN_TOP) != 0)
        return AFX_IDW_DOCKBAR_TOP;
    if ((alignment & CBRS_ALIGN_BOTTOM) != 0)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if ((alignment & CBRS_ALIGN_LEFT) != 0)
        return AFX_IDW_DOCKBAR_LEFT;
    return AFX_IDW_DOCKBAR_RIGHT;
}

// No alignment bits give an empty set, so the bar cannot be docked anywhere by the user.
Qt::ToolBarAreas allowedAreas(DWORD alignment)
{
    Qt::ToolBarAreas areas;
    if ((alignment & CBRS_ALIGN_TOP) != 0)
        areas |= Qt::TopToolBarArea;
    if ((alignment & CBRS_ALIGN_BOTTOM) != 0)
        areas |= Qt::BottomToolBarArea;
    if ((alignment & CBRS_ALIGN_LEFT) != 0)
        areas |= Qt::LeftToolBarArea;
    if ((alignment & CBRS_ALIGN_RIGHT) != 0)
        areas |= Qt::RightToolBarArea;
    return areas;
}

} // namespace

// ---- Control bars -------------------------------------------------------------

void CControlBar::EnableDocking(DWORD style)
{
    // Only alignment bits are kept. The bar can be moved and floated only when at least one side
    // is allowed.
    m_dockStyle = style & CBRS_ALIGN_ANY;
    if (auto* bar = qobject_cast<QToolBar*>(m_hWnd)) {
        bar->setAllowedAreas(allowedAreas(m_dockStyle));
        bar->setMovable(m_dockStyle != 0);
        bar->setFloatable(m_dockStyle != 0);
    }
}

// Returns 0 unless the widget is a toolbar whose direct parent is a main window. A floating bar
// reports the float ID before its area is checked.
UINT CControlBar::DockBarId() const
{
    const auto* bar = qobject_cast<const QToolBar*>(m_hWnd);
    const auto* frame = bar != nullptr ? qobject_cast<const QMainWindow*>(bar->parentWidget()) : nullptr;
    if (bar == nullptr || frame == nullptr)
        return 0;
    if (bar->isFloating())
        return AFX_IDW_DOCKBAR_FLOAT;
    switch (frame->toolBarArea(bar)) {
    case Qt::LeftToolBarArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightToolBarArea: return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomToolBarArea: return AFX_IDW_DOCKBAR_BOTTOM;
    default: return AFX_IDW_DOCKBAR_TOP;
    }
}

CToolBarCtrl::~CToolBarCtrl() { m_hWnd = nullptr; } // the widget is its toolbar's

// Returns the previous owner.
CWnd* CToolBarCtrl::SetOwner(CWnd* owner) { return std::exchange(m_owner, owner); }

CWnd* CToolBarCtrl::GetOwner() const { return m_owner; }

int CToolBarCtrl::GetButtonCount() const
{
    const auto* bar = qobject_cast<const QToolBar*>(m_hWnd);
    // Counts every action on the bar, separators included.
    return bar != nullptr ? static_cast<int>(bar->actions().size()) : 0;
}

// Unregisters from the frame. If the frame was destroyed first, its destructor has already set
// m_frame to null.
CToolBar::~CToolBar()
{
    if (m_frame != nullptr)
        std::erase(m_frame->m_bars, this);
}

QWidget* CToolBar::CreateWidget(QWidget* parent) { return new QToolBar(parent); }

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // The flat style and empty borders passed on are both ignored by CreateEx.
    return CreateEx(parent, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD /*controlStyle*/, DWORD style, CRect /*borders*/, UINT id)
{
    // The parent must be a CFrameWnd whose widget is a QMainWindow, and the bar must not already
    // have a widget.
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    auto* window = frame != nullptr ? qobject_cast<QMainWindow*>(frame->m_hWnd) : nullptr;
    if (window == nullptr || m_hWnd != nullptr)
        return FALSE;
    auto* bar = static_cast<QToolBar*>(CreateWidget(window));
    bar->setProperty(mfc::kControlIdProperty, static_cast<int>(id));
    mfc::attachWindow(this, bar);
    m_style = style;
    // The bar style keeps every style bit except WS_CHILD and WS_VISIBLE.
    m_barStyle = style & ~(WS_CHILD | WS_VISIBLE);
    m_control.m_hWnd = bar;
    // The inner control shares the bar's widget, and its owner starts as the parent frame.
    m_control.m_owner = parent;
    m_frame = frame;
    frame->m_bars.push_back(this);
    // The first dock side follows the style's alignment bits, so a style with no alignment docks
    // on the right.
    window->addToolBar(areaOf(firstDockBar(style & CBRS_ALIGN_ANY)), bar);
    // The bar is shown only when WS_VISIBLE is in the style.
    bar->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id)
{
    auto* bar = qobject_cast<QToolBar*>(m_hWnd);
    const HINSTANCE module = AfxGetResourceHandle();
    // If the layout names no bitmap that can be loaded, the pixmap stays empty and the buttons get
    // empty icons.
    const auto layout = LoadToolbarTemplate(module, MAKEINTRESOURCE(static_cast<WORD>(id)));
    if (bar == nullptr || !layout)
        return FALSE;
    QPixmap images;
    if (const auto data = FindResourceData(module, layout->bitmap.get(), RT_BITMAP))
        images.loadFromData(reinterpret_cast<const uchar*>(data->data()), static_cast<uint>(data->size()));
    // Removes any buttons from an earlier load.
    bar->clear();
    bar->setIconSize(QSize(layout->buttonWidth, layout->buttonHeight));
    m_buttons = layout->buttons;
    int image = 0;
    // A command of 0 is a separator and uses no image. For buttons {100, 0, 101}, 100 takes image
    // 0 and 101 takes image 1, starting buttonWidth pixels in.
    for (const UINT command : m_buttons) {
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        // Reads the string resource with the command's ID. Text before the first newline is the
        // status prompt and the rest is the tooltip. For "Open a file\nOpen" the prompt is "Open a
        // file" and the tip is "Open"; with no newline both are the whole string.
        const QString texts = mfc::toQString(LoadStr(module, command).c_str());
        const QString prompt = texts.section(QLatin1Char('\n'), 0, 0);
        const QString tip = texts.contains(QLatin1Char('\n')) ? texts.section(QLatin1Char('\n'), 1) : prompt;
        QAction* action = bar->addAction(images.copy(image++ * layout->buttonWidth, 0, layout->buttonWidth,
                                                     layout->buttonHeight),
                                         tip);
        action->setToolTip(tip); // as written: Qt's own would drop a trailing "..."
        action->setStatusTip(prompt);
        // The command is stored on the action so that OnUpdateCmdUI can recover it.
        action->setData(command);
        // The owner is read at click time, so an owner set later by TB_SETPARENT receives the
        // command. The high word is BN_CLICKED and lParam is the bar's widget.
        QObject::connect(action, &QAction::triggered, bar, [this, command, bar] {
            CWnd* owner = m_control.m_owner != nullptr ? m_control.m_owner : m_frame;
            if (owner != nullptr)
                ::SendMessage(owner->m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), BN_CLICKED),
                              reinterpret_cast<LPARAM>(bar));
        });
    }
    return TRUE;
}

int CToolBar::GetCount() const { return static_cast<int>(m_buttons.size()); }

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<std::size_t>(index)] : 0;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    auto* bar = qobject_cast<QToolBar*>(m_hWnd);
    if (bar == nullptr)
        return;
    // Separators carry no command and are skipped.
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        CCmdUI state;
        state.m_nID = action->data().toUInt();
        // The bar's own update handlers first, then the window its buttons command.
        CCmdTarget* asked = FindEntry(WM_COMMAND, CN_UPDATE_COMMAND_UI, state.m_nID) != nullptr ? this
                          : m_control.m_owner != nullptr                                          ? m_control.m_owner
                                                                                                  : target;
        // Only enabling is applied to the action; check state from the update is not shown.
        state.DoUpdate(asked, disableIfNoHandler);
        action->setEnabled(state.m_enabled);
    }
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam is the new owner's window handle. The reply is the previous owner's handle, or null
    // if there was none.
    if (message == TB_SETPARENT) {
        CWnd* previous = m_control.SetOwner(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return reinterpret_cast<LRESULT>(previous != nullptr ? previous->m_hWnd : nullptr);
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// ---- Frames -----------------------------------------------------------------------

CFrameWnd::CFrameWnd() = default;

// Clears each bar's link to this frame, so a bar destroyed later does not touch the freed frame.
CFrameWnd::~CFrameWnd()
{
    for (CControlBar* bar : m_bars)
        bar->m_frame = nullptr;
}

QWidget* CFrameWnd::CreateWidget(QWidget* parent) { return new QMainWindow(parent); }

CMenu* CFrameWnd::GetMenu() const { return m_menu.get(); }

// Takes the handle out of the given menu, so the caller's CMenu no longer holds it. A null menu
// leaves an empty owned menu. The replaced menu's handle is destroyed with its CMenu.
BOOL CFrameWnd::SetMenu(CMenu* menu)
{
    auto owned = std::make_unique<CMenu>();
    if (menu != nullptr && !owned->Attach(menu->Detach()))
        return FALSE;
    m_menu = std::move(owned);
    DrawMenuBar();
    return TRUE;
}

namespace {

// Takes the actions out of a menu or the menu bar, and frees the pop-ups made
// for them once the event that may be showing or choosing one is over.
void clearMenus(QWidget* menus)
{
    // Works on a copy of the list because actions are removed while looping.
    const QList<QAction*> actions = menus->actions();
    for (QAction* action : actions) {
        menus->removeAction(action);
        // Pop-ups are freed later because this can run from a pop-up's own aboutToShow. Actions
        // owned by the widget are deleted; any other action is only removed.
        if (QMenu* popup = action->menu())
            popup->deleteLater();
        else if (action->parent() == menus)
            delete action;
    }
}

// Fills the Qt menu from the menu's items; their states are read anew each
// time a pop-up opens, so check marks and enabling show at once.
void fillMenu(QMenu* shown, HMENU menu, CFrameWnd* frame)
{
    clearMenus(shown);
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        // Items are read by position, and the same position is used for text, sub-menu and command
        // ID.
        const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        const QString text = mfc::toQString(MenuItemText(menu, static_cast<UINT>(position), MF_BYPOSITION).c_str());
        if ((state & MF_SEPARATOR) != 0) {
            shown->addSeparator();
            continue;
        }
        if (const HMENU popup = GetSubMenu(menu, position)) {
            QMenu* inner = shown->addMenu(text);
            // Sub-menus are not filled now; each one is rebuilt from its HMENU every time it is
            // about to show.
            QObject::connect(inner, &QMenu::aboutToShow, inner, [inner, popup, frame] { fillMenu(inner, popup, frame); });
            continue;
        }
        const UINT command = GetMenuItemID(menu, position);
        CCmdUI update;
        update.m_nID = command;
        // Starts from the menu's own check mark so that an update handler can change it.
        update.m_checked = (state & MF_CHECKED) != 0 ? 1 : 0;
        // Handlers are looked up from the frame. m_bAutoMenuEnable decides whether commands with
        // no handler are disabled.
        update.DoUpdate(frame, frame->m_bAutoMenuEnable);
        QAction* action = shown->addAction(text);
        action->setCheckable((state & MF_CHECKED) != 0 || update.m_checked != 0);
        action->setChecked((state & MF_CHECKED) != 0 || update.m_checked != 0);
        // The action is enabled only if the update left it enabled and the menu item is neither
        // grayed nor disabled.
        action->setEnabled(update.m_enabled && (state & (MF_GRAYED | MF_DISABLED)) == 0);
        action->setData(command);
        // The frame's widget is the connection's context, so the connection ends with that widget.
        // PreTranslateMessage sees the command first; only if it returns false is WM_COMMAND sent,
        // with notification 0 and lParam 0.
        QObject::connect(action, &QAction::triggered, frame->m_hWnd, [frame, command] {
            MSG message{frame->m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0, 0, {}};
            if (!frame->PreTranslateMessage(&message))
                ::SendMessage(frame->m_hWnd, WM_COMMAND, message.wParam, 0);
        });
    }
}

} // namespace

// Only top-level items that open a pop-up appear on the menu bar; plain top-level commands are not
// added.
void CFrameWnd::DrawMenuBar()
{
    auto* window = qobject_cast<QMainWindow*>(m_hWnd);
    if (window == nullptr)
        return;
    QMenuBar* bar = window->menuBar();
    clearMenus(bar);
    const HMENU menu = m_menu != nullptr ? m_menu->GetSafeHmenu() : nullptr;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        const QString text = mfc::toQString(MenuItemText(menu, static_cast<UINT>(position), MF_BYPOSITION).c_str());
        if (const HMENU popup = GetSubMenu(menu, position)) {
            QMenu* shown = bar->addMenu(text);
            // The top-level position is stored as a property on the pop-up.
            shown->setProperty("mfcMenuPosition", position);
            // Filled once now, and again each time it opens, so states are read fresh.
            fillMenu(shown, popup, this);
            QObject::connect(shown, &QMenu::aboutToShow, shown, [shown, popup, this] { fillMenu(shown, popup, this); });
        }
    }
}

void CFrameWnd::EnableDocking(DWORD /*style*/) {}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT /*rect*/)
{
    auto* window = qobject_cast<QMainWindow*>(m_hWnd);
    auto* toolbar = bar != nullptr ? qobject_cast<QToolBar*>(bar->m_hWnd) : nullptr;
    if (window == nullptr || toolbar == nullptr)
        return;
    // A dock ID of 0 picks the side from the bar's own dock style.
    window->addToolBar(areaOf(dockBarId != 0 ? dockBarId : firstDockBar(bar->m_dockStyle)), toolbar);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL /*delay*/)
{
    // The delay flag is ignored; the bar is shown or hidden at once.
    if (bar != nullptr)
        bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CFrameWnd::UpdateControlBars()
{
    // Every registered bar is updated, with commands that have no handler disabled.
    for (CControlBar* bar : m_bars)
        bar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::SetMessageText(LPCTSTR text)
{
    // Does nothing unless the frame's widget is a QMainWindow.
    if (auto* window = qobject_cast<QMainWindow*>(m_hWnd))
        window->statusBar()->showMessage(mfc::toQString(text));
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return CWnd::WindowProc(message, wParam, lParam); }

// ---- Multiple-document frames ------------------------------------------------------

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    // *maximized is TRUE exactly when there is an active child.
    if (maximized != nullptr)
        *maximized = m_active != nullptr ? TRUE : FALSE;
    return m_active;
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    // Only children registered with this frame can be activated; any other window is ignored.
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end())
        m_active = *found;
}

CMDIChildWnd::~CMDIChildWnd()
{
    // A child that was never attached to a frame has nothing to unregister.
    if (m_frame == nullptr)
        return;
    std::erase(m_frame->m_children, this);
    if (m_frame->m_active == this)
        m_frame->m_active = m_frame->m_children.empty() ? nullptr : m_frame->m_children.back();
}

BOOL CMDIChildWnd::AttachToFrame(CMDIFrameWnd* frame, HWND window)
{
    // Fails when there is no frame, when the child is already attached or when Attach fails. On
    // success the new child becomes the active one.
    if (frame == nullptr || m_frame != nullptr || !Attach(window))
        return FALSE;
    m_frame = frame;
    frame->m_children.push_back(this);
    frame->m_active = this;
    return TRUE;
}
