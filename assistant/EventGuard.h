// The framework's default handling of an error that escapes an event
// handler: its message is shown in an error box and the window stays open.
// Qt must never see an exception, so every handler of the library's windows
// runs through Guarded.
#pragma once

#include <QWidget>

#include <exception>
#include <string>
#include <utility>

// Shows the message of the exception being handled in an error box over owner.
void HandleException(QWidget* owner);

// Shows an error's message in the same box.
void ShowError(QWidget* owner, const std::string& message);

// A handler that shows what it raises instead of letting it into Qt.
template <typename Handler>
auto Guarded(QWidget* owner, Handler handler)
{
    return [owner, handler = std::move(handler)](auto&&... args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            HandleException(owner);
        }
    };
}
