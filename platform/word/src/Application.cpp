/*
 * Keeps each started word processor in a process-wide list until it quits, and holds its documents
 * in the order they were added, the last being the active one. Every change to the documents or to
 * visibility goes through updateWindow, which builds the window on first need and shows the active
 * document, or hides the window once the processor is hidden or has quit. Closing the window asks
 * about the active document's unsaved changes and quits the processor when its last document
 * closes. Quit saves or drops every document and then takes the processor out of the list.
 */
#include "word/Application.h"

#include "DocumentWindow.h"

#include "vcl/Dialogs.h"
#include "win32/MessageBox.h"

#include <QApplication>

#include <algorithm>

namespace word {

namespace {

constexpr const char* kCaption = "Word Processor";

// Kept until the process ends: a word processor still running then goes
// with the process, its window with the display connection, never after it.
std::vector<std::shared_ptr<Application>>& running()
{
    static auto* const applications = new std::vector<std::shared_ptr<Application>>;
    return *applications;
}

} // namespace

std::shared_ptr<Application> Application::Start()
{
    std::shared_ptr<Application> application(new Application);
    // The list holds a reference, so the processor lives on after the caller drops its pointer,
    // until Quit removes it.
    running().push_back(application);
    return application;
}

void Application::DeleteLater::operator()(DocumentWindow* window) const
{
    // A window outliving the widgets' application (a host ending) cannot be destroyed any more.
    if (QCoreApplication::instance())
        window->deleteLater();
}

Application::~Application() = default;

// Returns a copy of the list, so callers may start or quit processors while going through it.
std::vector<std::shared_ptr<Application>> RunningApplications() { return running(); }

std::shared_ptr<Document> Application::AddDocument(const std::string& templatePath)
{
    if (!running_)
        throw Error("The word processor has quit.");
    // The number comes from the documents made so far and is counted only once the document
    // exists: a template that fails to read uses no number, and closing a document frees none.
    std::string name = "Document" + std::to_string(documentsMade_ + 1);
    auto document = templatePath.empty() ? std::make_shared<Document>(std::move(name))
                                         : Document::FromTemplate(templatePath, std::move(name));
    ++documentsMade_;
    documents_.push_back(document);
    updateWindow();
    return document;
}

std::shared_ptr<Document> Application::ActiveDocument() const
{
    // The most recently added document is the active one; null when none is open.
    return documents_.empty() ? nullptr : documents_.back();
}

void Application::CloseDocument(const std::shared_ptr<Document>& document)
{
    // Removes every entry holding this document; a document that is not open changes nothing but
    // still refreshes the window.
    std::erase(documents_, document);
    updateWindow();
}

void Application::SetVisible(bool visible)
{
    // Fails once quit, as AddDocument does; Activate and Refresh do nothing instead, since a quit
    // processor is not visible.
    if (!running_)
        throw Error("The word processor has quit.");
    visible_ = visible;
    updateWindow();
}

void Application::Activate()
{
    // Does nothing until the window exists and the processor is visible.
    if (window_ && visible_) {
        window_->raise();
        window_->activateWindow();
    }
}

void Application::Refresh()
{
    if (window_ && visible_)
        window_->Show(ActiveDocument());
}

void Application::updateWindow()
{
    // A hidden or quit processor keeps its window, only hidden.
    if (!visible_ || !running_) {
        if (window_)
            window_->hide();
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return; // nothing can be shown in a process without widgets
    if (!window_) {
        // The callback holds the processor weakly, so the window stored in the processor does not
        // keep it alive; once the processor is gone the window may simply close.
        window_.reset(new DocumentWindow([weak = weak_from_this()] {
            const auto self = weak.lock();
            const auto document = self ? self->ActiveDocument() : nullptr;
            if (!document)
                return true;
            // Yes saves through the Save As dialog, and a cancelled or failed save keeps the
            // window open, as Cancel does; No closes without saving.
            if (!document->Saved()) {
                const int answer = MessageBox(nullptr, "Do you want to save the changes to \"" + document->Name() + "\"?",
                                              kCaption, MB_YESNOCANCEL | MB_ICONWARNING);
                if (answer == IDCANCEL || (answer == IDYES && !SaveDocumentAs(*document, nullptr)))
                    return false;
            }
            // Only the active document is closed; when it was the last one the processor quits
            // without asking again, its changes having just been dealt with.
            self->CloseDocument(document);
            if (self->documents_.empty())
                self->Quit(false);
            return true;
        }));
    }
    // The window is rebuilt with the active document at every change, then shown.
    window_->Show(ActiveDocument());
    window_->show();
}

void Application::Quit(bool saveChanges)
{
    if (!running_)
        return;
    if (saveChanges) {
        // A document with a path is saved over it without asking; one never saved asks for a path,
        // and cancelling throws while the processor still runs, with the documents before it
        // already saved.
        for (const auto& document : documents_) {
            if (document->Saved())
                continue;
            if (!document->Path().empty())
                document->SaveAs(document->Path());
            else if (!SaveDocumentAs(*document, window_.get()))
                throw Error("The word processor did not quit: \"" + document->Name() + "\" was not saved.");
        }
    }
    running_ = false;
    visible_ = false;
    documents_.clear();
    updateWindow();
    // The last line: the session may hold the last reference.
    std::erase(running(), shared_from_this());
}

bool SaveDocumentAs(Document& document, QWidget* owner)
{
    vcl::FileDialogRequest request;
    request.kind = vcl::FileDialogRequest::Kind::Save;
    request.owner = owner;
    request.title = "Save As";
    // A never-saved document suggests its name with .docx, such as "Document2.docx"; a saved one
    // suggests its current path.
    request.fileName = document.Path().empty() ? document.Name() + ".docx" : document.Path();
    request.defaultExt = "docx";
    request.filter = "Word Document (*.docx)|*.docx";
    request.options = ofOverwritePrompt;
    const auto path = vcl::FileDialogSeam::current().choose(request);
    // No path means the dialog was cancelled.
    if (!path)
        return false;
    try {
        document.SaveAs(*path);
        return true;
    } catch (const Error& e) {
        MessageBox(nullptr, e.what(), kCaption, MB_OK | MB_ICONERROR);
        return false;
    }
}

} // namespace word
