// Windows made from dialog templates: the dialog (or page) widget with its
// controls at their positions, each control telling the dialog what happens
// to it through WM_COMMAND notifications, as the platform's controls do.
#pragma once

#include "win32/Resources.h"

#include <QSize>

class QFont;
class QWidget;

namespace mfc {

// The size of one dialog unit pair: a quarter of the font's average character
// width and an eighth of its height (the platform's dialog base units).
QSize dialogBaseUnits(const QFont& font);

// The controls of the template as children of the window, notifying it.
void buildControls(const DialogTemplate& dialog, QWidget* window, HINSTANCE module);

} // namespace mfc
