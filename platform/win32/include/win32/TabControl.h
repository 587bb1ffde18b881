// The common tab control with multi-line tabs, which Qt's tab bar lacks: every
// tab is visible at once, in as many rows as the control's width needs (no
// scroll arrows), the rows made even and, when there are several, stretched
// to the full width; the rows stand at the bottom of the control, the row of
// the selected tab last, next to the page below. The tab under the pointer is highlighted (hot tracking);
// a click or the arrow keys select a tab. Both frameworks' tab controls and
// property sheets show their tabs with it.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <vector>

namespace win32 {

class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);

    // Appends a tab; the first one becomes the current tab. Returns its index.
    int addTab(const QIcon& icon, const QString& text);
    // Removes every tab; no tab is current then.
    void clear();

    int count() const { return static_cast<int>(tabs_.size()); }
    QString tabText(int index) const;
    // Where the tab lies in the control; empty for an index without a tab.
    QRect tabRect(int index) const;
    // The number of rows the tabs take at the control's width.
    int rowCount() const;
    // The height of the rows the tabs take at a width.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

    // -1 when there are no tabs.
    int currentIndex() const { return current_; }
    // Selects a tab (an index without a tab is ignored); currentChanged
    // follows a change.
    void setCurrentIndex(int index);

    QSize iconSize() const { return iconSize_; }
    void setIconSize(const QSize& size);

    QSize sizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Tab {
        QIcon icon;
        QString text;
        QRect rect; // as last laid out
    };

    // The width a tab needs for its icon and caption (each tab's, in order),
    // and the height of a row.
    int naturalWidth(const Tab& tab) const;
    std::vector<int> naturalWidths() const;
    int rowHeight() const;
    // The tabs, by index, in the even rows they take at a width.
    std::vector<std::vector<std::size_t>> rowsAt(int width) const;
    // Places the tabs in even rows at the current size, when that, the tabs,
    // the selection or their looks changed since the last time.
    void layoutTabs() const;
    // The tabs and their looks changed: they are laid out again when needed.
    void relayout();
    int tabAt(const QPoint& point) const;

    mutable std::vector<Tab> tabs_;
    int current_ = -1;
    int hovered_ = -1;
    mutable int rows_ = 0;
    mutable QSize laidOutSize_; // invalid: to be laid out
    QSize iconSize_{16, 16};
};

} // namespace win32
