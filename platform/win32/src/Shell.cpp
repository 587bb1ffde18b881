/*
 * Carries out shell requests: ShellExecute hands each request to the executor its seam currently
 * holds and turns results of 32 or less into the last error. The default desktop executor accepts
 * an empty verb, "open" or "print". It passes addresses with a scheme to xdg-open unchanged and
 * resolves file names against the request's directory. It opens local files through
 * QDesktopServices when a GUI application runs, otherwise through xdg-open. HTML and text files
 * are printed through a QTextDocument, on a printer chosen by the presenter of a second seam.
 * PrintToPdf replaces that presenter and writes to a PDF file; ShellRecorder stores requests and
 * returns a set result.
 */
#include "win32/Shell.h"

#include "win32/Printer.h"
#include "win32/SeamSlot.h"
#include "win32/WinError.h"
#include "vcl/SysUtils.h"

#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

using namespace win32;

// Results above 32 mean success and 32 or less an error code, as ShellExecute tests; this value is
// returned for every success.
constexpr std::intptr_t shellSuccess = 42;

// "scheme:..." with a scheme of two or more characters; "C:\..." is a path.
bool hasScheme(const QString& file)
{
    static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
    return scheme.match(file).hasMatch();
}

bool isVerb(const std::string& verb, const char* name) { return SameText(verb, name); }

// Prints an HTML or text document through the print dialog's choice.
std::intptr_t printDocument(const QFileInfo& document, HWND owner)
{
    const std::string suffix = LowerCase(document.suffix().toStdString());
    const bool html = suffix == "html" || suffix == "htm";
    // Only .html, .htm and .txt files print, and only when a GUI application exists to show the
    // dialog; anything else reports no association.
    if ((!html && suffix != "txt") || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return SE_ERR_NOASSOC;
    QFile file(document.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return SE_ERR_ACCESSDENIED;
    QTextDocument text;
    // The trailing slash makes relative names resolve inside the folder: "img/a.png" against
    // "/docs/" gives "/docs/img/a.png" rather than replacing the last path part.
    const QUrl folder = QUrl::fromLocalFile(document.absolutePath() + u'/');
    text.setBaseUrl(folder);
    // Printing lays out a copy of the document, which keeps the resource
    // provider but not the base address: the provider finds the images itself.
    text.setResourceProvider([folder](const QUrl& name) -> QVariant {
        const QUrl resolved = folder.resolved(name);
        // Only local files are loaded; any other address yields no image.
        if (!resolved.isLocalFile())
            return {};
        QImage image(resolved.toLocalFile());
        return image.isNull() ? QVariant() : QVariant(image);
    });
    const QString content = QString::fromUtf8(file.readAll());
    if (html)
        text.setHtml(content);
    else
        text.setPlainText(content);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.fileName());
    // Cancelling the dialog prints nothing but still reports success.
    if (PrintDialogSeam::current().choose(printer, owner))
        text.print(&printer);
    return shellSuccess;
}

class QtPrintDialog : public PrintDialogPresenter {
public:
    bool choose(QPrinter& printer, HWND owner) override { return QPrintDialog(&printer, owner).exec() == QDialog::Accepted; }
};

class DesktopShell : public ShellExecutor {
public:
    std::intptr_t execute(const ShellRequest& request) override
    {
        const bool printing = isVerb(request.verb, "print");
        // An empty verb behaves like "open"; any other verb has no association.
        if (!request.verb.empty() && !printing && !isVerb(request.verb, "open"))
            return SE_ERR_NOASSOC;
        const QString file = QString::fromStdString(request.file);
        if (file.isEmpty())
            return SE_ERR_FNF;
        if (hasScheme(file)) {
            // Printing works only for local files, so an address with a scheme cannot be printed.
            if (printing)
                return SE_ERR_NOASSOC;
            // The address reaches the desktop exactly as written: a QUrl would
            // decode the escapes of the characters that need none ("%2E").
            return QProcess::startDetached("xdg-open", {file}) ? shellSuccess : SE_ERR_NOASSOC;
        }
        // A relative file name resolves against the request's directory, or the current directory
        // when none is given; QFileInfo ignores the base for an absolute name.
        const QDir base(request.directory.empty() ? QDir::currentPath() : QString::fromStdString(request.directory));
        const QFileInfo document(base, file);
        if (!document.exists())
            return SE_ERR_FNF;
        if (printing)
            return printDocument(document, request.owner);
        const QString path = document.absoluteFilePath();
        // Without a GUI application QDesktopServices is not used, so xdg-open is started directly.
        const bool opened = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QDesktopServices::openUrl(QUrl::fromLocalFile(path))
                                : QProcess::startDetached("xdg-open", {path});
        return opened ? shellSuccess : SE_ERR_NOASSOC;
    }
};

} // namespace

std::intptr_t ShellExecute(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                           const std::string& directory, int showCommand)
{
    // The parameters and show command travel in the request, but the desktop executor reads
    // neither.
    const std::intptr_t result = ShellSeam::current().execute({owner, verb, file, parameters, directory, showCommand});
    if (result <= 32)
        SetLastError(result == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : static_cast<DWORD>(result));
    return result;
}

namespace win32 {

bool IsWebAddress(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

ShellExecutor& ShellExecutor::defaultImplementation()
{
    // One shared instance, created on first use.
    static DesktopShell shell;
    return shell;
}

template class Seam<ShellExecutor>;

PrintDialogPresenter& PrintDialogPresenter::defaultImplementation()
{
    static QtPrintDialog dialog;
    return dialog;
}

template class Seam<PrintDialogPresenter>;

bool PrintToPdf::choose(QPrinter& printer, HWND)
{
    // Accepts without showing anything, so printDocument always prints, to file_; documents_
    // counts how many print requests got this far.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file_));
    ++documents_;
    return true;
}

std::intptr_t ShellRecorder::execute(const ShellRequest& request)
{
    // Every request is stored, and the set result_ is returned whatever the request was.
    requests_.push_back(request);
    return result_;
}

} // namespace win32
