// The module's own resources (menu, toolbar, dialogs, bitmaps, cursor and
// strings) and the rule for using them: a command makes them current for the
// framework before it builds a dialog, menu or toolbar, and restores the
// previous ones afterwards.
#pragma once

#include "win32/ResourcesTypes.h"

// This module's instance handle.
HINSTANCE ModuleInstance();

// The module's resources current while the scope lives.
class ResourceScope {
public:
    ResourceScope();
    ~ResourceScope();
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;
};
