/*
 * Exercises the data-aware controls over an in-memory client dataset. The fixture fills a dataset
 * with four records, links it through a data source to a grid with two configured columns, and
 * collects errors that the grid reports through OnError instead of throwing. Each grid and
 * navigator test drives the widget through its Qt model, selection, keys or painting, then checks
 * the dataset's current record, state, record count and change log. The file dialog tests check
 * how filters are converted and how saving adds extensions and asks before replacing a file.
 * Recorders supply queued answers in place of real dialogs and message boxes.
 */
#include "vcl/DBCtrls.h"
#include "vcl/DBGrids.h"
#include "vcl/Dialogs.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <QToolButton>

#include "QtApplication.h"
#include "TempFolder.h"
#include "win32/MessageBox.h"

namespace {

class DataControlsTest : public ::testing::Test {
protected:
    DataControlsTest()
    {
        // Name holds 10 characters and is required, which is what makes posting an empty name
        // fail; Code holds 20, and Hidden is an integer.
        data.FieldDefs = {{"Name", TFieldType::ftString, 10, true}, {"Code", TFieldType::ftString, 20}, {"Hidden", TFieldType::ftInteger}};
        data.CreateDataSet();
        for (const char* name : {"Red", "Green", "Blue", "Black"}) {
            data.Append();
            data.FieldByName("Name").SetAsString(name);
            data.FieldByName("Code").SetAsString(std::string("code of ") + name);
            data.Post();
        }
        // Hiding Hidden leaves two visible fields, so a grid with no columns of its own shows only
        // two.
        data.FieldByName("Hidden").Visible = false;
        // Clears the four appends from the change log, so ChangeCount later counts only the tests'
        // own edits: 1 after one posted edit.
        data.MergeChangeLog();
        data.First();
        source.SetDataSet(&data);
        // The second column has an empty title, so its header falls back to the field name; its
        // ellipsis style lets Ctrl+Return raise OnEditButtonClick.
        grid.SetColumns({{"Name", "Color Name", 110}, {"Code", "", 130, TColumnButtonStyle::cbsEllipsis}});
        // dgConfirmDelete makes Ctrl+Delete ask through a message box, and dgMultiSelect is what
        // lets SelectedRows return several bookmarks.
        grid.SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgConfirmDelete | dgMultiSelect);
        grid.SetDataSource(&source);
        grid.resize(300, 200);
        grid.OnError = [this](const std::exception& error) { errors.push_back(error.what()); };
    }

    QString cell(int row, int column) const { return grid.model()->index(row, column).data().toString(); }

    // Declared first so the application exists before the grid widget is constructed.
    QApplication& application = testApplication();
    TClientDataSet data;
    TDataSource source;
    TDBGrid grid;
    std::vector<std::string> errors;
};

} // namespace

TEST_F(DataControlsTest, TheGridShowsItsColumnsAndFollowsTheCurrentRow)
{
    EXPECT_EQ(grid.model()->rowCount(), 4);
    ASSERT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Color Name");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Code") << "the field's name without a title";
    EXPECT_EQ(grid.columnWidth(0), 110);
    EXPECT_EQ(cell(2, 0), "Blue");
    data.Next();
    // Moving the dataset moves the grid's current row, and setting the grid's current index below
    // moves the dataset back.
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Vertical).toString(), "\u25B6") << "the row indicator";
    grid.setCurrentIndex(grid.model()->index(3, 0));
    EXPECT_EQ(data.FieldByName("Name").AsString(), "Black");
    data.Append();
    // While inserting, the grid shows a fifth row marked "*", and Cancel removes it again.
    EXPECT_EQ(grid.model()->rowCount(), 5) << "the new row shows while inserting";
    EXPECT_EQ(grid.model()->headerData(4, Qt::Vertical).toString(), "*");
    data.Cancel();
    EXPECT_EQ(grid.model()->rowCount(), 4);

    TDBGrid all;
    all.SetDataSource(&source);
    EXPECT_EQ(all.model()->columnCount(), 2) << "without columns, every visible field";
    // dgAlwaysShowSelection copies the active highlight colour into the inactive palette.
    all.SetOptions(dgAlwaysShowSelection);
    EXPECT_EQ(all.palette().color(QPalette::Inactive, QPalette::Highlight), all.palette().color(QPalette::Active, QPalette::Highlight))
        << "the selection shows without the focus";
}

TEST_F(DataControlsTest, EditingACellEditsTheRowAndMovingPostsIt)
{
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_TRUE(grid.model()->flags(grid.model()->index(1, 0)) & Qt::ItemIsEditable);
    // setData only puts the dataset into edit; posting waits until the current row changes.
    EXPECT_TRUE(grid.model()->setData(grid.model()->index(1, 0), "Lime"));
    EXPECT_EQ(data.State(), TDataSetState::dsEdit);
    EXPECT_EQ(cell(1, 0), "Lime");
    grid.setCurrentIndex(grid.model()->index(2, 0));
    EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(data.ChangeCount(), 1);

    // Clearing the required Name is accepted here, but the post on the next move fails, OnError
    // receives the message, and the row stays in edit.
    EXPECT_TRUE(grid.model()->setData(grid.model()->index(2, 0), ""));
    grid.setCurrentIndex(grid.model()->index(3, 0));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Field 'Name' must have a value");
    EXPECT_EQ(data.State(), TDataSetState::dsEdit) << "the row that cannot be posted stays current";
    data.Cancel();
}

TEST_F(DataControlsTest, SelectedRowsComeInTheDatasetsOrder)
{
    // Rows are selected as 3 and then 0, yet the bookmarks come back Red first, which is the
    // dataset's order rather than the order of selection.
    grid.selectionModel()->select(grid.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto rows = grid.SelectedRows();
    ASSERT_EQ(rows.size(), 2u);
    data.GotoBookmark(rows[0]);
    EXPECT_EQ(data.FieldByName("Name").AsString(), "Red");
    data.GotoBookmark(rows[1]);
    EXPECT_EQ(data.FieldByName("Name").AsString(), "Black");
}

TEST_F(DataControlsTest, KeysDeleteInsertAndRunTheEllipsis)
{
    win32::MessageBoxRecorder boxes;
    // Answers are used in order: the first confirmation gets IDCANCEL and the second gets IDOK.
    boxes.answer(IDCANCEL);
    boxes.answer(IDOK);
    int ellipsis = 0;
    grid.OnEditButtonClick = [&] { ++ellipsis; };
    std::vector<int> keys;
    // The handler sees Qt key codes; setting a key to 0 consumes it, as is done for F5.
    grid.OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        keys.push_back(key);
        if (key == Qt::Key_F5)
            key = 0;
    };
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(data.RecordCount(), 4) << "cancelled";
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(data.RecordCount(), 3);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "Delete record?");
    // The current cell is in the Code column, whose ellipsis style makes Ctrl+Return raise
    // OnEditButtonClick.
    QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ellipsis, 1);
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(data.State(), TDataSetState::dsInsert);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
    QTest::keyClick(&grid, Qt::Key_F5);
    EXPECT_EQ(keys.back(), Qt::Key_F5);
}

TEST_F(DataControlsTest, TheOwnerDrawsOverEveryCellWithItsValue)
{
    std::vector<QString> drawn;
    // Each Code value is collected in row order, one per record.
    grid.OnDrawColumnCell = [&](QPainter&, const QRect&, const TField& field, const QVariant& value, bool) {
        if (field.FieldName() == "Code")
            drawn.push_back(value.toString());
        // The exception thrown for every cell does not stop rendering; all four rows are still
        // drawn.
        throw EDatabaseError("swallowed");
    };
    grid.show();
    QImage image(grid.size(), QImage::Format_ARGB32);
    grid.render(&image);
    EXPECT_EQ(drawn, (std::vector<QString>{"code of Red", "code of Green", "code of Blue", "code of Black"}));
}

TEST_F(DataControlsTest, TheNavigatorsButtonsFollowTheState)
{
    TDBNavigator navigator;
    navigator.resize(280, 24);
    navigator.SetDataSource(&source);
    navigator.OnError = [this](const std::exception& error) { errors.push_back(error.what()); };
    const auto enabled = [&](TNavigateBtn button) { return navigator.Button(button)->isEnabled(); };
    // On the first record in browse state, First is disabled, Next is enabled and Post is
    // disabled.
    EXPECT_FALSE(enabled(TNavigateBtn::nbFirst));
    EXPECT_TRUE(enabled(TNavigateBtn::nbNext));
    EXPECT_FALSE(enabled(TNavigateBtn::nbPost));
    navigator.BtnClick(TNavigateBtn::nbLast);
    // RecNo counts from 1, so the last of four records is 4, and Next turns off there.
    EXPECT_EQ(data.RecNo(), 4);
    EXPECT_FALSE(enabled(TNavigateBtn::nbNext));
    navigator.BtnClick(TNavigateBtn::nbInsert);
    EXPECT_TRUE(enabled(TNavigateBtn::nbPost));
    EXPECT_FALSE(enabled(TNavigateBtn::nbInsert));
    // The inserted row has no Name, so posting reports exactly one error through OnError.
    navigator.BtnClick(TNavigateBtn::nbPost);
    ASSERT_EQ(errors.size(), 1u) << "the name is required";
    navigator.BtnClick(TNavigateBtn::nbCancel);
    win32::MessageBoxRecorder boxes;
    // IDOK answers the delete confirmation, leaving three records.
    boxes.answer(IDOK);
    navigator.BtnClick(TNavigateBtn::nbDelete);
    EXPECT_EQ(data.RecordCount(), 3);
    // Without a dataset the navigator disables its buttons.
    source.SetDataSet(nullptr);
    EXPECT_FALSE(enabled(TNavigateBtn::nbDelete));
}

TEST(FileDialogs, FiltersBecomeQtNameFilters)
{
    // Filters come as description|pattern pairs, and a trailing bar adds no entry. A description
    // without patterns gets them appended, with ";" turned into spaces, and an empty filter yields
    // no filters at all.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"XML files (*.xml)|*.xml|All files (*.*)|*.*|", {"XML files (*.xml)", "All files (*.*)"}},
        {"Libraries|*.xml;*.cds", {"Libraries (*.xml *.cds)"}},
        {"", {}},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(vcl::QtNameFilters(filter), expected) << filter;
}

TEST(FileDialogs, SaveAddsTheExtensionAndAsksBeforeReplacing)
{
    testApplication();
    TempFolder folder;
    folder.write("taken.xml", "x");
    vcl::FileDialogRecorder dialogs;
    win32::MessageBoxRecorder boxes;
    TSaveDialog save;
    save.Title = "Create library";
    save.DefaultExt = "xml";
    save.FileName = "default";
    save.InitialDir = folder.path().string();
    save.Options = ofOverwritePrompt;
    // The answer has no extension, so DefaultExt turns it into new.xml; that file does not exist,
    // so no box is shown.
    dialogs.answer(folder.file("new"));
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, folder.file("new.xml"));
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, "Create library");
    EXPECT_EQ(dialogs.requests()[0].fileName, "default");
    EXPECT_EQ(dialogs.requests()[0].kind, vcl::FileDialogRequest::Kind::Save);

    // "taken" becomes taken.xml, which exists, so ofOverwritePrompt asks first. IDNO makes Execute
    // return false and leaves FileName as it was.
    boxes.answer(IDNO);
    dialogs.answer(folder.file("taken"));
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, folder.file("new.xml")) << "unchanged when the person says no";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "taken.xml already exists.\nDo you want to replace it?");
    boxes.answer(IDYES);
    // A name that already ends in .xml gets no second extension; IDYES lets the save go ahead.
    dialogs.answer(folder.file("taken.xml"));
    EXPECT_TRUE(save.Execute());

    TOpenDialog open;
    // With no answer queued, the open dialog reports a cancel.
    EXPECT_FALSE(open.Execute()) << "cancelled";
}
