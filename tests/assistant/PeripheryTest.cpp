// The dialog's periphery: the colour converter, the About box, the window
// menu with minimise and restore, and the addresses the side panel opens.
#include "AssistantTestSupport.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "AboutBox1.h"
#include "ConvertColorDlg.h"
#include "EventGuard.h"
#include "MainDlg1.h"
#include "Settings.h"
#include "SystemMenu.h"
#include "vcl/Controls.h"
#include "win32/MessageBox.h"
#include "win32/Shell.h"

namespace {

class PeripheryTest : public AssistantTest {
protected:
    // The main dialog with a new colour, and its converter shown over it.
    std::unique_ptr<TConvColDlg> converterFor(TColor colour)
    {
        dialog_ = std::make_unique<TMainDlg>();
        dialog_->SetInitialColor(colour);
        auto converter = std::make_unique<TConvColDlg>(dialog_.get());
        converter->show();
        QApplication::setActiveWindow(converter.get());
        return converter;
    }

    // The edit becomes the source, then takes the text at once.
    static void type(QLineEdit& edit, const QString& text)
    {
        edit.setFocus();
        edit.setText(text);
    }

    // The groups as text: "R,G,B H,S,B HTML code".
    static std::string shown(const TConvColDlg& converter)
    {
        const auto text = [](const QLineEdit* edit) { return edit->text().toStdString(); };
        return text(converter.EditRGB_R) + "," + text(converter.EditRGB_G) + "," + text(converter.EditRGB_B) + " " +
               text(converter.EditHSB_H) + "," + text(converter.EditHSB_S) + "," + text(converter.EditHSB_B) + " " +
               text(converter.EditHTML) + " " + converter.krvMaskEdit->text().toStdString();
    }

    // Answers the next modal window with its accept or reject.
    static void answerModal(bool accept)
    {
        QTimer::singleShot(0, [accept] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                accept ? modal->accept() : modal->reject();
        });
    }

    std::unique_ptr<TMainDlg> dialog_;
};

} // namespace

TEST_F(PeripheryTest, TheConverterShowsAColourInEveryNotation)
{
    const auto converter = converterFor(RGBToColor(255, 128, 0));
    EXPECT_EQ(shown(*converter), "255,128,0 30,100,100 FF8000 --");
    EXPECT_EQ(converter->PanelPreviewColor->Color(), RGBToColor(255, 128, 0));

    struct Case {
        const char* what;
        QLineEdit* TConvColDlg::*edit;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"a channel above 255 changes nothing", &TConvColDlg::EditRGB_R, "300", "300,128,0 30,100,100 FF8000 --"},
        {"a valid channel converts", &TConvColDlg::EditRGB_R, "200", "200,128,0 38,100,78 C88000 --"},
        {"fewer HTML digits are a smaller number", &TConvColDlg::EditHTML, "FF", "0,0,255 240,100,100 FF --"},
        {"an empty HTML edit is black", &TConvColDlg::EditHTML, "", "0,0,0 0,0,0  --"},
        {"a hue of 360 is a hue of 0", &TConvColDlg::EditHSB_H, "360", "0,0,0 360,0,0 000000 --"},
    };
    for (const Case& c : cases) {
        type(*((*converter).*c.edit), QString::fromLatin1(c.typed));
        EXPECT_EQ(shown(*converter), c.expected) << c.what;
    }
    type(*converter->EditHSB_S, "100");
    type(*converter->EditHSB_B, "100");
    const TColor hue360 = converter->PanelPreviewColor->Color();
    type(*converter->EditHSB_H, "0");
    EXPECT_EQ(converter->PanelPreviewColor->Color(), hue360);
    EXPECT_EQ(hue360, RGBToColor(255, 0, 0));

    converter->EditRGB_G->clear();
    converter->EditRGB_G->setFocus();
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
    converter->krvMaskEdit->home(false);
    QTest::keyClicks(converter->krvMaskEdit, "f61ac6dfe");
    EXPECT_EQ(converter->krvMaskEdit->text(), "F61-AC6-DFE") << "upper-cased as typed";
    EXPECT_EQ(shown(*converter), "5,10,200 238,97,78 050AC8 F61-AC6-DFE");
    type(*converter->krvMaskEdit, "F61-AC");
    EXPECT_EQ(converter->EditRGB_R->text(), "5") << "an incomplete code changes nothing";

    converter->EditRGB_R->setText("254");
    converter->SourceGroup = TConvColDlg::sourceNone;
    converter->UpDown4->Step(1);
    EXPECT_EQ(converter->SourceGroup, TConvColDlg::sourceRGB);
    EXPECT_EQ(converter->EditRGB_R->text(), "255");
    EXPECT_EQ(converter->EditHTML->text(), "FF0AC8");
    converter->UpDown4->Step(1);
    EXPECT_EQ(converter->EditRGB_R->text(), "255") << "no wrap";
    const int hue = converter->EditHSB_H->text().toInt();
    converter->UpDown1->Step(-1);
    EXPECT_EQ(converter->EditHSB_H->text().toInt(), hue - 1);
    EXPECT_EQ(converter->SourceGroup, TConvColDlg::sourceHSB);
}

TEST_F(PeripheryTest, ConvertColorHandsThePreviewToTheDialogOnOkOnly)
{
    TMainDlg dialog;
    dialog.SetInitialColor(0xC0C0C0);
    answerModal(false);
    dialog.Button4->click();
    EXPECT_EQ(dialog.NewColor, TColor(0xC0C0C0));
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
    for (const QAction* action : dialog.SystemMenu->Menu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"&Restore", "Mi&nimize", "-", "&Close", "-", "About..."}));

    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(300, 20), dialog.mapToGlobal(QPoint(300, 20)));
    QApplication::sendEvent(&dialog, &rightClick);
    EXPECT_TRUE(dialog.SystemMenu->Menu()->isVisible()) << "a right click on the dialog opens it";
    dialog.SystemMenu->Menu()->hide();
    QApplication::setActiveWindow(&dialog);
    QTest::keyClick(&dialog, Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(dialog.SystemMenu->Menu()->isVisible()) << "and so does Alt+Space";
    dialog.SystemMenu->Menu()->hide();

    bool aboutShown = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
        aboutShown = about != nullptr;
        if (about)
            about->accept();
    });
    dialog.SystemMenu->Menu()->actions().back()->trigger();
    EXPECT_TRUE(aboutShown);

    dialog.WMSysCommand(SC_MINIMIZE | 0x2);
    EXPECT_FALSE(dialog.isMinimized()) << "another command with the same high bits";
}

TEST_F(PeripheryTest, MinimiseAndRestoreKeepPositionAndSize)
{
    TMainDlg dialog;
    dialog.show();
    dialog.WMSysCommand(SC_RESTORE);
    EXPECT_EQ(dialog.pos(), QPoint(0, 0)) << "a restore before any minimise";
    dialog.move(120, 90);
    const QSize size = dialog.size();
    dialog.WMSysCommand(SC_MINIMIZE);
    EXPECT_TRUE(dialog.isMinimized());
    dialog.move(400, 400);
    dialog.WMSysCommand(SC_RESTORE);
    EXPECT_FALSE(dialog.isMinimized());
    EXPECT_EQ(dialog.pos(), QPoint(120, 90));
    EXPECT_EQ(dialog.size(), size);
    {
        TMainDlg next;
        next.show();
        next.WMSysCommand(SC_RESTORE);
        EXPECT_EQ(next.pos(), QPoint(120, 90)) << "the position is kept for the process";
    }
}

TEST_F(PeripheryTest, OnlyWebAddressesGoToTheBrowser)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://velmora.example/calibrate", true}, {"http://velmora.example/", true},
        {"file:///etc/passwd", false},               {"javascript:alert(1)", false},
        {"https:///no-host", false},                 {"ftp://velmora.example/", false},
        {"velmora.example/calibrate", false},
    };
    for (const auto& [address, web] : cases)
        EXPECT_EQ(settings::IsWebAddress(address), web) << address;

    std::filesystem::create_directories(folder() + "/config");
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
