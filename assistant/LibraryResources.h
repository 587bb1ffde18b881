// The library's own resources (bitmaps, cursors) as Qt objects.
#pragma once

#include <QCursor>
#include <QPixmap>

// A bitmap resource of the library; a null pixmap when it has none of that name.
QPixmap LibraryBitmap(const char* name);

// A cursor resource of the library with its hot spot; the arrow when it has none.
QCursor LibraryCursor(const char* name);
