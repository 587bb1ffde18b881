// Pointer moves for widget tests. QTest moves the display's pointer, whose
// motion the X server reports when it gets to it; a test that checks what a
// move did sends the move event itself, with the buttons held, so that the
// widget has handled it when the call returns.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void movePointer(QWidget* widget, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
