// The cursor a window shows: when the mouse comes over a widget, its windows
// are asked with WM_SETCURSOR, as the platform asks on every mouse move.
#pragma once

class QWidget;

namespace mfc {

// Asks the windows holding the widget (the outermost first) which cursor it
// shows; without an answer, the widget's default cursor.
void UpdateCursor(QWidget* under);

} // namespace mfc
