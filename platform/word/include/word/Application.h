// A running word processor: its documents, its visibility and its window.
// Each one started runs until it is told to quit, whether or not anybody
// still holds it (as the word processor's own process does); the session
// lists those that run, so that a host or a test can see them.
#pragma once

#include "word/Document.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace word {

class DocumentWindow;

class Application : public std::enable_shared_from_this<Application> {
public:
    // A new word processor, running and hidden, with no document.
    static std::shared_ptr<Application> Start();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    bool Running() const { return running_; }
    const std::vector<std::shared_ptr<Document>>& Documents() const { return documents_; }
    // A new document from a template (none: an empty one) named "Document1",
    // "Document2", ...; it becomes the active one.
    std::shared_ptr<Document> AddDocument(const std::string& templatePath);
    std::shared_ptr<Document> ActiveDocument() const;
    // Forgets a document (its window closed).
    void CloseDocument(const std::shared_ptr<Document>& document);

    bool Visible() const { return visible_; }
    // Shows or hides the window of the active document.
    void SetVisible(bool visible);
    // Brings the window to the front.
    void Activate();
    // Shows again what the active document holds.
    void Refresh();

    // Ends the word processor. With saveChanges every changed document is
    // saved first, to its file or, for one never saved, to the file the
    // person chooses; a refused choice keeps everything running and raises
    // Error. Without it changes are dropped.
    void Quit(bool saveChanges);

private:
    // The window goes with deleteLater, never at once: the word processor
    // may end inside the window's own close event (its last document closed).
    struct DeleteLater {
        void operator()(DocumentWindow* window) const;
    };

    Application() = default;
    void updateWindow();

    bool running_ = true;
    bool visible_ = false;
    int documentsMade_ = 0;
    std::vector<std::shared_ptr<Document>> documents_;
    std::unique_ptr<DocumentWindow, DeleteLater> window_;
};

// The word processors that run in this process, oldest first.
std::vector<std::shared_ptr<Application>> RunningApplications();

// Saves a document to the file the person chooses through the file dialog
// seam; false when the choice is refused.
bool SaveDocumentAs(Document& document, QWidget* owner);

} // namespace word
