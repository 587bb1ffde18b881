#include "MainDlg1.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QWindowStateChangeEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "CSFrame.h"
#include "AboutBox1.h"
#include "ColorConversion.h"
#include "ColorGradient.h"
#include "ColorSelector.h"
#include "ColorSlider.h"
#include "ColorWheel.h"
#include "Colorcrypt.h"
#include "Colorcrypt2.h"
#include "ConvertColorDlg.h"
#include "DisplayColours.h"
#include "EventGuard.h"
#include "GradientFrame.h"
#include "Misc.h"
#include "DownLoadBMPDM.h"
#include "DownloadDM.h"
#include "MyColorsFrame.h"
#include "PaletteFrame.h"
#include "Sphere.h"
#include "SphereFrame.h"
#include "Zoom.h"
#include "ZoomBMP.h"
#include "NewColorPreview1.h"
#include "OptionsDlg1.h"
#include "PixelSelectorDlg1.h"
#include "Settings.h"
#include "Summary.h"
#include "SystemMenu.h"
#include "help/HtmlHelp.h"
#include "vcl/Controls.h"
#include "vcl/DBGrids.h"
#include "vcl/TabControl.h"
#include "vcl/Dialogs.h"
#include "vcl/HTTPProd.h"
#include "win32/MessageBox.h"
#include "win32/Resources.h"
#include "win32/Shell.h"
#include "win32/WinError.h"

TMainDlg* MainDlg = nullptr;

namespace {

constexpr int clientWidth = 660;
constexpr int clientHeight = 345;
constexpr int tabControlWidth = 540;
constexpr int pagesTop = 42; // the tab rows lie above the pages

const char* const pageNames[TMainDlg::pageCount] = {
    "sphereTab", "gradientTab", "paletteTab", "myColorsTab", "schemesTab",
    "imagesTab", "patternsTab", "texturesTab", "woodGrainsTab", "materialsCalcTab",
};

// The swatch each page shows on its tab.
constexpr TColor pageImageColours[TMainDlg::pageCount] = {
    0x3050C0, 0x20A0E0, 0x4080A0, 0x30A050, 0xA04080, 0x606060, 0x807060, 0x506070, 0x2060A0, 0x908030,
};

const char* const quorinNotice = "For more features and capabilities please download Quorin.";
const char* const outOfGamutHint = "The KRV number you entered is beyond the display capability of your monitor.";
const char* const notEncodable = "This color could not be mapped to a KRV code.";

constexpr unsigned calibratorPage = 15;
constexpr int spherePage = 0;
constexpr int gradientPage = 1;
constexpr int materialsPage = 2;
constexpr int schemesPage = 4;
constexpr int myColorsPage = 3;
constexpr unsigned aboutCommand = 1;
const char* const mayPrint = "You may now print this document.";

// Where the dialog stood when it was last minimised; kept for the process.
QPoint savedPosition(0, 0);

// The one-colour sheet: the summaries' heading and closing paragraphs around a table of the new colour.
std::string colourSheetTemplate()
{
    std::string html;
    for (const std::string& line : SummaryHeader())
        html += line + "\n";
    html += "<TABLE WIDTH=\"100%\" CELLSPACING=\"2\" CELLPADDING=\"2\" BORDER=\"2\" BGCOLOR=\"White\">\n"
            "<TR><TH>ColorName</TH><TH>KRV</TH><TH>Color</TH></TR>\n"
            "<TR><TD><#COLORNAMEKRV></TD><TD><#COLORKRV></TD><#COLORKRV2HTML></TR>\n"
            "</TABLE>\n";
    for (const std::string& line : SummaryFooter())
        html += line + "\n";
    return html;
}
constexpr int historyColumns[] = {12, 38, 65, 91, 117, 143, 170, 196};

// Help contexts of the pages; any other page has the general one.
int helpContextOfPage(int page)
{
    switch (page) {
    case 0: return 1006;
    case 1: return 1005;
    case 2: return 1002;
    case 3: return 1003;
    case 4: return 1001;
    default: return 1000;
    }
}

QIcon pageIcon(int page)
{
    QPixmap image(12, 12);
    image.fill(ColorToQColor(pageImageColours[page]));
    QPainter(&image).drawRect(0, 0, 11, 11);
    return QIcon(image);
}

QPushButton* addSideButton(QWidget* panel, const char* name, const QString& caption, int top)
{
    return AddButton(panel, name, caption, QRect(10, top, 94, 25));
}

// The hint that names where to order the colour for an industry.
QString orderingHint(const QString& industryName)
{
    const std::string industry = LowerCase(industryName.toStdString());
    return QString::fromStdString(Format("To order this color in %s, contact a KRV Affiliate with this code:", industry));
}

// What the message about a typed code adds when the code is a first-generation
// KRV number (three groups of three symbols), which only the converter reads;
// empty for any other code. The code field shows it with blanks where its
// four-symbol groups have a fourth position.
std::string firstGenerationHint(const std::string& typed)
{
    std::string code;
    std::ranges::remove_copy(typed, std::back_inserter(code), ' ');
    int R = 0, G = 0, B = 0;
    if (code.size() != 11 || code[3] != '-' || code[7] != '-' || !TColorCrypt().KRVtoRGB(code, R, G, B))
        return {};
    return "\n" + code + " is a first-generation KRV number: Convert Color turns it into its colour and its KRV number.";
}

QLabel* addLabel(QWidget* parent, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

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
    PixelSelector->OnSetColor = [this](QObject*) { Guarded(this, [this] { PixelSelected(); })(); };
    PixelSelector->installEventFilter(this);
    ColorPreview = new TfrmNewColorPreview(this);
    ColorPreview->installEventFilter(this);
    OutOfGamutState = 0;
    // Only an installer writes the help folder; an Options key without it
    // (the dialog's own, saved when it closes) means the guide installed
    // beside the library.
    std::string helpFolder = Options.HelpPath.empty() ? ModuleDir : Options.HelpPath;
    if (!helpFolder.empty() && helpFolder.back() != '/')
        helpFolder += '/';
    HelpHook = std::make_unique<THookHelpSystem>(helpFolder + "TavrinUserGuide.chm");
    GrabColorActionUpdate();
    NewColorPreviewActionUpdate();
}

TMainDlg::~TMainDlg()
{
    try {
        FormDestroy();
    } catch (...) {
        HandleException(this);
    }
    MainDlg = nullptr;
    HelpHook.reset();
    delete PixelSelector;
    delete ColorPreview;
    History.clear();
}

void TMainDlg::createPages()
{
    tcMain = new TTabControl(this);
    tcMain->setObjectName(QStringLiteral("tcMain"));
    tcMain->setGeometry(0, 0, tabControlWidth, pagesTop);
    tcMain->setIconSize(QSize(12, 12));
    connect(tcMain, &TTabControl::currentChanged, this, Guarded(this, [this](int) { tcMainChange(); }));

    pgcTabs = new QStackedWidget(this);
    pgcTabs->setObjectName(QStringLiteral("pgcTabs"));
    pgcTabs->setGeometry(4, pagesTop, 289, 299);
    for (int page = 0; page < pageCount; ++page) {
        auto* tab = new QWidget;
        tab->setObjectName(QLatin1String(pageNames[page]));
        if (page >= 5) {
            auto* paintBox = new QWidget(tab);
            paintBox->setObjectName(QStringLiteral("PaintBox%1").arg(page - 4));
            paintBox->setGeometry(8, 56, 57, 49);
            paintBox->installEventFilter(this);
            PaintBoxes[static_cast<std::size_t>(page - 5)] = paintBox;
            QLabel* notice = addLabel(tab, QLatin1String(quorinNotice), QRect(72, 56, 201, 49));
            notice->setWordWrap(true);
        }
        Pages[static_cast<std::size_t>(page)] = tab;
        pgcTabs->addWidget(tab);
    }
    createMyColorsPage();
    createMaterialsPage();
    createSpherePage();
}

void TMainDlg::createSpherePage()
{
    sphFrame1 = new TsphFrame(Pages[spherePage]);
    sphFrame1->setObjectName(QStringLiteral("sphFrame1"));
    sphFrame1->setGeometry(0, 0, pgcTabs->width(), pgcTabs->height());
    sphFrame1->Sphere1->OnChange = Guarded(this, [this](QObject*) { sphFrame1Sphere1Change(); });
    sphFrame1->Sphere1->OnEndChange = Guarded(this, [this](QObject*) { sphFrame1Sphere1EndChange(); });
    sphFrame1->Zoom1->OnChange = Guarded(this, [this](QObject*) { sphFrame1Zoom1Change(); });
    sphFrame1->Zoom1->OnEndChange = Guarded(this, [this](QObject*) { sphFrame1Zoom1EndChange(); });
    sphFrame1->ZoomBMP1->OnChange = Guarded(this, [this](QObject*) { sphFrame1ZoomBMP1Change(); });
    sphFrame1->ZoomBMP1->OnEndChange = Guarded(this, [this](QObject*) { sphFrame1ZoomBMP1EndChange(); });
    connect(sphFrame1->cbIndustries, &QComboBox::activated, this,
            Guarded(this, [this](int) { sphFrame1cbIndustriesClick(); }));
}

void TMainDlg::createMaterialsPage()
{
    frmPalette1 = new TfrmPalette(Pages[materialsPage]);
    frmPalette1->setObjectName(QStringLiteral("frmPalette1"));
    frmPalette1->setGeometry(0, 0, pgcTabs->width(), pgcTabs->height());
    frmPalette1->UserLibrary = frmMyColors1;
    frmPalette1->DBGrid1->OnDblClick = [this] { frmPalette1DBGrid1DblClick(); };
}

void TMainDlg::createMyColorsPage()
{
    frmMyColors1 = new TfrmMyColors(Pages[myColorsPage]);
    frmMyColors1->setObjectName(QStringLiteral("frmMyColors1"));
    frmMyColors1->setGeometry(0, 0, pgcTabs->width(), pgcTabs->height());
    frmMyColors1->DBGrid1->OnDblClick = [this] { frmMyColors1DBGrid1DblClick(); };
    frmMyColors1->DBGrid1->OnEditButtonClick = [this] { frmMyColors1DBGrid1EditButtonClick(); };
    frmMyColors1->cdsLibrary->OnNewRecord = [this](TClientDataSet&) { frmMyColors1cdsLibraryNewRecord(); };
}

void TMainDlg::createFrames()
{
    frmGradient1 = new TfrmGradient(Pages[gradientPage]);
    frmGradient1->setObjectName(QStringLiteral("frmGradient1"));
    frmGradient1->setGeometry(0, 0, 281, 268);
    frmGradient1->ColorGradient1->SetColor(RGBToColor(156, 156, 156));
    frmGradient1->ColorGradient1->OnChange = Guarded(this, [this](QObject*) { frmGradient1ColorGradient1Change(); });
    frmGradient1->ColorGradient1->OnEndChange = Guarded(this, [this](QObject*) { frmGradient1ColorGradient1EndChange(); });

    // The scheme's frame fills its page: its grid reaches below 268 pixels,
    // and a sixth row cut there would neither show nor pick.
    frmColorWheel1 = new TfrmColorWheel(Pages[schemesPage]);
    frmColorWheel1->setObjectName(QStringLiteral("frmColorWheel1"));
    frmColorWheel1->setGeometry(0, 0, pgcTabs->width(), pgcTabs->height());
    frmColorWheel1->ColorSelector1->OnChange = Guarded(this, [this](QObject*) { Frame21ColorSelector1Change(); });
}

void TMainDlg::createColourReference()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Color Reference "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(302, 46, 225, 123);
    addLabel(GroupBox1, QStringLiteral("New Color:"), QRect(10, 22, 70, 16));
    addLabel(GroupBox1, QStringLiteral("Old Color:"), QRect(10, 90, 70, 16));
    pnlNewColor = new TPanel(GroupBox1);
    pnlNewColor->setObjectName(QStringLiteral("pnlNewColor"));
    pnlNewColor->setGeometry(110, 18, 105, 65);
    colorPreviewBtn = new QToolButton(pnlNewColor);
    colorPreviewBtn->setObjectName(QStringLiteral("colorPreviewBtn"));
    colorPreviewBtn->setGeometry(105 - 17 - 2, 2, 17, 15);
    colorPreviewBtn->setIconSize(QSize(11, 11));
    pnlOldColor = new TPanel(GroupBox1);
    pnlOldColor->setObjectName(QStringLiteral("pnlOldColor"));
    pnlOldColor->setGeometry(110, 88, 105, 25);
    pnlOldColor->Tag = -1;
    connect(pnlOldColor, &TPanel::clicked, this, Guarded(this, [this](TPanel*) { pnlOldColorClick(); }));
    ImageOOG = new QLabel(GroupBox1);
    ImageOOG->setObjectName(QStringLiteral("ImageOOG"));
    ImageOOG->setGeometry(90, 42, 17, 17);
    ImageOOG->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(17, 17));
    ImageOOG->hide();
}

void TMainDlg::createHistory()
{
    GroupBox2 = new QGroupBox(QStringLiteral("Color History "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(302, 174, 225, 83);
    for (int i = 0; i < historySize; ++i) {
        auto* panel = new TPanel(GroupBox2);
        panel->setObjectName(QStringLiteral("Panel%1").arg(4 + i));
        panel->setGeometry(historyColumns[i % 8], i < 8 ? 19 : 51, 23, 23);
        panel->Tag = -1;
        connect(panel, &TPanel::clicked, this, Guarded(this, [this](TPanel* sender) { HistoryClick(sender); }));
    }
    lblAffiliateMsg = addLabel(this, QStringLiteral("To order this color in Caulk/Sealant, contact a KRV Affiliate with this code:"),
                               QRect(311, 274, 207, 32));
    lblAffiliateMsg->setObjectName(QStringLiteral("lblAffiliateMsg"));
    lblAffiliateMsg->setWordWrap(true);
    fitOrderingHint();
}

void TMainDlg::fitOrderingHint()
{
    // As tall as the hint of any industry needs, growing upwards from just above the code field.
    QLabel& hint = *lblAffiliateMsg;
    const QString designText = hint.text();
    int height = hint.height();
    for (int industry = 0; industry < sphFrame1->cbIndustries->count(); ++industry) {
        hint.setText(orderingHint(sphFrame1->cbIndustries->itemText(industry)));
        height = std::max(height, hint.heightForWidth(hint.width()));
    }
    hint.setText(designText);
    const int bottom = hint.y() + hint.height();
    hint.setGeometry(hint.x(), bottom - height, hint.width(), height);
}

void TMainDlg::createCodeField()
{
    Label3 = addLabel(this, QStringLiteral("KRV:"), QRect(302, 316, 32, 16));
    Label3->setObjectName(QStringLiteral("Label3"));
    krvMaskEdit = new QLineEdit(this);
    krvMaskEdit->setObjectName(QStringLiteral("krvMaskEdit"));
    krvMaskEdit->setGeometry(336, 312, 113, 22);
    // Four letters or digits, "-", four, "-", four; upper case; "_" marks an empty position.
    krvMaskEdit->setInputMask(QStringLiteral(">NNNN-NNNN-NNNN;_"));
    krvMaskEdit->setMaxLength(14);
    krvMaskEdit->installEventFilter(this);
    btnRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setGeometry(456, 310, 71, 25);
    btnRefresh->setAutoDefault(false);
    connect(btnRefresh, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnRefreshClick(); }));
}

void TMainDlg::createSidePanel()
{
    Button4 = addSideButton(Panel1, "Button4", QStringLiteral("Convert Color..."), 56);
    connect(Button4, &QPushButton::clicked, this, Guarded(this, [this](bool) { Button4Click(); }));
    Button2 = addSideButton(Panel1, "Button2", QStringLiteral("Options..."), 86);
    connect(Button2, &QPushButton::clicked, this, Guarded(this, [this](bool) { Button2Click(); }));
    ButtonPrint = addSideButton(Panel1, "ButtonPrint", QStringLiteral("Print ..."), 116);
    connect(ButtonPrint, &QPushButton::clicked, this, Guarded(this, [this](bool) { ButtonPrintClick(); }));
    createPrintMenu();

    GrabColorAction = new QAction(QStringLiteral("Grab Color"), this);
    GrabColorAction->setObjectName(QStringLiteral("GrabColorAction"));
    GrabColorAction->setCheckable(true);
    connect(GrabColorAction, &QAction::triggered, this, Guarded(this, [this](bool) { GrabColorActionExecute(); }));
    btnGrabColor = new QToolButton(Panel1);
    btnGrabColor->setObjectName(QStringLiteral("btnGrabColor"));
    btnGrabColor->setGeometry(10, 146, 94, 25);
    btnGrabColor->setDefaultAction(GrabColorAction);

    auto* separator = new QFrame(Panel1);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(10, 180, 94, 2);

    btnOK = addSideButton(Panel1, "btnOK", QStringLiteral("OK"), 190);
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
    addAction(HelpAction);
    connect(HelpAction, &QAction::triggered, this, Guarded(this, [this](bool) { HelpActionExecute(); }));
    BitBtn3 = addSideButton(Panel1, "BitBtn3", HelpAction->text(), 250);
    BitBtn3->setAutoDefault(false);
    connect(BitBtn3, &QPushButton::clicked, HelpAction, &QAction::trigger);

    fcLabel1 = addLabel(Panel1, QStringLiteral("Screen Calibrator"), QRect(10, 290, 100, 16));
    fcLabel1->setObjectName(QStringLiteral("fcLabel1"));
    fcLabel1->setToolTip(QStringLiteral("Click here to calibrate your monitor for optimal performance."));
    fcLabel1->setCursor(Qt::PointingHandCursor);
    fcLabel1->installEventFilter(this);

    NewColorPreviewAction = new QAction(this);
    NewColorPreviewAction->setObjectName(QStringLiteral("NewColorPreviewAction"));
    NewColorPreviewAction->setToolTip(QStringLiteral("Click to show/hide a bigger color swatch"));
    NewColorPreviewAction->setCheckable(true);
    NewColorPreviewAction->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    connect(NewColorPreviewAction, &QAction::triggered, this, Guarded(this, [this](bool) { NewColorPreviewActionExecute(); }));
    colorPreviewBtn->setDefaultAction(NewColorPreviewAction);
}

void TMainDlg::FormCreate()
{
    MainDlg = this;
    PageMap.fill(-1);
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
    pgcTabs->setCurrentIndex(PageMap[0]);
    if (PageMap[0] < 0)
        pgcTabs->hide();
    InitHistoryPanels();
    InitColorWheel();
    ImageOOG->setToolTip(QLatin1String(outOfGamutHint));
}

void TMainDlg::rebuildTabs()
{
    const QSignalBlocker quiet(tcMain);
    tcMain->clear();
    int tabs = 0;
    for (int page = 0; page < pageCount; ++page) {
        if (!Options.TabVisible(page))
            continue;
        PageMap[static_cast<std::size_t>(tabs)] = page;
        tcMain->addTab(pageIcon(tcMainGetImageIndex(tabs)), QLatin1String(TabCaptions[static_cast<std::size_t>(page)]));
        ++tabs;
    }
}

void TMainDlg::openDefaultLibrary()
{
    const std::string& library = Options.MyColorsLibraryPath;
    if (library.empty() || !std::filesystem::is_regular_file(library))
        return;
    try {
        frmMyColors1->SetLibraryFile(library);
        frmMyColors1->Load();
    } catch (const std::exception& error) {
        MessageBox(this, std::string("Exception thrown loading the default MyColors library path in MainDlg1\n") + error.what(), "Tavrin",
                   MB_OK | MB_ICONWARNING);
    }
}

void TMainDlg::done(int result)
{
    // The library closes while the dialog still shows, so that the user can
    // answer here when its changes cannot be saved, or stay in the dialog.
    try {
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

void TMainDlg::SetInitialColor(TColor colour)
{
    NewColor = colour;
    showNewColor();
    std::string code;
    CodeOfDisplayColour(NewColor, code);
    krvMaskEdit->setText(QString::fromStdString(code));
}

void TMainDlg::SetNewColor(TColor colour)
{
    ChangeNewColor(colour, true);
}

std::string TMainDlg::GetNewColorKRV() const
{
    std::string code;
    CodeOfDisplayColour(NewColor, code);
    return code;
}

void TMainDlg::showOutOfGamutMarker()
{
    ImageOOG->setVisible(OutOfGamutState == 1);
    OutOfGamutState = 0;
}

void TMainDlg::showNewColor()
{
    pnlNewColor->SetColor(NewColor);
    if (ColorPreview)
        ColorPreview->pnlPreview->SetColor(NewColor);
}

void TMainDlg::writeNewColorCode()
{
    std::string code;
    if (!CodeOfDisplayColour(NewColor, code))
        throw Exception(notEncodable);
    krvMaskEdit->setText(QString::fromStdString(code));
}

void TMainDlg::ChangeNewColor(TColor colour, bool push)
{
    showOutOfGamutMarker();
    if (colour != NewColor) {
        SetOldColor(NewColor);
        NewColor = colour;
        showNewColor();
        if (push)
            AddToHistory(OldColor);
    }
    writeNewColorCode();
}

void TMainDlg::SetOldColor(TColor colour)
{
    // A panel that shows no old colour yet (tag -1) is painted whatever the
    // value: no old colour is not the old colour black.
    if (colour == OldColor && pnlOldColor->Tag == 0)
        return;
    OldColor = colour;
    pnlOldColor->SetColor(OldColor);
    pnlOldColor->Tag = 0;
}

void TMainDlg::AddToHistory(TColor colour)
{
    if (History.size() >= historySize)
        History.pop_back();
    History.insert(History.begin(), colour);
    ShowHistory();
}

void TMainDlg::ShowHistory()
{
    for (std::size_t i = 0; i < History.size(); ++i) {
        HistoryPanels[i]->SetColor(History[i]);
        HistoryPanels[i]->Tag = 0;
    }
}

void TMainDlg::InitHistoryPanels()
{
    for (int i = 0; i < historySize; ++i)
        HistoryPanels[static_cast<std::size_t>(i)] = GroupBox2->findChild<TPanel*>(QStringLiteral("Panel%1").arg(4 + i));
}

void TMainDlg::HistoryClick(TPanel* sender)
{
    if (sender->Tag == -1)
        return;
    ChangeNewColor(sender->Color(), false);
}

void TMainDlg::pnlOldColorClick()
{
    // An old-colour panel that shows no colour yet has nothing to swap in.
    if (pnlOldColor->Tag == -1)
        return;
    showOutOfGamutMarker();
    NewColor = OldColor;
    OldColor = pnlNewColor->Color();
    pnlOldColor->SetColor(OldColor);
    showNewColor();
    writeNewColorCode();
}

std::string TMainDlg::CodeFieldText() const
{
    QString text = krvMaskEdit->displayText();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text.toStdString();
}

void TMainDlg::btnRefreshClick()
{
    const std::string text = CodeFieldText();
    if (text == GetNewColorKRV())
        return;
    try {
        SetNewColorKRV(text);
    } catch (const EColorCryptException& error) {
        const std::string hint = firstGenerationHint(text);
        if (hint.empty())
            throw;
        throw EColorCryptException(error.what() + hint);
    }
    pgcTabsChange();
}

void TMainDlg::SetNewColorKRV(const std::string& code)
{
    TColorCrypt2 codec;
    int R = 0, G = 0, B = 0;
    try {
        codec.KRVtoRGB(code, R, G, B);
    } catch (const EColorCryptInvalidParam&) {
        // A well-formed code whose coordinates lie outside the carried range
        // decodes as invalid (status 2): black, without a message. Form and
        // symbol errors reach the user.
    }
    TColorConversion::addGammaRGB(R, G, B);
    OutOfGamutState = codec.status;
    switch (codec.status) {
    case 0:
        ImageOOG->hide();
        SetNewColor(RGBToColor(R, G, B));
        break;
    case 1: {
        ImageOOG->show();
        TColor closest = 0;
        codec.FindClosestInGamutColor(R, G, B, closest);
        SetNewColor(closest);
        break;
    }
    default:
        SetNewColor(0);
        break;
    }
}

void TMainDlg::krvMaskEditEnter()
{
    btnOK->setDefault(false);
    btnRefresh->setDefault(true);
}

void TMainDlg::krvMaskEditExit()
{
    btnRefresh->setDefault(false);
    btnOK->setDefault(true);
}

void TMainDlg::tcMainChange()
{
    const int tab = tcMain->currentIndex();
    const int page = tab >= 0 ? PageMap[static_cast<std::size_t>(tab)] : -1;
    pgcTabs->setVisible(page >= 0);
    if (page < 0)
        return;
    pgcTabs->setCurrentIndex(page);
    pgcTabsChange();
}

void TMainDlg::pgcTabsChange()
{
    if (pgcTabs->currentIndex() == spherePage) {
        showColourOnSpherePage();
        return;
    }
    stopSphere();
    if (pgcTabs->currentIndex() == gradientPage) {
        frmGradient1->ColorGradient1->SetColor(NewColor);
        frmGradient1->ColorSlider1->SetPosition(frmGradient1->ColorGradient1->Hue());
    } else if (pgcTabs->currentIndex() == materialsPage) {
        frmPalette1->OpenLibraries();
    }
}

void TMainDlg::InitColorWheel()
{
    TColorWheel* wheel = frmColorWheel1->ColorWheel1;
    TColorSelector* grid = frmColorWheel1->ColorSelector1;
    wheel->SetRelationship(static_cast<TWheelRelationship>(Options.wheelRel));
    if (wheel->Relationship() != TWheelRelationship::none)
        grid->SetCount(RowCountOf(wheel->Relationship()));
    for (int row = 0; row < TColorSelector::maxRows; ++row)
        grid->SetColor(wheel->GetColors()[row], row);
    grid->SetMIndicator(Options.wheelTone);
    grid->DrawColorPicker();
    frmColorWheel1->ComboBox1->setCurrentIndex(Options.wheelRel <= 0 ? 7 : Options.wheelRel - 1);
    frmColorWheel1->RadioGroup1->SetItemIndex(Options.wheelTone);
}

void TMainDlg::AllPaintBoxPaint(QWidget& paintBox)
{
    constexpr int iconSize = 32;
    QPainter(&paintBox).drawPixmap(1, 1, style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &paintBox).pixmap(iconSize));
}

void TMainDlg::frmGradient1ColorGradient1Change()
{
    pnlNewColor->SetColor(frmGradient1->ColorGradient1->GetColor());
}

void TMainDlg::frmGradient1ColorGradient1EndChange()
{
    SetNewColor(frmGradient1->ColorGradient1->GetColor());
}

void TMainDlg::Frame21ColorSelector1Change()
{
    SetNewColor(frmColorWheel1->ColorSelector1->GetSelectedColor());
}

void TMainDlg::showColourOnSpherePage()
{
    TsphFrame& frame = *sphFrame1;
    if (frame.ViewMode == 0) {
        if (frame.cbIndustries->currentIndex() == 0) {
            double hue = 0, saturation = 0, brightness = 0;
            TColorConversion::RGB2HSB(NewColor, hue, saturation, brightness);
            frame.ColorSlider1->SetPosition(hue);
            frame.ColorSlider1Change();
        }
        frame.Sphere1->SetCurrRGB(NewColor);
        frame.Sphere1->SetToFront(true);
        frame.Sphere1->CentreMarkerPending = true;
        frame.Zoom1->hide();
        frame.ZoomBMP1->hide();
    } else if (frame.ViewMode == 1) {
        frame.Zoom1->show();
        frame.ZoomBMP1->hide();
        frame.Zoom1->SetCenColor(NewColor);
        frame.Zoom1->SetCurrColor(NewColor);
    } else {
        frame.ZoomBMP1->show();
        frame.ZoomBMP1->SetBMP(frame.Sphere1->GetBMP());
        frame.ZoomBMP1->SetCenColor(NewColor);
        frame.ZoomBMP1->SetCurrRGB(NewColor);
        frame.ZoomBMP1->SetCurrPos(frame.ZoomBMP1->width() / 2, frame.ZoomBMP1->height() / 2);
    }
}

void TMainDlg::stopSphere()
{
    sphFrame1->Sphere1->SetRotate(false);
    // A rotate action starts the timer before its first tick starts the spin.
    sphFrame1->Sphere1->SpinTimer->stop();
}

void TMainDlg::showEvent(QShowEvent* event)
{
    TBaseDlg::showEvent(event);
    if (!shown_) {
        shown_ = true;
        Guarded(this, [this] { FormShow(); })();
    }
}

void TMainDlg::FormShow()
{
    sphFrame1->cbIndustries->setCurrentIndex(1);
    showOrderingHint();
    // Before the first material update there is nothing to load: the sphere
    // keeps its own paint chart rather than greet the user with a notice.
    if (QFileInfo::exists(QString::fromStdString(MaterialLibraryPath(sphFrame1->LibraryFolder))))
        sphFrame1->cbIndustriesClick();
    else
        sphFrame1->UseSpheresOwnMaterial();
}

void TMainDlg::sphFrame1Sphere1Change()
{
    pnlNewColor->SetColor(sphFrame1->Sphere1->GetCurrRGB());
}

void TMainDlg::sphFrame1Sphere1EndChange()
{
    SetNewColor(sphFrame1->Sphere1->GetCurrRGB());
}

void TMainDlg::sphFrame1Zoom1Change()
{
    pnlNewColor->SetColor(sphFrame1->Zoom1->GetZoomRGB());
}

void TMainDlg::sphFrame1Zoom1EndChange()
{
    SetNewColor(sphFrame1->Zoom1->GetZoomRGB());
}

void TMainDlg::sphFrame1ZoomBMP1Change()
{
    pnlNewColor->SetColor(sphFrame1->ZoomBMP1->GetCurrRGB());
}

void TMainDlg::sphFrame1ZoomBMP1EndChange()
{
    SetNewColor(sphFrame1->ZoomBMP1->GetCurrRGB());
}

void TMainDlg::sphFrame1cbIndustriesClick()
{
    sphFrame1->cbIndustriesClick();
    showOrderingHint();
}

void TMainDlg::showOrderingHint()
{
    lblAffiliateMsg->setText(orderingHint(sphFrame1->cbIndustries->currentText()));
}

void TMainDlg::ShowMyColorsPage()
{
    for (int tab = 0; tab < tcMain->count(); ++tab)
        if (PageMap[static_cast<std::size_t>(tab)] == myColorsPage) {
            if (tcMain->currentIndex() == tab)
                tcMainChange();
            else
                tcMain->setCurrentIndex(tab);
            return;
        }
}

int TMainDlg::tcMainGetImageIndex(int tabIndex) const
{
    return PageMap[static_cast<std::size_t>(tabIndex)];
}

void TMainDlg::PixelSelected()
{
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
    PixelSelector->setVisible(!PixelSelector->isVisible());
}

void TMainDlg::GrabColorActionUpdate()
{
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
    const std::string address = Format(LoadStr(CurrentModule(), calibratorPage), settings::SiteBase());
    settings::RequireWebAddress(address, "calibration page");
    if (ShellExecute(this, "open", address, "", "", SW_SHOWNORMAL) <= 32)
        RaiseLastOSError();
}

bool TMainDlg::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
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
            fcLabel1->setStyleSheet(hovering ? QStringLiteral("color: #0000FF") : QStringLiteral("color: black"));
        } else if (type == QEvent::MouseButtonRelease) {
            Guarded(this, [this] { fcLabel1Click(); })();
        }
    }
    return TBaseDlg::eventFilter(watched, event);
}

void TMainDlg::frmMyColors1DBGrid1DblClick()
{
    if (frmMyColors1->DBGrid1->SelectedField() == frmMyColors1->cdsLibraryKRV)
        SetNewColorKRV(frmMyColors1->cdsLibraryKRV->AsString());
}

void TMainDlg::frmPalette1DBGrid1DblClick()
{
    SetNewColorKRV(frmPalette1->cdsColors->FieldByName("KRV").AsString());
}

void TMainDlg::frmMyColors1DBGrid1EditButtonClick()
{
    TClientDataSet& library = *frmMyColors1->cdsLibrary;
    if (!library.Active() || frmMyColors1->DBGrid1->SelectedField() != frmMyColors1->cdsLibraryKRV)
        return;
    frmMyColors1->CheckWritable();
    if (library.State() == TDataSetState::dsBrowse)
        library.Edit();
    frmMyColors1->cdsLibraryKRV->SetAsString(GetNewColorKRV());
}

void TMainDlg::frmMyColors1cdsLibraryNewRecord()
{
    frmMyColors1->cdsLibraryNewRecord();
    frmMyColors1->cdsLibraryKRV->SetAsString(GetNewColorKRV());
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
    PageProducer1->OnHTMLTag = [this](TTag, const std::string& name, const TTagParams&, std::string& replacement) {
        PageProducer1HTMLTag(name, replacement);
    };
}

void TMainDlg::Button4Click()
{
    stopSphere();
    TConvColDlg converter(this);
    if (converter.exec() == QDialog::Accepted)
        SetNewColor(converter.PanelPreviewColor->Color());
}

void TMainDlg::ButtonPrintClick()
{
    stopSphere();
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
        if (MessageBox(this, "Open a color library for printing?", "Information", MB_OKCANCEL | MB_ICONINFORMATION) == IDOK &&
            frmMyColors1->OpenDialog1->Execute() && frmMyColors1->SetLibraryFile(frmMyColors1->OpenDialog1->FileName)) {
            frmMyColors1->Load();
            // Only a summary that went out may be printed.
            if (frmMyColors1->MenuItemCreatePOClick())
                MessageBox(this, mayPrint, "Information", MB_OK | MB_ICONINFORMATION);
        }
    } catch (const std::exception& error) {
        MessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
    pgcTabs->setCurrentIndex(shown);
}

void TMainDlg::PageProducer1HTMLTag(const std::string& tagName, std::string& replaceText) const
{
    if (tagName == "COLORNAMEKRV") {
        replaceText = "KRV Color";
    } else if (tagName == "COLORKRV") {
        replaceText = HTMLEncode(GetNewColorKRV());
    } else if (tagName == "COLORKRV2HTML") {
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
        const std::string path = frmMyColors1->CreateHTMLDoc(PageProducer1->Content(), frmMyColors1->SummaryFolder());
        ShellExecute(nullptr, "print", path, "", "", SW_SHOWNORMAL);
        ShellExecute(nullptr, "open", path, "", "", SW_SHOWNORMAL);
        MessageBox(this, mayPrint, "Information", MB_OK | MB_ICONINFORMATION);
    } catch (const std::exception& error) {
        MessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
}

void TMainDlg::AddAboutToSystemMenu()
{
    SystemMenu = new TSystemMenu(*this);
    SystemMenu->AppendSeparator();
    SystemMenu->AppendItem(aboutCommand, QStringLiteral("About..."));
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
        savedPosition = pos();
        showMinimized();
        break;
    case SC_RESTORE:
        // Back where it stood, at the size it has.
        showNormal();
        move(savedPosition);
        break;
    case SC_CLOSE:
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
    TBaseDlg::changeEvent(event);
}
