/*
 * Loads named bitmap and cursor resources from this library's own module rather than from the
 * host's.
 */
#include "LibraryResources.h"

#include "vcl/ResourceImages.h"
#include "win32/Resources.h"

QPixmap LibraryBitmap(const char* name)
{
    return QPixmap::fromImage(ResourceBitmap(CurrentModule(), name));
}

QCursor LibraryCursor(const char* name)
{
    return ResourceCursor(CurrentModule(), name);
}
