/*
 * Maps window handles to callbacks so that SendMessage can dispatch a message to the procedure
 * registered for a widget's window. Each registration watches its widget's destroyed signal and
 * erases itself when the widget goes away. Replacing or clearing a registration first disconnects
 * that watch.
 */
#include "win32/WinUser.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace {

// forget holds the destroyed-signal connection, so it can be cut when the entry is replaced.
struct Registered {
    QPointer<QWidget> window;
    WindowProcedure procedure;
    QMetaObject::Connection forget;
};

std::map<HWND, Registered>& procedures()
{
    static std::map<HWND, Registered> table;
    return table;
}

} // namespace

void SetWindowProcedure(HWND window, WindowProcedure procedure)
{
    if (window == nullptr)
        return;
    auto& table = procedures();
    if (const auto found = table.find(window); found != table.end()) {
        // Disconnecting first matters: the old lambda erases by handle, and left connected it
        // would erase the new entry.
        QObject::disconnect(found->second.forget);
        table.erase(found);
    }
    // An empty procedure only unregisters the window.
    if (!procedure)
        return;
    Registered entry{window, std::move(procedure), {}};
    entry.forget = QObject::connect(window, &QObject::destroyed, [window] { procedures().erase(window); });
    table.emplace(window, std::move(entry));
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = procedures().find(window);
    // The QPointer is null once the widget is gone, even before the erase runs. Such a window and
    // an unknown one both get 0.
    if (found == procedures().end() || found->second.window.isNull())
        return 0;
    // A copy: the procedure may replace itself while it runs.
    const WindowProcedure procedure = found->second.procedure;
    return procedure(message, wParam, lParam);
}

BOOL IsWindow(HWND window)
{
    const auto found = procedures().find(window);
    return found != procedures().end() && !found->second.window.isNull() ? TRUE : FALSE;
}
