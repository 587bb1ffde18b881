// The window menu of a dialog. X11 lets no program add entries to the window
// manager's own menu of a window, so the dialog carries a menu of its own with
// the same commands: Restore, Minimize and Close, and the entries the dialog
// appends. A person opens it with Alt+Space or a right click on the dialog's
// free area (where no control that takes the focus lies); its commands reach
// the dialog as a window's system commands do. A right click opens it when the
// button comes up, so that no release of a right drag ever chooses an entry,
// and Restore is offered only to a minimised or maximised window.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QWidget;

inline constexpr unsigned SC_MINIMIZE = 0xF020;
inline constexpr unsigned SC_CLOSE = 0xF060;
inline constexpr unsigned SC_RESTORE = 0xF120;

class TSystemMenu : public QObject {
    Q_OBJECT
public:
    explicit TSystemMenu(QWidget& window);

    void AppendSeparator();
    void AppendItem(unsigned command, const QString& text);

    // Runs for every entry chosen, with its command.
    std::function<void(unsigned command)> OnCommand;

    QMenu* Menu() const { return menu_; }
    // Opens the menu at a point of the screen (at the window's top left without one).
    void Popup(const QPoint& at);
    void Popup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addEntry(unsigned command, const QString& text);
    // Whether a point of the window lies on no control.
    bool onFreeArea(QPoint at) const;

    QWidget& window_;
    QMenu* menu_ = nullptr;
    QAction* restore_ = nullptr;
    // A right press on the free area waits for its release.
    bool rightClickPending_ = false;
};
