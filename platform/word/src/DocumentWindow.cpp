/*
 * Builds the window's page from a document's blocks: each paragraph becomes a selectable, wrapped
 * label and each table a read-only view that reads the table's own cells through a model. Show
 * rebuilds the whole page on every call, and the window holds the document only weakly. Closing
 * the window, from the menu or otherwise, goes through the callback given at construction, which
 * may refuse it.
 */
#include "DocumentWindow.h"

#include "word/Application.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace word {

namespace {

QString shownText(const std::string& text) { return QString::fromUtf8(text); }

// The cells of a document's table as the view reads them.
class TableModel : public QAbstractTableModel {
public:
    TableModel(std::shared_ptr<Table> table, QObject* parent) : QAbstractTableModel(parent), table_(std::move(table)) {}

    // The model is flat: only the invisible root has rows and columns.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : table_->Rows(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : table_->Columns(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Qt's rows and columns count from 0, the table's from 1; surrounding whitespace is
        // trimmed only in what is shown.
        return shownText(table_->Cell(index.row() + 1, index.column() + 1)).trimmed();
    }

private:
    // Shared with the document, so the table lives at least as long as the model.
    std::shared_ptr<Table> table_;
};

// A table's view whose rows are as high as their text, each measured when it
// first comes on the screen: a header that measures every row up front takes
// longer over a long report than writing the report itself.
class TableView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        measureShownRows(); // rows that grow push others out: those are measured at the next paint
        QTableView::paintEvent(event);
    }

private:
    void measureShownRows()
    {
        // The flags follow the model's row count, resized at each paint.
        const int rows = model()->rowCount();
        measured_.resize(static_cast<std::size_t>(rows));
        // Starts at the first row shown (rowAt gives -1 when there are no rows) and stops at the
        // first row whose top lies below the viewport.
        for (int row = std::max(rowAt(0), 0); row < rows && rowViewportPosition(row) < viewport()->height(); ++row) {
            // Each row is measured once and is not measured again at later paints.
            if (!measured_[static_cast<std::size_t>(row)]) {
                measured_[static_cast<std::size_t>(row)] = true;
                resizeRowToContents(row);
            }
        }
    }

    std::vector<bool> measured_;
};

QWidget* tableView(const std::shared_ptr<Table>& table, QWidget* parent)
{
    auto* view = new TableView(parent);
    view->setObjectName("table");
    view->setModel(new TableModel(table, view));
    view->setWordWrap(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    for (int column = 1; column <= table->Columns(); ++column) // points at 96 pixels an inch
        view->setColumnWidth(column - 1, static_cast<int>(table->ColumnWidth(column) * 96.0f / 72.0f));
    return view;
}

} // namespace

DocumentWindow::DocumentWindow(std::function<bool()> closing)
    : closing_(std::move(closing)), page_(new QWidget(this)), blocks_(new QVBoxLayout(page_))
{
    setObjectName("DocumentWindow");
    page_->setObjectName("page");
    setCentralWidget(page_);
    QMenu* file = menuBar()->addMenu(tr("&File"));
    // The platform's standard Save As sequence is empty on some desktops.
    file->addAction(tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, &DocumentWindow::saveAs)
        ->setObjectName("saveAs");
    file->addAction(tr("&Close"), QKeySequence::Close, this, &QWidget::close)->setObjectName("close");
    resize(820, 900);
}

void DocumentWindow::Show(const std::shared_ptr<Document>& document)
{
    document_ = document;
    showName();
    // Every widget of the previous document is deleted along with its layout item; a spacer has no
    // widget, and deleting null does nothing.
    while (QLayoutItem* item = blocks_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With no document the page stays empty and the title blank.
    if (!document)
        return;
    bool stretched = false;
    for (const Block& block : document->Body()) {
        if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            auto* text = new QLabel(shownText(paragraph->text), page_);
            text->setObjectName("paragraph");
            text->setWordWrap(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            blocks_->addWidget(text);
        } else {
            // Each table takes a share of the height left over, with stretch 1.
            blocks_->addWidget(tableView(std::get<std::shared_ptr<Table>>(block), page_), 1);
            stretched = true;
        }
    }
    // Without a table, a trailing stretch keeps the paragraphs at the top of the page.
    if (!stretched)
        blocks_->addStretch(1);
}

void DocumentWindow::showName()
{
    const auto document = document_.lock();
    // The document may be gone already, and the title is then cleared.
    setWindowTitle(document ? QString::fromStdString(document->Name()) : QString());
}

void DocumentWindow::saveAs()
{
    // The title is set again because a save renames the document after its file; a cancelled or
    // failed save leaves it as it was.
    if (const auto document = document_.lock(); document && SaveDocumentAs(*document, this))
        showName();
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    // The callback decides, and refusing keeps the window open.
    if (closing_())
        event->accept();
    else
        event->ignore();
}

} // namespace word
