// Painting a window: a widget's paint event becomes WM_PAINT to the window
// attached to it, whose handler draws through a CPaintDC in place of the
// widget's own drawing; a window that draws nothing leaves it to the widget.
#pragma once

class CWnd;
class QWidget;

namespace mfc {

// Sends the window WM_PAINT for its widget's paint event; true when the
// window drew the widget itself.
bool PaintWindow(CWnd& window, QWidget* widget);

} // namespace mfc
