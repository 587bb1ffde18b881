#include "win32/Shell.h"

#include "win32/SeamSlot.h"
#include "win32/WinError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

using namespace win32;

constexpr std::intptr_t shellSuccess = 42;

// "scheme:..." with a scheme of two or more characters; "C:\..." is a path.
bool isWebAddress(const QString& file)
{
    static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
    return scheme.match(file).hasMatch();
}

class DesktopShell : public ShellExecutor {
public:
    std::intptr_t execute(const ShellRequest& request) override
    {
        if (!request.verb.empty() && QString::fromStdString(request.verb).compare("open", Qt::CaseInsensitive) != 0)
            return SE_ERR_NOASSOC;
        const QString file = QString::fromStdString(request.file);
        if (file.isEmpty())
            return SE_ERR_FNF;
        QUrl url;
        QString argument;
        if (isWebAddress(file)) {
            url = QUrl(file);
            argument = file;
        } else {
            const QDir base(request.directory.empty() ? QDir::currentPath() : QString::fromStdString(request.directory));
            const QFileInfo document(base, file);
            if (!document.exists())
                return SE_ERR_FNF;
            argument = document.absoluteFilePath();
            url = QUrl::fromLocalFile(argument);
        }
        const bool opened = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QDesktopServices::openUrl(url)
                                : QProcess::startDetached("xdg-open", {argument});
        return opened ? shellSuccess : SE_ERR_NOASSOC;
    }
};

} // namespace

std::intptr_t ShellExecute(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                           const std::string& directory, int showCommand)
{
    const std::intptr_t result = ShellSeam::current().execute({owner, verb, file, parameters, directory, showCommand});
    if (result <= 32)
        SetLastError(result == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : static_cast<DWORD>(result));
    return result;
}

namespace win32 {

ShellExecutor& ShellExecutor::defaultImplementation()
{
    static DesktopShell shell;
    return shell;
}

template class Seam<ShellExecutor>;

std::intptr_t ShellRecorder::execute(const ShellRequest& request)
{
    requests_.push_back(request);
    return result_;
}

} // namespace win32
