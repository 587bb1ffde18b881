// The open and save dialogs for files. What a person chooses comes through
// one seam, which tests replace to answer the dialogs.
#pragma once

#include <QObject>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "win32/Seam.h"

class QWidget;

enum TOpenOption : unsigned {
    ofOverwritePrompt = 1 << 0, // a save dialog asks before it replaces a file
    ofFileMustExist = 1 << 1,   // an open dialog takes existing files only
};

namespace vcl {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QWidget* owner = nullptr;
    std::string title;
    std::string initialDir;
    std::string fileName;
    std::string defaultExt;
    // In the framework's form: "description|pattern|description|pattern", patterns joined by ";".
    std::string filter;
    unsigned options = 0;
};

// Shows a file dialog; the chosen path, or none when the person cancels.
// The default is a QFileDialog over the owner.
class FileDialogPresenter {
public:
    virtual ~FileDialogPresenter() = default;
    virtual std::optional<std::string> choose(const FileDialogRequest& request) = 0;

    static FileDialogPresenter& defaultImplementation();
};

using FileDialogSeam = win32::Seam<FileDialogPresenter>;

// For tests: records every dialog and answers from a script (cancel beyond
// it); current while it lives.
class FileDialogRecorder : public FileDialogPresenter {
public:
    void answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
    const std::vector<FileDialogRequest>& requests() const { return requests_; }

    std::optional<std::string> choose(const FileDialogRequest& request) override;

private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<FileDialogRequest> requests_;
    FileDialogSeam::Replacement installation_{*this};
};

// The framework's filter as Qt's name filters: "XML files (*.xml)|*.xml|"
// gives {"XML files (*.xml)"}; a description without its patterns gets them.
std::vector<std::string> QtNameFilters(const std::string& filter);

} // namespace vcl

class TOpenDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDialog(QObject* owner = nullptr) : QObject(owner) {}

    std::string Title;
    std::string InitialDir;
    std::string FileName; // the starting name; after Execute, the chosen path
    std::string DefaultExt; // added, with its dot, to a chosen name without an extension
    std::string Filter;
    unsigned Options = 0;

    // Shows the dialog over the window of the owner; true when a file was chosen.
    bool Execute();

protected:
    TOpenDialog(QObject* owner, vcl::FileDialogRequest::Kind kind) : QObject(owner), kind_(kind) {}

private:
    vcl::FileDialogRequest::Kind kind_ = vcl::FileDialogRequest::Kind::Open;
};

// With ofOverwritePrompt, a chosen file that exists is replaced only when the
// person says so: "<name> already exists.\nDo you want to replace it?".
class TSaveDialog : public TOpenDialog {
    Q_OBJECT
public:
    explicit TSaveDialog(QObject* owner = nullptr) : TOpenDialog(owner, vcl::FileDialogRequest::Kind::Save) {}
};
