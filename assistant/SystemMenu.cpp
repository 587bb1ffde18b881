/*
 * Builds the dialog's own window menu and decides when it opens. The constructor adds the fixed
 * entries through addEntry, which tags each action with its command and passes a choice on to
 * OnCommand. Alt+Space and the event filter on the window both end in Popup. The filter and the
 * release handling share rightClickPending_: a context request made while the right button is held
 * sets it, and the next request or the right release clears it.
 */
#include "SystemMenu.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>

// The object and the menu are both children of the window, so they are deleted with it.
TSystemMenu::TSystemMenu(QWidget& window) : QObject(&window), window_(window), menu_(new QMenu(&window))
{
    menu_->setObjectName(QStringLiteral("SystemMenu"));
    restore_ = addEntry(SC_RESTORE, QStringLiteral("&Restore"));
    addEntry(SC_MINIMIZE, QStringLiteral("Mi&nimize"));
    menu_->addSeparator();
    addEntry(SC_CLOSE, QStringLiteral("&Close"));
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), &window);
    connect(shortcut, &QShortcut::activated, this, [this] { Popup(); });
    // Restore is enabled afresh just before each showing, so it follows the window's state at that
    // moment and not at construction.
    connect(menu_, &QMenu::aboutToShow, this,
            [this] { restore_->setEnabled(window_.isMinimized() || window_.isMaximized()); });
    window.installEventFilter(this);
}

QAction* TSystemMenu::addEntry(unsigned command, const QString& text)
{
    QAction* entry = menu_->addAction(text);
    // The command is kept on the action as its data and is also captured by the handler. When
    // OnCommand is empty, a choice does nothing.
    entry->setData(command);
    connect(entry, &QAction::triggered, this, [this, command] {
        if (OnCommand)
            OnCommand(command);
    });
    return entry;
}

void TSystemMenu::AppendSeparator() { menu_->addSeparator(); }

void TSystemMenu::AppendItem(unsigned command, const QString& text) { addEntry(command, text); }

void TSystemMenu::Popup(const QPoint& at) { menu_->popup(at); }

void TSystemMenu::Popup() { Popup(window_.mapToGlobal(QPoint(0, 0))); }

// Walks up from the deepest child under the point to the window. Any widget on the way that takes
// the focus puts the point on a control, so a label inside a button counts as the button. Where
// childAt gives null, the point lies on the window itself and is free.
bool TSystemMenu::onFreeArea(QPoint at) const
{
    for (const QWidget* under = window_.childAt(at); under != nullptr && under != &window_; under = under->parentWidget())
        if (under->focusPolicy() != Qt::NoFocus)
            return false;
    return true;
}

bool TSystemMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // Each request starts over, so a click still pending from an earlier press never survives
        // a new request.
        rightClickPending_ = false;
        // A request over a control is still consumed, so the window does not handle it either.
        if (!onFreeArea(request->pos()))
            return true;
        // A mouse request sent while the right button is still down waits for the release. A
        // keyboard request, or one sent after the release, opens the menu at once.
        if (request->reason() == QContextMenuEvent::Mouse && (QGuiApplication::mouseButtons() & Qt::RightButton))
            rightClickPending_ = true;
        else
            Popup(request->globalPos());
        return true;
    }
    // Only a right release ends the wait. Other releases pass through and leave the click pending.
    if (event->type() == QEvent::MouseButtonRelease && rightClickPending_) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::RightButton) {
            rightClickPending_ = false;
            Popup(release->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
