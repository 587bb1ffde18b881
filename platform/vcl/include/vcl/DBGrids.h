// The data-aware grid: a dataset's rows in a table view whose current row is
// the dataset's, with columns of fields, editing in place, an ellipsis button
// in chosen columns, cells the owner draws over, and several rows selected.
#pragma once

#include <QTableView>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vcl/DBClient.h"

class QAbstractTableModel;

namespace vcl::detail {
class DataLink;
}

enum TDBGridOption : unsigned {
    dgEditing = 1 << 0,
    dgTitles = 1 << 1,
    dgIndicator = 1 << 2,
    dgColumnResize = 1 << 3,
    dgConfirmDelete = 1 << 4,   // Ctrl+Delete asks "Delete record?" first
    dgMultiSelect = 1 << 5,
    dgRowSelect = 1 << 6,
    dgAlwaysShowSelection = 1 << 7, // the selection keeps its focused colours while the grid has no focus
};

enum class TColumnButtonStyle { cbsAuto, cbsEllipsis };

struct TColumn {
    std::string FieldName;
    std::string Title;  // the field's DisplayLabel, or its name, when empty
    int Width = 0;      // pixels; 0 for the field's DisplayWidth or the grid's choice
    TColumnButtonStyle ButtonStyle = TColumnButtonStyle::cbsAuto;
    bool ReadOnly = false;
};

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const;
    TClientDataSet* DataSet() const;

    // The columns shown; when none are given, every visible field.
    void SetColumns(std::vector<TColumn> columns);
    const std::vector<TColumn>& Columns() const { return columns_; }
    void SetOptions(unsigned options);
    unsigned Options() const { return options_; }

    // The field of the current column, or none.
    TField* SelectedField() const;
    int SelectedIndex() const;
    // The bookmarks of the selected rows, in the dataset's order.
    std::vector<TClientDataSet::TBookmark> SelectedRows() const;

    // Runs after the grid's own drawing of a cell, with the cell's value; the
    // rectangle leaves out the ellipsis button of a cell that shows one.
    std::function<void(QPainter& painter, const QRect& rect, const TField& field, const QVariant& value, bool selected)>
        OnDrawColumnCell;
    // Where the cell shows its ellipsis button (the current cell of a column
    // that has one), in the viewport; empty for the other cells.
    QRect EditButtonRect(const QModelIndex& index) const;
    // The ellipsis button of the current cell (or Ctrl+Enter in it).
    std::function<void()> OnEditButtonClick;
    std::function<void()> OnDblClick;
    // Before the grid handles a key; a handler that sets key to 0 keeps it from the grid.
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    // A dataset error the grid met (a value that does not convert, a row that
    // cannot be posted). By default an error box.
    std::function<void(const std::exception& error)> OnError;

    // Internal to the grid's model and delegate.
    const TColumn* columnAt(int index) const;
    TField* fieldOfColumn(int index) const;
    void reportError(const std::exception& error);
    void runHandler(const std::function<void()>& handler);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void rebuildColumns();
    void followDataSet();
    void applyOptions();

    std::unique_ptr<vcl::detail::DataLink> link_;
    std::vector<TColumn> columns_;
    std::vector<TColumn> shown_;
    unsigned options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgConfirmDelete;
    QAbstractTableModel* model_;
    bool following_ = false;
    int column_ = 0; // the current column, kept while the rows are laid out anew
};
