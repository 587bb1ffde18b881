// Whether a Qt GUI application can start in this process. Qt ends the whole
// process when none of the platforms it is asked to use can start (no display
// to connect to), so the library asks before it creates its own application.
#pragma once

// True when one of the platforms Qt would try can start: the ones named in
// QT_QPA_PLATFORM (a list separated by ";"), otherwise the desktop session's
// (Wayland, then X11) or X11. X11 needs a display that accepts a connection,
// Wayland a compositor's socket; the platforms that draw without a display
// server (offscreen, minimal, ...) can always start.
bool QtPlatformCanStart();
