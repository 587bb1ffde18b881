// The window of a visible word processor: the active document's paragraphs
// and tables, read-only, with Save As and Close in its File menu. A table is
// a view over the document's own cells, so that a long one is shown as fast
// as a short one: only the rows on the screen are measured and drawn.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace word {

class Document;

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    // closing asks whether the window may close (the document's changes dealt with).
    explicit DocumentWindow(std::function<bool()> closing);

    // Shows the document (or nothing), with its name in the title.
    void Show(const std::shared_ptr<Document>& document);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showName();
    void saveAs();

    std::function<bool()> closing_;
    std::weak_ptr<Document> document_;
    QWidget* page_;
    QVBoxLayout* blocks_;
};

} // namespace word
