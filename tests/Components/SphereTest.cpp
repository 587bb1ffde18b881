// The material sphere under Xvfb with Mesa's OpenGL: the colours picked at
// known points of known materials, the rotation steps and drags,
// RotateToFront, the marker over the rendered frame, the spin, and the
// quaternion unit under it.
#include "PickerTestSupport.h"

#include <QScreen>

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>

#include "Quat.h"
#include "Sphere.h"
#include "vcl/SysUtils.h"
#include "win32/MessageBox.h"

namespace {

// SetAxisAngle takes degrees and scales the axis (0, 0, 2) to unit length, so a 90 degree turn
// gives w = cos 45° and z = sin 45°, both the square root of a half.
TEST(QuaternionTest, TurnsComposeAndBecomeRotationMatrices)
{
    TQuaternion q;
    q.SetAxisAngle(90, 0, 0, 2); // the axis is normalised
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6);
    float m[16];
    // The matrix is column-major: m[0] to m[3] are the first column, and m[4] is the x of the
    // second, where y turns to -x.
    q.ToMatrix(m);
    // A quarter turn about z takes x to y: the first column is (0, 1, 0).
    EXPECT_NEAR(m[0], 0, 1e-6);
    EXPECT_NEAR(m[1], 1, 1e-6);
    EXPECT_NEAR(m[4], -1, 1e-6);
    // The homogeneous corner is exactly 1, not merely near it.
    EXPECT_EQ(m[15], 1);

    // Euler angles: a about x first, then b about y, so qb * qa.
    TQuaternion euler, qa, qb;
    euler.SetEuler(30, 40, 0);
    qa.SetAxisAngle(30, 1, 0, 0);
    qb.SetAxisAngle(40, 0, 1, 0);
    // After PreMultiply, qa holds the product with qb on the left; SetEuler must give the same
    // four components to within 1e-6.
    qa.PreMultiply(qb);
    EXPECT_NEAR(euler.w, qa.w, 1e-6);
    EXPECT_NEAR(euler.x, qa.x, 1e-6);
    EXPECT_NEAR(euler.y, qa.y, 1e-6);
    EXPECT_NEAR(euler.z, qa.z, 1e-6);

    // The 2 lands in w, so normalising gives the identity turn with w exactly 1.
    TQuaternion unnormalised{2, 0, 0, 0};
    unnormalised.ToMatrix(m);
    EXPECT_EQ(unnormalised.w, 1) << "ToMatrix normalises in place";
    // A zero axis cannot be normalised and throws instead of giving a turn.
    EXPECT_THROW(q.SetAxisAngle(10, 0, 0, 0), Exception);
    TQuaternion zero{0, 0, 0, 0};
    EXPECT_THROW(zero.Normalize(), Exception);
}

// A material whose pixel (x, y) has red x and green y.
void fillUnique(TBitmap& material)
{
    // Red is x and green is y while blue stays 128, so every one of the 65536 pixels differs and a
    // rendered colour tells which texel it came from.
    material.SetSize(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            material.ScanLine(y)[x] = ColorToQRgb(RGBToColor(x, y, 128));
}

// Sphere tests need a real OpenGL view; the fixture uses SetUp so that a failed ASSERT there stops
// the test before its body runs.
class SphereTest : public PickerTest {
protected:
    void SetUp() override
    {
        sphere = place<TSphere>(219, 217);
        sphere->OnChange = log("change");
        sphere->OnEndChange = log("end");
        show();
        // View() can still be null right after showing, so the wait checks it before asking
        // whether its context is valid.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sphere->View() && sphere->View()->isValid(); })) << "OpenGL under Xvfb";
    }

    // The frame the sphere rendered, without the marker drawn over it; at() reads one pixel of it.
    QImage frame() { return sphere->RenderedFrame(); }
    TColor at(int x, int y) { return QRgbToColor(frame().pixel(x, y)); }

    // The sphere's window as the screen shows it, once the frame asked for last is there.
    QImage onScreen()
    {
        // Grabbing before the last frame is presented would read the one before; the grab is
        // converted to RGB32 so its pixels compare with the frame's.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sphere->View()->PresentPending(); }));
        return sphere->screen()->grabWindow(sphere->View()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Two halves: bitmap y below 128 (the half of the sphere left of the
    // pole facing the viewer at rest) red, the rest blue.
    void useHalves()
    {
        // Rows 0 to 127 are red and rows 128 to 255 blue; the colour at a point then shows which
        // half is in front.
        TBitmap halves(256, 256);
        halves.Canvas().Brush = TBrush{clRed};
        halves.Canvas().FillRect({0, 0, 256, 128});
        halves.Canvas().Brush = TBrush{RGBToColor(0, 0, 255)};
        halves.Canvas().FillRect({0, 128, 256, 256});
        sphere->SetMaterialBMP(halves);
    }

    // Only red and green count, since these name the texel in fillUnique; for example (200, 64)
    // against (204, 61) gives 4.
    static int distance(TColor a, TColor b)
    {
        return std::max(std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)));
    }

    TSphere* sphere;
    // The middle of the 219 by 217 client area, by integer halves: 219 / 2 = 109 and 217 / 2 =
    // 108.
    const int cx = 109, cy = 108;
};

TEST_F(SphereTest, APickTakesTheRenderedColourUnderThePointer)
{
    useHalves();
    EXPECT_EQ(at(cx - 40, cy), clRed);
    EXPECT_EQ(at(cx + 40, cy), RGBToColor(0, 0, 255));
    EXPECT_EQ(at(2, 2), clBtnFace()) << "the background outside the sphere";

    // The press itself picks and reports a change; the move picks again, and the release ends with
    // "end".
    press(sphere, QPoint(cx - 40, cy));
    EXPECT_EQ(sphere->GetCurrRGB(), clRed);
    move(sphere, QPoint(cx + 40, cy + 10));
    EXPECT_EQ(sphere->GetCurrRGB(), RGBToColor(0, 0, 255));
    release(sphere, QPoint(cx + 40, cy + 10));
    EXPECT_EQ(events, (std::vector<std::string>{"change", "change", "end"}));
    EXPECT_EQ(sphere->PickPosition(), (TPoint{cx + 40, cy + 10}));

    events.clear();
    // (3, 3) lies in the corner, outside the drawn sphere.
    press(sphere, QPoint(3, 3)); // outside the ellipse
    release(sphere, QPoint(3, 3));
    EXPECT_EQ(sphere->GetCurrRGB(), RGBToColor(0, 0, 255)) << "nothing picked";
    EXPECT_EQ(events, std::vector<std::string>{"end"}) << "the release is reported all the same";
}

TEST_F(SphereTest, OnlyTheLeftButtonReportsAPress)
{
    useHalves();
    // The colour is read on a right press too, but events come only from a left press, a drag, or
    // a release.
    press(sphere, QPoint(cx - 40, cy), Qt::RightButton);
    EXPECT_EQ(sphere->GetCurrRGB(), clRed) << "a right press picks";
    release(sphere, QPoint(cx - 40, cy), Qt::RightButton);
    EXPECT_TRUE(events.empty()) << "but reports nothing";
    press(sphere, QPoint(cx + 30, cy), Qt::MiddleButton);
    EXPECT_TRUE(events.empty());
    move(sphere, QPoint(cx - 30, cy));
    move(sphere, QPoint(cx + 30, cy));
    EXPECT_EQ(events, (std::vector<std::string>{"change", "change"})) << "a middle drag picks like a left one";
    release(sphere, QPoint(cx + 30, cy), Qt::MiddleButton);
}

// The marker lives on the screen only; picks read the rendered frame, so the marker cannot change
// what is picked.
TEST_F(SphereTest, TheMarkerIsDrawnOverTheFrameAndNeverPicked)
{
    useHalves();
    press(sphere, QPoint(cx - 40, cy));
    release(sphere, QPoint(cx - 40, cy));
    const QImage shown = onScreen();
    const QImage rendered = frame();
    // The hollow 4 x 4 rectangle around the pick, inverted.
    EXPECT_EQ(QRgbToColor(shown.pixel(cx - 42, cy - 2)), clRed ^ 0xFFFFFF);
    // Its outline runs from cx - 42 to cx - 39 across and from cy - 2 to cy + 1 down: four pixels
    // each way, with the pick at the third.
    EXPECT_EQ(QRgbToColor(shown.pixel(cx - 39, cy + 1)), clRed ^ 0xFFFFFF);
    EXPECT_EQ(QRgbToColor(shown.pixel(cx - 40, cy)), clRed) << "hollow";
    EXPECT_EQ(QRgbToColor(shown.pixel(cx - 38, cy)), clRed);
    // The frame under the marker keeps the material's red.
    EXPECT_EQ(QRgbToColor(rendered.pixel(cx - 42, cy - 2)), clRed);
    press(sphere, QPoint(cx - 42, cy - 2)); // on the marker
    EXPECT_EQ(sphere->GetCurrRGB(), clRed);
    release(sphere, QPoint(cx - 42, cy - 2));
}

// Each turn presents a new frame without the marker; only a pick and a
// repaint of the sphere's window draw it again.
TEST_F(SphereTest, EveryTurnErasesTheMarkerAndARepaintDrawsItAgain)
{
    useHalves();
    const QPoint picked(cx - 40, cy);
    const QPoint corner(cx - 42, cy - 2); // a pixel of the marker's outline
    // The marker is shown where the screen pixel is the frame's pixel inverted.
    const auto markerShown = [&] {
        return QRgbToColor(onScreen().pixel(corner)) == (QRgbToColor(frame().pixel(corner)) ^ 0xFFFFFF);
    };
    press(sphere, picked);
    release(sphere, picked);
    ASSERT_EQ(sphere->ShownMarker(), std::optional<TPoint>(TPoint{picked.x(), picked.y()}));
    EXPECT_TRUE(markerShown());

    // SetRotate(false) stops any spin but still turns by one step, and that new frame drops the
    // marker.
    sphere->SetRotate(false); // one step
    EXPECT_EQ(sphere->ShownMarker(), std::nullopt);
    EXPECT_FALSE(markerShown());

    press(sphere, picked);
    release(sphere, picked);
    sphere->SetRotate(true); // spinning: the timer turns it
    // OrientationQuaternion is a global read directly; a change in x shows that the timer has
    // turned the sphere at least once.
    const TQuaternion start = OrientationQuaternion;
    ASSERT_TRUE(QTest::qWaitFor([&] { return OrientationQuaternion.x != start.x; }, 5000));
    sphere->SetRotate(false);
    EXPECT_EQ(sphere->ShownMarker(), std::nullopt);
    EXPECT_FALSE(markerShown()) << "no marker over colours that are no longer the picked one";

    // Hiding and showing forces a full repaint, which draws the marker again at the last pick
    // position.
    sphere->hide(); // the window shown again is painted afresh, the marker at the pick position
    sphere->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sphere->View()->isExposed(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sphere->ShownMarker().has_value(); }));
    EXPECT_EQ(*sphere->ShownMarker(), (TPoint{picked.x(), picked.y()}));
    EXPECT_TRUE(markerShown());
}

// A sphere nobody gave a material shows the library's paint chart from its first frame.
TEST_F(SphereTest, WithoutAMaterialItShowsThePaintChart)
{
    const QImage chart = sphere->GetBMP().Image();
    ASSERT_EQ(chart.size(), QSize(256, 256));
    for (const QPoint texel : {QPoint(0, 0), QPoint(255, 0), QPoint(40, 128), QPoint(200, 250)}) {
        // TexelBuffer holds four bytes a texel, indexed x * 256 + y; texel (40, 128) starts at
        // byte (40 * 256 + 128) * 4 = 41472.
        const std::uint8_t* uploaded = &TexelBuffer[static_cast<std::size_t>(texel.x() * 256 + texel.y()) * 4];
        EXPECT_EQ(RGBToColor(uploaded[0], uploaded[1], uploaded[2]), QRgbToColor(chart.pixel(texel)))
            << texel.x() << "," << texel.y();
    }
    // Every pixel of the sphere on the screen is a colour of the chart, and they are many.
    std::set<QRgb> colours;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y)
            colours.insert(chart.pixel(x, y) | 0xFF000000);
    const QImage shown = onScreen();
    std::set<QRgb> seen;
    // A grid of 21 by 21 points, 6 pixels apart, within 60 pixels of the centre.
    for (int y = cy - 60; y <= cy + 60; y += 6)
        for (int x = cx - 60; x <= cx + 60; x += 6) {
            const QRgb pixel = shown.pixel(x, y) | 0xFF000000;
            EXPECT_EQ(pixel, frame().pixel(x, y) | 0xFF000000) << "the screen shows the rendered frame";
            EXPECT_TRUE(colours.count(pixel)) << x << "," << y;
            seen.insert(pixel);
        }
    EXPECT_GT(seen.size(), 50u) << "not one flat colour";
    // SetToFront acts on the colour set last, turning its nearest texel to the centre.
    sphere->SetCurrRGB(RGBToColor(0, 0, 255));
    sphere->SetToFront(true);
    EXPECT_LE(distance(at(cx, cy), RGBToColor(0, 0, 255)), 8) << "the chart's blue turned to the front";
}

TEST_F(SphereTest, StepsTurnTheFrontUpDownLeftAndRight)
{
    TBitmap material;
    fillUnique(material);
    sphere->SetMaterialBMP(material);
    // Each step turns by 10 degrees.
    sphere->SetSpeed(10);
    struct Case {
        int orientation;
        QPoint moved; // where the point at the centre goes: 50 sin 10 degrees is 19 pixels
    } const cases[] = {{1, {0, -19}}, {2, {0, 19}}, {3, {-19, 0}}, {4, {19, 0}}};
    for (const Case& c : cases) {
        // Start from a view of the equator, where a turn moves the surface most evenly.
        sphere->SetCurrRGB(RGBToColor(128, 64, 128));
        sphere->SetToFront(false);
        // The colour in front before the step; after it the same texel must be found at the
        // offset, within 3.
        const TColor front = at(cx, cy);
        sphere->SetOrientation(c.orientation);
        sphere->SetRotate(false); // not spinning, and still one step
        EXPECT_FALSE(sphere->SpinTimer->isActive());
        EXPECT_LE(distance(at(cx + c.moved.x(), cy + c.moved.y()), front), 3) << "orientation " << c.orientation;
    }
}

// Five targets spread over the material, each turned to the front from wherever the one before
// left the sphere.
TEST_F(SphereTest, RotateToFrontBringsTheNearestTexelToTheCentre)
{
    TBitmap material;
    fillUnique(material);
    sphere->SetMaterialBMP(material);
    for (const TColor target : {RGBToColor(200, 64, 128), RGBToColor(60, 190, 128), RGBToColor(128, 128, 128),
                                RGBToColor(30, 30, 128), RGBToColor(220, 240, 128)}) {
        sphere->SetCurrRGB(target);
        sphere->SetToFront(true);
        // SetToFront(true) is a one-shot request: it turns once and reads back false.
        EXPECT_FALSE(sphere->ToFront());
        // Turning to the front also moves the pick position, and so the marker, to the centre.
        EXPECT_EQ(sphere->PickPosition(), (TPoint{cx, cy})) << "the marker at the centre";
        EXPECT_LE(distance(at(cx, cy), target), 6) << "texel " << GetRValue(target) << "," << GetGValue(target);
    }
}

// The turn is the distance from the press divided by 7 and truncated, negated: 6 pixels give 0, 7
// give -1 degree, and 14 across give a yaw of -2.
TEST_F(SphereTest, ARightDragTurnsByTheDistanceFromThePress)
{
    TQuaternion before = OrientationQuaternion;
    press(sphere, QPoint(cx, cy), Qt::RightButton);
    move(sphere, QPoint(cx, cy + 6));
    EXPECT_EQ(sphere->PitchStep(), 0) << "6 pixels turn nothing";
    EXPECT_NEAR(OrientationQuaternion.w, before.w, 1e-6);
    move(sphere, QPoint(cx, cy + 7));
    EXPECT_EQ(sphere->PitchStep(), -1) << "7 pixels turn a degree";
    move(sphere, QPoint(cx + 14, cy + 7));
    EXPECT_EQ(sphere->YawStep(), -2);
    // Each move turns by the whole distance from the press, about the screen's axes.
    TQuaternion expected = before;
    for (const auto& [pitch, yaw] : {std::pair{-1.0f, 0.0f}, std::pair{-1.0f, -2.0f}}) {
        TQuaternion step;
        step.SetEuler(-pitch, -yaw, 0);
        expected.PreMultiply(step);
    }
    for (const auto& [now, wanted] : {std::pair{OrientationQuaternion.w, expected.w}, std::pair{OrientationQuaternion.x, expected.x},
                                      std::pair{OrientationQuaternion.y, expected.y}, std::pair{OrientationQuaternion.z, expected.z}})
        EXPECT_NEAR(now, wanted, 1e-5);
    release(sphere, QPoint(cx + 14, cy + 7), Qt::RightButton);
    // A right drag turns the sphere but reports no change or end.
    EXPECT_TRUE(events.empty());
}

TEST_F(SphereTest, APickStopsTheSpinButRotateKeepsItsValue)
{
    sphere->SetRotate(true);
    ASSERT_TRUE(sphere->SpinTimer->isActive());
    const TQuaternion start = OrientationQuaternion;
    ASSERT_TRUE(QTest::qWaitFor([&] { return OrientationQuaternion.x != start.x; }, 5000)) << "the timer spins it";
    // The pick stops the spin timer, while Rotate() still reads true.
    press(sphere, QPoint(cx, cy));
    release(sphere, QPoint(cx, cy));
    EXPECT_FALSE(sphere->SpinTimer->isActive());
    EXPECT_TRUE(sphere->Rotate());
    sphere->SetRotate(true);
    // Setting the value Rotate() already holds does nothing; only a change from false to true
    // starts the timer.
    EXPECT_FALSE(sphere->SpinTimer->isActive()) << "true again does not restart it";
    sphere->SetRotate(false);
    sphere->SetRotate(true);
    EXPECT_TRUE(sphere->SpinTimer->isActive()) << "false, then true does";
    sphere->SetRotate(false);
}

TEST_F(SphereTest, TheReportedColourIsNotAssignedAgain)
{
    useHalves();
    // Before any pick, the colour set is read back as given.
    sphere->SetCurrRGB(0x123456);
    EXPECT_EQ(sphere->GetCurrRGB(), 0x123456);
    press(sphere, QPoint(cx - 40, cy));
    release(sphere, QPoint(cx - 40, cy));
    sphere->SetCurrRGB(0x123456); // the value read last: ignored
    EXPECT_EQ(sphere->GetCurrRGB(), clRed);
}

TEST_F(SphereTest, MaterialsComeFromBitmapsHuesAndTheLibrary)
{
    // The recorder catches message boxes so the test can read their text and flags.
    win32::MessageBoxRecorder boxes;
    useHalves();
    // An empty bitmap is refused with a message box and leaves the current material in place.
    sphere->SetMaterialBMP(TBitmap());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Material BMP empty");
    EXPECT_EQ(at(cx - 40, cy), clRed) << "the material stays";

    sphere->SetBitmapFromHue(0);
    EXPECT_EQ(sphere->GetBMP().Image().pixel(0, 0), ColorToQRgb(clWhite));
    EXPECT_EQ(sphere->GetBMP().Image().pixel(255, 0), ColorToQRgb(RGBToColor(255, 0, 0)));
    // Pixel (255, 0) is pure red, so the green byte of texel 255 * 256 + 0 is 0.
    EXPECT_EQ(TexelBuffer[(255 * 256 + 0) * 4 + 1], 0) << "texel x * 256 + y is pixel (x, y)";

    TBitmap small(16, 16);
    small.Canvas().Brush = TBrush{RGBToColor(0, 0, 255)};
    small.Canvas().FillRect({0, 0, 16, 16});
    sphere->SetMaterialBMP(small);
    // The 16 by 16 bitmap fills texels 0 to 15 each way; texel (16, 0) lies beyond it and its red
    // byte is 255, white.
    EXPECT_EQ(TexelBuffer[(15 * 256 + 15) * 4 + 2], 255);
    EXPECT_EQ(TexelBuffer[(16 * 256 + 0) * 4 + 0], 255) << "white where the bitmap has no pixels";

    sphere->SetIndustry("Paint");
    EXPECT_EQ(sphere->GetBMP().Width(), 256);
    EXPECT_EQ(sphere->GetBMP().Image().pixel(0, 0), ColorToQRgb(clBlack)) << "the grey band starts black";
    // A library path that does not exist brings an error box and keeps the chart loaded before.
    sphere->SetIndustry("/nonexistent/Stone");
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].flags, MB_ICONERROR | MB_OK);
    EXPECT_EQ(sphere->GetBMP().Image().pixel(0, 0), ColorToQRgb(clBlack)) << "the material stays";
}

TEST_F(SphereTest, AViewMovedToAnotherWindowDrawsItsMaterialAgain)
{
    useHalves();
    QWidget other;
    other.resize(300, 300);
    // Moving the sphere to another top-level window gives its view a new native window and
    // context, and the material must be uploaded again for the halves to show.
    sphere->setParent(&other);
    sphere->move(10, 10);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    sphere->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sphere->View()->isValid(); }));
    sphere->View()->Stale();
    EXPECT_EQ(at(cx - 40, cy), clRed);
    EXPECT_EQ(at(cx + 40, cy), RGBToColor(0, 0, 255));
    // Qt deletes a widget's children with it, so the sphere must go back to host before other is
    // destroyed at the end of the scope.
    sphere->setParent(&host); // back, before the other window goes
}

TEST_F(SphereTest, ScreenshotOfTheSphere)
{
    sphere->SetIndustry("Paint");
    sphere->SetCurrRGB(RGBToColor(255, 255, 0));
    sphere->SetToFront(true);
    const QImage shot = onScreen();
    ASSERT_TRUE(shot.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_FOLDER) / "sphere.png").string())));
    // A loose tolerance, since the chart may have no pure yellow to turn to the front.
    EXPECT_LE(distance(at(cx, cy), RGBToColor(255, 255, 0)), 30) << "yellow at the front";
}

TEST(SphereWithoutWindowTest, AMaterialGivenBeforeTheWindowExistsIsUsed)
{
    testApplication();
    QWidget host;
    auto* sphere = new TSphere(&host);
    sphere->setGeometry(0, 0, 219, 217);
    TBitmap green(256, 256);
    green.Canvas().Brush = TBrush{RGBToColor(0, 200, 0)};
    green.Canvas().FillRect({0, 0, 256, 256});
    // Material, rotation and front turn are all set before the window exists; the first valid
    // frame must already show them.
    sphere->SetMaterialBMP(green);
    sphere->SetRotate(false);
    sphere->SetToFront(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sphere->View() && sphere->View()->isValid(); }));
    // The whole material is green, so the centre shows that green whatever the orientation.
    EXPECT_EQ(QRgbToColor(sphere->RenderedFrame().pixel(109, 108)), RGBToColor(0, 200, 0));
}

} // namespace
