// A module's bitmap and cursor resources (win32/Resources.h) as Qt objects,
// as the framework loaded them by name from a module instance.
#pragma once

#include <QCursor>
#include <QImage>

#include "win32/ResourcesTypes.h"

// The bitmap resource of the module; a null image when it has none of that name.
QImage ResourceBitmap(HMODULE module, const char* name);

// The cursor resource of the module with its hot spot; the arrow when it has
// none of that name.
QCursor ResourceCursor(HMODULE module, const char* name);
