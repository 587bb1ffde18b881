/*
 * Builds a fixed-size tool window: an "Always on top" check box on a toolbar, above a panel whose
 * inside is split into a 147-pixel white strip on top and Shape2 below, with pnlPreview placed
 * across both.
 */
#include "NewColorPreview1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QToolBar>

#include "vcl/Controls.h"

namespace {

constexpr int clientWidth = 311;
constexpr int clientHeight = 326;
constexpr int toolBarHeight = 29;
constexpr int whiteHeight = 147;

} // namespace

TfrmNewColorPreview::TfrmNewColorPreview(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmNewColorPreview"));
    setWindowTitle(QStringLiteral("New Color Preview"));
    setFixedSize(clientWidth, clientHeight);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, clientWidth, toolBarHeight);
    chkOnTop = new QCheckBox(QStringLiteral("Always on top"), ToolBar1);
    chkOnTop->setObjectName(QStringLiteral("chkOnTop"));
    ToolBar1->addWidget(chkOnTop);
    connect(chkOnTop, &QCheckBox::clicked, this, &TfrmNewColorPreview::chkOnTopClick);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The panel fills the rest of the window: 326 − 29 = 297 pixels high.
    Panel1->setGeometry(0, toolBarHeight, clientWidth, clientHeight - toolBarHeight);
    const QRect inside = Panel1->contentsRect();
    Shape1 = new TShape(Panel1, RGBToColor(255, 255, 255), RGBToColor(255, 255, 255));
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(inside.x(), inside.y(), inside.width(), whiteHeight);
    Shape2 = new TShape(Panel1, 0, 0);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    // Shape2 takes the panel's inside height minus the 147 pixels of the white strip.
    Shape2->setGeometry(inside.x(), inside.y() + whiteHeight, inside.width(), inside.height() - whiteHeight);

    pnlPreview = new TPanel(Panel1, TPanel::Bevel::None);
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
    // The swatch runs from y 28 to 269 inside the panel, so it crosses the 147-pixel boundary and
    // shows its colour against both shapes.
    pnlPreview->setGeometry(63, 28, 185, 241);
}

void TfrmNewColorPreview::chkOnTopClick()
{
    SetStayOnTop(*this, chkOnTop->isChecked());
}

void TfrmNewColorPreview::closeEvent(QCloseEvent* event)
{
    hide();
    // Ignoring the event keeps the window alive after it is hidden.
    event->ignore();
}
