/*
 * Tests the main colour dialog: its starting state, how a change of colour moves the replaced
 * colour into the old-colour panel and into a history capped at sixteen, and how typed codes are
 * decoded, brought into the display gamut or refused with an error box. They also cover how saved
 * tab options shape the tab bar, and how the dialog saves its options and ends modal runs. Each
 * test builds a fresh dialog through open(), and the fixture records the message boxes shown. A
 * replacement readlink lets one test make the program's own path unreadable while the dialog is
 * created.
 */
#include "AssistantTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include "vcl/TabControl.h"
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ColorConversion.h"
#include "Colorcrypt2.h"
#include "MainDlg1.h"
#include "NewColorPreview1.h"
#include "PixelSelectorDlg1.h"
#include "vcl/Controls.h"
#include "win32/MessageBox.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// While set, the program's own path cannot be read (the link /proc/self/exe
// answers as if access were denied), as when the system refuses it.
std::atomic<bool> programPathUnreadable{false};

} // namespace

// Stands in for the C library's readlink in this test program, which every
// library of the process then calls.
extern "C" ssize_t readlink(const char* __restrict path, char* __restrict buffer, size_t size) noexcept
{
    // Only the exact path /proc/self/exe is refused, and only while the flag is set. The failure
    // follows the readlink convention of returning -1 with errno set, so callers see an ordinary
    // denied call.
    if (programPathUnreadable && std::strcmp(path, "/proc/self/exe") == 0) {
        errno = EACCES;
        return -1;
    }
    using Readlink = ssize_t (*)(const char*, char*, size_t);
    // This is resolved once, on the first call. RTLD_NEXT finds the next readlink after this one
    // in the lookup order, which is the C library's, so any other path, or any call with the flag
    // clear, behaves as it would without this replacement.
    static const auto system = reinterpret_cast<Readlink>(::dlsym(RTLD_NEXT, "readlink"));
    return system(path, buffer, size);
}

namespace {

// Silver has the same byte (0xC0, 192) in all three channels, so its value does not depend on the
// order in which TColor packs them.
constexpr TColor silver = 0xC0C0C0;

// The code the dialog shows for a display colour.
std::string displayCode(TColor colour)
{
    // Mirrors the dialog's conversion chain: the packed colour is split into channels, the gamma
    // is taken off, and the linear channels are encoded. Tests compare the code field with this
    // result rather than with fixed strings.
    int R, G, B;
    TColorConversion::Color2RGB(colour, R, G, B);
    TColorConversion::removeGammaRGB(R, G, B);
    std::string code;
    TColorConversion::RGB2KRV(R, G, B, code);
    return code;
}

// Shared by the dialog tests; message boxes shown during a test are kept in boxes for its checks.
class MainDlgTest : public AssistantTest {
protected:
    // The dialog as the launch procedure opens it.
    std::unique_ptr<TMainDlg> open(TColor colour = silver)
    {
        // The returned pointer owns the dialog, so it is destroyed at the end of the test, which
        // is when its options are saved.
        auto dialog = std::make_unique<TMainDlg>();
        dialog->SetInitialColor(colour);
        return dialog;
    }

    // Types a code into the field and presses Enter.
    static void typeCode(TMainDlg& dialog, const QString& code)
    {
        // The dialog must be shown and active for key events sent to the focused field to arrive.
        // Selecting all first makes the typed code replace the one already shown instead of being
        // inserted into it. Return then commits it, which the TypedCodes checks rely on.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.krvMaskEdit->setFocus();
        dialog.krvMaskEdit->selectAll();
        QTest::keyClicks(dialog.krvMaskEdit, code);
        QTest::keyClick(dialog.krvMaskEdit, Qt::Key_Return);
    }

    // Returns the colours of the history panels that hold an entry, in panel order. A Tag of 0
    // marks a filled panel, as the old-colour panel's Tag of -1 marks one without a colour.
    static std::vector<TColor> historyShown(const TMainDlg& dialog)
    {
        std::vector<TColor> shown;
        for (const TPanel* panel : dialog.HistoryPanels)
            if (panel->Tag == 0)
                shown.push_back(panel->Color());
        return shown;
    }

    win32::MessageBoxRecorder boxes;
};

TEST_F(MainDlgTest, OpensWithTheStartingColour)
{
    const auto dialog = open();
    // Creating the dialog sets the global MainDlg to it.
    EXPECT_EQ(MainDlg, dialog.get());
    EXPECT_EQ(dialog->windowTitle(), "Tavrin v2");
    EXPECT_EQ(dialog->size(), QSize(660, 345));
    EXPECT_EQ(dialog->NewColor, silver);
    EXPECT_EQ(dialog->pnlNewColor->Color(), silver);
    EXPECT_EQ(dialog->ColorPreview->pnlPreview->Color(), silver);
    // A fresh dialog has no old colour: the panel shows the button face colour and carries Tag -1.
    EXPECT_EQ(dialog->pnlOldColor->Color(), clBtnFace());
    EXPECT_EQ(dialog->pnlOldColor->Tag, -1);
    EXPECT_TRUE(dialog->History.empty());
    EXPECT_TRUE(historyShown(*dialog).empty());
    EXPECT_EQ(dialog->CodeFieldText(), displayCode(silver));
    EXPECT_FALSE(dialog->ImageOOG->isVisibleTo(dialog.get()));

    // Refresh keeps the colour and the empty old panel, and shows no box.
    dialog->btnRefresh->click();
    EXPECT_EQ(dialog->NewColor, silver);
    EXPECT_EQ(dialog->pnlOldColor->Tag, -1);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainDlgTest, TheOldColourSwapsWithTheNewOne)
{
    const auto dialog = open();
    // Each change pushes the colour it replaces onto the history, so silver becomes its only
    // entry.
    dialog->SetNewColor(0x102030);
    ASSERT_EQ(dialog->History, std::vector<TColor>{silver});

    // Two clicks: the first makes silver new and 0x102030 old, and the second swaps them back.
    // Each time the panels, the preview and the code field follow the new colour.
    for (const auto& [expectedNew, expectedOld] : {std::pair{silver, 0x102030}, std::pair{0x102030, silver}}) {
        emit dialog->pnlOldColor->clicked(dialog->pnlOldColor);
        EXPECT_EQ(dialog->NewColor, expectedNew);
        EXPECT_EQ(dialog->OldColor, expectedOld);
        EXPECT_EQ(dialog->pnlNewColor->Color(), expectedNew);
        EXPECT_EQ(dialog->pnlOldColor->Color(), expectedOld);
        EXPECT_EQ(dialog->ColorPreview->pnlPreview->Color(), expectedNew);
        EXPECT_EQ(dialog->CodeFieldText(), displayCode(expectedNew));
        EXPECT_EQ(dialog->History, std::vector<TColor>{silver}) << "swapping leaves the history";
    }
}

TEST_F(MainDlgTest, AnOldColourPanelWithoutColourIgnoresClicks)
{
    const auto dialog = open(0);
    emit dialog->pnlOldColor->clicked(dialog->pnlOldColor);
    EXPECT_EQ(dialog->NewColor, 0);
    // Opened from black, the old panel is still unset (Tag -1), so a click has nothing to swap in
    // and is ignored.
    EXPECT_EQ(dialog->pnlOldColor->Tag, -1);
}

TEST_F(MainDlgTest, StartedFromBlackTheOldColourIsBlackOnceTheColourChanges)
{
    const auto dialog = open(0);
    dialog->SetNewColor(0x102030);
    // After a change the old colour is black with Tag 0. The tag, not the colour value 0, is what
    // tells a real black from no colour, so the click now swaps.
    EXPECT_EQ(dialog->pnlOldColor->Tag, 0);
    EXPECT_EQ(dialog->pnlOldColor->Color(), 0);
    emit dialog->pnlOldColor->clicked(dialog->pnlOldColor);
    EXPECT_EQ(dialog->NewColor, 0);
    EXPECT_EQ(dialog->OldColor, 0x102030);
    EXPECT_EQ(dialog->pnlOldColor->Color(), 0x102030);
}

TEST_F(MainDlgTest, TheHistoryKeepsTheLastSixteen)
{
    const auto dialog = open();
    // Seventeen changes push seventeen colours: silver first, then 0x010101 up to 0x101010. With
    // sixteen kept, silver drops off and the newest, 0x101010, comes first.
    for (TColor colour = 1; colour <= 17; ++colour)
        dialog->SetNewColor(colour * 0x010101);
    std::vector<TColor> expected;
    for (TColor colour = 16; colour >= 1; --colour)
        expected.push_back(colour * 0x010101);
    EXPECT_EQ(dialog->History, expected) << "silver has fallen out";
    EXPECT_EQ(historyShown(*dialog), expected);
    // The sixteen history panels run from Panel4 to Panel19 in order.
    EXPECT_EQ(dialog->HistoryPanels[0]->objectName(), "Panel4");
    EXPECT_EQ(dialog->HistoryPanels[15]->objectName(), "Panel19");
}

TEST_F(MainDlgTest, PickingTheSameColourRewritesOnlyTheCode)
{
    const auto dialog = open();
    dialog->SetNewColor(0x405060);
    dialog->krvMaskEdit->setText("ABCD-EFGH-JKLM");
    // Setting the colour already shown pushes nothing and keeps the old colour, but it still
    // writes its code back over the typed text.
    dialog->SetNewColor(0x405060);
    EXPECT_EQ(dialog->OldColor, silver);
    EXPECT_EQ(dialog->History.size(), 1u);
    EXPECT_EQ(dialog->CodeFieldText(), displayCode(0x405060)) << "typing is discarded";
}

TEST_F(MainDlgTest, HistoryPanelsPickWithoutRotatingTheHistory)
{
    const auto dialog = open();
    dialog->SetNewColor(0x111111);
    dialog->SetNewColor(0x222222);
    const auto history = dialog->History;

    // The history is [0x111111, silver], so panel 5 is empty and clicking it leaves the new colour
    // unchanged.
    TPanel* empty = dialog->HistoryPanels[5];
    emit empty->clicked(empty);
    EXPECT_EQ(dialog->NewColor, 0x222222);

    // Panel 1 holds silver, so silver becomes the new colour and 0x222222 the old one, while the
    // history keeps its order and content.
    TPanel* filled = dialog->HistoryPanels[1];
    emit filled->clicked(filled);
    EXPECT_EQ(dialog->NewColor, silver);
    EXPECT_EQ(dialog->OldColor, 0x222222);
    EXPECT_EQ(dialog->History, history);
}

TEST_F(MainDlgTest, TypedCodes)
{
    const auto dialog = open();

    // In gamut: the colour of the code with gamma added.
    const std::string code = displayCode(0x3366CC);
    // The dialog decodes the typed code and adds the gamma back, the reverse of displayCode; the
    // expected colour is derived through the same two steps.
    typeCode(*dialog, QString::fromStdString(code));
    int r, g, b;
    ASSERT_TRUE(TColorConversion::KRV2RGB(code, r, g, b));
    TColorConversion::addGammaRGB(r, g, b);
    EXPECT_EQ(dialog->NewColor, RGBToColor(r, g, b));
    EXPECT_EQ(dialog->OldColor, silver);
    EXPECT_FALSE(dialog->ImageOOG->isVisible());

    // Outside the gamut: the closest displayable colour, and the marker until the next pick.
    TColorCrypt2 codec;
    std::string outside;
    // A red channel of 300 lies beyond the 0 to 255 display range, so this code decodes to a
    // colour the screen cannot show. The dialog instead takes the closest in-gamut colour of the
    // gamma-added values and shows the marker.
    codec.RGBtoKRV(300, 100, 100, outside);
    typeCode(*dialog, QString::fromStdString(outside));
    int R = 300, G = 100, B = 100;
    TColorConversion::addGammaRGB(R, G, B);
    TColor closest = 0;
    codec.FindClosestInGamutColor(R, G, B, closest);
    EXPECT_EQ(dialog->NewColor, closest);
    EXPECT_TRUE(dialog->ImageOOG->isVisible());
    EXPECT_EQ(dialog->ImageOOG->toolTip(),
              "The KRV number you entered is beyond the display capability of your monitor.");
    // Any later pick hides the marker again.
    dialog->SetNewColor(0x0000FF);
    EXPECT_FALSE(dialog->ImageOOG->isVisible());

    // Incomplete: the codec's message in an error box, the colours unchanged.
    typeCode(*dialog, "AB");
    EXPECT_EQ(dialog->NewColor, 0x0000FF);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "the character: \" \" (a blank) is not a valid KRV digit.");
    EXPECT_EQ(boxes.boxes()[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";

    // A first-generation code typed as it is written: the field's blanks
    // named, and the way to the converter.
    typeCode(*dialog, "f61-ac6-dfe");
    EXPECT_EQ(dialog->NewColor, 0x0000FF);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "the character: \" \" (a blank) is not a valid KRV digit.\n"
                                     "F61-AC6-DFE is a first-generation KRV number: Convert Color turns it into its colour and its KRV number.");
}

TEST_F(MainDlgTest, AValidCodeOutsideTheCarriedRangeGivesBlack)
{
    const auto dialog = open();
    // L* = 785.001 (the first value beyond the range) with u* = v* = 0.
    dialog->SetNewColorKRV("THHA-2P56-QXEE");
    // The code decodes without error, so no box appears, but its value lies outside what the
    // conversion carries and the dialog falls back to black.
    EXPECT_EQ(dialog->NewColor, 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainDlgTest, TheTabSetFollowsTheOptions)
{
    struct Case {
        const char* label;
        std::vector<int> visible;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {"Sphere", "Gradient", "Materials", "My Colors", "Coordinate", "Images", "Patterns", "Textures", "Wood Grains",
          "Material Calculators"}},
        {"one", {3}, {"My Colors"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TOptions options;
        // Each tab's visibility is written and saved before the dialog is built, because the
        // dialog reads the saved options when it is created.
        for (int k = 0; k < TOptions::tabCount; ++k)
            options.TabVisible(k) = std::find(c.visible.begin(), c.visible.end(), k) != c.visible.end();
        options.Save();

        const auto dialog = open();
        ASSERT_EQ(dialog->tcMain->count(), static_cast<int>(c.captions.size()));
        for (int tab = 0; tab < dialog->tcMain->count(); ++tab)
            EXPECT_EQ(dialog->tcMain->tabText(tab).toStdString(), c.captions[static_cast<std::size_t>(tab)]);
        for (std::size_t i = 0; i < TMainDlg::pageCount; ++i)
            EXPECT_EQ(dialog->PageMap[i], i < c.visible.size() ? c.visible[i] : -1);
        // With no tab visible the page control is hidden; otherwise the first visible page is the
        // current one.
        if (c.visible.empty()) {
            EXPECT_FALSE(dialog->pgcTabs->isVisibleTo(dialog.get())) << "no page selected";
        } else {
            EXPECT_EQ(dialog->pgcTabs->currentIndex(), c.visible.front());
            EXPECT_EQ(dialog->pgcTabs->currentWidget(), dialog->Pages[static_cast<std::size_t>(c.visible.front())]);
        }
    }
}

TEST_F(MainDlgTest, TabsSelectTheirPages)
{
    Options.TabVisible(1) = false;
    Options.Save();
    const auto dialog = open();
    // With tab 1 hidden, tab position 1 maps to page 2, and position 8 maps to page 9, the last.
    dialog->tcMain->setCurrentIndex(1);
    EXPECT_EQ(dialog->pgcTabs->currentIndex(), 2);
    EXPECT_EQ(dialog->pgcTabs->currentWidget()->objectName(), "paletteTab");
    dialog->tcMain->setCurrentIndex(8);
    EXPECT_EQ(dialog->pgcTabs->currentWidget()->objectName(), "materialsCalcTab");
}

TEST_F(MainDlgTest, ACreationCutShortStillKeepsAHistory)
{
    // The library's folder is unknown and its file name cannot be read: the
    // creation stops early, with the system error in a box.
    ModuleDir.clear();
    // ModuleDir is cleared so that the folder has to come from the program path, which the flag
    // makes unreadable. The flag is cleared right after construction so that later calls reach the
    // real readlink.
    programPathUnreadable = true;
    const auto dialog = open();
    programPathUnreadable = false;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].flags, MB_OK | MB_ICONERROR);

    dialog->SetNewColor(0x102030);
    // Even though creation stopped early, the history still takes the colour that a change
    // replaces.
    EXPECT_EQ(historyShown(*dialog), std::vector<TColor>{silver});
}

TEST_F(MainDlgTest, OptionsAreSavedWhenTheDialogGoes)
{
    {
        const auto dialog = open();
        Options.wheelRel = 4;
        Options.MyColorsLibraryPath = "/home/ann/walls.xml";
    }
    TOptions loaded;
    loaded.Load();
    EXPECT_EQ(loaded.wheelRel, 4);
    EXPECT_EQ(loaded.MyColorsLibraryPath, "/home/ann/walls.xml");
    // The global MainDlg pointer is cleared once the dialog is destroyed, and the options changed
    // during its life were saved to disk for the load above.
    EXPECT_EQ(MainDlg, nullptr);
}

TEST_F(MainDlgTest, OkAndCancelEndTheModalRun)
{
    const auto dialog = open();
    const std::pair<QPushButton*, int> buttons[] = {{dialog->btnOK, QDialog::Accepted},
                                                    {dialog->btnCancel, QDialog::Rejected}};
    for (const auto& [button, result] : buttons) {
        // exec blocks in its own event loop, so the click is queued with a zero timer to run
        // inside that loop and end it with the button's result.
        QTimer::singleShot(0, button, &QPushButton::click);
        EXPECT_EQ(dialog->exec(), result);
    }
    QTimer::singleShot(0, dialog.get(), &QWidget::close);
    EXPECT_EQ(dialog->exec(), QDialog::Rejected) << "the close box cancels";
}

TEST_F(MainDlgTest, TheGrabbedColourBecomesTheNewColour)
{
    const auto dialog = open();
    // The grab button toggles the pixel selector and the checked state of its action together. Set
    // Color in the selector copies the selector's preview colour into the dialog's new colour.
    dialog->btnGrabColor->click();
    EXPECT_TRUE(dialog->PixelSelector->isVisible());
    EXPECT_TRUE(dialog->GrabColorAction->isChecked());
    dialog->PixelSelector->PanelColorPreview->SetColor(0x00A5FF);
    dialog->PixelSelector->ButtonSetColor->click();
    EXPECT_EQ(dialog->NewColor, 0x00A5FF);
    dialog->btnGrabColor->click();
    EXPECT_FALSE(dialog->PixelSelector->isVisible());
    EXPECT_FALSE(dialog->GrabColorAction->isChecked());
}

TEST_F(MainDlgTest, ThePreviewButtonTogglesTheFloatingPreview)
{
    const auto dialog = open();
    dialog->colorPreviewBtn->click();
    EXPECT_TRUE(dialog->ColorPreview->isVisible());
    EXPECT_TRUE(dialog->colorPreviewBtn->isChecked());
    // While the preview is open it follows each change of the new colour.
    dialog->SetNewColor(0x336699);
    EXPECT_EQ(dialog->ColorPreview->pnlPreview->Color(), 0x336699);
    dialog->colorPreviewBtn->click();
    EXPECT_FALSE(dialog->ColorPreview->isVisible());
}

} // namespace
