#include "LibraryResources.h"

#include "win32/Resources.h"

namespace {

QPixmap pixmapOf(std::span<const std::byte> image)
{
    QPixmap pixmap;
    pixmap.loadFromData(reinterpret_cast<const uchar*>(image.data()), static_cast<uint>(image.size()));
    return pixmap;
}

} // namespace

QPixmap LibraryBitmap(const char* name)
{
    const auto data = FindResourceData(CurrentModule(), name, RT_BITMAP);
    return data ? pixmapOf(*data) : QPixmap();
}

QCursor LibraryCursor(const char* name)
{
    const auto cursor = LoadCursorResource(CurrentModule(), name);
    if (!cursor)
        return QCursor(Qt::ArrowCursor);
    const QPixmap pixmap = pixmapOf(cursor->image);
    return pixmap.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(pixmap, cursor->hotSpotX, cursor->hotSpotY);
}
