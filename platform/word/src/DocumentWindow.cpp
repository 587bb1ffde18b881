#include "DocumentWindow.h"

#include "word/Application.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextTable>
#include <QTextTableFormat>

namespace word {

namespace {

QString pageText(const std::string& text) { return QString::fromUtf8(text); }

void writeBody(QTextDocument& page, const Document& document)
{
    page.clear();
    QTextCursor cursor(&page);
    bool first = true;
    for (const Block& block : document.Body()) {
        if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            if (!first)
                cursor.insertBlock();
            cursor.insertText(pageText(paragraph->text));
        } else {
            const Table& table = *std::get<std::shared_ptr<Table>>(block);
            QTextTableFormat format;
            format.setCellPadding(3);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            QList<QTextLength> widths;
            for (int column = 1; column <= table.Columns(); ++column)
                widths << QTextLength(QTextLength::FixedLength, table.ColumnWidth(column) * 96.0 / 72.0);
            format.setColumnWidthConstraints(widths);
            // Cell after cell from the first, without looking each one up.
            cursor.insertTable(table.Rows(), table.Columns(), format);
            for (int row = 1; row <= table.Rows(); ++row)
                for (int column = 1; column <= table.Columns(); ++column) {
                    cursor.insertText(pageText(table.Cell(row, column)));
                    cursor.movePosition(QTextCursor::NextCell);
                }
            cursor.movePosition(QTextCursor::End);
        }
        first = false;
    }
}

} // namespace

DocumentWindow::DocumentWindow(std::function<bool()> closing) : closing_(std::move(closing)), page_(new QTextBrowser(this))
{
    setObjectName("DocumentWindow");
    page_->setObjectName("page");
    setCentralWidget(page_);
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, &DocumentWindow::saveAs)->setObjectName("saveAs");
    file->addAction(tr("&Close"), QKeySequence::Close, this, &QWidget::close)->setObjectName("close");
    resize(820, 900);
}

void DocumentWindow::Show(const std::shared_ptr<Document>& document)
{
    document_ = document;
    if (document) {
        setWindowTitle(QString::fromStdString(document->Name()));
        writeBody(*page_->document(), *document);
    } else {
        setWindowTitle(QString());
        page_->clear();
    }
}

void DocumentWindow::saveAs()
{
    if (const auto document = document_.lock())
        SaveDocumentAs(*document, this);
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    if (closing_())
        event->accept();
    else
        event->ignore();
}

} // namespace word
