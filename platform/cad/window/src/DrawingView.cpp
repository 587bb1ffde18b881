/*
 * Paints one drawing's current layout with QPainter from the primitives each entity yields, and
 * maps between pixels and drawing units through a centre point and a pixels-per-unit scale. In a
 * layout, the first viewport is treated as the paper sheet, and each further viewport shows model
 * space clipped to its rectangle. Panning and zooming only move the centre and the scale. A left
 * click becomes a point of the current space with a five-pixel aperture.
 */
#include "DrawingView.h"

#include "cadhost/DrawingGeometry.h"
#include "cadhost/Editor.h"
#include "cadhost/HostCommands.h"
#include "dbviewport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace cadhost {

namespace {

// The colours of the indices on a dark background (7 is white here).
QColor colourOf(Adesk::UInt16 index)
{
    static const QColor colours[] = {Qt::white,         QColor(255, 0, 0),   QColor(255, 255, 0),
                                     QColor(0, 255, 0), QColor(0, 255, 255), QColor(0, 0, 255),
                                     QColor(255, 0, 255), Qt::white,         QColor(128, 128, 128),
                                     QColor(192, 192, 192)};
    // Indices 0 to 9 come from the table, and any index of 10 or more is drawn light grey.
    return index < std::size(colours) ? colours[index] : QColor(200, 200, 200);
}

// Draws primitives with a mapping from their drawing coordinates to pixels.
void paintPrimitives(QPainter& painter, const std::vector<AcGiPrimitive>& primitives,
                     const std::function<QPointF(double, double)>& toPixel, double pixelsPerUnit)
{
    for (const AcGiPrimitive& p : primitives) {
        painter.setPen(QPen(colourOf(p.color), 0));
        switch (p.kind) {
        case AcGiPrimitive::Kind::kCircle: {
            const QPointF centre = toPixel(p.position.x, p.position.y);
            const double r = p.radius * pixelsPerUnit;
            painter.drawEllipse(centre, r, r);
            break;
        }
        case AcGiPrimitive::Kind::kArc: {
            QPainterPath path;
            // An arc becomes 48 chords from the start vector's angle through the signed sweep, so
            // the sweep's sign keeps its direction.
            const int steps = 48;
            const double start = std::atan2(p.startVector.y, p.startVector.x);
            for (int i = 0; i <= steps; ++i) {
                const double a = start + p.sweepAngle * i / steps;
                const QPointF at = toPixel(p.position.x + p.radius * std::cos(a), p.position.y + p.radius * std::sin(a));
                if (i == 0)
                    path.moveTo(at);
                else
                    path.lineTo(at);
            }
            painter.drawPath(path);
            break;
        }
        case AcGiPrimitive::Kind::kPolyline: {
            QPolygonF line;
            for (const AcGePoint3d& vertex : p.points)
                line << toPixel(vertex.x, vertex.y);
            painter.drawPolyline(line);
            break;
        }
        case AcGiPrimitive::Kind::kText: {
            if (p.text.empty() || p.height * pixelsPerUnit < 2.0)
                break;
            const QPointF at = toPixel(p.position.x, p.position.y);
            painter.save();
            painter.translate(at);
            // Qt rotates clockwise with y downward, so the direction vector's angle is negated and
            // turned into degrees.
            painter.rotate(-std::atan2(p.direction.y, p.direction.x) * 180.0 / 3.14159265358979323846);
            QFont font = painter.font();
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(p.height * pixelsPerUnit * 1.35))));
            // A width factor of 0 or less counts as 1, and the stretch percentage is held to the
            // range 1 to 4000.
            font.setStretch(std::clamp(static_cast<int>(std::lround((p.widthFactor > 0 ? p.widthFactor : 1.0) * 100)), 1, 4000));
            painter.setFont(font);
            painter.drawText(QPointF(0, 0), QString::fromUtf8(p.text.c_str()));
            painter.restore();
            break;
        }
        }
    }
}

} // namespace

DrawingView::DrawingView(AcApDocument* document, ClickHandler onClick, QWidget* parent)
    : QWidget(parent), m_document(document), m_onClick(std::move(onClick))
{
    setMouseTracking(false);
    setMinimumSize(200, 150);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

AcDbObjectId DrawingView::shownBlock() const
{
    const AcDbDatabase* database = m_document->database();
    return database->tilemode() ? database->modelSpaceId() : database->paperSpaceId();
}

QPointF DrawingView::pixelOf(double x, double y) const
{
    // Y is flipped because drawing y grows upward and pixel y grows downward. With centre (10,5),
    // scale 20 and a 400 by 300 view, point (12,5) lands at pixel (240,150).
    return {width() / 2.0 + (x - m_center.x()) * m_scale, height() / 2.0 - (y - m_center.y()) * m_scale};
}

QPointF DrawingView::layoutPointAt(const QPointF& pixel) const
{
    return {m_center.x() + (pixel.x() - width() / 2.0) / m_scale, m_center.y() - (pixel.y() - height() / 2.0) / m_scale};
}

AcGePoint3d DrawingView::spacePointAt(const QPointF& pixel) const
{
    const QPointF point = layoutPointAt(pixel);
    const AcDbDatabase* database = m_document->database();
    // In model space, or with the paper viewport current, the layout point already is the space
    // point.
    if (database->tilemode() || m_document->currentViewport() == database->paperSpaceVportId())
        return {point.x(), point.y(), 0.0};
    // Through the current model-space viewport: paper to model.
    AcDbViewport* viewport = nullptr;
    if (acdbOpenObject(viewport, m_document->currentViewport(), AcDb::kForRead) != Acad::eOk)
        return {point.x(), point.y(), 0.0};
    // This factor is model units per paper unit. A viewport 5 units tall showing a 50-unit view
    // gives 10, so 1 paper unit right of its centre is 10 model units right of the view centre.
    const double factor = viewport->viewHeight() / viewport->height();
    const AcGePoint3d result(viewport->viewCenter().x + (point.x() - viewport->centerPoint().x) * factor,
                             viewport->viewCenter().y + (point.y() - viewport->centerPoint().y) * factor, 0.0);
    viewport->close();
    return result;
}

void DrawingView::zoomExtents()
{
    AcGePoint3d low;
    AcGePoint3d high;
    // A block with no extents falls back to a 12 by 9 area at the origin.
    if (!extentsOf(shownBlock(), low, high)) {
        low = AcGePoint3d(0, 0, 0);
        high = AcGePoint3d(12, 9, 0);
    }
    // The tiny floor avoids a division by zero for a single point or a flat extent.
    const double spanX = std::max(high.x - low.x, 1e-6);
    const double spanY = std::max(high.y - low.y, 1e-6);
    m_center = QPointF((low.x + high.x) / 2, (low.y + high.y) / 2);
    // The smaller ratio fits both axes, and 0.9 leaves a margin. Extents of 100 by 50 in a 400 by
    // 300 view give min(4, 6) times 0.9, which is 3.6.
    m_scale = std::min(width() / spanX, height() / spanY) * 0.9;
    m_fitted = true;
    update();
}

void DrawingView::resizeEvent(QResizeEvent* /*event*/)
{
    // Only the first resize fits the drawing, and later resizes keep the user's pan and zoom.
    if (!m_fitted)
        zoomExtents();
}

void DrawingView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(33, 40, 48));
    const AcDbDatabase* database = m_document->database();
    const auto toPixel = [this](double x, double y) { return pixelOf(x, y); };
    if (!database->tilemode()) {
        // The paper, then model space through each viewport onto it.
        const AcDbObjectIdArray viewports = layoutViewports(database);
        AcDbViewport* sheet = nullptr;
        if (!viewports.isEmpty() && acdbOpenObject(sheet, viewports[0], AcDb::kForRead) == Acad::eOk) {
            const QPointF a = pixelOf(sheet->centerPoint().x - sheet->width() / 2, sheet->centerPoint().y + sheet->height() / 2);
            const QPointF b = pixelOf(sheet->centerPoint().x + sheet->width() / 2, sheet->centerPoint().y - sheet->height() / 2);
            painter.fillRect(QRectF(a, b), QColor(52, 60, 70));
            sheet->close();
        }
        // Index 0 was drawn as the sheet, so model space is shown only through viewports from
        // index 1 on.
        for (int i = 1; i < viewports.length(); ++i) {
            AcDbViewport* viewport = nullptr;
            if (acdbOpenObject(viewport, viewports[i], AcDb::kForRead) != Acad::eOk)
                continue;
            const AcGePoint3d c = viewport->centerPoint();
            const double w = viewport->width();
            const double h = viewport->height();
            // This factor is paper units per model unit, the inverse of the factor used for
            // clicks.
            const double factor = h / viewport->viewHeight();
            const AcGePoint2d view = viewport->viewCenter();
            viewport->close();
            painter.save();
            // The clip confines model space to the viewport's rectangle, and restore removes it
            // before the frame and the shown block are drawn.
            painter.setClipRect(QRectF(pixelOf(c.x - w / 2, c.y + h / 2), pixelOf(c.x + w / 2, c.y - h / 2)));
            const auto modelToPixel = [&](double x, double y) {
                return pixelOf(c.x + (x - view.x) * factor, c.y + (y - view.y) * factor);
            };
            forEachDrawnEntity(database->modelSpaceId(), [&](const AcDbObjectId&, const std::vector<AcGiPrimitive>& drawn) {
                paintPrimitives(painter, drawn, modelToPixel, m_scale * factor);
            });
            painter.restore();
            if (viewports[i] == m_document->currentViewport()) {
                painter.setPen(QPen(QColor(255, 255, 255), 2));
                painter.drawRect(QRectF(pixelOf(c.x - w / 2, c.y + h / 2), pixelOf(c.x + w / 2, c.y - h / 2)));
            }
        }
    }
    // The shown block is painted last, over the paper and the viewport contents.
    forEachDrawnEntity(shownBlock(), [&](const AcDbObjectId&, const std::vector<AcGiPrimitive>& drawn) {
        paintPrimitives(painter, drawn, toPixel, m_scale);
    });
}

void DrawingView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton) {
        m_panning = true;
        m_panFrom = event->position();
        return;
    }
    if (event->button() == Qt::LeftButton && m_onClick)
        m_onClick(spacePointAt(event->position()), 5.0 / m_scale);
}

void DrawingView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_panning)
        return;
    const QPointF moved = event->position() - m_panFrom;
    m_panFrom = event->position();
    // Subtracting the move drags the drawing with the mouse, and y is negated because pixel y runs
    // downward.
    m_center -= QPointF(moved.x() / m_scale, -moved.y() / m_scale);
    update();
}

void DrawingView::mouseReleaseEvent(QMouseEvent* /*event*/) { m_panning = false; }

void DrawingView::wheelEvent(QWheelEvent* event)
{
    const QPointF before = layoutPointAt(event->position());
    m_scale *= event->angleDelta().y() > 0 ? 1.25 : 0.8;
    const QPointF after = layoutPointAt(event->position());
    // Shifting the centre by the drift keeps the point under the cursor fixed while the scale
    // changes by 1.25 or 0.8.
    m_center += before - after;
    update();
}

} // namespace cadhost
