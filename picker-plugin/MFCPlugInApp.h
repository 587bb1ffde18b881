// The plug-in's application object: one static instance that lives as long
// as the module is loaded, holding the application name and the colour of the
// current call.
#pragma once

#include "vcl/Graphics.h"

class CMFCPlugInApp {
public:
    CMFCPlugInApp() = default;
    CMFCPlugInApp(const CMFCPlugInApp&) = delete;
    CMFCPlugInApp& operator=(const CMFCPlugInApp&) = delete;

    const char* AppName() const { return "Tavrin"; }

    // The colour as a colour value (red in the low byte); 0 at load.
    TColor CurrentColor() const { return currentColor_; }
    void SetCurrentColor(TColor colour) { currentColor_ = colour; }

private:
    TColor currentColor_ = 0;
};

extern CMFCPlugInApp theApp;
