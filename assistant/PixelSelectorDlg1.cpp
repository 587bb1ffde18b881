/*
 * Runs the pixel selector tool window. Pressing the dropper starts a hold. When screen capture
 * works, each mouse move during the hold samples the screen pixel near the pointer into the
 * preview panel. Otherwise the press asks ScreenSampler's portal for a colour, and its picked
 * signal fills the preview. The dropper's and the magnifier's events reach this window through
 * eventFilter, which drives the hold and keeps ZoomAction in step with the magnifier. Closing only
 * hides the window, and hiding it also hides the magnifier.
 */
#include "PixelSelectorDlg1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "LibraryResources.h"
#include "ScreenSampler.h"
#include "ZoomDlg1.h"
#include "vcl/Controls.h"
#include "vcl/CustomControl.h"

namespace {

// The fixed client size that holds both group boxes and the dropper, which are placed at fixed
// positions.
constexpr int clientWidth = 196;
constexpr int clientHeight = 280;

const QString pressAndHold = QStringLiteral("Press and Hold");
const QString releaseWhenReady = QStringLiteral("Release When Ready");

QToolButton* addSpeedButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setGeometry(geometry);
    return button;
}

} // namespace

// A tool window whose sampler exists before any control, since the portal connection below uses
// it.
TPixelSelectorDlg::TPixelSelectorDlg(QWidget* owner) : QWidget(owner, Qt::Tool), portal_(new ScreenSampler(this))
{
    setObjectName(QStringLiteral("PixelSelectorDlg"));
    setWindowTitle(QStringLiteral("Pixel selector"));
    setFixedSize(clientWidth, clientHeight);

    GroupBox1 = new QGroupBox(QStringLiteral("Selected color "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 4, 180, 110);
    PanelColorPreview = new TPanel(GroupBox1);
    PanelColorPreview->setObjectName(QStringLiteral("PanelColorPreview"));
    PanelColorPreview->setGeometry(10, 20, 161, 49);
    ButtonSetColor = new QPushButton(QStringLiteral("Set"), GroupBox1);
    ButtonSetColor->setObjectName(QStringLiteral("ButtonSetColor"));
    ButtonSetColor->setGeometry(10, 76, 161, 25);
    connect(ButtonSetColor, &QPushButton::clicked, this, &TPixelSelectorDlg::ButtonSetColorClick);

    GroupBox2 = new QGroupBox(QStringLiteral("Options "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 118, 180, 88);
    ZoomAction = new QAction(QStringLiteral("Zoom"), this);
    ZoomAction->setObjectName(QStringLiteral("ZoomAction"));
    ZoomAction->setCheckable(true);
    connect(ZoomAction, &QAction::triggered, this, &TPixelSelectorDlg::ZoomActionExecute);
    btnZoom = addSpeedButton(GroupBox2, "btnZoom", QString(), QRect(10, 20, 78, 25));
    btnZoom->setDefaultAction(ZoomAction);
    btnClose = addSpeedButton(GroupBox2, "btnClose", QStringLiteral("Close"), QRect(92, 20, 78, 25));
    connect(btnClose, &QToolButton::clicked, this, &TPixelSelectorDlg::btnCloseClick);
    chkOnTop = new QCheckBox(QStringLiteral("Always on top"), GroupBox2);
    chkOnTop->setObjectName(QStringLiteral("chkOnTop"));
    chkOnTop->setGeometry(10, 54, 160, 22);
    chkOnTop->setChecked(true);
    connect(chkOnTop, &QCheckBox::clicked, this, &TPixelSelectorDlg::chkOnTopClick);

    SpeedButtonDropper = addSpeedButton(this, "SpeedButtonDropper", pressAndHold, QRect(9, 214, 177, 57));
    // The filter sees the dropper's presses, moves and releases before the button does.
    SpeedButtonDropper->installEventFilter(this);
    connect(SpeedButtonDropper, &QToolButton::clicked, this, &TPixelSelectorDlg::SpeedButtonDropperClick);

    // Where the desktop refuses screen capture its portal picks the colour.
    connect(portal_, &ScreenSampler::picked, this,
            [this](const QColor& colour) { PanelColorPreview->SetColor(QColorToColor(colour)); });

    Magnifier = new TZoomDlg(this);
    // The action follows the magnifier whenever it is shown or hidden.
    Magnifier->installEventFilter(this);
    // Runs after the magnifier exists, so the action starts enabled and is checked only if the
    // magnifier is already visible.
    ZoomActionUpdate();

    // Applies the checkbox's initial checked state, so the window starts on top.
    chkOnTopClick();
}

void TPixelSelectorDlg::chkOnTopClick()
{
    SetStayOnTop(*this, chkOnTop->isChecked());
}

void TPixelSelectorDlg::btnCloseClick()
{
    close();
}

void TPixelSelectorDlg::ButtonSetColorClick()
{
    // With no handler set, "Set" does nothing.
    if (OnSetColor)
        OnSetColor(ButtonSetColor);
}

void TPixelSelectorDlg::ZoomActionExecute()
{
    Magnifier->setVisible(!Magnifier->isVisible());
}

void TPixelSelectorDlg::ZoomActionUpdate()
{
    ZoomAction->setEnabled(Magnifier != nullptr);
    ZoomAction->setChecked(Magnifier && Magnifier->isVisible());
}

void TPixelSelectorDlg::showEvent(QShowEvent* event)
{
    // Only the first show with an owner centres the window on the owner's top-level window; later
    // shows keep the window where it was.
    if (!placed_ && parentWidget()) {
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
        placed_ = true;
    }
    QWidget::showEvent(event);
    // Every show starts the preview at the neutral button-face colour, after the base handling.
    PanelColorPreview->SetColor(clBtnFace());
}

void TPixelSelectorDlg::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The magnifier goes away whenever this window is hidden.
    if (Magnifier->isVisible())
        Magnifier->hide();
}

void TPixelSelectorDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the close event keeps the window open but hidden, so it can be shown again with its
    // settings.
    hide();
    event->ignore();
}

bool TPixelSelectorDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Showing or hiding the magnifier, whatever the cause, resyncs ZoomAction.
    if (watched == Magnifier && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        ZoomActionUpdate();
    if (watched == SpeedButtonDropper) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            SpeedButtonDropperMouseDown(static_cast<QMouseEvent*>(event)->button());
            break;
        case QEvent::MouseMove:
            SpeedButtonDropperMouseMove(PointerInWindow(*static_cast<QMouseEvent*>(event), *SpeedButtonDropper));
            break;
        case QEvent::MouseButtonRelease:
            SpeedButtonDropperMouseUp(static_cast<QMouseEvent*>(event)->button());
            break;
        default:
            break;
        }
    }
    // The base result is returned, so the button still gets every event and its clicked signal
    // still fires.
    return QWidget::eventFilter(watched, event);
}

void TPixelSelectorDlg::SpeedButtonDropperMouseDown(Qt::MouseButton button)
{
    // Only a left press starts a hold, and only when none is running; a second press during a hold
    // is ignored.
    if (button != Qt::LeftButton || holding_)
        return;
    SpeedButtonDropper->setDown(true);
    holding_ = true;
    SpeedButtonDropper->setText(releaseWhenReady);
    SpeedButtonDropper->setCursor(LibraryCursor("CRDROPPER"));
    // Where capture works, mouse moves sample the screen; otherwise one portal pick takes the
    // place of sampling for this hold.
    if (ScreenSampler::canCaptureScreen())
        sampling_ = true;
    else
        portal_->pickThroughPortal();
}

void TPixelSelectorDlg::SpeedButtonDropperMouseMove(QPointF inWindow)
{
    // With no sampling (the portal path, or no hold), moves do nothing.
    if (!sampling_)
        return;
    // The pixel one up and one left of the hot spot, as the dropper's tip points.
    PanelColorPreview->SetColor(QColorToColor(ScreenSampler::devicePixelNear(*windowHandle(), inWindow, QPoint(-1, -1))));
}

void TPixelSelectorDlg::SpeedButtonDropperMouseUp(Qt::MouseButton button)
{
    // Only the left button ends a hold, and only a running one.
    if (button != Qt::LeftButton || !holding_)
        return;
    releaseDropper();
}

void TPixelSelectorDlg::SpeedButtonDropperClick()
{
    // The button's own click also ends the hold; ending it twice leaves the same state.
    releaseDropper();
}

void TPixelSelectorDlg::releaseDropper()
{
    // Resets the button's look and both flags together, so a new press can start a hold.
    SpeedButtonDropper->setDown(false);
    holding_ = false;
    sampling_ = false;
    SpeedButtonDropper->setText(pressAndHold);
}
