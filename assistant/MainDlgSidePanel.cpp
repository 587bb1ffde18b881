/*
 * Builds the main dialog's side panel of buttons, actions and the calibrator link, and holds the
 * handlers those controls reach. Most buttons and actions call their handler methods through
 * Guarded; OK and Cancel connect directly, and the Help button goes through HelpAction. The Print
 * button opens a popup menu built in createPrintMenu. One item prints a colour library summary
 * from the My Colors page; the other prints a one-colour sheet that PageProducer1 fills from its
 * template through PageProducer1HTMLTag. Several handlers call stopSphere before they open a
 * dialog, menu or panel, and OK and Cancel call it before closing.
 */
#include "MainDlg1.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include "ColorConversion.h"
#include "ConvertColorDlg.h"
#include "DisplayColours.h"
#include "EventGuard.h"
#include "MainDlgLayout.h"
#include "MyColorsFrame.h"
#include "NewColorPreview1.h"
#include "OptionsDlg1.h"
#include "PixelSelectorDlg1.h"
#include "Settings.h"
#include "Summary.h"
#include "help/HtmlHelp.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/HTTPProd.h"
#include "win32/MessageBox.h"
#include "win32/Resources.h"
#include "win32/Shell.h"
#include "win32/WinError.h"

using main_dialog::addLabel;
using main_dialog::myColorsPage;

namespace {

// Resource string id passed to LoadStr in fcLabel1Click to get the format of the calibration
// page's address.
constexpr unsigned calibratorPage = 15;

// Both print paths show this as their closing message once a document has gone out.
const char* const mayPrint = "You may now print this document.";

// The one-colour sheet: the summaries' heading and closing paragraphs around a table of the new colour.
std::string colourSheetTemplate()
{
    std::string html;
    for (const std::string& line : SummaryHeader())
        html += line + "\n";
    // The second row's last cell has no TD of its own, because the COLORKRV2HTML tag's replacement
    // supplies the whole coloured cell.
    html += "<TABLE WIDTH=\"100%\" CELLSPACING=\"2\" CELLPADDING=\"2\" BORDER=\"2\" BGCOLOR=\"White\">\n"
            "<TR><TH>ColorName</TH><TH>KRV</TH><TH>Color</TH></TR>\n"
            "<TR><TD><#COLORNAMEKRV></TD><TD><#COLORKRV></TD><#COLORKRV2HTML></TR>\n"
            "</TABLE>\n";
    for (const std::string& line : SummaryFooter())
        html += line + "\n";
    return html;
}

// Help contexts of the pages; any other page has the general one.
int helpContextOfPage(int page)
{
    // page is the tabs' current index, or -1 from HelpActionExecute when the tabs are hidden; -1,
    // like any unlisted index, falls to the default 1000.
    switch (page) {
    case 0: return 1006;
    case 1: return 1005;
    case 2: return 1002;
    case 3: return 1003;
    case 4: return 1001;
    default: return 1000;
    }
}

// Every side button is 94 by 25 at x 10. Callers step top by 30 (56, 86, 116, ...), so 56 plus 25
// ends at 81 and leaves a 5-pixel gap to the next button.
QPushButton* addSideButton(QWidget* panel, const char* name, const QString& caption, int top)
{
    return AddButton(panel, name, caption, QRect(10, top, 94, 25));
}

} // namespace

void TMainDlg::createSidePanel()
{
    Button4 = addSideButton(Panel1, "Button4", QStringLiteral("Convert Color..."), 56);
    connect(Button4, &QPushButton::clicked, this, Guarded(this, [this](bool) { Button4Click(); }));
    Button2 = addSideButton(Panel1, "Button2", QStringLiteral("Options..."), 86);
    connect(Button2, &QPushButton::clicked, this, Guarded(this, [this](bool) { Button2Click(); }));
    ButtonPrint = addSideButton(Panel1, "ButtonPrint", QStringLiteral("Print ..."), 116);
    connect(ButtonPrint, &QPushButton::clicked, this, Guarded(this, [this](bool) { ButtonPrintClick(); }));
    // The print menu and its page producer must exist before ButtonPrintClick can pop the menu up,
    // so they are built with the panel.
    createPrintMenu();

    GrabColorAction = new QAction(QStringLiteral("Grab Color"), this);
    GrabColorAction->setObjectName(QStringLiteral("GrabColorAction"));
    GrabColorAction->setCheckable(true);
    connect(GrabColorAction, &QAction::triggered, this, Guarded(this, [this](bool) { GrabColorActionExecute(); }));
    btnGrabColor = new QToolButton(Panel1);
    btnGrabColor->setObjectName(QStringLiteral("btnGrabColor"));
    btnGrabColor->setGeometry(10, 146, 94, 25);
    // The tool button takes its caption, checkable state and trigger from GrabColorAction, so it
    // shows pressed whenever GrabColorActionUpdate has checked the action.
    btnGrabColor->setDefaultAction(GrabColorAction);

    auto* separator = new QFrame(Panel1);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // The sunken line at 180 divides the tool button ending at 171 from OK, Cancel and Help below
    // it.
    separator->setGeometry(10, 180, 94, 2);

    btnOK = addSideButton(Panel1, "btnOK", QStringLiteral("OK"), 190);
    // OK is the default button, so Enter accepts the dialog. Cancel and Help turn auto-default off
    // so that focus on them does not take that role.
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        stopSphere();
        accept();
    });
    btnCancel = addSideButton(Panel1, "btnCancel", QStringLiteral("Cancel"), 220);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        stopSphere();
        reject();
    });

    HelpAction = new QAction(QStringLiteral("&Help"), this);
    HelpAction->setObjectName(QStringLiteral("HelpAction"));
    HelpAction->setShortcut(Qt::Key_F1);
    // Added to the dialog itself so that F1 reaches the action anywhere in the window.
    addAction(HelpAction);
    connect(HelpAction, &QAction::triggered, this, Guarded(this, [this](bool) { HelpActionExecute(); }));
    BitBtn3 = addSideButton(Panel1, "BitBtn3", HelpAction->text(), 250);
    BitBtn3->setAutoDefault(false);
    // The Help button triggers HelpAction instead of calling HelpActionExecute, so F1 and the
    // button take one path.
    connect(BitBtn3, &QPushButton::clicked, HelpAction, &QAction::trigger);

    fcLabel1 = addLabel(Panel1, QStringLiteral("Screen Calibrator"), QRect(10, 290, 100, 16));
    fcLabel1->setObjectName(QStringLiteral("fcLabel1"));
    fcLabel1->setToolTip(QStringLiteral("Click here to calibrate your monitor for optimal performance."));
    fcLabel1->setCursor(Qt::PointingHandCursor);
    // The label is not a button; events sent to it reach this dialog's eventFilter first.
    fcLabel1->installEventFilter(this);

    NewColorPreviewAction = new QAction(this);
    NewColorPreviewAction->setObjectName(QStringLiteral("NewColorPreviewAction"));
    NewColorPreviewAction->setToolTip(QStringLiteral("Click to show/hide a bigger color swatch"));
    NewColorPreviewAction->setCheckable(true);
    NewColorPreviewAction->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    connect(NewColorPreviewAction, &QAction::triggered, this, Guarded(this, [this](bool) { NewColorPreviewActionExecute(); }));
    // colorPreviewBtn must already exist when this runs, since it is dereferenced here; the action
    // gives it its icon, tooltip and checked state.
    colorPreviewBtn->setDefaultAction(NewColorPreviewAction);
}

void TMainDlg::PixelSelected()
{
    // The new colour is the one the pixel selector's preview panel shows at the moment of
    // selection.
    SetNewColor(PixelSelector->PanelColorPreview->Color());
}

void TMainDlg::Button2Click()
{
    stopSphere();
    TOptionsDlg dialog(this);
    dialog.exec();
}

void TMainDlg::GrabColorActionExecute()
{
    stopSphere();
    // Toggles the selector; GrabColorActionUpdate then mirrors the new visibility in the action's
    // checked state.
    PixelSelector->setVisible(!PixelSelector->isVisible());
}

void TMainDlg::GrabColorActionUpdate()
{
    // The action is disabled while no selector exists and checked only while the selector is
    // shown.
    GrabColorAction->setEnabled(PixelSelector != nullptr);
    GrabColorAction->setChecked(PixelSelector && PixelSelector->isVisible());
}

void TMainDlg::NewColorPreviewActionExecute()
{
    stopSphere();
    ColorPreview->setVisible(!ColorPreview->isVisible());
}

void TMainDlg::NewColorPreviewActionUpdate()
{
    NewColorPreviewAction->setEnabled(ColorPreview != nullptr);
    NewColorPreviewAction->setChecked(ColorPreview && ColorPreview->isVisible());
}

void TMainDlg::HelpActionExecute()
{
    const int page = pgcTabs->isVisible() ? pgcTabs->currentIndex() : -1;
    help::ApplicationHelpContext(helpContextOfPage(page), this);
}

void TMainDlg::fcLabel1Click()
{
    // The resource string is a format into which settings::SiteBase() is put; the result passes
    // through settings::RequireWebAddress before it is opened.
    const std::string address = Format(LoadStr(CurrentModule(), calibratorPage), settings::SiteBase());
    settings::RequireWebAddress(address, "calibration page");
    // ShellExecute reports failure with a value of 32 or less, which RaiseLastOSError turns into
    // an OS error exception.
    if (ShellExecute(this, "open", address, "", "", SW_SHOWNORMAL) <= 32)
        RaiseLastOSError();
}

void TMainDlg::createPrintMenu()
{
    PopupMenuPrint = new QMenu(this);
    PopupMenuPrint->setObjectName(QStringLiteral("PopupMenuPrint"));
    MenuItemCreatePO = PopupMenuPrint->addAction(QStringLiteral("Print a Color Library ..."));
    MenuItemCreatePO->setObjectName(QStringLiteral("MenuItemCreatePO"));
    connect(MenuItemCreatePO, &QAction::triggered, this, Guarded(this, [this](bool) { MenuItemCreatePOClick(); }));
    MenuItemPrintSelected = PopupMenuPrint->addAction(QStringLiteral("Print Selected Color ..."));
    MenuItemPrintSelected->setObjectName(QStringLiteral("MenuItemPrintSelected"));
    connect(MenuItemPrintSelected, &QAction::triggered, this, Guarded(this, [this](bool) { MenuItemPrintSelectedClick(); }));
    PageProducer1 = std::make_unique<TPageProducer>();
    PageProducer1->HTMLDoc = colourSheetTemplate();
    // The callback reads GetNewColorKRV only when a tag is filled, so the sheet shows the colour
    // current at printing time, not the one at construction.
    PageProducer1->OnHTMLTag = [this](TTag, const std::string& name, const TTagParams&, std::string& replacement) {
        PageProducer1HTMLTag(name, replacement);
    };
}

void TMainDlg::Button4Click()
{
    stopSphere();
    TConvColDlg converter(this);
    // Only an accepted conversion changes the new colour; a cancelled dialog leaves it as it was.
    if (converter.exec() == QDialog::Accepted)
        SetNewColor(converter.PanelPreviewColor->Color());
}

void TMainDlg::ButtonPrintClick()
{
    stopSphere();
    // mapToGlobal(0, height) puts the menu's top-left corner at the button's bottom-left edge on
    // screen.
    PopupMenuPrint->popup(ButtonPrint->mapToGlobal(QPoint(0, ButtonPrint->height())));
}

void TMainDlg::MenuItemCreatePOClick()
{
    const int shown = pgcTabs->currentIndex();
    try {
        // The library is chosen on the My Colors page, entered as any page is;
        // the page shown before comes back as it was left.
        pgcTabs->setCurrentWidget(Pages[myColorsPage]);
        pgcTabsChange();
        // The && chain stops at the first refusal. Cancel on the question skips the file dialog,
        // and a cancelled file dialog or a file SetLibraryFile rejects skips loading.
        if (MessageBox(this, "Open a color library for printing?", "Information", MB_OKCANCEL | MB_ICONINFORMATION) == IDOK &&
            frmMyColors1->OpenDialog1->Execute() && frmMyColors1->SetLibraryFile(frmMyColors1->OpenDialog1->FileName)) {
            frmMyColors1->Load();
            // Only a summary that went out may be printed.
            if (frmMyColors1->MenuItemCreatePOClick())
                MessageBox(this, mayPrint, "Information", MB_OK | MB_ICONINFORMATION);
        }
    } catch (const std::exception& error) {
        // Errors are shown rather than passed on, so the tab is restored below on the failing path
        // too.
        MessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
    pgcTabs->setCurrentIndex(shown);
}

void TMainDlg::PageProducer1HTMLTag(const std::string& tagName, std::string& replaceText) const
{
    if (tagName == "COLORNAMEKRV") {
        replaceText = "KRV Color";
    } else if (tagName == "COLORKRV") {
        // HTML-encoded so that characters in the code cannot break the surrounding markup.
        replaceText = HTMLEncode(GetNewColorKRV());
    } else if (tagName == "COLORKRV2HTML") {
        // Example: a code whose display colour gives hex FF0000 yields the cell <TD
        // BgColor="#FF0000"></TD>. Any other tag name leaves replaceText as the producer gave it.
        TColor colour = 0;
        DisplayColourOfCode(GetNewColorKRV(), colour);
        std::string hex;
        TColorConversion::RGB2HTML(colour, hex);
        replaceText = Format("<TD BgColor=\"#%s\"></TD>", hex);
    }
}

void TMainDlg::MenuItemPrintSelectedClick()
{
    try {
        // The filled sheet is written into the summary folder and its path returned. The file is
        // then sent to the print verb and also opened for viewing.
        const std::string path = frmMyColors1->CreateHTMLDoc(PageProducer1->Content(), frmMyColors1->SummaryFolder());
        ShellExecute(nullptr, "print", path, "", "", SW_SHOWNORMAL);
        ShellExecute(nullptr, "open", path, "", "", SW_SHOWNORMAL);
        MessageBox(this, mayPrint, "Information", MB_OK | MB_ICONINFORMATION);
    } catch (const std::exception& error) {
        MessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
}
