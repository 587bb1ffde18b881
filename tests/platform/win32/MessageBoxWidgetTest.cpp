// The default message box in a process with a user interface: a QMessageBox
// with the buttons and icon the flags ask for.
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "QtApplication.h"

#include <functional>

namespace {

// Runs answer on the modal box once it is shown.
void whenBoxShows(const std::function<void(QMessageBox&)>& answer)
{
    // The zero-delay timer fires from the event loop that keeps running while the blocking
    // MessageBox call waits. If no modal box is up yet, the lambda queues itself again, so it
    // checks once on each pass of the loop.
    QTimer::singleShot(0, [answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            answer(*box);
        else
            whenBoxShows(answer);
    });
}

struct BoxCase {
    const char* label;
    UINT flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press; // NoButton: close the box instead
    // The Win32 ID that MessageBox must return for this press or close.
    int answer;
};

// The case by its label, for the test names.
void PrintTo(const BoxCase& c, std::ostream* out)
{
    *out << c.label;
}

class QtMessageBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QtMessageBox, ShowsTheAskedButtonsAndIconAndAnswersThePressedOne)
{
    testApplication();
    const BoxCase& c = GetParam();
    // These are filled by the timer callback while the box is open and checked only after
    // MessageBox returns.
    QMessageBox::StandardButtons shownButtons;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QString shownText;
    QString shownTitle;
    // Must be queued before MessageBox is called, because that call does not return until the box
    // is answered.
    whenBoxShows([&](QMessageBox& box) {
        shownButtons = box.standardButtons();
        shownIcon = box.icon();
        shownText = box.text();
        shownTitle = box.windowTitle();
        // Closing without a button must still give an answer: IDOK for an OK box, IDNO for Yes/No,
        // and IDCANCEL when Cancel is offered.
        if (c.press == QMessageBox::NoButton)
            box.close();
        else
            box.button(c.press)->click();
    });

    EXPECT_EQ(MessageBox(nullptr, "You are about to delete a color entry from this library.", "Tavrin", c.flags),
              c.answer);
    EXPECT_EQ(shownButtons, c.buttons);
    EXPECT_EQ(shownIcon, c.icon);
    EXPECT_EQ(shownText, "You are about to delete a color entry from this library.");
    EXPECT_EQ(shownTitle, "Tavrin");
}

// Without an MB_ICON flag the box shows no icon, as the last case checks.
INSTANTIATE_TEST_SUITE_P(
    Flags, QtMessageBox,
    ::testing::Values(
        BoxCase{"Ok", MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, IDOK},
        BoxCase{"ErrorClosed", MB_OK | MB_ICONERROR, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::NoButton,
                IDOK},
        BoxCase{"OkCancel", MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Information, QMessageBox::Cancel, IDCANCEL},
        BoxCase{"YesNo", MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                QMessageBox::Yes, IDYES},
        BoxCase{"YesNoClosed", MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                QMessageBox::NoButton, IDNO},
        BoxCase{"YesNoCancel", MB_YESNOCANCEL | MB_ICONWARNING,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::No, IDNO},
        BoxCase{"YesNoCancelClosed", MB_YESNOCANCEL, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::NoIcon, QMessageBox::NoButton, IDCANCEL}),
    [](const ::testing::TestParamInfo<BoxCase>& testCase) { return std::string(testCase.param.label); });

} // namespace
