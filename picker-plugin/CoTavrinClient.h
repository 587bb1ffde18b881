// The colour assistant's automation object CoTavrin, called late-bound by
// dispatch identifier. Every call that fails raises COleDispatchException.
#pragma once

#include "com/DispatchDriver.h"
#include "vcl/Graphics.h"

class ICoTavrinClient : public COleDispatchDriver {
public:
    static constexpr char ProgId[] = "Tavrin.CoTavrin";

    // The colour the dialog opens with.
    void SetInitialColor(TColor colour) const { SetProperty(dispidInitialColor, colour); }
    // Runs the dialog modally on the calling thread.
    void QuickLaunch() const { InvokeHelper(dispidQuickLaunch, DISPATCH_METHOD); }
    // The colour accepted in the last QuickLaunch.
    TColor GetSelectedColor() const { return GetProperty<TColor>(dispidSelectedColor); }
    // Non-zero when the user accepted the dialog in the last QuickLaunch.
    LONG GetDlgRetVal() const { return GetProperty<LONG>(dispidDlgRetVal); }

private:
    static constexpr DISPID dispidQuickLaunch = 2;
    static constexpr DISPID dispidDlgRetVal = 4;
    static constexpr DISPID dispidSelectedColor = 5;
    static constexpr DISPID dispidInitialColor = 9;
};
