// Viewports of a layout: rectangles of paper space through which model space
// is seen. The first viewport of paper space shows paper space itself.
#pragma once

#include "dbmain.h"

class AcDbViewport : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbViewport);

    AcDbViewport();

    // The rectangle on the paper: its centre, width and height.
    AcGePoint3d centerPoint() const;
    Acad::ErrorStatus setCenterPoint(const AcGePoint3d& center);
    double width() const;
    double height() const;
    Acad::ErrorStatus setWidth(double width);
    Acad::ErrorStatus setHeight(double height);
    // What of model space it shows: the point at its centre and the height seen.
    AcGePoint2d viewCenter() const;
    Acad::ErrorStatus setViewCenter(const AcGePoint2d& center);
    double viewHeight() const;
    Acad::ErrorStatus setViewHeight(double height);

    // Draws the rectangle, except for the viewport of paper space itself.
    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    AcGePoint3d m_center;
    double m_width = 0.0;
    double m_height = 0.0;
    AcGePoint2d m_viewCenter;
    double m_viewHeight = 0.0;
};
