/*
 * Implements the main colour dialog. The constructor builds its pages, frames, history, code field
 * and side panel. FormCreate then locates the module folder, loads the options, adds About to the
 * window menu and opens the default library. eventFilter receives the events of the code field,
 * pixel selector, preview window, paint boxes and fcLabel1. done keeps the dialog open while
 * frmMyColors1 cannot close its library, and FormDestroy saves the options.
 */
#include "MainDlg1.h"

#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <algorithm>
#include <filesystem>

#include "AboutBox1.h"
#include "EventGuard.h"
#include "Misc.h"
#include "DownloadDM.h"
#include "MyColorsFrame.h"
#include "PaletteFrame.h"
#include "SphereFrame.h"
#include "NewColorPreview1.h"
#include "PixelSelectorDlg1.h"
#include "Summary.h"
#include "SystemMenu.h"
#include "help/HtmlHelp.h"
#include "vcl/HTTPProd.h"
#include "win32/Resources.h"
#include "win32/WinError.h"

// Global pointer to the live dialog, set while it exists and cleared on destruction.
TMainDlg* MainDlg = nullptr;

namespace {

constexpr int clientWidth = 660;
constexpr int clientHeight = 345;

const char* const outOfGamutHint = "The KRV number you entered is beyond the display capability of your monitor.";

// Command identifier of the About item appended to the window menu; WMSysCommand dispatches on it.
constexpr unsigned aboutCommand = 1;

// Where the dialog stood when it was last minimised; kept for the process.
QPoint savedPosition(0, 0);

} // namespace

TMainDlg::TMainDlg(QWidget* owner) : TBaseDlg(owner)
{
    setObjectName(QStringLiteral("MainDlg"));
    setWindowTitle(QStringLiteral("Tavrin v2"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientSize(clientWidth, clientHeight);

    createPages();
    createFrames();
    createColourReference();
    createHistory();
    createCodeField();
    createSidePanel();

    // An error in FormCreate is shown rather than propagated, so the dialog still opens.
    try {
        FormCreate();
    } catch (...) {
        HandleException(this);
        // Creation cut short goes on: the history panels are needed all the same.
        InitHistoryPanels();
    }

    MainDlg = this;
    History.clear();
    PixelSelector = new TPixelSelectorDlg(this);
    // The selector's callback runs through Guarded, so an exception in PixelSelected becomes an
    // error box instead of reaching Qt.
    PixelSelector->OnSetColor = [this](QObject*) { Guarded(this, [this] { PixelSelected(); })(); };
    // Filtered so that eventFilter sees its show and hide and refreshes the grab action.
    PixelSelector->installEventFilter(this);
    ColorPreview = new TfrmNewColorPreview(this);
    ColorPreview->installEventFilter(this);
    OutOfGamutState = 0;
    // Only an installer writes the help folder; an Options key without it
    // (the dialog's own, saved when it closes) means the guide installed
    // beside the library.
    std::string helpFolder = Options.HelpPath.empty() ? ModuleDir : Options.HelpPath;
    // Adds a trailing slash, e.g. "help" becomes "help/", before the guide's file name is
    // appended.
    if (!helpFolder.empty() && helpFolder.back() != '/')
        helpFolder += '/';
    HelpHook = std::make_unique<THookHelpSystem>(helpFolder + "TavrinUserGuide.chm");
    // Brings both action states in line with the two windows, which are still hidden at this
    // point.
    GrabColorActionUpdate();
    NewColorPreviewActionUpdate();
}

TMainDlg::~TMainDlg()
{
    try {
        // FormDestroy saves the options; a failure is shown and destruction continues.
        FormDestroy();
    } catch (...) {
        HandleException(this);
    }
    MainDlg = nullptr;
    HelpHook.reset();
    // Deleting a child widget removes it from the dialog's children, so Qt does not delete it a
    // second time.
    delete PixelSelector;
    delete ColorPreview;
    History.clear();
}

void TMainDlg::FormCreate()
{
    MainDlg = this;
    PageMap.fill(-1);
    // ModuleDir is found only once per process, from the module's file name, and ends with a
    // slash.
    if (ModuleDir.empty()) {
        const std::string file = GetModuleName(CurrentModule());
        if (file.empty())
            RaiseLastOSError();
        ModuleDir = std::filesystem::path(file).parent_path().string() + "/";
    }
    try {
        Options.Load();
    } catch (...) {
        // The values read so far stay; the rest keep their defaults.
    }
    AddAboutToSystemMenu();
    rebuildTabs();
    sphFrame1->LibraryFolder = Options.StandardLibrary;
    frmPalette1->CategoriesFile = StandardLibraryFile(Options.StandardLibrary, "categories.clb");
    frmPalette1->ColorsFile = StandardLibraryFile(Options.StandardLibrary, "colors.clb");
    openDefaultLibrary();
    RemoveOldSummaries();
    // PageMap[0] stays -1 from the fill unless rebuildTabs assigns it; in that case the tab widget
    // is hidden.
    pgcTabs->setCurrentIndex(PageMap[0]);
    if (PageMap[0] < 0)
        pgcTabs->hide();
    InitHistoryPanels();
    InitColorWheel();
    ImageOOG->setToolTip(QLatin1String(outOfGamutHint));
}

void TMainDlg::done(int result)
{
    // The library closes while the dialog still shows, so that the user can
    // answer here when its changes cannot be saved, or stay in the dialog.
    try {
        // A false result keeps the dialog open; an error while closing is shown, and the dialog
        // then closes anyway.
        if (!frmMyColors1->CloseLibrary())
            return;
    } catch (...) {
        HandleException(this);
    }
    TBaseDlg::done(result);
}

void TMainDlg::FormDestroy()
{
    MainDlg = nullptr;
    Options.Save();
}

void TMainDlg::showEvent(QShowEvent* event)
{
    TBaseDlg::showEvent(event);
    // FormShow runs on the first show only.
    if (!shown_) {
        shown_ = true;
        Guarded(this, [this] { FormShow(); })();
    }
}

bool TMainDlg::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Each branch handles one watched object; every event still passes on to the base filter, so
    // none is consumed here.
    if (watched == krvMaskEdit && type == QEvent::FocusIn)
        krvMaskEditEnter();
    else if (watched == krvMaskEdit && type == QEvent::FocusOut)
        krvMaskEditExit();
    else if (watched == PixelSelector && (type == QEvent::Show || type == QEvent::Hide))
        GrabColorActionUpdate();
    else if (watched == ColorPreview && (type == QEvent::Show || type == QEvent::Hide))
        NewColorPreviewActionUpdate();
    else if (type == QEvent::Paint && std::ranges::find(PaintBoxes, watched) != PaintBoxes.end())
        AllPaintBoxPaint(*static_cast<QWidget*>(watched));
    else if (watched == fcLabel1) {
        QFont font = fcLabel1->font();
        if (type == QEvent::Enter || type == QEvent::Leave) {
            const bool hovering = type == QEvent::Enter;
            font.setUnderline(hovering);
            fcLabel1->setFont(font);
            // Hovering shows the label as a blue, underlined link; leaving restores plain black
            // text.
            fcLabel1->setStyleSheet(hovering ? QStringLiteral("color: #0000FF") : QStringLiteral("color: black"));
        } else if (type == QEvent::MouseButtonRelease) {
            Guarded(this, [this] { fcLabel1Click(); })();
        }
    }
    return TBaseDlg::eventFilter(watched, event);
}

void TMainDlg::AddAboutToSystemMenu()
{
    SystemMenu = new TSystemMenu(*this);
    SystemMenu->AppendSeparator();
    SystemMenu->AppendItem(aboutCommand, QStringLiteral("About..."));
    // Commands arrive through Guarded, so an exception raised in WMSysCommand is shown instead of
    // reaching Qt.
    SystemMenu->OnCommand = Guarded(this, [this](unsigned command) { WMSysCommand(command); });
}

void TMainDlg::WMSysCommand(unsigned command)
{
    switch (command) {
    case aboutCommand: {
        TAboutBox about(this);
        about.exec();
        break;
    }
    case SC_MINIMIZE:
        // The position is saved before minimising so that SC_RESTORE can put the window back.
        savedPosition = pos();
        showMinimized();
        break;
    case SC_RESTORE:
        // Back where it stood, at the size it has.
        showNormal();
        move(savedPosition);
        break;
    case SC_CLOSE:
        // Close from the window menu rejects, which goes through done and its library check.
        reject();
        break;
    default:
        break;
    }
}

void TMainDlg::changeEvent(QEvent* event)
{
    // Minimised by the window manager's own button: remembered as the window menu's Minimize is.
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        !(static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized))
        savedPosition = pos();
    // The base handler runs for every event, whether the position was recorded or not.
    TBaseDlg::changeEvent(event);
}
