// The windows against a real X display (run under Xvfb): colours read off the
// screen, the magnifier following the cursor, the log-on dialog coming and
// going as the active window, and screenshots of the dialogs.
#include "AssistantTestSupport.h"
#include "PdfFiles.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStackedWidget>
#include <QTest>
#include <QProcess>
#include <QTextBrowser>
#include <QToolButton>

#include <filesystem>
#include <set>

#include "AboutBox1.h"
#include "CSFrame.h"
#include "LibraryResources.h"
#include "ColorConversion.h"
#include "ColorGradient.h"
#include "ColorSelector.h"
#include "DisplayColours.h"
#include "GradientFrame.h"
#include "MainDlg1.h"
#include "MaterialUpdateDlg1.h"
#include "MyColorsFrame.h"
#include "PaletteFrame.h"
#include "Sphere.h"
#include "SphereFrame.h"
#include "ZoomBMP.h"
#include "PixelSelectorDlg1.h"
#include "passwrdDlg.h"
#include "ZoomDlg1.h"
#include "vcl/Controls.h"
#include "vcl/DBGrids.h"
#include "vcl/TabControl.h"
#include "vcl/Dialogs.h"
#include "win32/MessageBox.h"
#include "win32/Printer.h"
#include "win32/Shell.h"

namespace {

// Shared helpers for tests that read pixels off the real display.
class ScreenTest : public AssistantTest {
protected:
    // A library file of named display colours.
    static void writeLibrary(const std::string& file, const std::vector<std::pair<std::string, TColor>>& colours)
    {
        // The six fields of a library file. Each row fills only the name, the code of its display
        // colour and the current time, and leaves ProjectID, HexValue and ColorID null.
        TClientDataSet data;
        data.FieldDefs = {{"KRV", TFieldType::ftString, 20, true}, {"ColorName", TFieldType::ftString, 30, true},
                          {"Date", TFieldType::ftDateTime, 0, true}, {"ProjectID", TFieldType::ftInteger},
                          {"HexValue", TFieldType::ftString, 20}, {"ColorID", TFieldType::ftInteger}};
        data.CreateDataSet();
        for (const auto& [name, colour] : colours) {
            std::string code;
            CodeOfDisplayColour(colour, code);
            data.Append();
            data.FieldByName("ColorName").SetAsString(name);
            data.FieldByName("KRV").SetAsString(code);
            data.FieldByName("Date").SetAsDateTime(QDateTime::currentDateTime());
            data.Post();
        }
        data.SaveToFile(file);
    }

    // A window of one colour at a known place of the screen.
    std::unique_ptr<QWidget> showSwatch(QRect where, QColor colour)
    {
        // Frameless and on top, so no frame or other window covers the colour at the given place.
        // The caller owns the window, which goes away when the pointer does.
        auto swatch = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        swatch->setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        swatch->setPalette(palette);
        swatch->setGeometry(where);
        swatch->show();
        // Being exposed is not enough for the screen to hold the fill, so a short wait follows
        // before the caller reads pixels.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(swatch.get()));
        QTest::qWait(100);
        return swatch;
    }
};

TEST_F(ScreenTest, TheGrabberTakesTheColourUnderTheDropper)
{
    // Reading the screen needs a real X display, so any other platform fails here at once.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // The swatch covers the screen from (600, 400) to (719, 519).
    const auto swatch = showSwatch(QRect(600, 400, 120, 120), QColor(0x2E, 0x8B, 0x57));
    QWidget owner;
    TPixelSelectorDlg grabber(&owner);
    grabber.move(40, 40);
    grabber.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grabber));

    QToolButton* dropper = grabber.SpeedButtonDropper;
    // Pressing the dropper starts sampling, and moves of the mouse sample until it is released.
    QTest::mousePress(dropper, Qt::LeftButton);
    ASSERT_TRUE(grabber.sampling());
    // The pixel taken is one up and one left of the hot spot.
    QTest::mouseMove(dropper, dropper->mapFromGlobal(QPoint(661, 461)));
    EXPECT_EQ(grabber.PanelColorPreview->Color(), RGBToColor(0x2E, 0x8B, 0x57));
    QTest::mouseMove(dropper, dropper->mapFromGlobal(QPoint(601, 401)));
    EXPECT_EQ(grabber.PanelColorPreview->Color(), RGBToColor(0x2E, 0x8B, 0x57)) << "the swatch's own corner";
    // A hot spot at (600, 400) samples (599, 399), just outside the swatch's corner.
    QTest::mouseMove(dropper, dropper->mapFromGlobal(QPoint(600, 400)));
    EXPECT_NE(grabber.PanelColorPreview->Color(), RGBToColor(0x2E, 0x8B, 0x57)) << "one up and left of it is outside";
    // Releasing over the button ends sampling.
    QTest::mouseRelease(dropper, Qt::LeftButton, {}, dropper->rect().center());
    EXPECT_FALSE(grabber.sampling());
}

TEST_F(ScreenTest, TheMagnifierEnlargesAroundTheCursorAndShowsItsSettingsOverItself)
{
    const auto swatch = showSwatch(QRect(300, 300, 200, 200), QColor(0xC0, 0x30, 0x30));
    // A magnifier without a parent, as its own top-level window.
    TZoomDlg magnifier(nullptr);
    magnifier.move(40, 40);
    magnifier.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&magnifier));

    // The cursor is in the middle of the 200-pixel swatch, so the enlarged area around it is all
    // swatch except the crosshair.
    QCursor::setPos(400, 400);
    // The timer's handler is called directly so that the picture is updated at once and not at
    // some later tick.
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

    // With the cursor over the magnifier itself, the settings panel replaces the picture.
    QCursor::setPos(magnifier.frameGeometry().center());
    magnifier.Timer1Timer();
    EXPECT_TRUE(magnifier.Panel1->isVisible());
    EXPECT_FALSE(magnifier.Image1->isVisible());

    // The handler is not called here, so the switch back within 80 ms must come from the
    // magnifier's own timer.
    QCursor::setPos(400, 400);
    QTest::qWait(80);
    EXPECT_TRUE(magnifier.Image1->isVisible()) << "within 25 ms by its own timer";
    EXPECT_FALSE(magnifier.Panel1->isVisible());
}

TEST_F(ScreenTest, ScreenshotOfTheDialogOpenedWithSilver)
{
    TMainDlg dialog;
    // Silver has three equal channels, so it reads the same in either byte order and the pixel
    // checks below do not depend on it.
    dialog.SetInitialColor(0xC0C0C0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(200);
    const QRect frame = dialog.frameGeometry();
    // grabWindow of window 0 takes the screen's area of the frame, title bar included. Points of
    // widgets are therefore mapped to global coordinates and the frame's top left is subtracted.
    const QImage shot = dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    const auto file = std::filesystem::path(SCREENSHOT_FOLDER) / "main-dialog-silver.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(file.string())));

    const QPoint panel = dialog.pnlNewColor->mapToGlobal(dialog.pnlNewColor->rect().center()) - frame.topLeft();
    EXPECT_EQ(shot.pixelColor(panel), QColor(0xC0, 0xC0, 0xC0));
    // A point 4 pixels in from the panel's left and bottom edges, which checks that the fill
    // reaches the corner and not just the centre.
    const QPoint corner = dialog.pnlNewColor->mapToGlobal(QPoint(4, dialog.pnlNewColor->height() - 4)) - frame.topLeft();
    EXPECT_EQ(shot.pixelColor(corner), QColor(0xC0, 0xC0, 0xC0));

    // All ten tabs at once, in rows above the pages: none cut off, covered or behind another.
    const TTabControl& tabs = *dialog.tcMain;
    // The tab control shows one tab for every page of the dialog.
    ASSERT_EQ(tabs.count(), TMainDlg::pageCount);
    EXPECT_GT(tabs.rowCount(), 1);
    for (int tab = 0; tab < tabs.count(); ++tab) {
        const QRect place = tabs.tabRect(tab);
        // Each tab lies wholly within the control, so none is cut off.
        EXPECT_TRUE(tabs.rect().contains(place)) << tabs.tabText(tab).toStdString();
        // A tab's bottom-left corner at or above the page's top means that the page does not cover
        // it.
        EXPECT_LE(tabs.mapTo(&dialog, place.bottomLeft()).y(), dialog.pgcTabs->y()) << tabs.tabText(tab).toStdString();
        // Every pair of tabs is checked once, with the earlier tab against the later one, so that
        // no tab hides behind another.
        for (int other = 0; other < tab; ++other)
            EXPECT_FALSE(place.intersects(tabs.tabRect(other))) << tabs.tabText(tab).toStdString();
    }
}

// Screenshots of the gradient and colour-scheme pages, for a person to look at.
TEST_F(ScreenTest, ScreenshotsOfTheGradientAndSchemePages)
{
    TMainDlg dialog;
    dialog.SetInitialColor(RGBToColor(0x2E, 0x8B, 0x57));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Each page gives its tab index, its screenshot file, a control on it and a point in that
    // control's own coordinates.
    struct Page {
        int index;
        const char* file;
        QWidget* control;
        QPoint at;
    } const pages[] = {
        {1, "main-dialog-gradient.png", dialog.frmGradient1->ColorGradient1, {2, 2}},
        {4, "main-dialog-scheme.png", dialog.frmColorWheel1->ColorSelector1, {13 * 18 + 6, 10}},
    };
    for (const Page& page : pages) {
        dialog.tcMain->setCurrentIndex(page.index);
        QTest::qWait(200);
        const QRect frame = dialog.frameGeometry();
        const QImage shot = dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        ASSERT_TRUE(shot.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_FOLDER) / page.file).string())));
        const QPoint pixel = page.control->mapToGlobal(page.at) - frame.topLeft();
        // The gradient page is checked against a fixed white, while the scheme page is checked
        // against the selector's own picture.
        if (page.index == 1) {
            EXPECT_EQ(shot.pixelColor(pixel), QColor(Qt::white)) << "the square's brightest, greyest corner";
        } else {
            // The expected colour comes from the selector's own image at the same point, so the
            // check holds whatever colour that swatch has.
            const TColor swatch = QRgbToColor(dialog.frmColorWheel1->ColorSelector1->Picture().Image().pixel(page.at));
            EXPECT_EQ(QRgbToColor(shot.pixel(pixel)), swatch) << "the last swatch of the first row";
        }
    }
}

// Texts shown whole with the display's own fonts: every relationship in the
// scheme list, every industry in the Sphere page's list beside its caption,
// and the ordering hint of every industry above the code field.
TEST_F(ScreenTest, TheSchemeListAndTheOrderingHintShowTheirTextsWhole)
{
    win32::MessageBoxRecorder boxes; // the materials, not downloaded, say so
    TMainDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Page 4 is the colour-scheme page, whose list the lambda checks first.
    dialog.tcMain->setCurrentIndex(4);
    // For each item, the style gives the width of the edit field with that item's text, and the
    // text's advance must fit in it. The whole list must also lie within the page.
    const auto expectItemsWhole = [](const QComboBox& list, const QWidget& page) {
        for (int item = 0; item < list.count(); ++item) {
            QStyleOptionComboBox option;
            option.initFrom(&list);
            option.currentText = list.itemText(item);
            const QRect text = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
            EXPECT_GE(text.width(), list.fontMetrics().horizontalAdvance(option.currentText)) << option.currentText.toStdString();
        }
        // geometry() is in the list's parent's coordinates, and it is compared with the page's own
        // rectangle.
        EXPECT_TRUE(page.rect().contains(list.geometry())) << "inside the page";
    };
    expectItemsWhole(*dialog.frmColorWheel1->ComboBox1, *dialog.frmColorWheel1);
    const QComboBox& industryList = *dialog.sphFrame1->cbIndustries;
    expectItemsWhole(industryList, *dialog.sphFrame1);
    const QLabel& caption = *dialog.sphFrame1->Label4;
    EXPECT_LE(caption.fontMetrics().horizontalAdvance(caption.text()), caption.width()) << "the list's caption whole";
    // The caption's right edge lies left of the list's left edge, so the caption stands beside the
    // list and does not overlap it.
    EXPECT_LT(caption.geometry().right(), industryList.x()) << "beside the list";

    QLabel& hint = *dialog.lblAffiliateMsg;
    QComboBox& industries = *dialog.sphFrame1->cbIndustries;
    // The industries' click handler is called after each change of index, so the hint shows that
    // industry's text before it is measured.
    for (int industry = 0; industry < industries.count(); ++industry) {
        industries.setCurrentIndex(industry);
        dialog.sphFrame1cbIndustriesClick();
        const std::string text = hint.text().toStdString();
        // The height that the wrapped hint needs at the label's width must fit in the label's
        // height, so no line is cut.
        EXPECT_LE(hint.heightForWidth(hint.width()), hint.height()) << text;
    }
    EXPECT_GE(hint.y(), dialog.GroupBox2->geometry().bottom()) << "below the history";
    EXPECT_LE(hint.geometry().bottom(), dialog.krvMaskEdit->y()) << "above the code";
}

TEST_F(ScreenTest, TheLogOnDialogShowsTheRememberedDetailsAndKeepsWhatIsTypedWhenActivatedAgain)
{
    // A known key replaces the log-on key for the test, and the old key is kept so that it can be
    // put back at the end.
    const std::string previousKey = std::exchange(LogOnCryptKey, "a key text of the tests");
    // Stores remembered details, which the dialog then shows when it becomes active.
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

    // keyClicks appends to the remembered password.
    QTest::keyClicks(dialog.Password, "-typed");
    // Activation moves to another window and back, so the dialog goes through activation a second
    // time.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Activating the dialog again must keep the typed text and not fill in the remembered password
    // anew.
    EXPECT_EQ(dialog.Password->text(), "secret-typed");
    // Puts back the log-on key kept at the start.
    LogOnCryptKey = previousKey;
}

} // namespace

TEST_F(ScreenTest, ScreenshotsOfTheMyColorsPageAndItsSummary)
{
    // One name holds "<b>", so the summary must show it as text rather than as markup.
    const std::string library = folder() + "/colours.xml";
    writeLibrary(library, {{"Poppy <b>", 0x2030E0}, {"Sky", 0xF0C080}, {"Silver", 0xC0C0C0}, {"Moss", 0x307040}, {"Lemon", 0x40F0F0}});
    // Saving the path in the options makes the dialog load this library.
    Options.MyColorsLibraryPath = library;
    Options.Save();
    TMainDlg dialog;
    dialog.SetInitialColor(0xC0C0C0);
    // Page 3 is the My Colors page, chosen before show so that it is the first page drawn.
    dialog.tcMain->setCurrentIndex(3);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(200);
    const QRect frame = dialog.frameGeometry();
    const QImage page = dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    ASSERT_TRUE(page.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_FOLDER) / "my-colors-page.png").string())));
    TDBGrid& grid = *dialog.frmMyColors1->DBGrid1;
    // Row 1 is "Sky". The point lies 6 pixels left of the cell's right edge and 4 pixels above its
    // bottom, where the code's swatch is drawn. Its TColor 0xF0C080 shows as red 0x80, green 0xC0
    // and blue 0xF0.
    const QRect skyCell = grid.visualRect(grid.model()->index(1, 1));
    const QPoint sky = grid.viewport()->mapToGlobal(QPoint(skyCell.right() - 6, skyCell.bottom() - 4)) - frame.topLeft();
    EXPECT_EQ(page.pixelColor(sky), QColor(0x80, 0xC0, 0xF0)) << "the swatch of the code";

    win32::MessageBoxRecorder boxes;
    // The message box that comes up while the summary is made is answered No.
    boxes.answer(IDNO);
    const std::string html = dialog.frmMyColors1->BuildSummaryHTML();
    // The summary's HTML is written into the summary folder, and the path of the file is returned.
    const std::string path = dialog.frmMyColors1->CreateHTMLDoc(html, dialog.frmMyColors1->SummaryFolder());
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    browser.resize(640, 520);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    QTest::qWait(200);
    const QImage summary = browser.grab().toImage();
    ASSERT_TRUE(summary.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_FOLDER) / "my-colors-summary.png").string())));
    // The plain text keeps "<b>" only if the summary escaped it.
    EXPECT_TRUE(browser.toPlainText().contains("Poppy <b>"));
}

namespace {

// The desktop's shell, except that documents are not opened in a browser.
class PrintingShell : public win32::ShellExecutor {
public:
    // Printing goes through the default shell, while every other request only records its file and
    // returns a fixed value, so no document opens on the desktop.
    std::intptr_t execute(const win32::ShellRequest& request) override
    {
        if (request.verb == "print")
            return defaultImplementation().execute(request);
        opened.push_back(request.file);
        return 42;
    }
    std::vector<std::string> opened;

private:
    win32::ShellSeam::Replacement installation_{*this};
};

// The first page of a PDF file as a PNG file beside the screenshots.
QImage firstPage(const std::string& pdf, const std::string& name)
{
    // pdftoppm writes only the first page, at 60 dpi, to stem.png because of -singlefile. If it
    // fails, the QImage is null and showsColour finds nothing.
    const std::string stem = (std::filesystem::path(SCREENSHOT_FOLDER) / name).string();
    QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf),
                                   QString::fromStdString(stem)});
    return QImage(QString::fromStdString(stem + ".png"));
}

// Whether a page shows the colour somewhere (on every other pixel).
bool showsColour(const QImage& page, const QColor& colour)
{
    // Only every second column and row is read, a quarter of the pixels, so an area of the colour
    // must span at least two pixels each way. Only an exact match counts.
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            if (page.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

TEST_F(ScreenTest, PrintsTheColourSheetAndALibraryThroughThePrintDialog)
{
    const std::string pdf = folder() + "/printed.pdf";
    // Printed documents go to this PDF file, and documents() counts them.
    win32::PrintToPdf printer(pdf);
    PrintingShell shell;
    win32::MessageBoxRecorder boxes;
    vcl::FileDialogRecorder dialogs;
    TMainDlg dialog;
    // The dialog is not shown: the print menus work without a visible window.
    dialog.SetInitialColor(0x3060C0);

    // Printing the selection yields one document, and the sheet is also opened through the shell
    // as an HTML file.
    dialog.MenuItemPrintSelected->trigger();
    ASSERT_EQ(printer.documents(), 1);
    const std::string sheet = PdfText(pdf);
    EXPECT_NE(sheet.find("KRV Color"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(dialog.GetNewColorKRV()), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("Your KRV Color Selections Are:"), std::string::npos) << sheet;
    // The PDF holds exactly one image, the logo, and its size is given as width by height.
    EXPECT_EQ(PdfImageSizes(pdf), std::vector<std::string>{"197x46"}) << "the logo beside the sheet";
    ASSERT_EQ(shell.opened.size(), 1u);
    // The cell's colour is written with its bytes in the reverse order of the TColor 0x3060C0.
    EXPECT_NE(readText(shell.opened[0]).find("<TD BgColor=\"#C06030\"></TD>"), std::string::npos) << "the colour as its code gives it back";
    EXPECT_EQ(boxes.boxes().back().text, "You may now print this document.");
    EXPECT_TRUE(showsColour(firstPage(pdf, "printed-colour-sheet"), QColor(0xC0, 0x60, 0x30)))
        << "the colour cell is printed in the colour";

    const std::string library = folder() + "/print-me.xml";
    writeLibrary(library, {{"Harbour Blue", 0x3060C0}});
    dialog.tcMain->setCurrentIndex(1);
    // The answers are queued in the order the purchase order asks: OK to the first box, then the
    // library file in the file dialog, then No.
    boxes.answer(IDOK);
    dialogs.answer(library);
    boxes.answer(IDNO);
    dialog.MenuItemCreatePO->trigger();
    ASSERT_EQ(printer.documents(), 2);
    EXPECT_NE(PdfText(pdf).find("Harbour Blue"), std::string::npos);
    EXPECT_EQ(boxes.boxes().back().text, "You may now print this document.");
    // Printing changes the page shown, and afterwards page 1 must come back.
    EXPECT_EQ(dialog.pgcTabs->currentIndex(), 1) << "the page shown before comes back";
    // The expected cell colour goes from the colour to its code and back, because the grid shows a
    // code's display colour and not the colour written.
    std::string code;
    CodeOfDisplayColour(0x3060C0, code);
    TColor displayed = 0;
    DisplayColourOfCode(code, displayed);
    EXPECT_TRUE(showsColour(firstPage(pdf, "printed-library"), ColorToQColor(displayed)))
        << "the library's colour cell, in the code's colour as the grid shows it";

    // The answer Cancel stops the purchase order after its first box: one more box and no second
    // document.
    boxes.answer(IDCANCEL);
    const std::size_t before = boxes.boxes().size();
    dialog.MenuItemCreatePO->trigger();
    EXPECT_EQ(boxes.boxes().size(), before + 1) << "Cancel: nothing more";
    EXPECT_EQ(printer.documents(), 2);
    EXPECT_EQ(dialog.pgcTabs->currentIndex(), 1);
}

// The Materials and Sphere tabs after downloading the standard library and
// the materials from a copy of the embedded database, for a person to look at.
// A fresh installation, no material library: the Sphere page shows the
// sphere's own paint chart on the screen, with the ordering hint of the
// industry the list shows and no marker before the first pick, and its bitmap
// zoom magnifies the same chart.
TEST_F(ScreenTest, TheSpherePageShowsThePaintChartBeforeAnyMaterialLibrary)
{
    // Nothing is downloaded here, so the recorder catches any notice and the test checks that none
    // came.
    win32::MessageBoxRecorder boxes;
    TMainDlg dialog;
    dialog.SetInitialColor(0x3080C0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TSphere* sphere = dialog.sphFrame1->Sphere1;
    // The sphere draws through a view that appears later, so the test waits for the view to be
    // exposed and then for no present to be pending, so that the screen holds a finished frame.
    ASSERT_TRUE(QTest::qWaitFor([sphere] { return sphere->View() && sphere->View()->isExposed(); }));
    ASSERT_TRUE(QTest::qWaitFor([sphere] { return !sphere->View()->PresentPending(); }));
    EXPECT_TRUE(boxes.boxes().empty()) << "no notice greets the user";

    // The set of every colour of the chart, each made opaque, because the pixels grabbed from the
    // screen are opaque too.
    const QImage chart = sphere->GetBMP().Image();
    std::set<QRgb> chartColours;
    for (int x = 0; x < chart.width(); ++x)
        for (int y = 0; y < chart.height(); ++y)
            chartColours.insert(chart.pixel(x, y) | 0xFF000000);
    const QPoint centre(sphere->width() / 2, sphere->height() / 2);
    const QPoint origin = sphere->mapToGlobal(QPoint(0, 0));
    // Only the sphere's own area of the screen is grabbed, from its global top left.
    const QImage shown =
        dialog.screen()->grabWindow(0, origin.x(), origin.y(), sphere->width(), sphere->height()).toImage();
    const QImage rendered = sphere->RenderedFrame();
    std::set<QRgb> seen;
    // A 13 by 13 grid of points, 10 pixels apart and up to 60 from the centre: 169 samples.
    for (int dy = -60; dy <= 60; dy += 10)
        for (int dx = -60; dx <= 60; dx += 10) {
            const QPoint at = centre + QPoint(dx, dy);
            const QRgb pixel = shown.pixel(at) | 0xFF000000;
            if (std::abs(dx) > 3 || std::abs(dy) > 3) { // the marker at the centre
                EXPECT_EQ(pixel, rendered.pixel(at) | 0xFF000000) << dx << "," << dy;
            }
            // Each sampled pixel is a colour of the chart, so the sphere shows the chart and not
            // some other texture.
            EXPECT_TRUE(chartColours.count(pixel)) << "a colour of the chart at " << dx << "," << dy;
            seen.insert(pixel);
        }
    // More than 30 distinct colours among the 169 samples rule out a flat fill.
    EXPECT_GT(seen.size(), 30u) << "the chart, not a flat colour";
    EXPECT_EQ(dialog.sphFrame1->cbIndustries->currentText(), "Paint (North America)");
    EXPECT_EQ(dialog.lblAffiliateMsg->text().toStdString(),
              "To order this color in paint (north america), contact a KRV Affiliate with this code:");
    EXPECT_FALSE(sphere->ShownMarker()) << "no pick yet";
    // The pixel at (8, 8) lies outside the sphere and serves as the background. The top-left 4 by
    // 4 pixels must match it.
    const QRgb background = shown.pixel(8, 8); // outside the sphere
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(shown.pixel(x, y), background) << "no mark in the corner at " << x << "," << y;

    // Zooming in shows the bitmap zoom with the chart that the sphere uses.
    dialog.sphFrame1->ZoomInActionExecute();
    TZoomBMP* zoom = dialog.sphFrame1->ZoomBMP1;
    ASSERT_FALSE(zoom->isHidden());
    EXPECT_EQ(dialog.sphFrame1->MaterialBitmap->Image(), chart) << "the zoom magnifies the sphere's chart";
    // A click 20 pixels right of the zoom's centre picks a chart colour, and that colour becomes
    // the dialog's new colour.
    QTest::mouseClick(zoom, Qt::LeftButton, Qt::NoModifier, QPoint(zoom->width() / 2 + 20, zoom->height() / 2));
    EXPECT_TRUE(chartColours.count(ColorToQRgb(zoom->GetCurrRGB()) | 0xFF000000));
    EXPECT_EQ(dialog.NewColor, zoom->GetCurrRGB());
}

// The Sphere page's track bars run from their least position at the top,
// beside Label1, to their greatest at the bottom, beside Label2.
TEST_F(ScreenTest, TheSpherePageTrackBarsRunFromLabel1DownToLabel2)
{
    win32::MessageBoxRecorder boxes; // no material library to load from
    TMainDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TsphFrame& frame = *dialog.sphFrame1;
    // Builds the slider's style option as QSlider does and asks the style where the handle is,
    // then moves that rectangle into the dialog's coordinates.
    const auto handle = [&dialog](QSlider* bar) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->value();
        option.sliderValue = bar->value();
        // Follows QSlider's own rule: a vertical bar is drawn upside down unless its appearance is
        // inverted, and a horizontal one only when it is (right-to-left layouts aside).
        option.upsideDown = bar->invertedAppearance() == (bar->orientation() == Qt::Horizontal);
        option.rect = bar->rect();
        return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar)
            .translated(bar->mapTo(&dialog, QPoint(0, 0)));
    };
    // True when the handle's top is nearer to Label1's bottom than the handle's bottom is to
    // Label2's top.
    const auto nearLabel1 = [&](QSlider* bar) {
        return std::abs(handle(bar).top() - frame.Label1->geometry().bottom())
               < std::abs(handle(bar).bottom() - frame.Label2->geometry().top());
    };
    EXPECT_LT(frame.Label1->y(), frame.TrackBar1->y());
    // Label1 lies above the bar, and Label2 below the bar's middle.
    EXPECT_GT(frame.Label2->y(), frame.TrackBar1->y() + frame.TrackBar1->height() / 2);

    QSlider* speed = frame.TrackBar1;
    EXPECT_EQ(frame.Label1->text(), "Slow");
    // The speed starts at its least value, 1, with the handle at the top.
    EXPECT_EQ(speed->value(), 1);
    EXPECT_TRUE(nearLabel1(speed)) << "speed 1 beside \"Slow\"";
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_Down);
    EXPECT_EQ(speed->value(), 2) << "the down arrow moves the thumb down, towards \"Fast\"";
    EXPECT_EQ(frame.Sphere1->Speed(), 2);
    // End moves the bar to its greatest value, 20, which the sphere takes as its speed.
    QTest::keyClick(speed, Qt::Key_End);
    EXPECT_EQ(frame.Sphere1->Speed(), 20);
    EXPECT_FALSE(nearLabel1(speed)) << "speed 20 beside \"Fast\"";

    // Industry 3 with the zoom shown brings up TrackBar3, and Label1 then reads "Fine".
    frame.cbIndustries->setCurrentIndex(3);
    frame.cbIndustriesClick();
    frame.ZoomInActionExecute();
    QSlider* fine = frame.TrackBar3;
    ASSERT_TRUE(fine->isVisible());
    EXPECT_EQ(frame.Label1->text(), "Fine");
    fine->setFocus();
    QTest::keyClick(fine, Qt::Key_Home);
    EXPECT_TRUE(nearLabel1(fine));
    EXPECT_EQ(frame.ZoomBMP1->Fine(), 5) << "the top, beside \"Fine\", shows 5 source pixels across";
    QTest::keyClick(fine, Qt::Key_End);
    EXPECT_FALSE(nearLabel1(fine));
    EXPECT_EQ(frame.ZoomBMP1->Fine(), 50) << "the bottom, beside \"Rough\", 50";
}

TEST_F(ScreenTest, ScreenshotsOfTheMaterialsAndSphereTabs)
{
    // The embedded database is copied into the test folder, and ModuleDir points there so that the
    // update and the dialog read this copy.
    std::filesystem::copy_file(TAVRIN_EMBEDDED_DATABASE, folder() + "/TavrinOnline.db");
    ModuleDir = folder() + "/";
    win32::MessageBoxRecorder boxes;
    // The message box is answered Yes.
    boxes.answer(IDYES);
    // A selection with every entry set, so every material is updated.
    MaterialSelection all;
    all.fill(true);
    QWidget page;
    UpdateMaterials(&page, folder(), all);

    TMainDlg dialog;
    dialog.SetInitialColor(0x3080C0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Waits for the page to settle, then saves a screenshot of the whole frame and returns it.
    const auto shoot = [&dialog](const char* name) {
        QTest::qWait(300);
        const QRect frame = dialog.frameGeometry();
        const QImage shot = dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_FOLDER) / name).string())));
        return shot;
    };
    // The industry shown first is index 1.
    EXPECT_EQ(dialog.sphFrame1->cbIndustries->currentIndex(), 1) << "Paint (North America) at show";
    shoot("sphere-tab.png");

    // A click on the rendered sphere and one in the bitmap zoom make their
    // colours the new colour, with its code.
    TSphere* sphere = dialog.sphFrame1->Sphere1;
    ASSERT_TRUE(QTest::qWaitFor([sphere] { return sphere->View() && sphere->View()->isValid(); }));
    // A point 30 pixels left of the centre, still on the sphere.
    const QPoint centre(sphere->width() / 2 - 30, sphere->height() / 2);
    QTest::mouseClick(sphere, Qt::LeftButton, Qt::NoModifier, centre);
    // The new colour is the rendered frame's pixel at the click, and the code shown is that
    // colour's code.
    const TColor rendered = QRgbToColor(sphere->RenderedFrame().pixel(centre));
    EXPECT_EQ(dialog.NewColor, rendered);
    std::string code;
    CodeOfDisplayColour(rendered, code);
    EXPECT_EQ(dialog.GetNewColorKRV(), code);
    dialog.sphFrame1->ZoomInActionExecute();
    TZoomBMP* zoom = dialog.sphFrame1->ZoomBMP1;
    QTest::mouseClick(zoom, Qt::LeftButton, Qt::NoModifier, QPoint(zoom->width() / 2 + 20, zoom->height() / 2));
    EXPECT_EQ(dialog.NewColor, zoom->GetCurrRGB());
    // Two picks, one on the sphere and one in the zoom, give two history entries.
    EXPECT_EQ(dialog.History.size(), 2u);
    shoot("sphere-tab-zoomed.png");

    // Page 2 is the Materials page, with the third category selected for the screenshot.
    dialog.tcMain->setCurrentIndex(2);
    dialog.frmPalette1->TreeView1->setCurrentItem(dialog.frmPalette1->TreeView1->topLevelItem(2));
    shoot("materials-tab.png");
    EXPECT_EQ(dialog.frmPalette1->TreeView1->topLevelItemCount(), 6);
}

namespace {

// The dialog's window as the screen shows it.
QImage screenOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    return window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
}

// Where a point of a widget lies in the screenshot of its window.
QPoint inShot(const QWidget& widget, QPoint point)
{
    // Converts a point in the widget to the position of that pixel in a screenOf image of its
    // window.
    return widget.mapToGlobal(point) - widget.window()->frameGeometry().topLeft();
}

// The colours are near when each channel differs by at most the tolerance.
bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The rightmost column of the text rectangle of a swatch that holds ink
// (pixels far from the swatch's colour); -1 when none does.
int rightmostInk(const QImage& shot, const QWidget& viewport, const QRect& cell, TColor swatch)
{
    // A 4-pixel margin is left out on every side. Any pixel more than 90 away from the swatch
    // colour in some channel counts as ink, and since x grows, right ends at the last column
    // holding ink.
    const QRect text = cell.adjusted(4, 4, -4, -4);
    int right = -1;
    for (int x = text.left(); x <= text.right(); ++x)
        for (int y = text.top(); y <= text.bottom(); ++y)
            if (!near(shot.pixelColor(inShot(viewport, QPoint(x, y))), ColorToQColor(swatch), 90))
                right = x;
    return right;
}

} // namespace

TEST_F(ScreenTest, TheQuorinPagesShowTheSystemsInformationIcon)
{
    TMainDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Pages 5 up to the last each have their own paint box, at index page minus 5.
    for (int page = 5; page < TMainDlg::pageCount; ++page) {
        SCOPED_TRACE(page);
        dialog.tcMain->setCurrentIndex(page);
        QTest::qWait(150);
        const QImage shot = screenOf(dialog);
        QWidget& box = *dialog.PaintBoxes[static_cast<std::size_t>(page - 5)];
        // The icon is the style's information icon at 32 by 32, which the box must show drawn at
        // (1, 1).
        const QImage icon = dialog.style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &box).pixmap(32).toImage();
        ASSERT_EQ(icon.size(), QSize(32, 32));
        // The box's own top-left pixel, which the icon does not cover, gives the background.
        const QColor background = shot.pixelColor(inShot(box, QPoint(0, 0)));
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QColor source = icon.pixelColor(x, y);
                // Each icon pixel is blended over the background by its alpha. For example, alpha
                // 0.5 over a background red of 0.8 with a source red of 1.0 gives 0.9.
                const double alpha = source.alphaF();
                const QColor expected = QColor::fromRgbF(source.redF() * alpha + background.redF() * (1 - alpha),
                                                         source.greenF() * alpha + background.greenF() * (1 - alpha),
                                                         source.blueF() * alpha + background.blueF() * (1 - alpha));
                const QColor shown = shot.pixelColor(inShot(box, QPoint(1 + x, 1 + y)));
                ASSERT_TRUE(near(shown, expected, 3)) << "at " << x << "," << y;
                // Counts the pixels that differ from the background. More than 200 of the 1024
                // rules out an empty box.
                drawn += near(shown, background, 3) ? 0 : 1;
            }
        EXPECT_GT(drawn, 200) << "the icon at (1, 1) of the paint box";
        // (34, 20) lies just right of the icon's last column at x 32, where the box must show only
        // background.
        EXPECT_TRUE(near(shot.pixelColor(inShot(box, QPoint(34, 20))), background, 3)) << "and nothing beside it";
    }
}

TEST_F(ScreenTest, EverySwatchShowsItsKrvNumberWholeAndEveryCategoryItsName)
{
    const std::string library = folder() + "/colours.xml";
    // Eight colours from near black to white, all with the same name, so that only the codes
    // differ.
    const TColor colours[] = {0x2030E0, 0xF0C080, 0xC0C0C0, 0x307040, 0x40F0F0, 0x101010, 0x8000FF, 0xFFFFFF};
    std::vector<std::pair<std::string, TColor>> named;
    for (const TColor colour : colours)
        named.emplace_back("Colour", colour);
    writeLibrary(library, named);
    Options.MyColorsLibraryPath = library;
    Options.Save();
    std::filesystem::copy_file(TAVRIN_EMBEDDED_DATABASE, folder() + "/TavrinOnline.db");
    ModuleDir = folder() + "/";
    win32::MessageBoxRecorder boxes;
    // The message box is answered Yes.
    boxes.answer(IDYES);
    TMainDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // Each swatch's label ends short of the edge that would clip it: the
    // cell's, or the "..." button's of the current cell.
    const auto expectWholeLabels = [&dialog](TDBGrid& grid, int column, const char* page) {
        QTest::qWait(200);
        const QImage shot = screenOf(dialog);
        ASSERT_GT(grid.model()->rowCount(), 0) << page;
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            QRect cell = grid.visualRect(grid.model()->index(row, column));
            // Rows that are only partly scrolled into view are skipped.
            if (!grid.viewport()->rect().contains(cell))
                continue;
            if (const QRect button = grid.EditButtonRect(grid.model()->index(row, column)); !button.isEmpty())
                cell.setRight(button.left() - 1);
            // The edit role gives the code itself, whose display colour is the swatch's
            // background.
            const std::string code = grid.model()->index(row, column).data(Qt::EditRole).toString().toStdString();
            TColor swatch = 0;
            DisplayColourOfCode(code, swatch);
            const int ink = rightmostInk(shot, *grid.viewport(), cell, swatch);
            EXPECT_GT(ink, cell.left() + 4) << page << " row " << row << ": a label";
            EXPECT_LT(ink, cell.right() - 4) << page << " row " << row << ": " << code << " is cut";
        }
    };
    dialog.tcMain->setCurrentIndex(3);
    TDBGrid& codes = *dialog.frmMyColors1->DBGrid1;
    // Clicking row 1 of the code column makes it current, so its "..." button shows and narrows
    // its cell.
    const QModelIndex current = codes.model()->index(1, 1);
    QTest::mouseClick(codes.viewport(), Qt::LeftButton, {}, codes.visualRect(current).center());
    ASSERT_FALSE(codes.EditButtonRect(current).isEmpty()) << "the current row's code shows its \"...\" button";
    expectWholeLabels(codes, 1, "My Colors");

    dialog.tcMain->setCurrentIndex(2);
    TfrmPalette& materials = *dialog.frmPalette1;
    ASSERT_GT(materials.TreeView1->topLevelItemCount(), 0);
    // Selecting the first category fills the materials grid.
    materials.TreeView1->setCurrentItem(materials.TreeView1->topLevelItem(0));
    TDBGrid& grid = *materials.DBGrid1;
    // The first column ends within the viewport, so the vertical scroll bar does not cover it.
    EXPECT_LE(grid.columnViewportPosition(0) + grid.columnWidth(0), grid.viewport()->width())
        << "the column stops at the scroll bar";
    expectWholeLabels(grid, 0, "Materials");

    QTreeWidget& tree = *materials.TreeView1;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem& node = *tree.topLevelItem(i);
        const QRect place = tree.visualItemRect(&node);
        // The space for an item's text is the viewport's width minus a small icon and 8 pixels,
        // and the wrapped text must fit the item's height.
        const int textWidth = tree.viewport()->width() - tree.style()->pixelMetric(QStyle::PM_SmallIconSize) - 8;
        const QRect needed = tree.fontMetrics().boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, node.text(0));
        EXPECT_LE(needed.height(), place.height()) << node.text(0).toStdString() << " is cut";
    }
}

TEST_F(ScreenTest, TheSelectedTabsRowLiesNextToThePage)
{
    win32::MessageBoxRecorder boxes;
    boxes.answer(IDNO); // no standard library to download for the Materials page
    TMainDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const TTabControl& tabs = *dialog.tcMain;
    ASSERT_GT(tabs.rowCount(), 1);
    for (int tab = 0; tab < tabs.count(); ++tab) {
        // Each tab is clicked in turn, because a tab control with several rows may move the row of
        // the selected tab.
        QTest::mouseClick(dialog.tcMain, Qt::LeftButton, {}, tabs.tabRect(tab).center());
        ASSERT_EQ(tabs.currentIndex(), tab);
        const int bottom = tabs.mapTo(&dialog, tabs.tabRect(tab).bottomLeft()).y();
        EXPECT_LE(bottom, dialog.pgcTabs->y()) << tabs.tabText(tab).toStdString();
        // QRect's bottom is its last row of pixels, so a bottom one above the page's top means
        // that the tab touches the page with no gap.
        EXPECT_EQ(bottom, dialog.pgcTabs->y() - 1) << tabs.tabText(tab).toStdString() << " stands away from its page";
    }
}

TEST_F(ScreenTest, TheAboutBoxShowsItsWholeTextAndTheLogoAtItsOwnSize)
{
    TAboutBox about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // Each label must have a text, and that text wrapped to the label's width must fit its height
    // and width.
    for (const QLabel* label : {about.ProductName, about.Version, about.FileVersion, about.Copyright, about.Comments}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_FALSE(label->text().isEmpty());
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000),
                                                               Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.height(), label->height()) << "cut at the bottom";
        EXPECT_LE(needed.width(), label->width()) << "cut at the side";
    }
    const QPixmap logo = LibraryBitmap("LOGO");
    // The label shows the logo at its own size, neither squeezed nor stretched.
    EXPECT_EQ(about.Logo->pixmap().size(), logo.size()) << "the wide logo, not squeezed";
    EXPECT_EQ(about.Logo->size(), logo.size());
    EXPECT_TRUE(about.rect().contains(about.Logo->geometry()));
    EXPECT_FALSE(about.Logo->geometry().intersects(about.OKButton->geometry()));
    EXPECT_FALSE(about.Logo->geometry().intersects(about.Comments->geometry()));
    // The program icon is 32 by 32.
    EXPECT_EQ(about.ProgramIcon->pixmap().size(), QSize(32, 32)) << "an icon of its own";
}
