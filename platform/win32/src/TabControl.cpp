#include "win32/TabControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QTabBar>

#include <algorithm>
#include <numeric>

namespace {

// Space above and below a caption, and between an icon and its caption.
constexpr int verticalPadding = 6;
constexpr int iconGap = 4;

// The tabs of the given widths in rows, each row filled until the next tab
// would pass limit.
std::vector<std::vector<std::size_t>> rowsWithin(const std::vector<int>& widths, int limit)
{
    std::vector<std::vector<std::size_t>> rows;
    int used = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (rows.empty() || (used + widths[i] > limit && !rows.back().empty())) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += widths[i];
    }
    return rows;
}

} // namespace

namespace win32 {

TabControl::TabControl(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int TabControl::addTab(const QIcon& icon, const QString& text)
{
    tabs_.push_back({icon, text, {}});
    relayout();
    if (current_ < 0)
        setCurrentIndex(0);
    return count() - 1;
}

void TabControl::clear()
{
    tabs_.clear();
    current_ = -1;
    hovered_ = -1;
    relayout();
}

QString TabControl::tabText(int index) const
{
    return index >= 0 && index < count() ? tabs_[static_cast<std::size_t>(index)].text : QString();
}

QRect TabControl::tabRect(int index) const
{
    layoutTabs();
    return index >= 0 && index < count() ? tabs_[static_cast<std::size_t>(index)].rect : QRect();
}

int TabControl::rowCount() const
{
    layoutTabs();
    return rows_;
}

void TabControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == current_)
        return;
    current_ = index;
    // The rows turn so that the selected tab's row lies next to the page.
    relayout();
    emit currentChanged(index);
}

void TabControl::setIconSize(const QSize& size)
{
    iconSize_ = size;
    relayout();
}

QSize TabControl::sizeHint() const
{
    int width = 0;
    for (const Tab& tab : tabs_)
        width += naturalWidth(tab);
    return {width, rowHeight() * std::max(rowCount(), 1)};
}

int TabControl::naturalWidth(const Tab& tab) const
{
    // As the style sizes a tab of its own tab bar: caption, icon and the
    // style's frame around them.
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = tab.text;
    option.icon = tab.icon;
    option.iconSize = iconSize_;
    const int icon = tab.icon.isNull() ? 0 : iconSize_.width() + iconGap;
    const int frame = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const QSize contents(fontMetrics().size(Qt::TextShowMnemonic, tab.text).width() + icon + frame, rowHeight());
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this).width();
}

int TabControl::rowHeight() const
{
    return std::max(fontMetrics().height(), iconSize_.height()) + verticalPadding;
}

void TabControl::relayout()
{
    laidOutSize_ = QSize();
    updateGeometry();
    update();
}

std::vector<int> TabControl::naturalWidths() const
{
    std::vector<int> widths;
    for (const Tab& tab : tabs_)
        widths.push_back(naturalWidth(tab));
    return widths;
}

std::vector<std::vector<std::size_t>> TabControl::rowsAt(int width) const
{
    // As few rows as the width allows, then the narrowest rows that keep
    // their number, so that the rows come out even.
    const std::vector<int> widths = naturalWidths();
    std::vector<std::vector<std::size_t>> rows = rowsWithin(widths, width);
    const auto fewest = static_cast<int>(rows.size());
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    for (int limit = fewest > 1 ? total / fewest : width; limit < width; ++limit) {
        if (auto even = rowsWithin(widths, limit); static_cast<int>(even.size()) <= fewest) {
            rows = std::move(even);
            break;
        }
    }
    return rows;
}

int TabControl::heightForWidth(int width) const
{
    return rowHeight() * std::max(static_cast<int>(rowsAt(width).size()), 1);
}

void TabControl::layoutTabs() const
{
    if (laidOutSize_ == size())
        return;
    laidOutSize_ = size();
    const std::vector<int> widths = naturalWidths();
    const std::vector<std::vector<std::size_t>> rows = rowsAt(width());
    rows_ = static_cast<int>(rows.size());
    const int height = rowHeight();
    // The rows stand at the bottom of the control, on the page below it.
    const int top = std::max(this->height() - rows_ * height, 0);
    // As the common tab control does, the rows turn round so that the row of
    // the selected tab comes last, next to the page, and the rows that were
    // below it move to the top; the first row is last when none is selected.
    std::size_t selectedRow = 0;
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (std::ranges::find(rows[row], static_cast<std::size_t>(std::max(current_, 0))) != rows[row].end())
            selectedRow = row;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::size_t shownRow = (row + rows.size() - selectedRow - 1) % rows.size();
        const int tabsInRow = static_cast<int>(rows[row].size());
        int natural = 0;
        for (const std::size_t i : rows[row])
            natural += widths[i];
        // Several rows are stretched to the full width, the spare pixels
        // shared out from the left.
        const int spare = rows.size() > 1 ? std::max(width() - natural, 0) : 0;
        int x = 0;
        for (int k = 0; k < tabsInRow; ++k) {
            const std::size_t i = rows[row][static_cast<std::size_t>(k)];
            const int tabWidth = widths[i] + spare / tabsInRow + (k < spare % tabsInRow ? 1 : 0);
            tabs_[i].rect = QRect(x, top + static_cast<int>(shownRow) * height, tabWidth, height);
            x += tabWidth;
        }
    }
}

int TabControl::tabAt(const QPoint& point) const
{
    layoutTabs();
    for (int i = 0; i < count(); ++i)
        if (tabs_[static_cast<std::size_t>(i)].rect.contains(point))
            return i;
    return -1;
}

void TabControl::paintEvent(QPaintEvent*)
{
    layoutTabs();
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        const Tab& tab = tabs_[static_cast<std::size_t>(i)];
        QStyleOptionTab option;
        option.initFrom(this);
        option.shape = QTabBar::RoundedNorth;
        option.rect = tab.rect;
        option.text = tab.text;
        option.icon = tab.icon;
        option.iconSize = iconSize_;
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (i == current_) {
            option.state |= QStyle::State_Selected;
            if (hasFocus())
                option.state |= QStyle::State_HasFocus;
        }
        if (i == hovered_)
            option.state |= QStyle::State_MouseOver;
        style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
    }
}

void TabControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setCurrentIndex(tabAt(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

void TabControl::mouseMoveEvent(QMouseEvent* event)
{
    const int under = tabAt(event->position().toPoint());
    if (under != hovered_) {
        hovered_ = under;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TabControl::leaveEvent(QEvent* event)
{
    hovered_ = -1;
    update();
    QWidget::leaveEvent(event);
}

void TabControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left && current_ > 0)
        setCurrentIndex(current_ - 1);
    else if (event->key() == Qt::Key_Right && current_ + 1 < count())
        setCurrentIndex(current_ + 1);
    else
        QWidget::keyPressEvent(event);
}

void TabControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
    QWidget::changeEvent(event);
}

} // namespace win32
