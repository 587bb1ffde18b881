/*
 * Shows the exception being handled in an error box: HandleException rethrows it to read its
 * message, so it must run inside a catch block.
 */
#include "EventGuard.h"

#include <string>

#include "win32/MessageBox.h"

void HandleException(QWidget* owner)
{
    std::string message;
    try {
        throw;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "An unknown error occurred.";
    }
    ShowError(owner, message);
}

void ShowError(QWidget* owner, const std::string& message)
{
    MessageBox(owner, message, "Tavrin", MB_OK | MB_ICONERROR);
}
