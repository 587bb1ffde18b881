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
    MessageBox(owner, message, "Tavrin", MB_OK | MB_ICONERROR);
}
