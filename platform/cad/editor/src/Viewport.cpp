/*
 * Defines the viewport entity as a rectangle on paper (centre, width, height) and the model view
 * it shows (view centre, view height). Getters assert read access, setters assert write access,
 * and the size setters refuse values that are not positive. worldDraw outlines the rectangle for
 * every viewport except the drawing's sheet viewport. The DWG and DXF filers save and load the
 * five fields.
 */
#include "dbviewport.h"

#include "acgi.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbViewport, AcDbEntity, 23, 9, 0, "VIEWPORT", "cadhost")

AcDbViewport::AcDbViewport() = default;

AcGePoint3d AcDbViewport::centerPoint() const
{
    assertReadEnabled();
    return m_center;
}

Acad::ErrorStatus AcDbViewport::setCenterPoint(const AcGePoint3d& center)
{
    assertWriteEnabled();
    m_center = center;
    return Acad::eOk;
}

double AcDbViewport::width() const
{
    assertReadEnabled();
    return m_width;
}

double AcDbViewport::height() const
{
    assertReadEnabled();
    return m_height;
}

// A non-positive size is refused before write access is asserted, so the field keeps its value.
Acad::ErrorStatus AcDbViewport::setWidth(double width)
{
    if (width <= 0.0)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_width = width;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setHeight(double height)
{
    if (height <= 0.0)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_height = height;
    return Acad::eOk;
}

AcGePoint2d AcDbViewport::viewCenter() const
{
    assertReadEnabled();
    return m_viewCenter;
}

Acad::ErrorStatus AcDbViewport::setViewCenter(const AcGePoint2d& center)
{
    assertWriteEnabled();
    m_viewCenter = center;
    return Acad::eOk;
}

double AcDbViewport::viewHeight() const
{
    assertReadEnabled();
    return m_viewHeight;
}

Acad::ErrorStatus AcDbViewport::setViewHeight(double height)
{
    if (height <= 0.0)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_viewHeight = height;
    return Acad::eOk;
}

Adesk::Boolean AcDbViewport::worldDraw(AcGiWorldDraw* mode)
{
    assertReadEnabled();
    // The sheet viewport draws nothing, so distanceTo gives it an infinite distance and picking
    // passes it over.
    if (database() != nullptr && database()->paperSpaceVportId() == objectId())
        return true;
    const double x0 = m_center.x - m_width / 2;
    const double x1 = m_center.x + m_width / 2;
    const double y0 = m_center.y - m_height / 2;
    const double y1 = m_center.y + m_height / 2;
    // Five corners, the last repeating the first, close the outline.
    const AcGePoint3d corners[] = {{x0, y0, 0.0}, {x1, y0, 0.0}, {x1, y1, 0.0}, {x0, y1, 0.0}, {x0, y0, 0.0}};
    mode->geometry().polyline(5, corners);
    return true;
}

Acad::ErrorStatus AcDbViewport::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbEntity::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    // The write order must match the read order in dwgInFields.
    filer->writePoint3d(m_center);
    filer->writeDouble(m_width);
    filer->writeDouble(m_height);
    filer->writePoint2d(m_viewCenter);
    filer->writeDouble(m_viewHeight);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dwgInFields(AcDbDwgFiler* filer)
{
    if (AcDbEntity::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->readPoint3d(&m_center);
    filer->readDouble(&m_width);
    filer->readDouble(&m_height);
    filer->readPoint2d(&m_viewCenter);
    filer->readDouble(&m_viewHeight);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbEntity::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->writeString(AcDb::kDxfSubclass, "AcDbViewport");
    filer->writePoint3d(AcDb::kDxfXCoord, m_center);
    filer->writeDouble(40, m_width);
    filer->writeDouble(41, m_height);
    filer->writePoint2d(12, m_viewCenter);
    filer->writeDouble(45, m_viewHeight);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    // Fields follow the subclass marker; without it, loading stops with an error.
    if (!filer->atSubclassData("AcDbViewport")) {
        filer->setError(Acad::eInvalidDxfCode, "missing the subclass marker AcDbViewport");
        return filer->filerStatus();
    }
    AcDbDxfItem item;
    // Reads until the filer reports no more items; unknown group codes are skipped, and missing
    // ones keep the current values.
    while (filer->readItem(item) == Acad::eOk) {
        switch (item.code) {
        case AcDb::kDxfXCoord: m_center = item.point; break;
        case 40: m_width = item.real; break;
        case 41: m_height = item.real; break;
        // Only x and y of the read point are kept.
        case 12: m_viewCenter = AcGePoint2d(item.point.x, item.point.y); break;
        case 45: m_viewHeight = item.real; break;
        default: break;
        }
    }
    return filer->filerStatus();
}
