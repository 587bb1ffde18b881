// The view of one drawing: draws the current layout (model space, or the
// paper with its viewports onto model space) through the entities'
// worldDraw, pans with the middle or right button, zooms with the wheel, and
// turns a left click into a point of the current space for the prompts.
#pragma once

#include "acdocman.h"
#include "acgi.h"

#include <QPointF>
#include <QWidget>

#include <functional>

namespace cadhost {

class DrawingView : public QWidget {
public:
    using ClickHandler = std::function<void(const AcGePoint3d& point, double aperture)>;
    DrawingView(AcApDocument* document, ClickHandler onClick, QWidget* parent = nullptr);

    AcApDocument* document() const { return m_document; }
    // Fits what the current layout draws into the view.
    void zoomExtents();
    // The point of the current space under a pixel of the view.
    AcGePoint3d spacePointAt(const QPointF& pixel) const;
    // The pixel of a point of the shown layout (paper in a layout).
    QPointF pixelOf(double x, double y) const;
    double scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF layoutPointAt(const QPointF& pixel) const;
    AcDbObjectId shownBlock() const;
    AcApDocument* m_document;
    ClickHandler m_onClick;
    QPointF m_center{0.0, 0.0}; // the layout point at the view's middle
    double m_scale = 20.0;      // pixels per drawing unit
    bool m_fitted = false;
    QPointF m_panFrom;
    bool m_panning = false;
};

} // namespace cadhost
