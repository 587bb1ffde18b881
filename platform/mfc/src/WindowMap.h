// Which window object belongs to which widget, and what the framework
// keeps on a widget: a control's identifier, the base units of a dialog.
#pragma once

#include "afxwin.h"

#include <QString>

class QWidget;

namespace mfc {

inline const char* const kControlIdProperty = "mfcControlId";

inline QString toQString(const char* text) { return QString::fromUtf8(text != nullptr ? text : ""); }
inline CString toCString(const QString& text) { return CString(text.toStdString()); }

// Makes window the permanent object of the widget (replacing a temporary
// one) and sends it the widget's messages.
void attachWindow(CWnd* window, QWidget* widget);
void detachWindow(CWnd* window);

} // namespace mfc
