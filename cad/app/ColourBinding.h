// Colours and KRV numbers from the colour assistant, through the module's one
// automation object, held from the module's start to its unload. No colour is
// converted here: colours travel as colour values, KRV numbers as text.
#pragma once

#include "CoTavrinClient.h"

#include "afxwin.h"

#include <functional>

// A colour value with a non-zero top byte is no colour.
inline constexpr COLORREF kNoColour = 0xFF000000;
inline bool IsColour(COLORREF colour) { return colour < 0x1000000; }

// Creates the module's object ("Tavrin.CoTavrin"); without one every
// command still runs, and the command line says once that colours are missing.
void CreateColourAssistant();
void ReleaseColourAssistant();
const ICoTavrinClient& ColourAssistant();

// True when the library reads the code as a colour inside the displayable range.
bool KrvCodeIsValid(const CString& code);
// The colour of a code KrvCodeIsValid accepted; the button-face colour otherwise.
COLORREF KrvCodeToColor(const CString& code);

// The "Pick Color" of the finish dialogs: opens the colour dialog at the
// colour of the KRV edit's code (black for none), and for an accepted colour
// gives it to the swatch setter, writes its code into the edit and lets the
// dialog refresh itself.
struct ColourPickTarget {
    CWnd& krvEdit;
    std::function<bool(COLORREF)> setSwatchColor;
    std::function<void()> refresh;
};
void PickColour(const ColourPickTarget& target);

// SPECCOLOR: the colour dialog, starting at red 26, green 174, blue 255; its outcome is not used.
void SpecColor();
