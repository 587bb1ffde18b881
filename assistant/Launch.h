// Opening the main colour dialog for a host: the check for the family's other
// product, the mutex held while the dialog is shown, and the modal run on the
// caller's thread. The library brings its own Qt application when the host
// has none.
#pragma once

#include "vcl/Graphics.h"

#include <QApplication>

enum class LaunchResult {
    Refused,   // another product of the family is running, or no dialog can be
               // shown in this process (its message was shown): nothing was shown
    Cancelled, // the dialog was shown and the user did not accept it
    Accepted,  // the user accepted the colour
    Failed,    // an error stopped it, and its message was shown
};

// Shows the dialog with the starting colour; chosen receives the new colour
// only when the user accepts it. An error on the way is shown in an error box;
// the dialog is freed and the mutex released on every path. Raises nothing.
LaunchResult LaunchColourDialog(TColor initial, TColor& chosen);

// The host's Qt application, or the library's own, created on first need and
// kept for the rest of the process. Raises Exception when none can exist: the
// host runs a Qt application without a user interface, or Qt would find no
// display to show windows on (it would end the process).
QApplication& LibraryApplication();
