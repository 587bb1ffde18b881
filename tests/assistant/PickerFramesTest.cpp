// The gradient and colour-scheme pages of the main dialog: what a page shows
// when it is entered, how their pickers feed the new colour, and the scheme
// settings the page keeps in the options.
#include "AssistantTestSupport.h"

#include <QComboBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include "CSFrame.h"
#include "ColorConversion.h"
#include "ColorGradient.h"
#include "ColorSelector.h"
#include "ColorSlider.h"
#include "ColorWheel.h"
#include "GradientFrame.h"
#include "MainDlg1.h"
#include "PointerMoves.h"
#include "vcl/Controls.h"
#include "vcl/TabControl.h"

namespace {

using Rel = TWheelRelationship;

// Each test builds its own main dialog through open and steers it through enterPage and dragOn, so
// no test inherits page or picker state from another. The Options values it writes still carry
// over to later dialogs, which is what TheSchemePageStartsFromTheStoredSettings relies on.
class PickerFramesTest : public AssistantTest {
protected:
    // The dialog is given its starting colour before it is shown, and the test waits until it is
    // exposed. The unique_ptr hands ownership to the test, so the dialog goes when the test's
    // scope ends.
    std::unique_ptr<TMainDlg> open(TColor colour)
    {
        auto dialog = std::make_unique<TMainDlg>();
        dialog->SetInitialColor(colour);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // Tabs and pages are numbered apart: PageMap gives the pgcTabs page behind each tcMain tab.
    // The loop selects whichever tab maps to the page; if more than one does, the last one wins.
    static void enterPage(TMainDlg& dialog, int page)
    {
        for (int tab = 0; tab < dialog.tcMain->count(); ++tab)
            if (dialog.PageMap[static_cast<std::size_t>(tab)] == page)
                dialog.tcMain->setCurrentIndex(tab);
        // This assertion returns only from the helper, so a test whose page was not entered still
        // runs its next lines. processEvents then lets the page change take effect before the
        // frame is read.
        ASSERT_EQ(dialog.pgcTabs->currentIndex(), page);
        QApplication::processEvents();
    }

    // The path must hold at least one point. The press is at its first point, each later point is
    // a move with the button held followed by afterEachMove, and the release is at its last point.
    // A one-point path is a press and a release with no callback.
    static void dragOn(QWidget* control, const std::vector<QPoint>& path, const std::function<void()>& afterEachMove)
    {
        QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, path.front());
        for (std::size_t i = 1; i < path.size(); ++i) {
            movePointer(control, path[i], Qt::LeftButton);
            afterEachMove();
        }
        QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, path.back());
    }
};

TEST_F(PickerFramesTest, TheFramesSitOnTheirPagesWithTheirComponents)
{
    const auto dialog = open(0xC0C0C0);
    TfrmGradient* gradient = dialog->findChild<TfrmGradient*>("frmGradient1");
    ASSERT_EQ(gradient, dialog->frmGradient1);
    EXPECT_EQ(gradient->parentWidget(), dialog->Pages[1]);
    EXPECT_EQ(gradient->ColorGradient1->GetColor(), RGBToColor(156, 156, 156));
    enterPage(*dialog, 1);
    // The size is read only after page 1 has been entered and the frame shows.
    EXPECT_EQ(gradient->findChild<TColorGradient*>("ColorGradient1")->size(), QSize(247, 268));
    EXPECT_EQ(gradient->findChild<TColorSlider*>("ColorSlider1")->Gradient(), gradient->ColorGradient1);

    TfrmColorWheel* scheme = dialog->findChild<TfrmColorWheel*>("frmColorWheel1");
    ASSERT_EQ(scheme, dialog->frmColorWheel1);
    EXPECT_EQ(scheme->parentWidget(), dialog->Pages[4]);
    EXPECT_EQ(scheme->findChild<TColorWheel*>("ColorWheel1")->ColorSelector(), scheme->ColorSelector1);
    // With the default settings the scheme is Sextet, with variation 0 and six rows in the grid.
    EXPECT_EQ(scheme->ColorWheel1->Relationship(), Rel::Sextet);
    EXPECT_EQ(scheme->ComboBox1->currentText(), "Sextet");
    EXPECT_EQ(scheme->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(scheme->ColorSelector1->GetCount(), 6);
}

TEST_F(PickerFramesTest, EnteringTheGradientPageShowsTheNewColour)
{
    const TColor colour = RGBToColor(0, 102, 51);
    const auto dialog = open(colour);
    enterPage(*dialog, 1);
    TfrmGradient* frame = dialog->frmGradient1;
    // For RGB 0,102,51 the largest channel is green. The hue is (51 − 0) / 102 + 2 = 2.5 sixths,
    // which is 5/12. The saturation is (102 − 0) / 102 = 1, and the brightness is 102 / 255 = 0.4.
    EXPECT_DOUBLE_EQ(frame->ColorGradient1->Hue(), 5.0 / 12);
    EXPECT_DOUBLE_EQ(frame->ColorGradient1->Saturation(), 1);
    EXPECT_DOUBLE_EQ(frame->ColorGradient1->Brightness(), 0.4);
    EXPECT_DOUBLE_EQ(frame->ColorSlider1->Position(), 5.0 / 12);
    EXPECT_EQ(dialog->NewColor, colour) << "entering a page picks nothing";
    EXPECT_TRUE(dialog->History.empty());
}

TEST_F(PickerFramesTest, ADragOnTheGradientPageShowsEachMoveAndCommitsOnRelease)
{
    const auto dialog = open(0xC0C0C0);
    enterPage(*dialog, 1);
    TfrmGradient* frame = dialog->frmGradient1;
    // The same drag runs on the square and on the strip, so both must preview while dragging and
    // commit once.
    for (QWidget* control : {static_cast<QWidget*>(frame->ColorGradient1), static_cast<QWidget*>(frame->ColorSlider1)}) {
        const std::size_t history = dialog->History.size();
        const TColor before = dialog->NewColor;
        int moves = 0;
        // Four points make three moves, so the check below runs three times per control.
        dragOn(control, {{10, 200}, {12, 150}, {14, 100}, {16, 60}}, [&] {
            ++moves;
            EXPECT_EQ(dialog->pnlNewColor->Color(), frame->ColorGradient1->GetColor()) << "the swatch follows move " << moves;
            EXPECT_EQ(dialog->NewColor, before) << "nothing is committed while dragging";
        });
        EXPECT_EQ(dialog->NewColor, frame->ColorGradient1->GetColor()) << control->objectName().toStdString();
        EXPECT_EQ(dialog->History.size(), history + 1) << "one history entry per drag";
        // A new history entry goes to the front. On the second control, before is the colour that
        // the first drag committed.
        EXPECT_EQ(dialog->History.front(), before);
    }
}

TEST_F(PickerFramesTest, ASwatchOfTheSchemeBecomesTheNewColourAtOnce)
{
    const auto dialog = open(0xC0C0C0);
    enterPage(*dialog, 4);
    TColorSelector* grid = dialog->frmColorWheel1->ColorSelector1;
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, QPoint(70, 45));
    movePointer(grid, QPoint(84, 45), Qt::LeftButton);
    // Unlike the gradient page, the grid sets NewColor during the drag, already on its first move.
    EXPECT_EQ(dialog->NewColor, grid->GetSelectedColor()) << "each move of a drag commits";
    EXPECT_EQ(grid->GetSelectedColor(), SwatchColor(dialog->frmColorWheel1->ColorWheel1->GetColors()[2], 0, 6));
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, QPoint(84, 45));
    // Only the drag's first commit adds an entry. The release picks a colour equal to the current
    // one and adds none.
    EXPECT_EQ(dialog->History, std::vector<TColor>{0xC0C0C0}) << "the release picks the same colour again";
}

TEST_F(PickerFramesTest, TheRelationshipListRebuildsTheWheelAndIsKept)
{
    const auto dialog = open(0xC0C0C0);
    enterPage(*dialog, 4);
    TfrmColorWheel* frame = dialog->frmColorWheel1;
    frame->ComboBox1->setFocus();
    // Each Up moves one entry back through the list. Sextet is stored as 8 and Complementary as 3,
    // five entries apart.
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(frame->ComboBox1, Qt::Key_Up); // from "Sextet" up to "Complementary"
    EXPECT_EQ(frame->ComboBox1->currentText(), "Complementary");
    EXPECT_EQ(frame->ColorWheel1->Relationship(), Rel::Complementary);
    EXPECT_EQ(Options.wheelRel, 3);
    EXPECT_EQ(frame->ColorSelector1->GetCount(), 2);
}

TEST_F(PickerFramesTest, AVariationChangesTheRowsButNotTheNewColour)
{
    const auto dialog = open(0xC0C0C0);
    enterPage(*dialog, 4);
    TfrmColorWheel* frame = dialog->frmColorWheel1;
    // The copy is taken before the click, so the comparison below is against the old picture.
    const QImage before = frame->ColorSelector1->Picture().Image().copy();
    auto* shade = frame->RadioGroup1->findChildren<QRadioButton*>().at(1);
    ASSERT_EQ(shade->text(), "Shade");
    QTest::mouseClick(shade, Qt::LeftButton);
    EXPECT_EQ(Options.wheelTone, 1);
    EXPECT_EQ(frame->ColorSelector1->MIndicator(), 1);
    for (int row = 0; row < 6; ++row) {
        const TColor base = frame->ColorWheel1->GetColors()[row];
        // One pixel is read in each of the six rows, 20 pixels apart. Each is checked against its
        // row's wheel colour with variation 1 applied through SwatchColor.
        EXPECT_EQ(QRgbToColor(frame->ColorSelector1->Picture().Image().pixel(13 * 18 + 6, 20 * row + 10)),
                  SwatchColor(base, 1, 18))
            << "row " << row << " is darkened at once";
    }
    EXPECT_NE(frame->ColorSelector1->Picture().Image(), before);
    // A variation redraws only the grid: the picked colour and the history stay as they were.
    EXPECT_EQ(dialog->NewColor, 0xC0C0C0);
    EXPECT_TRUE(dialog->History.empty());
}

TEST_F(PickerFramesTest, ResetReturnsToSextetAndTone)
{
    const auto dialog = open(0xC0C0C0);
    enterPage(*dialog, 4);
    TfrmColorWheel* frame = dialog->frmColorWheel1;
    frame->ComboBox1->setFocus();
    // One Up from Sextet (8) gives Pentad (7). The fifth radio button, Warm, gives variation 4.
    QTest::keyClick(frame->ComboBox1, Qt::Key_Up); // "Pentad"
    QTest::mouseClick(frame->RadioGroup1->findChildren<QRadioButton*>().at(4), Qt::LeftButton); // "Warm"
    ASSERT_EQ(Options.wheelRel, 7);
    ASSERT_EQ(Options.wheelTone, 4);
    QTest::mouseClick(frame->Button1, Qt::LeftButton);
    EXPECT_EQ(frame->ComboBox1->currentText(), "Sextet");
    EXPECT_EQ(frame->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(frame->ColorSelector1->GetCount(), 6);
    EXPECT_EQ(frame->ColorSelector1->MIndicator(), 0) << "the radio group's click followed the reset";
    EXPECT_EQ(Options.wheelRel, 8);
    EXPECT_EQ(Options.wheelTone, 0);
    EXPECT_EQ(frame->ColorWheel1->Angle(1), 60) << "the default angles";
}

TEST_F(PickerFramesTest, TheSchemePageStartsFromTheStoredSettings)
{
    struct Case {
        int relationship, variation;
        Rel wheel;
        const char* listed;
        int rows;
    } const cases[] = {
        {3, 2, Rel::Complementary, "Complementary", 2},
        {0, 0, Rel::none, "Sextet", 0}, // no relationship: the list shows the last entry, the grid stays empty
        {1, 4, Rel::Single, "Single", 1},
    };
    for (const Case& c : cases) {
        // The settings are saved before the dialog is built, so the new frame reads them when it
        // starts. After it starts, wheelTone is checked to be still the stored value.
        Options.wheelRel = c.relationship;
        Options.wheelTone = c.variation;
        Options.Save();
        const auto dialog = open(0xC0C0C0);
        TfrmColorWheel* frame = dialog->frmColorWheel1;
        EXPECT_EQ(frame->ColorWheel1->Relationship(), c.wheel) << c.relationship;
        EXPECT_EQ(frame->ComboBox1->currentText(), c.listed);
        EXPECT_EQ(frame->ColorSelector1->GetCount(), c.rows);
        EXPECT_EQ(frame->RadioGroup1->ItemIndex(), c.variation);
        EXPECT_EQ(frame->ColorSelector1->MIndicator(), c.variation);
        EXPECT_EQ(Options.wheelTone, c.variation);
    }
}

} // namespace
