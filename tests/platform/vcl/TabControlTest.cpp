// The multi-line tab control: every tab visible in rows at any width, and the
// selection by click, keys and code.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include "QtApplication.h"
#include "vcl/TabControl.h"

namespace {

// Ten captions of mixed lengths, so that at a middle width the rows hold different numbers of
// tabs.
const char* const captions[] = {"Sphere", "Gradient", "Materials", "My Colors", "Coordinate",
                                "Images", "Patterns", "Textures", "Wood Grains", "Material Calculators"};

class TabControlTest : public ::testing::Test {
protected:
    TabControlTest()
    {
        for (const char* caption : captions)
            tabs.addTab(QIcon(), QString::fromLatin1(caption));
    }

    QApplication& application = testApplication();
    TTabControl tabs;
};

TEST_F(TabControlTest, EveryTabIsVisibleAtAnyWidth)
{
    struct Case {
        int width;
        int rows; // 0: more than one, with several tabs in a row
    };
    // 4000 pixels fits all ten tabs in one row. 40 is narrower than any tab, so each tab gets a
    // row of its own. 540 falls between the two.
    for (const Case& c : {Case{4000, 1}, Case{540, 0}, Case{40, 10}}) {
        SCOPED_TRACE(c.width);
        tabs.resize(c.width, 200);
        if (c.rows > 0) {
            EXPECT_EQ(tabs.rowCount(), c.rows);
        } else {
            EXPECT_GT(tabs.rowCount(), 1);
            // Rows of several tabs take the whole width.
            EXPECT_EQ(tabs.tabRect(tabs.count() - 1).right(), c.width - 1);
        }
        for (int i = 0; i < tabs.count(); ++i) {
            const QRect place = tabs.tabRect(i);
            EXPECT_FALSE(place.isEmpty()) << i;
            // In the control, or in the rows' height when the control is lower.
            EXPECT_GE(place.top(), 0) << i;
            // heightForWidth gives the height the rows need, which can exceed the 200-pixel
            // control at the narrowest width.
            EXPECT_LT(place.bottom(), std::max(tabs.height(), tabs.heightForWidth(c.width))) << i;
            if (c.rows == 0) {
                EXPECT_LE(place.right(), c.width - 1) << i;
            }
            // Compares each tab only with earlier ones, so every pair is checked once.
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(place.intersects(tabs.tabRect(j))) << i << " overlaps " << j;
        }
    }
}

TEST_F(TabControlTest, TheSelectedTabsRowLiesNextToThePage)
{
    tabs.resize(300, 200);
    // With three or more rows, the rotation checked below is more than a swap of two rows.
    ASSERT_GT(tabs.rowCount(), 2) << "rows above and below the selected one";
    // Lowest pixel of any tab. The rows' total height must not change when the selection moves.
    const auto bottomOfTabs = [this] {
        int bottom = 0;
        for (int i = 0; i < tabs.count(); ++i)
            bottom = std::max(bottom, tabs.tabRect(i).bottom());
        return bottom;
    };
    // Each row's tabs, left to right, as the rows stand with the first tab selected.
    std::map<int, std::vector<int>> rowsAtFirst;
    // Rows are keyed by their tabs' top edge, so the std::map orders them from top to bottom.
    for (int i = 0; i < tabs.count(); ++i)
        rowsAtFirst[tabs.tabRect(i).top()].push_back(i);
    const int bottom = bottomOfTabs();
    // Starts with the tab that is already selected, then moves to later tabs, and ends on tab 1
    // after the rows have already turned.
    for (int selected : {0, 4, 9, 1}) {
        SCOPED_TRACE(selected);
        // The click point is read before the click, from the layout the previous selection left.
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(selected).center());
        ASSERT_EQ(tabs.currentIndex(), selected);
        EXPECT_EQ(tabs.tabRect(selected).bottom(), bottom) << "next to the page";
        EXPECT_EQ(bottomOfTabs(), bottom) << "the rows only turn round";
        std::map<int, std::vector<int>> rows;
        for (int i = 0; i < tabs.count(); ++i)
            rows[tabs.tabRect(i).top()].push_back(i);
        std::vector<std::vector<int>> before, after;
        for (const auto& [top, row] : rowsAtFirst)
            before.push_back(row);
        for (const auto& [top, row] : rows)
            after.push_back(row);
        ASSERT_EQ(after.size(), before.size());
        // Turned round: the rows keep their order, the selected one last.
        const auto last = std::ranges::find_if(before, [&](const auto& row) { return std::ranges::find(row, selected) != row.end(); });
        std::vector<std::vector<int>> turned(std::next(last), before.end());
        turned.insert(turned.end(), before.begin(), std::next(last));
        EXPECT_EQ(after, turned);
    }
}

TEST_F(TabControlTest, ClicksKeysAndCodeSelect)
{
    // 540 pixels gives several rows, as in the width test.
    tabs.resize(540, 60);
    EXPECT_EQ(tabs.currentIndex(), 0) << "the first tab is current";
    // Records only changes from here on, so the expected list starts at 7.
    QSignalSpy changes(&tabs, &TTabControl::currentChanged);

    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(7).center());
    EXPECT_EQ(tabs.currentIndex(), 7);
    // Right from 7 reaches 9 on the second press. The third press stays on the last tab and emits
    // no signal.
    QTest::keyClick(&tabs, Qt::Key_Right);
    QTest::keyClick(&tabs, Qt::Key_Right);
    QTest::keyClick(&tabs, Qt::Key_Right);
    EXPECT_EQ(tabs.currentIndex(), 9) << "the last tab stays current";
    // 12 is past the last tab and is ignored. Setting the already current 9 emits nothing, so
    // neither call shows up in the spy.
    tabs.setCurrentIndex(12);
    tabs.setCurrentIndex(9);
    EXPECT_EQ(tabs.currentIndex(), 9);
    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(tabs.currentIndex(), 8);
    std::vector<int> changed;
    for (const QList<QVariant>& change : changes)
        changed.push_back(change.at(0).toInt());
    EXPECT_EQ(changed, (std::vector<int>{7, 8, 9, 8})) << "one signal per change";

    // After clearing there is no current tab, and tabText on an index out of range gives an empty
    // string.
    tabs.clear();
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_EQ(tabs.currentIndex(), -1);
    EXPECT_EQ(tabs.tabText(0), QString());
}

} // namespace
