// The framework's tab control: the common tab control, with its tabs in as
// many rows as its width needs.
#pragma once

#include "win32/TabControl.h"

class TTabControl : public win32::TabControl {
public:
    using win32::TabControl::TabControl;
};
