/*
 * Loads cursor images from a module's resources into QCursor objects and hands out their addresses
 * as HCURSOR handles, kept in one table for the life of the process. SetCursor only records a
 * handle. UpdateCursor sends WM_SETCURSOR to the windows holding a widget and applies whatever the
 * handling window recorded to that widget.
 */
#include "afxwin.h"

#include "Cursors.h"

#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include <map>
#include <memory>
#include <utility>

namespace {

struct CursorTable {
    // Keyed by module and resource name, so each cursor is decoded once and later loads return the
    // same handle.
    std::map<std::pair<HINSTANCE, std::string>, std::unique_ptr<QCursor>> loaded;
};

CursorTable& cursors()
{
    static CursorTable table;
    return table;
}

// Valid only for handles from LoadCursor, which are addresses of QCursor objects held in the
// table.
QCursor* fromHandle(HCURSOR cursor) { return reinterpret_cast<QCursor*>(cursor); }

// The cursor chosen while WM_SETCURSOR is being answered.
HCURSOR& chosenCursor()
{
    static HCURSOR chosen = nullptr;
    return chosen;
}

} // namespace

HCURSOR LoadCursor(HINSTANCE module, LPCTSTR name)
{
    // A numeric id is keyed as '#' followed by its number, so id 5 gives the key "#5".
    const std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name))
                                                 : std::string(name != nullptr ? name : "");
    auto& entry = cursors().loaded[{module, key}];
    // A failed load leaves the entry empty, so the next call for the same name tries again.
    if (entry == nullptr) {
        const auto resource = LoadCursorResource(module, name);
        QPixmap image;
        if (!resource || !image.loadFromData(reinterpret_cast<const uchar*>(resource->image.data()),
                                             static_cast<uint>(resource->image.size())))
            return nullptr;
        entry = std::make_unique<QCursor>(image, resource->hotSpotX, resource->hotSpotY);
    }
    return reinterpret_cast<HCURSOR>(entry.get());
}

// Nothing is shown here. The choice waits for UpdateCursor, and the previously recorded handle is
// returned.
HCURSOR SetCursor(HCURSOR cursor) { return std::exchange(chosenCursor(), cursor); }

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    const QPoint position = QCursor::pos();
    point->x = position.x();
    point->y = position.y();
    return TRUE;
}

void mfc::UpdateCursor(QWidget* under)
{
    // The window's ancestors are asked first, the outermost before the
    // others, as the platform's default handling passes the message up.
    std::vector<QWidget*> chain;
    for (QWidget* widget = under; widget != nullptr; widget = widget->parentWidget())
        if (IsWindow(widget))
            chain.insert(chain.begin(), widget);
    for (QWidget* window : chain) {
        // Each window starts with no choice, and the earlier record is put back afterwards, so
        // only what this window chose is applied.
        const HCURSOR before = std::exchange(chosenCursor(), nullptr);
        const LRESULT handled = ::SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        const HCURSOR chosen = std::exchange(chosenCursor(), before);
        // The first window returning nonzero decides. If that window chose no cursor, the widget
        // falls back to its default.
        if (handled != 0) {
            if (chosen != nullptr)
                under->setCursor(*fromHandle(chosen));
            else
                under->unsetCursor();
            return;
        }
    }
    under->unsetCursor();
}
