/*
 * Runs the colour dialog for a host process. It makes sure a QApplication exists and refuses when
 * the other product's named mutex is open. While the modal dialog runs, it holds its own named
 * mutex. Errors are caught, shown in a box and mapped to a LaunchResult.
 */
#include "Launch.h"

#include <memory>

#include "EventGuard.h"
#include "MainDlg1.h"
#include "PlatformDisplay.h"
#include "vcl/SysUtils.h"
#include "win32/MessageBox.h"
#include "win32/Mutex.h"
#include "win32/WinError.h"

namespace {

// Closes a mutex handle on every path.
struct MutexCloser {
    // unique_ptr calls this only for a non-null handle, so a failed open or create closes nothing.
    void operator()(void* handle) const { CloseHandle(handle); }
};
using MutexHandle = std::unique_ptr<void, MutexCloser>;

} // namespace

QApplication& LibraryApplication()
{
    if (auto* host = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *host;
    // A core-only application already exists, and a second application object cannot be created
    // beside it.
    if (QCoreApplication::instance())
        throw Exception("The host's Qt application has no user interface.");
    if (!QtPlatformCanStart())
        throw Exception("The color dialog cannot be shown: no display can be opened.");
    // Static because QApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "Tavrin";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: later calls and other dialogs use it again.
    static QApplication* const own = new QApplication(argc, argv);
    return *own;
}

LaunchResult LaunchColourDialog(TColor initial, TColor& chosen)
{
    try {
        LibraryApplication();
    } catch (...) {
        HandleException(nullptr);
        return LaunchResult::Refused;
    }
    if (MutexHandle other{OpenMutex("PravixSuite")}) {
        // Closed at once: only whether the mutex exists matters.
        other.reset();
        MessageBox(nullptr, "Please close all instances of Pravix and try again.", "Tavrin", MB_OK | MB_ICONINFORMATION);
        return LaunchResult::Refused;
    }
    try {
        // Declared before dialog, so the dialog is destroyed first and the mutex is released
        // afterwards on every path.
        const MutexHandle shown{CreateMutex("VERADAZurov")};
        if (!shown)
            RaiseLastOSError();
        TMainDlg dialog;
        dialog.SetInitialColor(initial);
        if (dialog.exec() != QDialog::Accepted)
            return LaunchResult::Cancelled;
        chosen = dialog.NewColor;
        return LaunchResult::Accepted;
    } catch (...) {
        HandleException(nullptr);
        return LaunchResult::Failed;
    }
}
