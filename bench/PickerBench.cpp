// The picker controls' pictures: the saturation/brightness square at the
// dialog's size and at 256 x 256, beside Qt's own way of filling the same
// image pixel by pixel with QColor::fromHsvF; the harmony wheel with its
// variation grid rebuilt after the main marker moves; the honeycomb after a
// colour change; and, on a display with OpenGL (QT_QPA_PLATFORM=xcb under
// tests/support/run-under-xvfb.sh), one frame of the material sphere beside a frame that only clears
// the same surface, and the search that turns a colour to the front.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>

#include <GL/gl.h>

#include <cstdlib>

#include "ColorGradient.h"
#include "ColorSelector.h"
#include "ColorWheel.h"
#include "Sphere.h"
#include "Zoom.h"

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "picker-bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* const instance = new QApplication(argc, argv);
    return *instance;
}

// The drawn area of the square on the gradient page, and a 256 x 256 one.
const QSize sizes[] = {QSize(243, 264), QSize(256, 256)};

void SquareFill(benchmark::State& state)
{
    const QSize size = sizes[state.range(0)];
    TBitmap picture(size.width(), size.height());
    double hue = 0;
    for (auto _ : state) {
        PaintSaturationBrightness(picture, {0, 0, size.width(), size.height()}, hue);
        benchmark::DoNotOptimize(picture.ScanLine(0));
        hue = hue < 0.99 ? hue + 0.01 : 0;
    }
    state.SetItemsProcessed(state.iterations() * size.width() * size.height());
    state.SetLabel(std::to_string(size.width()) + "x" + std::to_string(size.height()));
}

void SquareFillWithQColor(benchmark::State& state)
{
    const QSize size = sizes[state.range(0)];
    QImage picture(size, QImage::Format_RGB32);
    double hue = 0;
    for (auto _ : state) {
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            const double brightness = static_cast<double>(size.height() - y) / size.height();
            for (int x = 0; x < size.width(); ++x)
                row[x] = QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(x) / size.width(),
                                          static_cast<float>(brightness))
                             .rgb();
        }
        benchmark::DoNotOptimize(picture.scanLine(0));
        hue = hue < 0.99 ? hue + 0.01 : 0;
    }
    state.SetItemsProcessed(state.iterations() * size.width() * size.height());
    state.SetLabel(std::to_string(size.width()) + "x" + std::to_string(size.height()));
}

// A hue drag: the square of the gradient page gets a new hue and is drawn afresh.
void SquareHueChange(benchmark::State& state)
{
    application();
    TColorGradient square;
    square.resize(247, 268);
    square.HandleNeeded();
    square.grab(); // the picture at its size
    double hue = 0;
    for (auto _ : state) {
        hue = hue < 0.99 ? hue + 0.01 : 0;
        square.SetHue(hue);
    }
}

void send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// One applied move of the main marker: the ring, the markers and the six rows of the grid.
void WheelMainMarkerMove(benchmark::State& state)
{
    application();
    TColorSelector grid;
    grid.resize(249, 121);
    TColorWheel wheel;
    wheel.resize(137, 129);
    wheel.SetRelationship(TWheelRelationship::Sextet);
    wheel.SetColorSelector(&grid);
    send(wheel, QEvent::MouseButtonPress, QPoint(97, 60), Qt::LeftButton);
    const QPoint around[] = {{65, 105}, {20, 60}, {65, 15}, {110, 60}};
    std::size_t step = 0;
    for (auto _ : state) {
        // A main drag applies every second move.
        const QPoint at = around[step++ % 4];
        send(wheel, QEvent::MouseMove, at, Qt::LeftButton);
        send(wheel, QEvent::MouseMove, at, Qt::LeftButton);
    }
    send(wheel, QEvent::MouseButtonRelease, QPoint(110, 60), Qt::NoButton);
}

void GridRebuild(benchmark::State& state)
{
    application();
    TColorSelector grid;
    grid.SetCount(6);
    for (int row = 0; row < 6; ++row)
        grid.SetColor(RGBToColor(40 * row, 200 - 30 * row, 90), row);
    for (auto _ : state)
        grid.DrawColorPicker();
}

void HoneycombColourChange(benchmark::State& state)
{
    application();
    TZoom zoom;
    zoom.resize(219, 217);
    int colour = 0;
    for (auto _ : state) {
        colour = (colour + 0x030507) & 0xFFFFFF;
        zoom.SetCenColor(colour);
    }
}

// A shown sphere at the size of the sphere page, its context current; none without OpenGL.
TSphere* shownSphere(benchmark::State& state)
{
    application();
    static QWidget* host = nullptr;
    static TSphere* sphere = nullptr;
    if (!host && TSphere::OpenGLAvailable()) {
        host = new QWidget;
        sphere = new TSphere(host);
        sphere->setGeometry(0, 0, 219, 217);
        host->show();
        while (!sphere->View() || !sphere->View()->isValid())
            QApplication::processEvents();
    }
    if (!sphere) {
        state.SkipWithError("no OpenGL on this display: run under tests/support/run-under-xvfb.sh with QT_QPA_PLATFORM=xcb");
        return nullptr;
    }
    sphere->View()->MakeCurrent();
    return sphere;
}

void SphereFrame(benchmark::State& state)
{
    TSphere* sphere = shownSphere(state);
    if (!sphere)
        return;
    for (auto _ : state) {
        sphere->SetRotate(false); // one step of the spin
        sphere->View()->MakeCurrent();
        sphere->View()->RenderScene();
    }
}

void ClearedFrame(benchmark::State& state)
{
    TSphere* sphere = shownSphere(state);
    if (!sphere)
        return;
    QImage pixels(sphere->width(), sphere->height(), QImage::Format_RGBA8888);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glReadPixels(0, 0, pixels.width(), pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
        benchmark::DoNotOptimize(pixels.bits());
    }
}

void SphereRotateToFront(benchmark::State& state)
{
    TSphere* sphere = shownSphere(state);
    if (!sphere)
        return;
    int colour = 0;
    for (auto _ : state) {
        colour = (colour + 0x030507) & 0xFFFFFF;
        sphere->SetCurrRGB(colour);
        sphere->SetToFront(true);
    }
}

} // namespace

BENCHMARK(SquareFill)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SquareFillWithQColor)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SquareHueChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(WheelMainMarkerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(HoneycombColourChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(SphereFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClearedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SphereRotateToFront)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
