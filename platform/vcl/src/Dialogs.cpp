/*
 * Shows open and save dialogs through a replaceable presenter. TOpenDialog::Execute packs its
 * settings into a FileDialogRequest and hands it to whichever presenter FileDialogSeam currently
 * holds. By default that is a QFileDialog, while FileDialogRecorder keeps each request and replays
 * queued answers. Execute then adds the default extension, asks through MessageBox before
 * replacing an existing file, and stores the result in FileName only on success.
 */
#include "vcl/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include "win32/MessageBox.h"
#include "win32/SeamSlot.h"

namespace vcl {

namespace {

QStringList toQt(const std::vector<std::string>& texts)
{
    QStringList result;
    for (const std::string& text : texts)
        result << QString::fromStdString(text);
    return result;
}

class QtFileDialogs : public FileDialogPresenter {
public:
    std::optional<std::string> choose(const FileDialogRequest& request) override
    {
        QFileDialog dialog(request.owner, QString::fromStdString(request.title), QString::fromStdString(request.initialDir));
        const bool saving = request.kind == FileDialogRequest::Kind::Save;
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Only an open dialog with ofFileMustExist restricts the choice to existing files.
        dialog.setFileMode(saving || !(request.options & ofFileMustExist) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The overwrite question is the dialog's caller's, so that it goes through the message-box seam.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(toQt(QtNameFilters(request.filter)));
        if (!request.fileName.empty())
            dialog.selectFile(QString::fromStdString(request.fileName));
        // A cancelled dialog and an empty selection both give no result.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    }
};

} // namespace

FileDialogPresenter& FileDialogPresenter::defaultImplementation()
{
    // One shared instance, created on first use.
    static QtFileDialogs dialogs;
    return dialogs;
}

std::optional<std::string> FileDialogRecorder::choose(const FileDialogRequest& request)
{
    requests_.push_back(request);
    // With no queued answers it behaves like a cancelled dialog. Answers are used in the order
    // they were queued.
    if (answers_.empty())
        return std::nullopt;
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

std::vector<std::string> QtNameFilters(const std::string& filter)
{
    std::vector<std::string> result;
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    // Reads the filter in description|patterns pairs, ignoring a trailing unpaired part.
    // "Text|*.txt;*.md|All|*" gives "Text (*.txt *.md)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed().replace(u';', u' ');
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // A description that already has a parenthesis is taken to list its own patterns.
        if (!description.contains(u'('))
            description += QStringLiteral(" (%1)").arg(patterns);
        result.push_back(description.toStdString());
    }
    return result;
}

} // namespace vcl

template class win32::Seam<vcl::FileDialogPresenter>;

bool TOpenDialog::Execute()
{
    vcl::FileDialogRequest request;
    request.kind = kind_;
    QObject* owner = parent();
    // Climbs to the nearest widget ancestor and uses its top-level window as the owner, or no
    // owner if none is found.
    while (owner && !owner->isWidgetType())
        owner = owner->parent();
    request.owner = owner ? static_cast<QWidget*>(owner)->window() : nullptr;
    request.title = Title;
    request.initialDir = InitialDir;
    request.fileName = FileName;
    request.defaultExt = DefaultExt;
    request.filter = Filter;
    request.options = Options;
    std::optional<std::string> chosen = vcl::FileDialogSeam::current().choose(request);
    // An empty path is treated as a cancel.
    if (!chosen || chosen->empty())
        return false;
    // DefaultExt has no dot of its own: "report" with DefaultExt "txt" becomes "report.txt". A
    // name that already has a suffix keeps it.
    if (!DefaultExt.empty() && QFileInfo(QString::fromStdString(*chosen)).suffix().isEmpty())
        *chosen += "." + DefaultExt;
    // Checks the final name, after the extension was added.
    if (kind_ == vcl::FileDialogRequest::Kind::Save && (Options & ofOverwritePrompt) && QFileInfo::exists(QString::fromStdString(*chosen))) {
        const std::string question = QFileInfo(QString::fromStdString(*chosen)).fileName().toStdString() +
                                     " already exists.\nDo you want to replace it?";
        if (MessageBox(request.owner, question, Title.empty() ? "Save As" : Title, MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    FileName = *chosen;
    return true;
}
