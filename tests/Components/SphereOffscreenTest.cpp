// The sphere where OpenGL is not to be had (Qt's offscreen platform): the
// control says so in its place, picks nothing, and everything else works.
#include <gtest/gtest.h>

#include <QTest>

#include "QtApplication.h"
#include "Sphere.h"

namespace {

TEST(SphereWithoutOpenGLTest, SaysSoInItsPlaceAndPicksNothing)
{
    testApplication();
    ASSERT_FALSE(TSphere::OpenGLAvailable());
    QWidget host;
    auto* sphere = new TSphere(&host);
    sphere->setGeometry(0, 0, 219, 217);
    int changes = 0;
    sphere->OnChange = [&](QObject*) { ++changes; };
    sphere->OnEndChange = [&](QObject*) { ++changes; };
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(sphere->View(), nullptr);

    const QImage shown = sphere->grab().toImage();
    int text = 0;
    for (int x = 0; x < shown.width(); ++x)
        text += shown.pixel(x, 108 - 2) != shown.pixel(0, 0) ? 1 : 0;
    EXPECT_GT(text, 10) << "a line of text across the middle";

    sphere->SetCurrRGB(0x336699);
    QTest::mouseClick(sphere, Qt::LeftButton, Qt::NoModifier, QPoint(109, 108));
    EXPECT_EQ(sphere->GetCurrRGB(), 0x336699);
    EXPECT_EQ(changes, 0);
    sphere->SetBitmapFromHue(0.5);
    sphere->SetRotate(true);
    sphere->SetToFront(true);
    sphere->SetRotate(false);
    EXPECT_TRUE(sphere->RenderedFrame().isNull());
}

} // namespace
