// The colour assistant's automation object CoTavrin, called late-bound by
// dispatch identifier. The object keeps its state between calls: a put, then
// a method, then gets. Without an object, or when a call fails, nothing
// happens and every get gives its start value (0, or an empty text).
#pragma once

#include "afxwin.h"
#include "com/DispatchDriver.h"

#include <string>


class ICoTavrinClient : public COleDispatchDriver {
public:
    static constexpr char ProgId[] = "Tavrin.CoTavrin";

    // Runs the colour dialog starting at the colour; the accepted colour, and
    // false when nothing was accepted, including when the dialog was refused
    // or failed (the outcome of an earlier dialog is never taken again).
    bool LaunchDialog(COLORREF initial, COLORREF& selected) const;

    void QuickLaunch() const;
    void SetInitialColor(COLORREF colour) const;
    std::string KrvString() const;
    void SetKrvString(const std::string& code) const;
    LONG ConvertedOK() const;
    COLORREF ConvertedColor() const;
    void QuickMapColor() const;
    void QuickGetKRVCode() const;

private:
    // The call's result, or an empty one when there is no object or the call failed.
    CComVariant call(DISPID id, WORD flags, std::span<const CComVariant> arguments = {}) const;
    template <class R>
    R get(DISPID id) const;
};
