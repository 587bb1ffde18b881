/*
 * Builds, in code, the sphere page: a toolbar, three sliders stacked in one spot, and three views
 * (sphere, colour zoom, bitmap zoom) that share one rectangle, with only one of them shown at a
 * time. Zooming in hides the sphere and shows Zoom1 or ZoomBMP1 according to ZoomKind, passing on
 * the current colour; zooming out hands the colour back to the sphere. ShowSphereControls and
 * ActionUpdate must run after each view switch so that the visible slider, its captions and the
 * enabled actions match the view. Industry 0 colours the sphere from the hue slider; every other
 * industry loads a material from the library.
 */
#include "SphereFrame.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "ColorGradient.h"
#include "ColorSlider.h"
#include "DownLoadBMPDM.h"
#include "EventGuard.h"
#include "MaterialUpdateDlg1.h"
#include "Sphere.h"
#include "Zoom.h"
#include "ZoomBMP.h"
#include "win32/MessageBox.h"

#include <algorithm>

namespace {

// Index 0 uses the hue slider; index i from 1 on loads material i - 1, so "Paint (North America)"
// is material 0.
const char* const industries[] = {
    "Advanced",           "Paint (North America)", "Paint (Europe)", "Stain",     "Caulk/Sealant", "Spandrel Glass",
    "Tile Grout (white)", "Tile Grout (grey)",     "Concrete",       "Roof Tile", "Pavers",        "Mortar",
};

// The smallest the industry list's caption is written in, to leave the list
// the room its longest industry needs.
constexpr int minimumCaptionPixels = 8;

const char* const downloadFirst = "Please download the material bitmap library.";
const char* const noMaterial = "Data for selected material could not found.\nPlease update your materials library.";

// Every track bar gets the same geometry, so the three overlap; ShowSphereControls keeps at most
// one of them visible.
QSlider* trackBar(QWidget* parent, const char* name, int maximum, int position)
{
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setObjectName(QLatin1String(name));
    // The least position at the top, beside Label1, as a vertical track bar has it;
    // the down arrow and the wheel towards the user move the thumb down.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    // Positions run from 1 up to maximum.
    slider->setRange(1, maximum);
    slider->setValue(position);
    slider->setGeometry(4, 60, 24, 170);
    return slider;
}

// A magnifying glass with a plus (zoom in) or a minus (zoom out).
QIcon magnifierIcon(bool plus)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.drawLine(QLineF(3.5, 6, 8.5, 6));
    if (plus)
        painter.drawLine(QLineF(6, 3.5, 6, 8.5));
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QLineF(10, 10, 14, 14));
    return QIcon(picture);
}

// A round green face with a white arrow turned the given degrees from pointing
// right. Drawn here: the style's arrows cost a search of the icon themes.
QIcon arrowIcon(qreal degrees)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 1));
    painter.setBrush(QColor(0x4C, 0xAF, 0x50));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.translate(8, 8);
    // Rotation is clockwise because y grows downward: at -90 the head's tip {5, 0} lands at (0,
    // -5), pointing up, and at 180 it points left.
    painter.rotate(degrees);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QPointF head[] = {{5, 0}, {0, -4.5}, {0, 4.5}};
    painter.drawPolygon(head, 3);
    // The shaft runs from x -4.5 to 0.5, slightly overlapping the head's base at x 0 so no gap
    // shows between them.
    painter.drawRect(QRectF(-4.5, -1.75, 5, 3.5));
    return QIcon(picture);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& where)
{
    auto* caption = new QLabel(text, parent);
    caption->setObjectName(QLatin1String(name));
    caption->setGeometry(where);
    return caption;
}

} // namespace

TsphFrame::TsphFrame(QWidget* parent) : QFrame(parent), MaterialBitmap(std::make_unique<TBitmap>())
{
    createComponents();
    ShowSphereControls(true);
}

TsphFrame::~TsphFrame() = default;

void TsphFrame::createComponents()
{
    setObjectName(QStringLiteral("sphFrame"));
    resize(280, 285);
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setGeometry(0, 0, 280, 26);
    toolBar->setIconSize(QSize(16, 16));
    const auto action = [toolBar](const char* name, const QString& hint, const QIcon& icon) {
        auto* created = toolBar->addAction(icon, hint);
        created->setObjectName(QLatin1String(name));
        created->setToolTip(hint);
        return created;
    };
    ZoomInAction = action("ZoomInAction", QStringLiteral("Zoom In"), magnifierIcon(true));
    ZoomOutAction = action("ZoomOutAction", QStringLiteral("Zoom Out"), magnifierIcon(false));
    toolBar->addSeparator();
    RotateLeftAction = action("RotateLeftAction", QStringLiteral("Rotate Left"), arrowIcon(180));
    RotateUpAction = action("RotateUpAction", QStringLiteral("Rotate Up"), arrowIcon(-90));
    RotateDownAction = action("RotateDownAction", QStringLiteral("Rotate Down"), arrowIcon(90));
    RotateRightAction = action("RotateRightAction", QStringLiteral("Rotate Right"), arrowIcon(0));
    toolBar->addSeparator();
    MaterialUpdate = new QToolButton(this);
    MaterialUpdate->setObjectName(QStringLiteral("MaterialUpdate"));
    MaterialUpdate->setText(QStringLiteral("Update materials"));
    toolBar->addWidget(MaterialUpdate);
    // Every button in sight, none behind the overflow arrow.
    toolBar->resize(std::max(toolBar->width(), toolBar->sizeHint().width()), toolBar->height());

    connect(ZoomInAction, &QAction::triggered, this, Guarded(this, [this](bool) { ZoomInActionExecute(); }));
    connect(ZoomOutAction, &QAction::triggered, this, Guarded(this, [this](bool) { ZoomOutActionExecute(); }));
    // Orientation codes handed to SetOrientation: 1 up, 2 down, 3 left, 4 right.
    const std::pair<QAction*, int> rotations[] = {
        {RotateUpAction, 1}, {RotateDownAction, 2}, {RotateLeftAction, 3}, {RotateRightAction, 4}};
    for (const auto& [rotate, orientation] : rotations)
        connect(rotate, &QAction::triggered, this,
                Guarded(this, [this, orientation = orientation](bool) { RotateActionExecute(orientation); }));
    connect(MaterialUpdate, &QToolButton::clicked, this, Guarded(this, [this](bool) { MaterialUpdateClick(); }));

    Label3 = label(this, "Label3", QStringLiteral("Hint: Right click and drag to manually rotate."),
                   QRect(4, 28, 272, 16));
    Label1 = label(this, "Label1", QString(), QRect(2, 46, 40, 14));
    Label2 = label(this, "Label2", QString(), QRect(2, 232, 40, 14));
    // TrackBar3 starts at 5, and TrackBar3Change scales by 5, giving 25, which is the value
    // ZoomBMP1 is given below, so slider and view agree from the start.
    TrackBar1 = trackBar(this, "TrackBar1", 20, 1);
    TrackBar2 = trackBar(this, "TrackBar2", 10, 1);
    TrackBar3 = trackBar(this, "TrackBar3", 10, 5);
    connect(TrackBar1, &QSlider::valueChanged, this, Guarded(this, [this](int) { ScrollBar1Change(); }));
    connect(TrackBar2, &QSlider::valueChanged, this, Guarded(this, [this](int) { ScrollBar2Change(); }));
    connect(TrackBar3, &QSlider::valueChanged, this, Guarded(this, [this](int) { TrackBar3Change(); }));

    // The sphere and both zoom views take this same rectangle; visibility alone decides which of
    // them is seen.
    const QRect area(32, 46, 219, 217);
    Sphere1 = new TSphere(this);
    Sphere1->setObjectName(QStringLiteral("Sphere1"));
    Sphere1->setGeometry(area);
    Zoom1 = new TZoom(this);
    Zoom1->setObjectName(QStringLiteral("Zoom1"));
    Zoom1->setGeometry(area);
    Zoom1->hide();
    ZoomBMP1 = new TZoomBMP(this);
    ZoomBMP1->setObjectName(QStringLiteral("ZoomBMP1"));
    ZoomBMP1->setGeometry(area);
    ZoomBMP1->SetFine(25);
    ZoomBMP1->hide();
    ColorSlider1 = new TColorSlider(this);
    ColorSlider1->setObjectName(QStringLiteral("ColorSlider1"));
    ColorSlider1->setGeometry(254, 46, 24, 217);
    ColorSlider1->OnChange = Guarded(this, [this](QObject*) { ColorSlider1Change(); });
    // "Rough" runs a little into the empty margin of the view area.
    Label1->raise();
    Label2->raise();

    Label4 = label(this, "Label4", QStringLiteral("Show Colors Available In:"), QRect(4, 266, 130, 16));
    cbIndustries = new QComboBox(this);
    cbIndustries->setObjectName(QStringLiteral("cbIndustries"));
    // With AdjustToContents, sizeHint reports the width that the longest industry needs, which
    // placeIndustryRow relies on.
    cbIndustries->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const char* industry : industries)
        cbIndustries->addItem(QLatin1String(industry));
    cbIndustries->setCurrentIndex(0);
    // Placed once here and again on every resize, since the row is laid out relative to the
    // frame's width.
    placeIndustryRow();
    // The frame filters the list's events so that it can react when the list is about to open.
    cbIndustries->installEventFilter(this);
    // The sphere is not hidden at this point, so rotation starts enabled and Zoom Out disabled.
    ActionUpdate();
}

void TsphFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeIndustryRow();
}

void TsphFrame::placeIndustryRow()
{
    constexpr int margin = 2;
    constexpr int gap = 4;
    const int listWidth = cbIndustries->sizeHint().width();
    // Example: frame 280 wide, list 150 wide, so the list starts at 128, and the caption at x 4
    // gets 128 - 4 - 4 = 120 pixels.
    const int listLeft = width() - margin - listWidth;
    cbIndustries->setGeometry(listLeft, 263, listWidth, 21);
    const int room = listLeft - gap - Label4->x();
    QFont font = this->font();
    // Shrinks the font one pixel at a time until the caption fits or it reaches
    // minimumCaptionPixels; at that size it is kept even if still too wide. QFontInfo yields a
    // pixel size even for a font set in points.
    for (int pixels = QFontInfo(font).pixelSize();
         QFontMetrics(font).horizontalAdvance(Label4->text()) > room && pixels > minimumCaptionPixels;)
        font.setPixelSize(--pixels);
    Label4->setFont(font);
    Label4->setGeometry(Label4->x(), Label4->y(), room, Label4->height());
}

bool TsphFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse press, or any key pressed with Alt held, counts as opening the list.
    const bool opening = event->type() == QEvent::MouseButtonPress
                         || (event->type() == QEvent::KeyPress
                             && static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier);
    if (watched == cbIndustries && opening)
        Guarded(this, [this] { cbIndustriesDropDown(); })();
    // The event is always passed on, so the list still opens as usual.
    return QFrame::eventFilter(watched, event);
}

void TsphFrame::ShowSphereControls(bool sphere)
{
    TrackBar1->setVisible(sphere);
    // In a zoom view the slider follows ZoomKind: TrackBar2 for Zoom1 and TrackBar3 for ZoomBMP1.
    TrackBar2->setVisible(!sphere && ZoomKind == 0);
    TrackBar3->setVisible(!sphere && ZoomKind == 1);
    // isVisibleTo rather than isVisible, since the frame itself may not be shown yet and isVisible
    // would then be false for every slider.
    Label1->setText(TrackBar1->isVisibleTo(this) ? QStringLiteral("Slow") : QStringLiteral("Fine"));
    Label2->setText(TrackBar1->isVisibleTo(this) ? QStringLiteral("Fast") : QStringLiteral("Rough"));
}

void TsphFrame::ScrollBar1Change()
{
    Sphere1->SetSpeed(TrackBar1->value());
}

void TsphFrame::ScrollBar2Change()
{
    Zoom1->SetFine(TrackBar2->value());
}

void TsphFrame::TrackBar3Change()
{
    // Positions 1 to 10 give ZoomBMP1 a value of 5 to 50.
    ZoomBMP1->SetFine(5 * TrackBar3->value());
    // The view is then re-centred on its current colour, in the middle of the widget, so the new
    // setting applies around the pick.
    ZoomBMP1->SetCenColor(ZoomBMP1->GetCurrRGB());
    ZoomBMP1->SetCurrPos(ZoomBMP1->width() / 2, ZoomBMP1->height() / 2);
}

void TsphFrame::RotateActionExecute(int orientation)
{
    // Restarted only when it is stopped; ZoomInActionExecute is what stops it.
    if (!Sphere1->SpinTimer->isActive())
        Sphere1->SpinTimer->start();
    Sphere1->SetOrientation(orientation);
}

void TsphFrame::ZoomInActionExecute()
{
    Sphere1->SpinTimer->stop();
    // From the sphere, this switches to a zoom view; in a zoom view it already shows, it zooms
    // further by re-centring on the colour currently picked there.
    if (!Sphere1->isHidden()) {
        ColorSlider1->hide();
        if (ZoomKind == 0) {
            Zoom1->show();
            ZoomBMP1->hide();
            Zoom1->SetCurrColor(Sphere1->GetCurrRGB());
            Zoom1->SetCenColor(Sphere1->GetCurrRGB());
            ViewMode = 1;
        } else {
            Zoom1->hide();
            ZoomBMP1->show();
            // The bitmap zoom shows the material last loaded, or the one UseSpheresOwnMaterial
            // copied.
            ZoomBMP1->SetBMP(*MaterialBitmap);
            ZoomBMP1->SetCenColor(Sphere1->GetCurrRGB());
            ZoomBMP1->SetCurrPos(ZoomBMP1->width() / 2, ZoomBMP1->height() / 2);
            ViewMode = 2;
        }
        Label3->hide();
        Sphere1->hide();
        ShowSphereControls(false);
    } else if (ZoomKind == 0) {
        Zoom1->SetCenColor(Zoom1->GetZoomRGB());
    } else {
        ZoomBMP1->SetCenColor(ZoomBMP1->GetCurrRGB());
        ZoomBMP1->SetCurrPos(ZoomBMP1->width() / 2, ZoomBMP1->height() / 2);
    }
    ActionUpdate();
}

void TsphFrame::ZoomOutActionExecute()
{
    // The hue slider belongs to industry 0 only; material industries keep it hidden.
    if (cbIndustries->currentIndex() == 0)
        ColorSlider1->show();
    if (ZoomKind == 0) {
        Zoom1->SetCenColor(Zoom1->GetZoomRGB());
        Zoom1->hide();
    } else {
        ZoomBMP1->hide();
    }
    Sphere1->show();
    Label3->show();
    ShowSphereControls(true);
    // The sphere takes the colour picked in whichever zoom view was showing.
    Sphere1->SetCurrRGB(ZoomKind == 0 ? Zoom1->GetZoomRGB() : ZoomBMP1->GetCurrRGB());
    ViewMode = 0;
    Sphere1->SetToFront(true);
    Sphere1->CentreMarkerPending = true;
    ActionUpdate();
}

// The actions follow the view: rotating while the sphere shows, zooming out while it does not.
void TsphFrame::ActionUpdate()
{
    const bool sphere = !Sphere1->isHidden();
    for (QAction* rotate : {RotateLeftAction, RotateUpAction, RotateDownAction, RotateRightAction})
        rotate->setEnabled(sphere);
    ZoomOutAction->setEnabled(!sphere);
}

void TsphFrame::cbIndustriesClick()
{
    // A zoom view showing is closed first, so ZoomKind only changes while the sphere is visible.
    if (Sphere1->isHidden())
        ZoomOutActionExecute();
    const int item = cbIndustries->currentIndex();
    // -1 when the list has no current item.
    if (item < 0)
        return;
    if (item >= 1) {
        ColorSlider1->hide();
        LoadMaterial(item - 1);
        SetZoomKind(1);
    } else {
        SetZoomKind(0);
        ColorSlider1->show();
        // Applies the slider's hue to the sphere at once instead of waiting for it to move.
        ColorSlider1Change();
    }
}

void TsphFrame::cbIndustriesDropDown()
{
    Sphere1->SetRotate(false);
}

void TsphFrame::ColorSlider1Change()
{
    Sphere1->SetBitmapFromHue(ColorSlider1->Position());
}

void TsphFrame::LoadMaterial(int materialID)
{
    const std::string path = MaterialLibraryPath(LibraryFolder);
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        MessageBox(this, downloadFirst, "Information", MB_OK | MB_ICONINFORMATION);
        return;
    }
    TClientDataSet library;
    library.LoadFromFile(path);
    bool found = false;
    // Every record with a matching, non-null MaterialID is loaded in turn, so with duplicate IDs
    // the last one stays on the sphere.
    for (library.First(); !library.Eof(); library.Next()) {
        if (library.FieldByName("MaterialID").IsNull() || library.FieldByName("MaterialID").AsInteger() != materialID)
            continue;
        found = true;
        QImage picture;
        picture.loadFromData(MaterialBitmapData(library.FieldByName("Bitmap").AsBytes()), "BMP");
        MaterialBitmap->Assign(picture);
        Sphere1->SetMaterialBMP(*MaterialBitmap);
    }
    if (!found)
        MessageBox(this, noMaterial, "Information", MB_OK | MB_ICONINFORMATION);
}

void TsphFrame::UseSpheresOwnMaterial()
{
    ColorSlider1->hide();
    // The sphere's own bitmap is copied into MaterialBitmap, so ZoomInActionExecute hands the same
    // picture to the bitmap zoom.
    MaterialBitmap->Assign(Sphere1->GetBMP());
    SetZoomKind(1);
}

void TsphFrame::MaterialUpdateClick()
{
    // The spin is stopped before the modal dialog opens.
    Sphere1->SetRotate(false);
    TMaterialUpdateDlg dialog(this);
    QStringList names;
    // Item 0 is skipped, so a name's position in the dialog equals its material ID, as in
    // cbIndustriesClick.
    for (int item = 1; item < cbIndustries->count(); ++item)
        names << cbIndustries->itemText(item);
    dialog.SetMaterials(names);
    if (dialog.exec() == QDialog::Accepted)
        UpdateMaterials(parentWidget() ? parentWidget() : this, LibraryFolder, dialog.Selected());
}
