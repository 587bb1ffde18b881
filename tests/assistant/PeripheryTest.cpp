// The dialog's periphery: the colour converter, the About box, the window
// menu with minimise and restore, and the addresses the side panel opens.
#include "AssistantTestSupport.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>

#include "AboutBox1.h"
#include "ConvertColorDlg.h"
#include "EventGuard.h"
#include "MainDlg1.h"
#include "MyColorsFrame.h"
#include "OptionsDlg1.h"
#include "Settings.h"
#include "Sphere.h"
#include "SphereFrame.h"
#include "SystemMenu.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/TabControl.h"
#include "win32/MessageBox.h"
#include "win32/Registry.h"
#include "win32/Shell.h"

namespace {

// Fixture for the main dialog's side features; converterFor keeps the main dialog in dialog_ so it
// outlives the converter that each test holds as a local.
class PeripheryTest : public AssistantTest {
protected:
    // The main dialog with a new colour, and its converter shown over it.
    std::unique_ptr<TConvColDlg> converterFor(TColor colour)
    {
        // The converter takes the main dialog as its parent and starts from the colour set here.
        dialog_ = std::make_unique<TMainDlg>();
        dialog_->SetInitialColor(colour);
        auto converter = std::make_unique<TConvColDlg>(dialog_.get());
        converter->show();
        // Making the converter the active window lets the setFocus calls in type and the key
        // clicks in the tests reach its edits.
        QApplication::setActiveWindow(converter.get());
        return converter;
    }

    // The edit becomes the source, then takes the text at once.
    static void type(QLineEdit& edit, const QString& text)
    {
        // Focus comes first because the converter takes the focused edit as its source group;
        // setText then bypasses key-by-key filtering, as pasted text would.
        edit.setFocus();
        edit.setText(text);
    }

    // The groups as text: "R,G,B H,S,B HTML code".
    static std::string shown(const TConvColDlg& converter)
    {
        // Each group's edits are joined with commas, the groups are separated by spaces, and the
        // first-generation code comes last.
        const auto text = [](const QLineEdit* edit) { return edit->text().toStdString(); };
        return text(converter.EditRGB_R) + "," + text(converter.EditRGB_G) + "," + text(converter.EditRGB_B) + " " +
               text(converter.EditHSB_H) + "," + text(converter.EditHSB_S) + "," + text(converter.EditHSB_B) + " " +
               text(converter.EditHTML) + " " + converter.krvMaskEdit->text().toStdString();
    }

    // Answers the next modal window with its accept or reject.
    static void answerModal(bool accept)
    {
        // The timer fires only once the modal dialog's own event loop runs, so it must be queued
        // before the click that opens it; if no QDialog is modal, nothing happens.
        QTimer::singleShot(0, [accept] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                accept ? modal->accept() : modal->reject();
        });
    }

    // Closes the next modal window, telling whether it was a Window.
    template <typename Window>
    static void closeModal(bool& shown)
    {
        // shown is captured by reference; the opening click blocks until the modal closes, so the
        // caller's flag is still alive when the timer sets it.
        QTimer::singleShot(0, [&shown] {
            auto* modal = qobject_cast<Window*>(QApplication::activeModalWidget());
            shown = modal != nullptr;
            if (modal)
                modal->reject();
        });
    }

    // Parent of the converter made by converterFor, held here so it is destroyed after the test's
    // converter.
    std::unique_ptr<TMainDlg> dialog_;
};

} // namespace

TEST_F(PeripheryTest, TheConverterShowsAColourInEveryNotation)
{
    const auto converter = converterFor(RGBToColor(255, 128, 0));
    // For 255,128,0 the largest channel is 255 and the smallest 0, so saturation and brightness
    // are 100, and the hue is 60 × 128/255, about 30.
    EXPECT_EQ(shown(*converter), "255,128,0 30,100,100 FF8000 --");
    EXPECT_EQ(converter->PanelPreviewColor->Color(), RGBToColor(255, 128, 0));

    struct Case {
        const char* what;
        // Pointer to member: each case names the converter edit it types into, applied in the loop
        // below.
        QLineEdit* TConvColDlg::*edit;
        const char* typed;
        const char* expected;
    };
    // Typed key by key, the third digit of 300 is not taken.
    converter->EditRGB_R->setFocus();
    converter->EditRGB_R->selectAll();
    // After "30", the next 0 would make 300, beyond 255, so that keystroke is refused and red
    // stays 30; the largest channel is then 128, giving a brightness of 50.
    QTest::keyClicks(converter->EditRGB_R, "300");
    EXPECT_EQ(shown(*converter), "30,128,0 105,100,50 1E8000 --");
    // An HTML value of FF is read as the number 0x0000FF, pure blue; with saturation and
    // brightness at 0, a hue of 360 still gives black while the hue edit keeps 360.
    const Case cases[] = {
        {"a valid channel converts", &TConvColDlg::EditRGB_R, "200", "200,128,0 38,100,78 C88000 --"},
        {"fewer HTML digits are a smaller number", &TConvColDlg::EditHTML, "FF", "0,0,255 240,100,100 FF --"},
        {"an empty HTML edit is black", &TConvColDlg::EditHTML, "", "0,0,0 0,0,0  --"},
        {"a hue of 360 is a hue of 0", &TConvColDlg::EditHSB_H, "360", "0,0,0 360,0,0 000000 --"},
    };
    for (const Case& c : cases) {
        type(*((*converter).*c.edit), QString::fromLatin1(c.typed));
        EXPECT_EQ(shown(*converter), c.expected) << c.what;
    }
    // With saturation and brightness at 100, hue 360 gives pure red, and hue 0 must give the same
    // preview colour.
    type(*converter->EditHSB_S, "100");
    type(*converter->EditHSB_B, "100");
    const TColor hue360 = converter->PanelPreviewColor->Color();
    type(*converter->EditHSB_H, "0");
    EXPECT_EQ(converter->PanelPreviewColor->Color(), hue360);
    EXPECT_EQ(hue360, RGBToColor(255, 0, 0));
    win32::MessageBoxRecorder boxes;
    // Set as a whole, 1x passes no filter; the brightness edit keeps it, one message says it is no
    // number, and the other groups stay as they were.
    type(*converter->EditHSB_B, "1x");
    ASSERT_EQ(boxes.boxes().size(), 1u) << "pasted text that is no number";
    EXPECT_EQ(boxes.boxes()[0].text, "'1x' is not a valid floating point value");
    EXPECT_EQ(shown(*converter), "255,0,0 0,100,1x FF0000 --") << "and changes nothing else";

    converter->EditRGB_G->clear();
    converter->EditRGB_G->setFocus();
    // Keystrokes do go through the filter: letters are dropped from the RGB edit, and
    // non-hexadecimal letters from the HTML edit, while f passes.
    QTest::keyClicks(converter->EditRGB_G, "a1x2");
    EXPECT_EQ(converter->EditRGB_G->text(), "12") << "only digits pass";
    converter->EditHTML->clear();
    converter->EditHTML->setFocus();
    QTest::keyClicks(converter->EditHTML, "fg0Z");
    EXPECT_EQ(converter->EditHTML->text(), "f0") << "only hexadecimal digits pass";
}

TEST_F(PeripheryTest, TheConverterReadsFirstGenerationCodesAndSteps)
{
    const auto converter = converterFor(0);
    converter->krvMaskEdit->setFocus();
    // home puts the cursor at the start of the masked edit so the nine digits fill it from the
    // first position.
    converter->krvMaskEdit->home(false);
    QTest::keyClicks(converter->krvMaskEdit, "f61ac6dfe");
    EXPECT_EQ(converter->krvMaskEdit->text(), "F61-AC6-DFE") << "upper-cased as typed";
    EXPECT_EQ(shown(*converter), "5,10,200 238,97,78 050AC8 F61-AC6-DFE");
    type(*converter->krvMaskEdit, "F61-AC");
    EXPECT_EQ(converter->EditRGB_R->text(), "5") << "an incomplete code changes nothing";

    converter->EditRGB_R->setText("254");
    // The source group is reset so the test sees that stepping the RGB spinner itself makes RGB
    // the source.
    converter->SourceGroup = TConvColDlg::sourceNone;
    // Stepping red from 254 gives 255, and the HTML code follows with the other two channels
    // unchanged; a further step stays at 255.
    converter->UpDown4->Step(1);
    EXPECT_EQ(converter->SourceGroup, TConvColDlg::sourceRGB);
    EXPECT_EQ(converter->EditRGB_R->text(), "255");
    EXPECT_EQ(converter->EditHTML->text(), "FF0AC8");
    converter->UpDown4->Step(1);
    EXPECT_EQ(converter->EditRGB_R->text(), "255") << "no wrap";
    const int hue = converter->EditHSB_H->text().toInt();
    // Stepping the hue down lowers it by one and makes HSB the source.
    converter->UpDown1->Step(-1);
    EXPECT_EQ(converter->EditHSB_H->text().toInt(), hue - 1);
    EXPECT_EQ(converter->SourceGroup, TConvColDlg::sourceHSB);
}

TEST_F(PeripheryTest, ConvertColorHandsThePreviewToTheDialogOnOkOnly)
{
    TMainDlg dialog;
    dialog.SetInitialColor(0xC0C0C0);
    // Rejecting the converter leaves NewColor at the initial colour.
    answerModal(false);
    dialog.Button4->click();
    EXPECT_EQ(dialog.NewColor, TColor(0xC0C0C0));
    // Text set without focus does not make the HTML edit the source, so SourceGroup is set by hand
    // before OK hands the preview to NewColor; the ASSERT_NE leaves only this lambda.
    QTimer::singleShot(0, [] {
        auto* converter = qobject_cast<TConvColDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(converter, nullptr);
        converter->SourceGroup = TConvColDlg::sourceHTML;
        converter->EditHTML->setText("102030");
        converter->ButtonOK->click();
    });
    dialog.Button4->click();
    EXPECT_EQ(dialog.NewColor, RGBToColor(0x10, 0x20, 0x30));
}

TEST_F(PeripheryTest, TheAboutBoxReadsTheLibrarysVersions)
{
    TAboutBox about;
    about.show();
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(298, 213));
    EXPECT_EQ(about.ProductName->text(), "Tavrin");
    EXPECT_EQ(about.Version->text(), "Version 2.0.0.0");
    EXPECT_EQ(about.FileVersion->text(), "File version: 2.2.3.12");
    EXPECT_FALSE(about.Copyright->text().isEmpty());
    about.OKButton->click();
    EXPECT_FALSE(about.isVisible());
}

TEST_F(PeripheryTest, TheWindowMenuOffersAboutAndItsCommandsCompareWhole)
{
    TMainDlg dialog;
    dialog.show();
    QStringList entries;
    // Separators are listed as "-" so the whole menu layout is compared.
    for (const QAction* action : dialog.SystemMenu->Menu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"&Restore", "Mi&nimize", "-", "&Close", "-", "About..."}));

    // Between the pages and the colour reference: the dialog's free area.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(297, 120), dialog.mapToGlobal(QPoint(297, 120)));
    QApplication::sendEvent(&dialog, &rightClick);
    EXPECT_TRUE(dialog.SystemMenu->Menu()->isVisible()) << "a right click on the dialog opens it";
    dialog.SystemMenu->Menu()->hide();
    QApplication::setActiveWindow(&dialog);
    // Alt+Space is sent once the dialog is the active window, and must open the same menu.
    QTest::keyClick(&dialog, Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(dialog.SystemMenu->Menu()->isVisible()) << "and so does Alt+Space";
    dialog.SystemMenu->Menu()->hide();

    bool aboutShown = false;
    // The About entry is last; closeModal records that an About box opened modally and then closes
    // it.
    closeModal<TAboutBox>(aboutShown);
    dialog.SystemMenu->Menu()->actions().back()->trigger();
    EXPECT_TRUE(aboutShown);

    // A command that shares SC_MINIMIZE's high bits but differs in the low ones must not minimise
    // the dialog.
    dialog.WMSysCommand(SC_MINIMIZE | 0x2);
    EXPECT_FALSE(dialog.isMinimized()) << "another command with the same high bits";
}

TEST_F(PeripheryTest, MinimiseAndRestoreKeepPositionAndSize)
{
    TMainDlg dialog;
    dialog.show();
    // A restore with no earlier minimise has no saved place and leaves the dialog at 0,0.
    dialog.WMSysCommand(SC_RESTORE);
    EXPECT_EQ(dialog.pos(), QPoint(0, 0)) << "a restore before any minimise";
    dialog.move(120, 90);
    const QSize size = dialog.size();
    dialog.WMSysCommand(SC_MINIMIZE);
    EXPECT_TRUE(dialog.isMinimized());
    // A move while minimised is undone by the restore, which puts back the position and size saved
    // at minimise.
    dialog.move(400, 400);
    dialog.WMSysCommand(SC_RESTORE);
    EXPECT_FALSE(dialog.isMinimized());
    EXPECT_EQ(dialog.pos(), QPoint(120, 90));
    EXPECT_EQ(dialog.size(), size);
    {
        // A second dialog restored in the same process goes to the position saved by the first.
        TMainDlg next;
        next.show();
        next.WMSysCommand(SC_RESTORE);
        EXPECT_EQ(next.pos(), QPoint(120, 90)) << "the position is kept for the process";
    }
}

TEST_F(PeripheryTest, OnlyWebAddressesGoToTheBrowser)
{
    std::filesystem::create_directories(folder() + "/config");
    // Both addresses use non-web schemes; neither may reach the shell, and the only message is the
    // one for the calibration page.
    std::ofstream(folder() + "/config/tavrin.conf") << "[General]\nSiteBase=file:///home/\nProductWebSite=smb://server/share\n";
    win32::MessageBoxRecorder boxes;
    win32::ShellRecorder shell;
    TMainDlg dialog;
    Guarded(&dialog, [&] { dialog.fcLabel1Click(); })();
    dialog.imgKRVLogoClick();
    EXPECT_TRUE(shell.requests().empty());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The calibration page \"file:///home/calibrate\" is not a web address.");
}

TEST_F(PeripheryTest, TheSidePanelOpensOptionsPrintHelpAndTheCalibrator)
{
    const std::string guide = folder() + "/help/TavrinUserGuide";
    std::filesystem::create_directories(guide);
    // One help page per context number, in the folder that HelpPath points to below.
    for (const char* page : {"1000", "1001", "1002", "1003", "1005", "1006"})
        std::ofstream(guide + "/" + page + ".html") << "<html></html>";
    // Saving the options writes OptionsKey before HelpPath is pointed at the test's help folder.
    Options.Save();
    {
        TRegistry registry;
        registry.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(registry.OpenKey(OptionsKey, false));
        registry.WriteString("HelpPath", folder() + "/help");
    }
    win32::MessageBoxRecorder boxes;
    win32::ShellRecorder shell;
    TMainDlg dialog;
    dialog.show();

    bool optionsShown = false;
    closeModal<TOptionsDlg>(optionsShown);
    dialog.Button2->click();
    EXPECT_TRUE(optionsShown) << "the options dialog, modal";

    dialog.ButtonPrint->click();
    ASSERT_TRUE(dialog.PopupMenuPrint->isVisible());
    // The popup's top edge is the Print button's bottom edge, in global coordinates.
    EXPECT_EQ(dialog.PopupMenuPrint->pos().y(), dialog.ButtonPrint->mapToGlobal(QPoint(0, dialog.ButtonPrint->height())).y())
        << "below the Print button";
    QStringList printCommands;
    for (const QAction* action : dialog.PopupMenuPrint->actions())
        printCommands << action->text();
    EXPECT_EQ(printCommands, (QStringList{"Print a Color Library ...", "Print Selected Color ..."}));
    dialog.PopupMenuPrint->hide();

    // Each tab index maps to its own help page number, opened through the shell when the help
    // button is clicked.
    const std::pair<int, const char*> contexts[] = {{0, "1006"}, {1, "1005"}, {2, "1002"},
                                                    {3, "1003"}, {4, "1001"}, {5, "1000"}};
    for (const auto& [page, context] : contexts) {
        dialog.pgcTabs->setCurrentIndex(page);
        dialog.BitBtn3->click();
        ASSERT_FALSE(shell.requests().empty());
        EXPECT_EQ(shell.requests().back().file, guide + "/" + context + ".html") << "page " << page;
    }
    const std::size_t helpRequests = shell.requests().size();
    dialog.pgcTabs->setCurrentIndex(3);
    QApplication::setActiveWindow(&dialog);
    // F1 on page 3 asks for the same page as the help button does on that page.
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_EQ(shell.requests().size(), helpRequests + 1) << "F1 asks for help too";
    EXPECT_EQ(shell.requests().back().file, guide + "/1003.html");

    QEvent enter(QEvent::Enter);
    // Entering the label underlines it and turns it blue; leaving restores plain black.
    QApplication::sendEvent(dialog.fcLabel1, &enter);
    EXPECT_TRUE(dialog.fcLabel1->font().underline());
    EXPECT_EQ(dialog.fcLabel1->palette().color(dialog.fcLabel1->foregroundRole()), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dialog.fcLabel1, &leave);
    EXPECT_FALSE(dialog.fcLabel1->font().underline());
    EXPECT_EQ(dialog.fcLabel1->palette().color(dialog.fcLabel1->foregroundRole()), QColor(0, 0, 0));

    // A click opens SiteBase plus "calibrate" with the open verb and shows no message.
    QTest::mouseClick(dialog.fcLabel1, Qt::LeftButton);
    ASSERT_EQ(shell.requests().size(), helpRequests + 2);
    EXPECT_EQ(shell.requests().back().verb, "open");
    EXPECT_EQ(shell.requests().back().file, settings::SiteBase() + "calibrate");
    EXPECT_TRUE(boxes.boxes().empty());
    // With the shell answering SE_ERR_NOASSOC, the same click must show one message.
    shell.setResult(SE_ERR_NOASSOC);
    QTest::mouseClick(dialog.fcLabel1, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u) << "a page that cannot be opened says why";
    EXPECT_FALSE(boxes.boxes()[0].text.empty());
}

TEST_F(PeripheryTest, EverySideCommandStopsTheSpin)
{
    win32::MessageBoxRecorder boxes;
    TMainDlg dialog;
    dialog.show();
    QTimer& spin = *dialog.sphFrame1->Sphere1->SpinTimer;
    // Each command runs with the sphere's spin timer started; modal windows are answered ahead of
    // time, and the library print prompt is cancelled through the message box recorder.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Convert Color...", [&] { answerModal(false); dialog.Button4->click(); }},
        {"Options...", [&] { answerModal(false); dialog.Button2->click(); }},
        {"Print ...", [&] { dialog.ButtonPrint->click(); dialog.PopupMenuPrint->hide(); }},
        {"Print a Color Library ...", [&] { boxes.answer(IDCANCEL); dialog.MenuItemCreatePO->trigger(); }},
        {"Grab Color", [&] { dialog.GrabColorAction->trigger(); }},
        {"the bigger swatch", [&] { dialog.NewColorPreviewAction->trigger(); }},
    };
    for (const auto& [name, run] : commands) {
        spin.start();
        run();
        EXPECT_FALSE(spin.isActive()) << name;
        // The spin stops without any command switching away from the sphere page.
        EXPECT_EQ(dialog.pgcTabs->currentIndex(), 0) << name << " leaves the sphere page shown";
    }
}

TEST_F(PeripheryTest, PrintingAnEmptyLibraryPrintsNothingAndClaimsNothing)
{
    const std::string library = folder() + "/empty.xml";
    win32::MessageBoxRecorder boxes;
    win32::ShellRecorder shell;
    vcl::FileDialogRecorder dialogs;
    // The file dialog's answer names the path the new, empty library is created at.
    dialogs.answer(library);
    TfrmMyColors().ToolButton1Click(); // created empty
    TMainDlg dialog;
    dialog.pgcTabs->setCurrentIndex(1);
    // The first box, asking whether to open a library, is answered OK, and the file dialog then
    // picks the empty library.
    boxes.answer(IDOK);
    dialogs.answer(library);
    dialog.MenuItemCreatePO->trigger();
    EXPECT_TRUE(shell.requests().empty());
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes())
        texts.push_back(box.text);
    // Only the refusal follows; nothing goes to the shell, the library stays loaded in the colours
    // frame, and page 1 comes back.
    EXPECT_EQ(texts, (std::vector<std::string>{"Open a color library for printing?",
                                               "You must have at least one color in your color library to use this feature."}));
    EXPECT_EQ(dialog.frmMyColors1->LibraryFileName, library);
    EXPECT_EQ(dialog.pgcTabs->currentIndex(), 1) << "the page shown before comes back";
}

TEST_F(PeripheryTest, OptionsTakeEffectWhenTheDialogIsNextCreated)
{
    win32::MessageBoxRecorder boxes;
    {
        TMainDlg dialog;
        QTimer::singleShot(0, [] {
            auto* options = qobject_cast<TOptionsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(options, nullptr);
            // The first tab is unchecked in the options and accepted with OK.
            options->CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
            options->btnOK->click();
        });
        dialog.Button2->click();
        // The open dialog keeps all its tabs; a dialog made afterwards has one fewer, and its
        // first remaining tab is "Gradient".
        EXPECT_EQ(dialog.tcMain->count(), TOptions::tabCount) << "not while the dialog is open";
    }
    TMainDlg next;
    EXPECT_EQ(next.tcMain->count(), TOptions::tabCount - 1);
    EXPECT_EQ(next.tcMain->tabText(0), "Gradient");
}
