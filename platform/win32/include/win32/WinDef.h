// The basic types the system's code is written against on this platform,
// beyond the fixed-width ones of win32/ResourcesTypes.h.
#pragma once

#include "win32/ResourcesTypes.h"

#include <cstdint>

class QWidget;

using LONG = std::int32_t;

// A kernel object (so far: a named mutex) held open by this process.
using HANDLE = void*;

// An owner window: the widget a box or a shell request belongs to, or none.
using HWND = QWidget*;
