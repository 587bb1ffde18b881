/*
 * Provides small Qt widgets that stand in for the framework's controls, plus conversions between
 * TColor and QColor. Panels and images emit clicked when a left-button release lands inside them.
 * Radio groups number their buttons by item index and report a selection change as one clicked.
 */
#include "vcl/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>

QColor ColorToQColor(TColor colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

TColor QColorToColor(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return RGBToColor(rgb.red(), rgb.green(), rgb.blue());
}

TColor clBtnFace()
{
    // The palette is read at each call, so the result follows the application's current palette.
    return QColorToColor(QApplication::palette().color(QPalette::Button));
}

TPanel::TPanel(QWidget* parent, Bevel bevel) : QFrame(parent), colour_(clBtnFace())
{
    switch (bevel) {
    case Bevel::None: setFrameStyle(QFrame::NoFrame); break;
    case Bevel::Lowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case Bevel::Raised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
    setLineWidth(1);
    // Auto-fill makes the frame paint its Window colour, which SetColor sets.
    setAutoFillBackground(true);
    SetColor(colour_);
}

void TPanel::SetColor(TColor colour)
{
    colour_ = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(colour));
    setPalette(palette);
}

void TPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // A press that is dragged off the panel before release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(this);
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TShape::TShape(QWidget* parent, TColor brush, TColor pen)
    : QWidget(parent), brush_(ColorToQColor(brush)), pen_(ColorToQColor(pen))
{
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(pen_);
    painter.setBrush(brush_);
    // With a one-pixel pen, drawRect covers one pixel past the rectangle on the right and bottom,
    // so the rectangle is shrunk by one to keep the outline inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

void SetStayOnTop(QWidget& window, bool onTop)
{
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window's flags hides it; show it again where it was.
    const bool visible = window.isVisible();
    const QRect geometry = window.geometry();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        window.setGeometry(geometry);
        window.show();
    }
}

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // The button id is the item index, so ItemIndex is the index of the checked item, or -1
        // when none is checked.
        buttons_->addButton(button, i);
        layout->addWidget(button);
    }
    // idToggled fires for the button turned off as well as the one turned on. Only the checked one
    // emits, giving one clicked per change.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit clicked();
    });
}

int TRadioGroup::ItemIndex() const
{
    return buttons_->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // An index with no button, such as -1, leaves no item selected.
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item: the group lets its selected button go only while not exclusive.
    if (QAbstractButton* selected = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        selected->setChecked(false);
        buttons_->setExclusive(true);
    }
}
