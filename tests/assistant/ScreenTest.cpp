// The windows against a real X display (run under Xvfb): colours read off the
// screen, the magnifier following the cursor, the log-on dialog coming and
// going as the active window, and screenshots of the dialogs.
#include "AssistantTestSupport.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <filesystem>

#include "DisplayColours.h"
#include "MainDlg1.h"
#include "MyColorsFrame.h"
#include "PixelSelectorDlg1.h"
#include "passwrdDlg.h"
#include "ZoomDlg1.h"
#include "vcl/Controls.h"
#include "vcl/DBGrids.h"
#include "win32/MessageBox.h"
#include "win32/Shell.h"

namespace {

class ScreenTest : public AssistantTest {
protected:
    // A window of one colour at a known place of the screen.
    std::unique_ptr<QWidget> showSwatch(QRect where, QColor colour)
    {
        auto swatch = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        swatch->setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        swatch->setPalette(palette);
        swatch->setGeometry(where);
        swatch->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(swatch.get()));
        QTest::qWait(100);
        return swatch;
    }
};

TEST_F(ScreenTest, TheGrabberTakesTheColourUnderTheDropper)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const auto swatch = showSwatch(QRect(600, 400, 120, 120), QColor(0x2E, 0x8B, 0x57));
    QWidget owner;
    TPixelSelectorDlg grabber(&owner);
    grabber.move(40, 40);
    grabber.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grabber));

    QToolButton* dropper = grabber.SpeedButtonDropper;
    QTest::mousePress(dropper, Qt::LeftButton);
    ASSERT_TRUE(grabber.sampling());
    // The pixel taken is one up and one left of the hot spot.
    QTest::mouseMove(dropper, dropper->mapFromGlobal(QPoint(661, 461)));
    EXPECT_EQ(grabber.PanelColorPreview->Color(), RGBToColor(0x2E, 0x8B, 0x57));
    QTest::mouseMove(dropper, dropper->mapFromGlobal(QPoint(601, 401)));
    EXPECT_EQ(grabber.PanelColorPreview->Color(), RGBToColor(0x2E, 0x8B, 0x57)) << "the swatch's own corner";
    QTest::mouseMove(dropper, dropper->mapFromGlobal(QPoint(600, 400)));
    EXPECT_NE(grabber.PanelColorPreview->Color(), RGBToColor(0x2E, 0x8B, 0x57)) << "one up and left of it is outside";
    QTest::mouseRelease(dropper, Qt::LeftButton, {}, dropper->rect().center());
    EXPECT_FALSE(grabber.sampling());
}

TEST_F(ScreenTest, TheMagnifierEnlargesAroundTheCursorAndShowsItsSettingsOverItself)
{
    const auto swatch = showSwatch(QRect(300, 300, 200, 200), QColor(0xC0, 0x30, 0x30));
    TZoomDlg magnifier(nullptr);
    magnifier.move(40, 40);
    magnifier.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&magnifier));

    QCursor::setPos(400, 400);
    magnifier.Timer1Timer();
    ASSERT_TRUE(magnifier.Image1->isVisible());
    EXPECT_FALSE(magnifier.Panel1->isVisible());
    const QImage picture = magnifier.Image1->pixmap().toImage();
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(0xC0, 0x30, 0x30));
    // The crosshair: lines of W/2 and H/2 through (68, 58).
    EXPECT_EQ(picture.pixelColor(68, 58), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(68 - 34, 58), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(68 - 36, 58), QColor(0xC0, 0x30, 0x30));
    EXPECT_EQ(picture.pixelColor(68, 58 + 29), QColor(Qt::black));

    QCursor::setPos(magnifier.frameGeometry().center());
    magnifier.Timer1Timer();
    EXPECT_TRUE(magnifier.Panel1->isVisible());
    EXPECT_FALSE(magnifier.Image1->isVisible());

    QCursor::setPos(400, 400);
    QTest::qWait(80);
    EXPECT_TRUE(magnifier.Image1->isVisible()) << "within 25 ms by its own timer";
    EXPECT_FALSE(magnifier.Panel1->isVisible());
}

TEST_F(ScreenTest, ScreenshotOfTheDialogOpenedWithSilver)
{
    TMainDlg dialog;
    dialog.SetInitialColor(0xC0C0C0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(200);
    const QRect frame = dialog.frameGeometry();
    const QImage shot = dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    const auto file = std::filesystem::path(SCREENSHOT_FOLDER) / "main-dialog-silver.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(file.string())));

    const QPoint panel = dialog.pnlNewColor->mapToGlobal(dialog.pnlNewColor->rect().center()) - frame.topLeft();
    EXPECT_EQ(shot.pixelColor(panel), QColor(0xC0, 0xC0, 0xC0));
    const QPoint corner = dialog.pnlNewColor->mapToGlobal(QPoint(4, dialog.pnlNewColor->height() - 4)) - frame.topLeft();
    EXPECT_EQ(shot.pixelColor(corner), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(ScreenTest, TheLogOnDialogShowsTheRememberedDetailsAndKeepsWhatIsTypedWhenActivatedAgain)
{
    const std::string previousKey = std::exchange(LogOnCryptKey, "a key text of the tests");
    SaveLogOn(true, "designer@example.org", "secret");
    TPasswordDlg dialog;
    dialog.show();
    dialog.activateWindow(); // no window manager activates it here
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.CheckBoxSavePW->isChecked());
    EXPECT_EQ(dialog.EditUserEMail->text(), "designer@example.org");
    EXPECT_EQ(dialog.Password->text(), "secret");

    QTest::qWait(200);
    const QRect frame = dialog.frameGeometry();
    const QImage shot = dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_FOLDER) / "logon-dialog.png").string())));

    QTest::keyClicks(dialog.Password, "-typed");
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.Password->text(), "secret-typed");
    LogOnCryptKey = previousKey;
}

} // namespace

TEST_F(ScreenTest, ScreenshotsOfTheMyColorsPageAndItsSummary)
{
    const std::string library = folder() + "/colours.xml";
    {
        TClientDataSet data;
        data.FieldDefs = {{"KRV", TFieldType::ftString, 20, true}, {"ColorName", TFieldType::ftString, 30, true},
                          {"Date", TFieldType::ftDateTime, 0, true}, {"ProjectID", TFieldType::ftInteger},
                          {"HexValue", TFieldType::ftString, 20}, {"ColorID", TFieldType::ftInteger}};
        data.CreateDataSet();
        for (const auto& [name, colour] : std::vector<std::pair<const char*, TColor>>{
                 {"Poppy <b>", 0x2030E0}, {"Sky", 0xF0C080}, {"Silver", 0xC0C0C0}, {"Moss", 0x307040}, {"Lemon", 0x40F0F0}}) {
            data.Append();
            std::string code;
            CodeOfDisplayColour(colour, code);
            data.FieldByName("ColorName").SetAsString(name);
            data.FieldByName("KRV").SetAsString(code);
            data.FieldByName("Date").SetAsDateTime(QDateTime::currentDateTime());
            data.Post();
        }
        data.SaveToFile(library);
    }
    Options.MyColorsLibraryPath = library;
    Options.Save();
    TMainDlg dialog;
    dialog.SetInitialColor(0xC0C0C0);
    dialog.tcMain->setCurrentIndex(3);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(200);
    const QRect frame = dialog.frameGeometry();
    const QImage page = dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    ASSERT_TRUE(page.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_FOLDER) / "my-colors-page.png").string())));
    TDBGrid& grid = *dialog.frmMyColors1->DBGrid1;
    const QRect skyCell = grid.visualRect(grid.model()->index(1, 1));
    const QPoint sky = grid.viewport()->mapToGlobal(QPoint(skyCell.right() - 6, skyCell.bottom() - 4)) - frame.topLeft();
    EXPECT_EQ(page.pixelColor(sky), QColor(0x80, 0xC0, 0xF0)) << "the swatch of the code";

    win32::MessageBoxRecorder boxes;
    boxes.answer(IDNO);
    const std::string html = dialog.frmMyColors1->BuildSummaryHTML();
    const std::string path = dialog.frmMyColors1->CreateHTMLDoc(html, dialog.frmMyColors1->SummaryFolder());
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    browser.resize(640, 520);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    QTest::qWait(200);
    const QImage summary = browser.grab().toImage();
    ASSERT_TRUE(summary.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_FOLDER) / "my-colors-summary.png").string())));
    EXPECT_TRUE(browser.toPlainText().contains("Poppy <b>"));
}
