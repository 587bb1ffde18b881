// What the picker controls' tests share: a shown window to put a control in,
// real mouse and key events through QTest, and a log of the events raised.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "PointerMoves.h"
#include "QtApplication.h"
#include "vcl/Controls.h"
#include "vcl/CustomControl.h"

class PickerTest : public ::testing::Test {
protected:
    PickerTest() { host.resize(400, 400); }

    // A control of the given client size in the shown window.
    template <typename Control>
    Control* place(int width, int height, QPoint at = QPoint(10, 10))
    {
        auto* control = new Control(&host);
        control->setGeometry(QRect(at, QSize(width, height)));
        return control;
    }

    void show()
    {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        QApplication::processEvents();
    }

    // A handler that logs its name.
    TNotifyEvent log(const std::string& name)
    {
        return [this, name](QObject*) { events.push_back(name); };
    }

    void press(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(control, button, Qt::NoModifier, at);
        held |= button;
    }
    void move(QWidget* control, QPoint at) { movePointer(control, at, held); }
    void release(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(control, button, Qt::NoModifier, at);
        held &= ~button;
    }
    static void key(QWidget* control, Qt::Key key)
    {
        control->setFocus();
        QTest::keyClick(control, key);
    }

    // The colour the control's window shows at a pixel.
    static TColor shown(const TCustomControl* control, int x, int y)
    {
        return QRgbToColor(control->WindowImage().pixel(x, y));
    }

    QApplication& application = testApplication();
    QWidget host;
    std::vector<std::string> events;
    Qt::MouseButtons held;
};
