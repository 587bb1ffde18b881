/*
 * Builds a navigator widget with one tool button per TNavigateBtn value, each with a painted glyph
 * and a tooltip from buttonInfo; the buttons drive the dataset reached through a DataLink. Every
 * link notification reruns updateButtons, which enables each button from the dataset's active,
 * browse, read-only, empty and Bof/Eof state. A click calls the matching dataset method and sends
 * any exception to OnError or to a message box. visible_ is a bit mask with bit i for button i,
 * and layoutButtons divides the widget's width among the set bits.
 */
#include "vcl/DBCtrls.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "DataLink.h"
#include "win32/MessageBox.h"

namespace {

struct ButtonInfo {
    const char* name;
    const char* hint;
};

// Indexed by the TNavigateBtn value cast to int, so the entries must follow the enum's order; each
// name becomes a button's object name.
constexpr ButtonInfo buttonInfo[TDBNavigator::buttonCount] = {
    {"nbFirst", "First record"}, {"nbPrior", "Prior record"}, {"nbNext", "Next record"},   {"nbLast", "Last record"},
    {"nbInsert", "Insert record"}, {"nbDelete", "Delete record"}, {"nbEdit", "Edit record"}, {"nbPost", "Post edit"},
    {"nbCancel", "Cancel edit"},
};

// The glyph of a button, drawn: triangles and bars, plus, minus, tick, cross.
QIcon glyph(TNavigateBtn button)
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::black);
    // Draws a filled arrowhead 5 pixels wide, spanning y 3 to 13. With left true its point is at
    // x; otherwise the point is at x + 5.
    const auto triangle = [&](bool left, int x) {
        QPainterPath path;
        path.moveTo(left ? x + 5 : x, 3);
        path.lineTo(left ? x : x + 5, 8);
        path.lineTo(left ? x + 5 : x, 13);
        path.closeSubpath();
        painter.drawPath(path);
    };
    switch (button) {
    case TNavigateBtn::nbFirst: painter.drawLine(4, 3, 4, 13); triangle(true, 6); break;
    case TNavigateBtn::nbPrior: triangle(true, 5); break;
    case TNavigateBtn::nbNext: triangle(false, 6); break;
    case TNavigateBtn::nbLast: triangle(false, 5); painter.drawLine(12, 3, 12, 13); break;
    case TNavigateBtn::nbInsert: painter.drawLine(8, 3, 8, 13); painter.drawLine(3, 8, 13, 8); break;
    case TNavigateBtn::nbDelete: painter.drawLine(3, 8, 13, 8); break;
    case TNavigateBtn::nbEdit: painter.drawLine(4, 12, 12, 4); painter.drawLine(3, 13, 5, 13); break;
    case TNavigateBtn::nbPost: painter.drawLine(3, 8, 7, 12); painter.drawLine(7, 12, 13, 4); break;
    case TNavigateBtn::nbCancel: painter.drawLine(4, 4, 12, 12); painter.drawLine(12, 4, 4, 12); break;
    }
    return QIcon(image);
}

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent)
    : QWidget(parent), link_(std::make_unique<vcl::detail::DataLink>(*this)), visible_((1u << buttonCount) - 1)
{
    for (int i = 0; i < buttonCount; ++i) {
        auto* button = new QToolButton(this);
        const auto kind = static_cast<TNavigateBtn>(i);
        button->setObjectName(QLatin1String(buttonInfo[i].name));
        button->setToolTip(QLatin1String(buttonInfo[i].hint));
        button->setIcon(glyph(kind));
        // kind is captured by value, so each button calls BtnClick with its own kind.
        connect(button, &QToolButton::clicked, this, [this, kind] { BtnClick(kind); });
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    // All four link notifications share the same handler, so any data, scroll, state or dataset
    // change re-evaluates every button.
    link_->onDataChanged = link_->onScrolled = link_->onStateChanged = link_->onDataSetChanged = [this] { updateButtons(); };
    layoutButtons();
    updateButtons();
}

TDBNavigator::~TDBNavigator() = default;

void TDBNavigator::SetDataSource(TDataSource* source) { link_->setDataSource(source); }

void TDBNavigator::SetVisibleButtons(unsigned buttons)
{
    visible_ = buttons;
    layoutButtons();
}

void TDBNavigator::layoutButtons()
{
    int shown = 0;
    for (int i = 0; i < buttonCount; ++i)
        shown += (visible_ >> i) & 1;
    // The split uses integer division: a width of 100 shared by 3 buttons gives 33 each and leaves
    // 1 pixel unused on the right. When no button is shown the width is 0, which avoids a division
    // by zero.
    const int width = shown > 0 ? this->width() / shown : 0;
    int x = 0;
    for (int i = 0; i < buttonCount; ++i) {
        QToolButton* button = buttons_[static_cast<std::size_t>(i)];
        const bool visible = (visible_ >> i) & 1;
        button->setVisible(visible);
        if (visible) {
            button->setGeometry(x, 0, width, height());
            x += width;
        }
    }
}

void TDBNavigator::resizeEvent(QResizeEvent*) { layoutButtons(); }

void TDBNavigator::updateButtons()
{
    const TClientDataSet* dataSet = link_->dataSet();
    const bool active = dataSet && dataSet->Active();
    const bool browsing = active && dataSet->State() == TDataSetState::dsBrowse;
    const bool editing = active && !browsing;
    const bool modifiable = active && !dataSet->ReadOnly();
    const bool empty = !active || dataSet->IsEmpty();
    const bool atStart = !active || dataSet->Bof();
    const bool atEnd = !active || dataSet->Eof();
    // Entries follow the TNavigateBtn order. First and Prior need the cursor not at Bof, and Next
    // and Last need it not at Eof. Insert needs a writable dataset in browse state, Delete a
    // writable non-empty one, and Edit both. Post and Cancel need an edit or insert in progress.
    const bool enabled[buttonCount] = {
        active && !atStart, active && !atStart, active && !atEnd, active && !atEnd, modifiable && browsing,
        modifiable && !empty, modifiable && browsing && !empty, editing, editing,
    };
    for (int i = 0; i < buttonCount; ++i)
        buttons_[static_cast<std::size_t>(i)]->setEnabled(enabled[i]);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TClientDataSet* dataSet = link_->dataSet();
    if (!dataSet)
        return;
    try {
        switch (button) {
        case TNavigateBtn::nbFirst: dataSet->First(); break;
        case TNavigateBtn::nbPrior: dataSet->Prior(); break;
        case TNavigateBtn::nbNext: dataSet->Next(); break;
        case TNavigateBtn::nbLast: dataSet->Last(); break;
        case TNavigateBtn::nbInsert: dataSet->Insert(); break;
        case TNavigateBtn::nbDelete:
            // With ConfirmDelete off the record is deleted at once; otherwise only an OK answer
            // deletes it.
            if (!ConfirmDelete || MessageBox(window(), "Delete record?", "Confirm", MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
                dataSet->Delete();
            break;
        case TNavigateBtn::nbEdit: dataSet->Edit(); break;
        case TNavigateBtn::nbPost: dataSet->Post(); break;
        case TNavigateBtn::nbCancel: dataSet->Cancel(); break;
        }
    } catch (const std::exception& error) {
        if (OnError)
            OnError(error);
        else
            MessageBox(window(), error.what(), "Error", MB_OK | MB_ICONERROR);
    }
    // The buttons are refreshed after every click, including one that failed, so their enabled
    // states match whatever state the dataset ended in.
    updateButtons();
}
