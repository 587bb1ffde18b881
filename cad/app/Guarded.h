// The module's operations that the host calls outside a command (the entry
// point's steps, the menu and toolbar operations, the window-message watch,
// the document reactor) end on an exception and leave the host running; the
// command line says why.
#pragma once

#include "acutads.h"

#include <exception>

template <class Body>
void RunGuarded(const char* operation, Body&& body) noexcept
{
    try {
        body();
    } catch (const std::exception& error) {
        acutPrintf("\n%s stopped: %s", operation, error.what());
    } catch (...) {
        acutPrintf("\n%s stopped by an unknown error.", operation);
    }
}
