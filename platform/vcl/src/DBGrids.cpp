/*
 * Provides a data-aware grid: a QTableView whose model, DataSetModel, serves the dataset's display
 * rows under the grid's shown columns, and whose delegate adds owner drawing and an ellipsis
 * button. shown_ holds the columns actually displayed, either the configured columns_ or one per
 * visible field, and rebuildColumns resets the model when that list changes. Link notifications
 * rebuild the columns and refresh or reset the model, then followDataSet moves the view's current
 * cell to the dataset's row. In the other direction currentChanged moves the dataset when the user
 * changes rows, and following_ keeps the two directions from feeding back into each other.
 */
#include "vcl/DBGrids.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

#include "DataLink.h"
#include "win32/MessageBox.h"

namespace {

// Minimum width, in pixels, of the vertical header that holds the row indicator.
constexpr int indicatorWidth = 14;
// Width, in pixels, of the ellipsis button strip at the right of the current cell.
constexpr int ellipsisWidth = 16;

// The dataset's shown rows as a table of the grid's columns.
class DataSetModel : public QAbstractTableModel {
public:
    explicit DataSetModel(TDBGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        const TClientDataSet* dataSet = grid_.DataSet();
        // The count is zero for a child parent, for a missing dataset and for a closed one;
        // otherwise it is the dataset's display row count.
        return parent.isValid() || !dataSet || !dataSet->Active() ? 0 : dataSet->DisplayRowCount();
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        int count = 0;
        // Probes columnAt until it returns null, which yields the size of the grid's shown column
        // list.
        while (grid_.columnAt(count))
            ++count;
        return count;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display and edit roles carry data, and a column whose field cannot be found
        // shows nothing.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const TField* field = grid_.fieldOfColumn(index.column());
        if (!field)
            return {};
        return field->DisplayTextOf(grid_.DataSet()->DisplayValue(index.row(), field->Index()));
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        TField* field = grid_.fieldOfColumn(index.column());
        if (role != Qt::EditRole || !field)
            return false;
        TClientDataSet& dataSet = *grid_.DataSet();
        try {
            // When the text is unchanged, false is returned without touching the dataset, so
            // merely opening and closing an editor does not start an edit.
            if (field->DisplayTextOf(dataSet.DisplayValue(index.row(), field->Index())) == value.toString())
                return false;
            // The dataset first moves to the edited row and enters edit mode if it was browsing;
            // then the field parses the text. Any error is reported and the edit is refused.
            dataSet.MoveToDisplayRow(index.row());
            if (dataSet.State() == TDataSetState::dsBrowse)
                dataSet.Edit();
            field->SetText(value.toString());
            return true;
        } catch (const std::exception& error) {
            grid_.reportError(error);
            return false;
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const TColumn* column = grid_.columnAt(index.column());
        const TField* field = grid_.fieldOfColumn(index.column());
        // A cell is editable only when dgEditing is set and none of the column, the field or the
        // dataset is read-only; a column without a matching field is never editable.
        if ((grid_.Options() & dgEditing) && column && field && !column->ReadOnly && !field->ReadOnly && !grid_.DataSet()->ReadOnly())
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal) {
            const TColumn* column = grid_.columnAt(section);
            if (!column)
                return {};
            if (!column->Title.empty())
                return QString::fromStdString(column->Title);
            const TField* field = grid_.fieldOfColumn(section);
            // The title falls back from the column's Title to the field's DisplayLabel, then to
            // the column's FieldName.
            return field && !field->DisplayLabel.isEmpty() ? field->DisplayLabel : QString::fromStdString(column->FieldName);
        }
        const TClientDataSet* dataSet = grid_.DataSet();
        // The vertical header shows a marker only on the dataset's current display row: "*" while
        // inserting, "I" while editing, and another marker otherwise.
        if (!dataSet || section != dataSet->DisplayCurrentRow())
            return QString();
        switch (dataSet->State()) {
        case TDataSetState::dsInsert: return QStringLiteral("*");
        case TDataSetState::dsEdit: return QStringLiteral("I");
        default: return QStringLiteral("\u25B6");
        }
    }

    // The dataset changed: a reset when the number of rows did, else new values.
    void refresh()
    {
        // rows_ and columns_ remember the shape last reported to the views. When either differs,
        // the views get a full reset. Otherwise one dataChanged covers the whole table, and a
        // vertical header update lets the indicator move.
        const int rows = rowCount();
        const int columns = columnCount();
        if (rows != rows_ || columns != columns_) {
            beginResetModel();
            rows_ = rows;
            columns_ = columns;
            endResetModel();
            return;
        }
        if (rows > 0 && columns > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
        if (rows > 0)
            emit headerDataChanged(Qt::Vertical, 0, rows - 1);
    }

    // An unconditional reset that also records the new shape; it is used when the dataset or the
    // column set itself has changed.
    void reset()
    {
        beginResetModel();
        rows_ = rowCount();
        columns_ = columnCount();
        endResetModel();
    }

private:
    TDBGrid& grid_;
    int rows_ = 0;
    int columns_ = 0;
};

QIcon ellipsisIcon()
{
    QPixmap image(12, 12);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (int x : {2, 5, 8})
        painter.drawPoint(x, 8);
    return QIcon(image);
}

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TDBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The standard painting runs first, the owner's drawing goes on top of it, and the button
        // is drawn last so that it covers both.
        QStyledItemDelegate::paint(painter, option, index);
        const QRect button = grid_.EditButtonRect(index);
        const TField* field = grid_.fieldOfColumn(index.column());
        if (field && grid_.OnDrawColumnCell) {
            // save and restore keep the owner's pen, brush and clip changes from reaching the
            // button drawing and later cells.
            painter->save();
            try {
                // The owner draws beside the button, which would hide the end of what it draws.
                const QRect beside = button.isEmpty() ? option.rect : option.rect.adjusted(0, 0, -button.width(), 0);
                grid_.OnDrawColumnCell(*painter, beside, *field, grid_.DataSet()->DisplayValue(index.row(), field->Index()),
                                       option.state & QStyle::State_Selected);
            } catch (...) {
                // What the owner drew so far stays.
            }
            painter->restore();
        }
        if (!button.isEmpty()) {
            painter->fillRect(button, option.palette.button());
            painter->setPen(option.palette.buttonText().color());
            painter->drawRect(button.adjusted(0, 0, -1, -1));
            painter->drawText(button, Qt::AlignCenter, QStringLiteral("..."));
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // A string field with a positive Size limits the editor to that many characters; Size 20,
        // for example, allows 20.
        if (const TField* field = grid_.fieldOfColumn(index.column());
            field && (field->DataType() == TFieldType::ftString || field->DataType() == TFieldType::ftWideString) && field->Size() > 0)
            editor->setMaxLength(field->Size());
        const TColumn* column = grid_.columnAt(index.column());
        if (column && column->ButtonStyle == TColumnButtonStyle::cbsEllipsis) {
            QAction* button = editor->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("EllipsisButton"));
            connect(button, &QAction::triggered, editor, [this, editor] {
                // The typed text is kept before the button's handler writes the cell.
                auto* self = const_cast<GridDelegate*>(this);
                // Committing and then closing the editor writes the typed text into the dataset
                // before the button handler runs.
                emit self->commitData(editor);
                emit self->closeEditor(editor);
                // A zero-delay timer runs the handler only after control returns to the event
                // loop, so the editor has already closed and the action's signal has returned.
                QTimer::singleShot(0, &grid_, [grid = &grid_] { grid->runHandler(grid->OnEditButtonClick); });
            });
        }
        return editor;
    }

private:
    TDBGrid& grid_;
};

} // namespace

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent), link_(std::make_unique<vcl::detail::DataLink>(*this)), model_(new DataSetModel(*this))
{
    setModel(model_);
    setItemDelegate(new GridDelegate(*this));
    // Editing starts from the edit key, from any typed key, or from a click on an already selected
    // cell, but not from a double click, which is left to OnDblClick.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Rows have a fixed height of the font height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(indicatorWidth);
    horizontalHeader()->setHighlightSections(false);
    applyOptions();
    auto* model = static_cast<DataSetModel*>(model_);
    // A data change can add or remove fields, so the columns are rebuilt before the model
    // refreshes; followDataSet runs last so the row it selects already exists in the model.
    link_->onDataChanged = [this, model] {
        rebuildColumns();
        model->refresh();
        followDataSet();
    };
    link_->onScrolled = [this] { followDataSet(); };
    // A state change alters only the indicator and the dataset's edit state, so a refresh is
    // enough and the columns stay as they are.
    link_->onStateChanged = [model] { model->refresh(); };
    link_->onDataSetChanged = [this, model] {
        rebuildColumns();
        model->reset();
        followDataSet();
    };
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSource(TDataSource* source) { link_->setDataSource(source); }

TDataSource* TDBGrid::DataSource() const { return link_->dataSource(); }

TClientDataSet* TDBGrid::DataSet() const { return link_->dataSet(); }

void TDBGrid::SetColumns(std::vector<TColumn> columns)
{
    columns_ = std::move(columns);
    rebuildColumns();
    // The model is reset even when rebuildColumns saw no change, because rebuildColumns compares
    // only names and widths, while Title or ButtonStyle may still differ.
    static_cast<DataSetModel*>(model_)->reset();
}

void TDBGrid::SetOptions(unsigned options)
{
    options_ = options;
    applyOptions();
}

void TDBGrid::applyOptions()
{
    horizontalHeader()->setVisible(options_ & dgTitles);
    verticalHeader()->setVisible(options_ & dgIndicator);
    horizontalHeader()->setSectionResizeMode((options_ & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    // dgMultiSelect selects whole rows just as dgRowSelect does.
    const bool rows = options_ & (dgMultiSelect | dgRowSelect);
    setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode((options_ & dgMultiSelect) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    const QPalette standard = QApplication::palette(this);
    QPalette colours = palette();
    // With dgAlwaysShowSelection the inactive highlight colours are copied from the application's
    // active ones, so the selection stays visible while the grid lacks focus. Without it, the
    // standard inactive colours are put back.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role,
                         standard.color((options_ & dgAlwaysShowSelection) ? QPalette::Active : QPalette::Inactive, role));
    setPalette(colours);
}

void TDBGrid::rebuildColumns()
{
    std::vector<TColumn> shown = columns_;
    const TClientDataSet* dataSet = DataSet();
    // When no columns are configured, one column is shown per visible field, with no width of its
    // own.
    if (shown.empty() && dataSet)
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            if (dataSet->Fields(i).Visible)
                shown.push_back({dataSet->Fields(i).FieldName(), {}});
    // Only field names and widths decide whether the columns changed. An equal list returns
    // without a reset, so the current cell and any widths the user dragged stay as they were.
    const bool changed = shown.size() != shown_.size() ||
                         !std::equal(shown.begin(), shown.end(), shown_.begin(), [](const TColumn& a, const TColumn& b) {
                             return a.FieldName == b.FieldName && a.Width == b.Width;
                         });
    shown_ = std::move(shown);
    if (!changed)
        return;
    static_cast<DataSetModel*>(model_)->reset();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        int width = shown_[i].Width;
        // A non-positive width falls back to the field's DisplayWidth; if both are unset, the view
        // keeps the width it already had.
        if (width <= 0)
            if (const TField* field = fieldOfColumn(static_cast<int>(i)))
                width = field->DisplayWidth;
        if (width > 0)
            setColumnWidth(static_cast<int>(i), width);
    }
}

const TColumn* TDBGrid::columnAt(int index) const
{
    return index >= 0 && index < static_cast<int>(shown_.size()) ? &shown_[static_cast<std::size_t>(index)] : nullptr;
}

TField* TDBGrid::fieldOfColumn(int index) const
{
    const TColumn* column = columnAt(index);
    const TClientDataSet* dataSet = DataSet();
    // Returns null while the dataset is closed, even when the column names a real field.
    return column && dataSet && dataSet->Active() ? dataSet->FindField(column->FieldName) : nullptr;
}

TField* TDBGrid::SelectedField() const { return fieldOfColumn(SelectedIndex()); }

// With no current cell, column 0 counts as selected when any column is shown; otherwise the result
// is -1.
int TDBGrid::SelectedIndex() const { return currentIndex().isValid() ? currentIndex().column() : (shown_.empty() ? -1 : 0); }

std::vector<TClientDataSet::TBookmark> TDBGrid::SelectedRows() const
{
    // A std::set merges the several selected cells of one row and orders the rows ascending. Rows
    // that have no bookmark are skipped.
    std::set<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.insert(index.row());
    std::vector<TClientDataSet::TBookmark> bookmarks;
    for (int row : rows)
        if (const auto bookmark = DataSet()->DisplayBookmark(row))
            bookmarks.push_back(bookmark);
    return bookmarks;
}

void TDBGrid::followDataSet()
{
    const TClientDataSet* dataSet = DataSet();
    const int row = dataSet ? dataSet->DisplayCurrentRow() : -1;
    // Nothing happens when the dataset's row lies outside the model or when there are no columns.
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0)
        return;
    // The column kept is the current one, or else column_ from the last valid current cell,
    // clamped into range; column_ 5 with 3 columns, for example, gives 2.
    const int column = std::clamp(currentIndex().isValid() ? currentIndex().column() : column_, 0, model_->columnCount() - 1);
    if (currentIndex().row() == row)
        return;
    // following_ tells currentChanged that this move came from the dataset, so it must not move
    // the dataset back.
    following_ = true;
    // In multi-select mode only the current cell moves and the user's selection stays; otherwise
    // the current row becomes the whole selection.
    const auto flags = (options_ & dgMultiSelect) ? QItemSelectionModel::NoUpdate
                                                   : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(model_->index(row, column), flags);
    following_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The column is remembered so that followDataSet can keep it when it later has no valid
    // current cell.
    if (current.isValid())
        column_ = current.column();
    TClientDataSet* dataSet = DataSet();
    // Only a user-driven move to a different row moves the dataset; a change of column within the
    // same row does not.
    if (following_ || !dataSet || !dataSet->Active() || !current.isValid() || current.row() == previous.row())
        return;
    try {
        dataSet->MoveToDisplayRow(current.row());
    } catch (const std::exception& error) {
        reportError(error);
        // After a refused move, the view is put back on the dataset's row once the current change
        // handling has finished.
        QTimer::singleShot(0, this, [this] { followDataSet(); });
    }
}

void TDBGrid::reportError(const std::exception& error)
{
    if (OnError)
        OnError(error);
    else
        MessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    if (OnKeyDown) {
        try {
            // OnKeyDown can set key to 0 to consume the key. An exception from it is reported, and
            // the key then goes no further.
            OnKeyDown(key, event->modifiers());
        } catch (const std::exception& error) {
            reportError(error);
            return;
        }
        if (key == 0)
            return;
    }
    TClientDataSet* dataSet = DataSet();
    const bool control = event->modifiers() & Qt::ControlModifier;
    try {
        if (dataSet && dataSet->Active()) {
            // Ctrl+Delete deletes when dgEditing is set, asking first if dgConfirmDelete is set.
            // Insert inserts a record, and Escape cancels a pending edit or insert. All other
            // keys, and these keys when their conditions fail, go to the table view.
            if (key == Qt::Key_Delete && control && (options_ & dgEditing)) {
                if (!(options_ & dgConfirmDelete) || MessageBox(this, "Delete record?", "Confirm", MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
                    dataSet->Delete();
                return;
            }
            if (key == Qt::Key_Insert && (options_ & dgEditing)) {
                dataSet->Insert();
                return;
            }
            if (key == Qt::Key_Escape && dataSet->State() != TDataSetState::dsBrowse) {
                dataSet->Cancel();
                return;
            }
            const TColumn* column = columnAt(currentIndex().column());
            // Ctrl+Enter on an ellipsis column runs the edit button handler, just as clicking the
            // button does.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && control && column && column->ButtonStyle == TColumnButtonStyle::cbsEllipsis) {
                runHandler(OnEditButtonClick);
                return;
            }
        }
    } catch (const std::exception& error) {
        reportError(error);
        return;
    }
    QTableView::keyPressEvent(event);
}

QRect TDBGrid::EditButtonRect(const QModelIndex& index) const
{
    const TColumn* column = columnAt(index.column());
    // Only the current cell of an ellipsis column has a button.
    if (!index.isValid() || index != currentIndex() || !column || column->ButtonStyle != TColumnButtonStyle::cbsEllipsis)
        return {};
    const QRect cell = visualRect(index);
    // The button is a strip ellipsisWidth wide at the cell's right edge; for a cell spanning x 100
    // to 199, it spans x 184 to 199.
    return QRect(cell.right() - ellipsisWidth + 1, cell.top(), ellipsisWidth, cell.height());
}

void TDBGrid::mousePressEvent(QMouseEvent* event)
{
    // A left click on the button runs the handler and is not passed on, so it neither opens an
    // editor nor moves the current cell.
    if (event->button() == Qt::LeftButton && EditButtonRect(indexAt(event->pos())).contains(event->pos())) {
        runHandler(OnEditButtonClick);
        return;
    }
    QTableView::mousePressEvent(event);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler runs first, so the double click's normal effects come before OnDblClick.
    QTableView::mouseDoubleClickEvent(event);
    runHandler(OnDblClick);
}

// An empty handler is skipped; any std::exception it throws is reported rather than passed to Qt.
void TDBGrid::runHandler(const std::function<void()>& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception& error) {
        reportError(error);
    }
}
