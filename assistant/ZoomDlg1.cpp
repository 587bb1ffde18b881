/*
 * Builds the magnifier from two layers that both cover the whole client area: the picture Image1
 * and the settings Panel1. Timer1Timer keeps one of them visible. The timer runs only while the
 * window is shown. Every 25 ms it picks the layer by whether the cursor is over the window; when
 * the picture is showing, it grabs and paints the magnified screen through showMagnifiedScreen.
 * SourceRect and PictureSize share the slider's value and the window's device pixel ratio, so the
 * grabbed area and the crosshair agree with the picture's size.
 */
#include "ZoomDlg1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTimer>

#include "ScreenSampler.h"
#include "vcl/CustomControl.h"

namespace {

constexpr int clientWidth = 138;
constexpr int clientHeight = 119;

QLabel* addLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    return label;
}

} // namespace

TZoomDlg::TZoomDlg(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ZoomDlg"));
    setWindowTitle(QStringLiteral("Zoom"));
    setFixedSize(clientWidth, clientHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, clientWidth, clientHeight);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, clientWidth, clientHeight);
    Panel1->hide();
    ZoomFactorGroup = new QGroupBox(QStringLiteral(" Zoom factor "), Panel1);
    ZoomFactorGroup->setGeometry(4, 4, clientWidth - 8, 78);
    Slider = new QSlider(Qt::Horizontal, ZoomFactorGroup);
    Slider->setObjectName(QStringLiteral("Slider"));
    Slider->setGeometry(8, 20, clientWidth - 24, 28);
    // Slider values 1 to 4 stand for the labelled factors 2 x to 8 x: the magnification is always
    // twice the value.
    Slider->setRange(1, 4);
    Slider->setValue(1);
    Slider->setPageStep(1);
    Slider->setTickPosition(QSlider::TicksBelow);
    const QStringList factors = {QStringLiteral("2 x"), QStringLiteral("4 x"), QStringLiteral("6 x"), QStringLiteral("8 x")};
    for (int i = 0; i < factors.size(); ++i)
        addLabel(ZoomFactorGroup, factors[i], 6 + i * 30, 52);
    cbSrediste = new QCheckBox(QStringLiteral("Show crosshair"), Panel1);
    cbSrediste->setObjectName(QStringLiteral("cbSrediste"));
    cbSrediste->setGeometry(8, 88, clientWidth - 16, 22);
    cbSrediste->setChecked(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, &TZoomDlg::Timer1Timer);
}

QSize TZoomDlg::PictureSize() const
{
    // At a device pixel ratio of 1.5, the 138 × 119 label gives 207 × 178.5, which rounds to 207 ×
    // 179.
    return (QSizeF(Image1->size()) * devicePixelRatioF()).toSize();
}

QRect TZoomDlg::SourceRect(QPoint pointer) const
{
    const int factor = Slider->value();
    const QSize picture = PictureSize();
    // Each half is a quarter of the picture divided by the factor, so the source spans the picture
    // divided by twice the factor. At ratio 1 and factor 1, 138 / 4 = 34 and 119 / 4 = 29 give a
    // 68 × 58 source, enlarged 2 times. At factor 4, 8 and 7 give 16 × 14, enlarged 8 times.
    // Integer division can leave the source slightly smaller than the exact fraction.
    const int halfWidth = picture.width() / (4 * factor);
    const int halfHeight = picture.height() / (4 * factor);
    return QRect(QPoint(pointer.x() - halfWidth, pointer.y() - halfHeight), QSize(2 * halfWidth, 2 * halfHeight));
}

void TZoomDlg::Timer1Timer()
{
    // The main window is the outermost owner: the dialog that owns the grabber.
    const QWidget* mainWindow = this;
    while (mainWindow->parentWidget())
        mainWindow = mainWindow->parentWidget();
    // While the main window is minimised, nothing is grabbed. A magnifier without an owner is its
    // own outermost widget and is never skipped this way.
    if (mainWindow != this && mainWindow->isMinimized())
        return;
    const QPoint cursor = QCursor::pos();
    // Over its own frame the window shows its settings, not a magnified picture of itself.
    if (frameGeometry().contains(cursor)) {
        if (!Panel1->isVisible())
            Panel1->show();
        if (Image1->isVisible())
            Image1->hide();
        return;
    }
    if (Panel1->isVisible())
        Panel1->hide();
    if (!Image1->isVisible())
        Image1->show();
    // The sampler's own device pixel of the pointer is preferred. Without one, the logical cursor
    // position is converted with this window's ratio.
    showMagnifiedScreen(ScreenSampler::pointerDevicePixel().value_or(DevicePixelOf(cursor, devicePixelRatioF())));
}

void TZoomDlg::showMagnifiedScreen(QPoint pointer)
{
    // Drawn in device pixels, then shown at the screen's scale.
    const QRect source = SourceRect(pointer);
    const QSize size = PictureSize();
    QPixmap picture = QPixmap::fromImage(ScreenSampler::grab(source, size));
    if (cbSrediste->isChecked()) {
        const int scale = 2 * Slider->value();
        // The pointer lies halfWidth device pixels right of the source's left edge. At factor 1
        // and ratio 1, cx = 34 × 2 = 68, the picture's middle. Each arm reaches a quarter of the
        // picture's width or height from that point.
        const int cx = (pointer.x() - source.left()) * scale;
        const int cy = (pointer.y() - source.top()) * scale;
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        painter.drawLine(cx - size.width() / 4, cy, cx + size.width() / 4, cy);
        painter.drawLine(cx, cy - size.height() / 4, cx, cy + size.height() / 4);
    }
    // The picture is built in device pixels. This ratio makes the label show it at logical size,
    // one picture pixel per device pixel.
    picture.setDevicePixelRatio(devicePixelRatioF());
    Image1->setPixmap(picture);
}

void TZoomDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Refreshing runs only between show and hide, so a hidden magnifier grabs nothing.
    Timer1->start();
}

void TZoomDlg::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Timer1->stop();
}
