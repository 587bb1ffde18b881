#include "SystemMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

TSystemMenu::TSystemMenu(QWidget& window) : QObject(&window), window_(window), menu_(new QMenu(&window))
{
    menu_->setObjectName(QStringLiteral("SystemMenu"));
    addEntry(SC_RESTORE, QStringLiteral("&Restore"));
    addEntry(SC_MINIMIZE, QStringLiteral("Mi&nimize"));
    menu_->addSeparator();
    addEntry(SC_CLOSE, QStringLiteral("&Close"));
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), &window);
    connect(shortcut, &QShortcut::activated, this, [this] { Popup(); });
    window.installEventFilter(this);
}

void TSystemMenu::addEntry(unsigned command, const QString& text)
{
    QAction* entry = menu_->addAction(text);
    entry->setData(command);
    connect(entry, &QAction::triggered, this, [this, command] {
        if (OnCommand)
            OnCommand(command);
    });
}

void TSystemMenu::AppendSeparator() { menu_->addSeparator(); }

void TSystemMenu::AppendItem(unsigned command, const QString& text) { addEntry(command, text); }

void TSystemMenu::Popup(const QPoint& at) { menu_->popup(at); }

void TSystemMenu::Popup() { Popup(window_.mapToGlobal(QPoint(0, 0))); }

bool TSystemMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::ContextMenu) {
        Popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
