/*
 * Builds the tab strip and ten stacked pages, puts the picker frames on their pages and routes the
 * frames' events into the colour state. Tabs reach pages through PageMap, which rebuildTabs fills
 * from the pages Options shows, so tab and page numbers differ once a page is hidden; tcMainChange
 * turns the current tab into a page and pgcTabsChange then shows NewColor there. Change events of
 * the pickers only paint the new swatch while the user drags; end-change events, and the scheme
 * grid's change, call SetNewColor, which records the old colour and the history. createPages
 * builds pages 0, 2 and 3; createFrames adds the gradient and scheme frames.
 */
#include "MainDlg1.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>

#include <filesystem>

#include "CSFrame.h"
#include "ColorConversion.h"
#include "ColorGradient.h"
#include "ColorSelector.h"
#include "ColorSlider.h"
#include "ColorWheel.h"
#include "EventGuard.h"
#include "GradientFrame.h"
#include "MainDlgLayout.h"
#include "Misc.h"
#include "DownLoadBMPDM.h"
#include "MyColorsFrame.h"
#include "PaletteFrame.h"
#include "Sphere.h"
#include "SphereFrame.h"
#include "Zoom.h"
#include "ZoomBMP.h"
#include "vcl/Controls.h"
#include "vcl/DBGrids.h"
#include "vcl/TabControl.h"
#include "win32/MessageBox.h"

using main_dialog::addLabel;
using main_dialog::myColorsPage;

namespace {

constexpr int tabControlWidth = 540;
// The tab strip is 540 by 42 and the page stack starts just below it at y 42.
constexpr int pagesTop = 42; // the tab rows lie above the pages

// Indexed by page number, in the order of the stack; the page constants below and myColorsPage
// must agree with it.
const char* const pageNames[TMainDlg::pageCount] = {
    "sphereTab", "gradientTab", "paletteTab", "myColorsTab", "schemesTab",
    "imagesTab", "patternsTab", "texturesTab", "woodGrainsTab", "materialsCalcTab",
};

// The swatch each page shows on its tab.
constexpr TColor pageImageColours[TMainDlg::pageCount] = {
    0x3050C0, 0x20A0E0, 0x4080A0, 0x30A050, 0xA04080, 0x606060, 0x807060, 0x506070, 0x2060A0, 0x908030,
};

// Shown beside the icon on pages 5 to 9.
const char* const quorinNotice = "For more features and capabilities please download Quorin.";

// Stack indices of the pages whose frames this file builds; My Colors is page 3.
constexpr int spherePage = 0;
constexpr int gradientPage = 1;
constexpr int materialsPage = 2;
constexpr int schemesPage = 4;

QIcon pageIcon(int page)
{
    QPixmap image(12, 12);
    image.fill(ColorToQColor(pageImageColours[page]));
    // The temporary painter ends at the end of this statement, so the outline is finished before
    // the pixmap is copied into the icon; the outline covers all 12 pixels of each edge.
    QPainter(&image).drawRect(0, 0, 11, 11);
    return QIcon(image);
}

} // namespace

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
        // Pages 5 to 9 get PaintBox1 to PaintBox5, stored at PaintBoxes[page - 5]; the filter
        // hands their events to the dialog.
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
        // Added in order, so each page's stack index equals its page number, which PageMap and the
        // constants rely on.
        pgcTabs->addWidget(tab);
    }
    // My Colors comes first because the materials page keeps a pointer to its frame.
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
    // activated fires only when the user chooses, not on setCurrentIndex, which is why FormShow
    // updates the hint itself.
    connect(sphFrame1->cbIndustries, &QComboBox::activated, this,
            Guarded(this, [this](int) { sphFrame1cbIndustriesClick(); }));
}

void TMainDlg::createMaterialsPage()
{
    frmPalette1 = new TfrmPalette(Pages[materialsPage]);
    frmPalette1->setObjectName(QStringLiteral("frmPalette1"));
    frmPalette1->setGeometry(0, 0, pgcTabs->width(), pgcTabs->height());
    // Needs frmMyColors1 already built, or the palette gets a null library.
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
    // The gradient starts at mid grey, 156 in each channel, until its page is first entered.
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

void TMainDlg::rebuildTabs()
{
    // Signals are blocked so that clearing and refilling does not run tcMainChange against a
    // half-filled PageMap.
    const QSignalBlocker quiet(tcMain);
    tcMain->clear();
    int tabs = 0;
    for (int page = 0; page < pageCount; ++page) {
        if (!Options.TabVisible(page))
            continue;
        // With page 1 hidden, tabs 0, 1 and 2 map to pages 0, 2 and 3.
        PageMap[static_cast<std::size_t>(tabs)] = page;
        // The icon index is the PageMap entry just written, so each tab's icon and caption follow
        // its page, not its position.
        tcMain->addTab(pageIcon(tcMainGetImageIndex(tabs)), QLatin1String(TabCaptions[static_cast<std::size_t>(page)]));
        ++tabs;
    }
}

void TMainDlg::openDefaultLibrary()
{
    const std::string& library = Options.MyColorsLibraryPath;
    // A missing or non-regular file is skipped without a message.
    if (library.empty() || !std::filesystem::is_regular_file(library))
        return;
    try {
        frmMyColors1->SetLibraryFile(library);
        frmMyColors1->Load();
    } catch (const std::exception& error) {
        // Load errors only warn; the dialog carries on without the library.
        MessageBox(this, std::string("Exception thrown loading the default MyColors library path in MainDlg1\n") + error.what(), "Tavrin",
                   MB_OK | MB_ICONWARNING);
    }
}

void TMainDlg::tcMainChange()
{
    const int tab = tcMain->currentIndex();
    // No current tab (-1, as with no visible tabs) hides the whole stack.
    const int page = tab >= 0 ? PageMap[static_cast<std::size_t>(tab)] : -1;
    pgcTabs->setVisible(page >= 0);
    if (page < 0)
        return;
    pgcTabs->setCurrentIndex(page);
    pgcTabsChange();
}

void TMainDlg::pgcTabsChange()
{
    // The sphere page returns before stopSphere, so its spin is kept; every other page stops it.
    if (pgcTabs->currentIndex() == spherePage) {
        showColourOnSpherePage();
        return;
    }
    stopSphere();
    if (pgcTabs->currentIndex() == gradientPage) {
        frmGradient1->ColorGradient1->SetColor(NewColor);
        // The hue slider follows the gradient's hue for the new colour.
        frmGradient1->ColorSlider1->SetPosition(frmGradient1->ColorGradient1->Hue());
    } else if (pgcTabs->currentIndex() == materialsPage) {
        // The libraries are opened again each time the materials page is entered.
        frmPalette1->OpenLibraries();
    }
}

void TMainDlg::InitColorWheel()
{
    TColorWheel* wheel = frmColorWheel1->ColorWheel1;
    TColorSelector* grid = frmColorWheel1->ColorSelector1;
    wheel->SetRelationship(static_cast<TWheelRelationship>(Options.wheelRel));
    // The grid's row count changes only for a real relationship; all maxRows colours are copied
    // either way.
    if (wheel->Relationship() != TWheelRelationship::none)
        grid->SetCount(RowCountOf(wheel->Relationship()));
    for (int row = 0; row < TColorSelector::maxRows; ++row)
        grid->SetColor(wheel->GetColors()[row], row);
    grid->SetMIndicator(Options.wheelTone);
    grid->DrawColorPicker();
    // wheelRel of 0 or below selects item 7; otherwise item wheelRel - 1, so 3 selects item 2.
    frmColorWheel1->ComboBox1->setCurrentIndex(Options.wheelRel <= 0 ? 7 : Options.wheelRel - 1);
    frmColorWheel1->RadioGroup1->SetItemIndex(Options.wheelTone);
}

void TMainDlg::AllPaintBoxPaint(QWidget& paintBox)
{
    constexpr int iconSize = 32;
    // A 32-pixel icon drawn at 1,1 fits the 57 by 49 paint box.
    QPainter(&paintBox).drawPixmap(1, 1, style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &paintBox).pixmap(iconSize));
}

void TMainDlg::frmGradient1ColorGradient1Change()
{
    // Only the swatch changes while dragging; the colour state waits for the end of the change.
    pnlNewColor->SetColor(frmGradient1->ColorGradient1->GetColor());
}

void TMainDlg::frmGradient1ColorGradient1EndChange()
{
    SetNewColor(frmGradient1->ColorGradient1->GetColor());
}

void TMainDlg::Frame21ColorSelector1Change()
{
    // The scheme grid commits on each change, as it has no end-change event.
    SetNewColor(frmColorWheel1->ColorSelector1->GetSelectedColor());
}

void TMainDlg::showColourOnSpherePage()
{
    TsphFrame& frame = *sphFrame1;
    if (frame.ViewMode == 0) {
        // Only the first industry also moves the hue slider to the new colour's hue and runs its
        // handler.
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

void TMainDlg::FormShow()
{
    // Setting the index does not emit activated, so the hint and the frame's own handler are
    // called here.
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
    // Change paints only the swatch; the matching end-change calls SetNewColor. The zoom views
    // follow the same pair.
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
    // The frame switches its industry first; the hint then reads the industry now selected.
    sphFrame1->cbIndustriesClick();
    showOrderingHint();
}

void TMainDlg::ShowMyColorsPage()
{
    for (int tab = 0; tab < tcMain->count(); ++tab)
        if (PageMap[static_cast<std::size_t>(tab)] == myColorsPage) {
            // setCurrentIndex on the current tab emits nothing, so the page is shown directly; a
            // hidden My Colors page leaves the tab unchanged.
            if (tcMain->currentIndex() == tab)
                tcMainChange();
            else
                tcMain->setCurrentIndex(tab);
            return;
        }
}

int TMainDlg::tcMainGetImageIndex(int tabIndex) const
{
    // tabIndex must be below pageCount and already filled by rebuildTabs.
    return PageMap[static_cast<std::size_t>(tabIndex)];
}

void TMainDlg::frmMyColors1DBGrid1DblClick()
{
    // Only a double-click on the KRV column sets the colour.
    if (frmMyColors1->DBGrid1->SelectedField() == frmMyColors1->cdsLibraryKRV)
        SetNewColorKRV(frmMyColors1->cdsLibraryKRV->AsString());
}

void TMainDlg::frmPalette1DBGrid1DblClick()
{
    // A double-click anywhere in a palette row sets the colour from that row's code.
    SetNewColorKRV(frmPalette1->cdsColors->FieldByName("KRV").AsString());
}

void TMainDlg::frmMyColors1DBGrid1EditButtonClick()
{
    TClientDataSet& library = *frmMyColors1->cdsLibrary;
    if (!library.Active() || frmMyColors1->DBGrid1->SelectedField() != frmMyColors1->cdsLibraryKRV)
        return;
    // Checked before editing starts; a record already in edit or insert state is written directly.
    frmMyColors1->CheckWritable();
    if (library.State() == TDataSetState::dsBrowse)
        library.Edit();
    frmMyColors1->cdsLibraryKRV->SetAsString(GetNewColorKRV());
}

void TMainDlg::frmMyColors1cdsLibraryNewRecord()
{
    frmMyColors1->cdsLibraryNewRecord();
    // The frame's own defaults come first, then the new colour's code.
    frmMyColors1->cdsLibraryKRV->SetAsString(GetNewColorKRV());
}
