/*
 * Turns a module's bitmap and cursor resources into Qt images, giving an empty image or the arrow
 * cursor when a resource is missing or its bytes cannot be decoded.
 */
#include "vcl/ResourceImages.h"

#include <QPixmap>

#include "win32/Resources.h"

namespace {

QImage imageOf(std::span<const std::byte> data)
{
    QImage image;
    // Qt picks the image format from the bytes; when decoding fails the image stays null.
    image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()));
    return image;
}

} // namespace

QImage ResourceBitmap(HMODULE module, const char* name)
{
    const auto data = FindResourceData(module, name, RT_BITMAP);
    return data ? imageOf(*data) : QImage();
}

QCursor ResourceCursor(HMODULE module, const char* name)
{
    const auto cursor = LoadCursorResource(module, name);
    if (!cursor)
        return QCursor(Qt::ArrowCursor);
    const QImage image = imageOf(cursor->image);
    // The hot spot comes from the resource, in the image's pixels.
    return image.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(QPixmap::fromImage(image), cursor->hotSpotX, cursor->hotSpotY);
}
