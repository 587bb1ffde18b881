// The colour dialog under a person's mouse and keyboard on a real X display
// (run under Xvfb): the input comes through the X server, so it reaches the
// dialog by the way a person's does, menu requests of right presses included.
#include "AssistantTestSupport.h"
#include "XTestInput.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <X11/keysym.h>

#include "CSFrame.h"
#include "ColorConversion.h"
#include "ColorGradient.h"
#include "ColorSelector.h"
#include "ColorSlider.h"
#include "ColorWheel.h"
#include "ConvertColorDlg.h"
#include "GradientFrame.h"
#include "MainDlg1.h"
#include "MaterialUpdateDlg1.h"
#include "Sphere.h"
#include "SphereFrame.h"
#include "SystemMenu.h"
#include "Zoom.h"
#include "ZoomBMP.h"
#include "vcl/Controls.h"
#include "vcl/TabControl.h"

namespace {

class DialogInputTest : public AssistantTest {
protected:
    static constexpr TColor startColour = 0x3080C0;

    DialogInputTest()
    {
        dialog.SetInitialColor(startColour);
        dialog.move(100, 80);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        origin = dialog.pos();
    }

    static QPoint on(const QWidget* widget, QPoint at) { return widget->mapToGlobal(at); }
    static QPoint centreOf(const QWidget* widget) { return on(widget, widget->rect().center()); }
    QMenu& windowMenu() const { return *dialog.SystemMenu->Menu(); }
    void showPage(int page) { dialog.tcMain->setCurrentIndex(page); }

    // The New Color panel and the code field show the colour OK returns.
    void expectShownIsReturned(const std::string& after) const
    {
        EXPECT_EQ(dialog.pnlNewColor->Color(), dialog.NewColor) << "the panel after " << after;
        EXPECT_EQ(dialog.CodeFieldText(), dialog.GetNewColorKRV()) << "the code after " << after;
    }

    // Runs open(), and answer() on the modal window of the type once it is
    // shown and active, inside its modal run, which answer() ends. Tells
    // whether answer() ran.
    template <typename Window>
    bool answerModal(const std::function<void()>& open, const std::function<void(Window&)>& answer)
    {
        bool answered = false;
        QTimer shown;
        shown.setInterval(20);
        QObject::connect(&shown, &QTimer::timeout, [&] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            if (!window || !QTest::qWaitForWindowExposed(window))
                return;
            shown.stop();
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            answer(*window);
            answered = true;
        });
        shown.start();
        open();
        return answered;
    }

    TMainDlg dialog;
    XTestInput input;
    QPoint origin;
};

TEST_F(DialogInputTest, RightPressesGoToTheirControlsAndTheWindowMenuToTheFreeArea)
{
    TsphFrame& sphereFrame = *dialog.sphFrame1;
    TSphere* sphere = sphereFrame.Sphere1;
    ASSERT_TRUE(QTest::qWaitFor([sphere] { return sphere->View() && sphere->View()->isValid(); }));
    EXPECT_TRUE(sphereFrame.Label3->isVisible());
    EXPECT_EQ(sphereFrame.Label3->text(), "Hint: Right click and drag to manually rotate.");

    // A right drag over the sphere turns it, and its release, where the window
    // menu's first entry would lie had the press opened it, chooses nothing.
    const TQuaternion before = OrientationQuaternion;
    const QPoint centre = centreOf(sphere);
    input.MoveTo(centre);
    input.Press(3);
    EXPECT_FALSE(windowMenu().isVisible()) << "a right press on the sphere is the sphere's";
    for (int step = 1; step <= 4; ++step)
        input.MoveTo(centre + QPoint(6 * step, 3 * step));
    EXPECT_FALSE(windowMenu().isVisible());
    const TQuaternion turned = OrientationQuaternion;
    EXPECT_TRUE(turned.w != before.w || turned.x != before.x || turned.y != before.y || turned.z != before.z)
        << "the sphere turns under the drag";
    input.Release(3);
    EXPECT_FALSE(windowMenu().isVisible());
    EXPECT_EQ(dialog.pos(), origin);
    EXPECT_TRUE(dialog.isVisible());

    // Every other picker, and a button, keeps its right click too.
    const struct {
        const char* name;
        int page;
        QWidget* control;
        QPoint at;
    } controls[] = {
        {"saturation/brightness square", 1, dialog.frmGradient1->ColorGradient1, {100, 100}},
        {"hue strip", 1, dialog.frmGradient1->ColorSlider1, {12, 100}},
        {"harmony wheel", 4, dialog.frmColorWheel1->ColorWheel1, {65, 60}},
        {"variation grid", 4, dialog.frmColorWheel1->ColorSelector1, {30, 10}},
        {"OK button", 4, dialog.btnOK, {20, 10}},
    };
    for (const auto& control : controls) {
        showPage(control.page);
        input.Click(on(control.control, control.at), 3);
        EXPECT_FALSE(windowMenu().isVisible()) << control.name;
    }

    // Between the pages and the colour reference lies the free area: the menu
    // opens where the right button comes up.
    const QPoint free = on(&dialog, QPoint(297, 120));
    input.MoveTo(free);
    input.Press(3);
    EXPECT_FALSE(windowMenu().isVisible()) << "the menu waits for the release";
    input.MoveTo(free + QPoint(0, 12));
    input.Release(3);
    ASSERT_TRUE(windowMenu().isVisible());
    EXPECT_EQ(windowMenu().pos(), free + QPoint(0, 12));
    EXPECT_EQ(dialog.pos(), origin);
    input.Key(XK_Escape);
    EXPECT_FALSE(windowMenu().isVisible());
}

TEST_F(DialogInputTest, TheWindowMenuOffersRestoreOnlyToAMinimisedWindow)
{
    const auto entry = [this](unsigned command) {
        for (QAction* action : windowMenu().actions())
            if (action->data().toUInt() == command && !action->isSeparator())
                return action;
        return static_cast<QAction*>(nullptr);
    };
    const auto choose = [this](QAction* action) { input.Click(on(&windowMenu(), windowMenu().actionGeometry(action).center()), 1); };

    input.Key(XK_space, XK_Alt_L);
    ASSERT_TRUE(windowMenu().isVisible());
    QAction* restore = entry(SC_RESTORE);
    ASSERT_NE(restore, nullptr);
    EXPECT_FALSE(restore->isEnabled()) << "a normal window has nothing to restore";
    choose(restore);
    EXPECT_EQ(dialog.pos(), origin) << "the greyed entry does nothing";
    if (windowMenu().isVisible())
        input.Key(XK_Escape);

    input.Key(XK_space, XK_Alt_L);
    ASSERT_TRUE(windowMenu().isVisible());
    choose(entry(SC_MINIMIZE));
    ASSERT_TRUE(dialog.isMinimized());
    dialog.SystemMenu->Popup(); // a minimised window takes no keys
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&windowMenu()));
    EXPECT_TRUE(restore->isEnabled());
    choose(restore);
    EXPECT_FALSE(dialog.isMinimized());
    EXPECT_EQ(dialog.pos(), origin) << "back where it stood";
}

TEST_F(DialogInputTest, TheNewColourPanelAndTheCodeShowWhatOkReturns)
{
    // The magnifier over the sphere's own material, the first view of a new installation.
    TsphFrame& sphereFrame = *dialog.sphFrame1;
    ASSERT_EQ(sphereFrame.ZoomKind, 1);
    sphereFrame.ZoomInActionExecute();
    TZoomBMP* magnifier = sphereFrame.ZoomBMP1;
    ASSERT_TRUE(magnifier->isVisible());
    QApplication::processEvents();
    input.MoveTo(centreOf(magnifier));
    input.Press(1);
    input.MoveTo(centreOf(magnifier) + QPoint(30, 10));
    input.MoveTo(on(magnifier, QPoint(-20, 40))); // off the magnifier
    input.Release(1);
    expectShownIsReturned("a drag in the magnifier released outside it");
    EXPECT_NE(dialog.NewColor, startColour) << "the drag picked a colour of the material";
    EXPECT_EQ(dialog.NewColor, magnifier->GetCurrRGB());

    // The honeycomb of the hue chart: dragged from the centre cell up two cells, released outside.
    sphereFrame.ZoomOutActionExecute();
    sphereFrame.cbIndustries->setCurrentIndex(0);
    dialog.sphFrame1cbIndustriesClick();
    sphereFrame.ZoomInActionExecute();
    TZoom* honeycomb = sphereFrame.Zoom1;
    ASSERT_TRUE(honeycomb->isVisible());
    QApplication::processEvents();
    const QPoint cell = centreOf(honeycomb);
    input.MoveTo(cell);
    input.Press(1);
    input.MoveTo(cell - QPoint(0, 12));
    input.MoveTo(cell - QPoint(0, 24));
    input.MoveTo(on(honeycomb, QPoint(-20, 40)));
    input.Release(1);
    expectShownIsReturned("a drag in the honeycomb released outside it");
    EXPECT_EQ(dialog.NewColor, honeycomb->GetZoomRGB());

    // Key steps on the square and on the hue strip, each taken at once.
    showPage(1);
    TColorGradient* square = dialog.frmGradient1->ColorGradient1;
    TColorSlider* strip = dialog.frmGradient1->ColorSlider1;
    input.Click(on(square, QPoint(60, 60)), 1);
    expectShownIsReturned("a click on the square");
    const struct {
        QWidget* control;
        xcb_keysym_t key;
        const char* name;
    } steps[] = {
        {square, XK_Right, "Right on the square"}, {square, XK_Up, "Up on the square"},
        {square, XK_Down, "Down on the square"},   {square, XK_Left, "Left on the square"},
        {strip, XK_Page_Up, "Page Up on the strip"}, {strip, XK_Down, "Down on the strip"},
        {strip, XK_Home, "Home on the strip"},
    };
    for (const auto& step : steps) {
        if (!step.control->hasFocus())
            input.Click(on(step.control, QPoint(12, 100)), 1);
        input.Key(step.key);
        expectShownIsReturned(step.name);
        EXPECT_EQ(dialog.NewColor, square->GetColor()) << "the step's colour is the new colour after " << step.name;
    }

    const TColor shown = dialog.pnlNewColor->Color();
    input.Click(centreOf(dialog.btnOK), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewColor, shown) << "OK returns the colour the panel showed";
}

TEST_F(DialogInputTest, AReleaseOnTheVariationGridsEmptySpacePicksNothing)
{
    showPage(4);
    TfrmColorWheel& scheme = *dialog.frmColorWheel1;
    scheme.ComboBox1->setCurrentIndex(4); // "Triangle2": three rows
    emit scheme.ComboBox1->activated(4);
    TColorSelector* grid = scheme.ColorSelector1;
    ASSERT_EQ(grid->GetCount(), 3);
    const TColor before = dialog.NewColor;
    const std::size_t history = dialog.History.size();
    for (const QPoint below : {QPoint(70, 65), QPoint(200, 110)}) {
        input.Click(on(grid, below), 1);
        EXPECT_EQ(dialog.NewColor, before) << "below the last row at " << below.y();
        EXPECT_EQ(dialog.History.size(), history);
    }
    input.Click(on(grid, QPoint(70, 45)), 1);
    EXPECT_EQ(dialog.NewColor, SwatchColor(scheme.ColorWheel1->GetColors()[2], 0, 5)) << "a swatch of the last row";
    EXPECT_EQ(dialog.History.size(), history + 1);
}

// The scheme page with the default Sextet: every row of the grid shows down to
// its last line on the screen, and a click on the lower part of any row picks
// its swatch.
TEST_F(DialogInputTest, EveryRowOfTheVariationGridShowsAndPicksDownToItsLastLine)
{
    showPage(4);
    TfrmColorWheel& scheme = *dialog.frmColorWheel1;
    TColorSelector* grid = scheme.ColorSelector1;
    ASSERT_EQ(grid->GetCount(), 6) << "the default Sextet";
    const TColor* rows = scheme.ColorWheel1->GetColors();
    const auto shown = [grid](QPoint at) {
        const QPoint global = on(grid, at);
        return QRgbToColor(grid->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixel(0, 0));
    };
    constexpr int column = 5;
    for (int row = 0; row < 6; ++row) {
        const QPoint lastLine(13 * column + 6, 20 * row + 19);
        const TColor swatch = SwatchColor(rows[row], 0, column);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown(lastLine) == swatch; })) << "row " << row << " shows to its last line";
        input.Click(on(grid, lastLine - QPoint(0, 2)), 1);
        EXPECT_EQ(dialog.NewColor, swatch) << "a click on the lower part of row " << row;
    }
}

// Convert Color typed into key by key: a keystroke that would take a number
// beyond its edit's range is not taken, so that the edits, the preview and the
// colour OK returns agree.
TEST_F(DialogInputTest, TheConverterTakesNoKeystrokeBeyondAnEditsRangeAndOkReturnsWhatItShows)
{
    const struct {
        const char* edit;
        std::vector<xcb_keysym_t> keys;
        const char* shown;
    } typings[] = {
        {"EditRGB_R", {XK_3, XK_0, XK_0}, "30"},
        {"EditRGB_G", {XK_2, XK_5, XK_5}, "255"},
        {"EditHSB_S", {XK_1, XK_5, XK_0}, "15"},
        {"EditHSB_H", {XK_3, XK_6, XK_1}, "36"},
    };
    TColor shown = 0;
    const auto typeInto = [&](TConvColDlg& converter) {
        const auto channel = [&converter](const char* name) { return converter.findChild<QLineEdit*>(name)->text().toInt(); };
        for (const auto& typing : typings) {
            QLineEdit* edit = converter.findChild<QLineEdit*>(typing.edit);
            input.Click(centreOf(edit), 1);
            input.Key(XK_a, XK_Control_L);
            for (const xcb_keysym_t key : typing.keys)
                input.Key(key);
            EXPECT_EQ(edit->text().toStdString(), typing.shown) << typing.edit;
            shown = converter.PanelPreviewColor->Color();
            EXPECT_EQ(RGBToColor(channel("EditRGB_R"), channel("EditRGB_G"), channel("EditRGB_B")), shown)
                << "the RGB edits show the preview after " << typing.edit;
            std::string html;
            TColorConversion::RGB2HTML(GetRValue(shown), GetGValue(shown), GetBValue(shown), html);
            EXPECT_EQ(converter.EditHTML->text().toStdString(), html) << "and so does the HTML edit";
        }
        input.Click(centreOf(converter.ButtonOK), 1);
    };
    ASSERT_TRUE(answerModal<TConvColDlg>([&] { input.Click(centreOf(dialog.Button4), 1); }, typeInto));
    EXPECT_EQ(dialog.NewColor, shown) << "OK returns the colour the converter showed";
}

// "Update materials" on the Sphere page: the dialog's materials and buttons
// stand beside the logo's panel, none under it.
TEST_F(DialogInputTest, TheMaterialUpdateDialogKeepsItsControlsOffTheLogoPanel)
{
    const auto look = [this](TMaterialUpdateDlg& update) {
        const QRect panel = update.Panel1->geometry();
        const QWidget* const controls[] = {update.GroupBox1, update.BitBtn1, update.BitBtn2, update.BitBtn3};
        for (const QWidget* control : controls) {
            EXPECT_TRUE(update.rect().contains(control->geometry())) << control->objectName().toStdString();
            EXPECT_FALSE(control->geometry().intersects(panel)) << control->objectName().toStdString() << " runs under the panel";
        }
        EXPECT_TRUE(update.GroupBox1->contentsRect().contains(update.CheckListBox1->geometry()));
        input.Click(centreOf(update.BitBtn2), 1);
    };
    const QToolButton* button = dialog.sphFrame1->MaterialUpdate;
    EXPECT_TRUE(answerModal<TMaterialUpdateDlg>([&] { input.Click(centreOf(button), 1); }, look));
}

} // namespace
