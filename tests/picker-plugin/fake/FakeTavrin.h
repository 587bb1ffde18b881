// The fake colour assistant: an in-process server registered under the
// colour assistant's ProgID "Tavrin.CoTavrin", answering the members its
// clients drive as the colour assistant does, and recording what it was asked. The
// tests link it, so that they share its script with the copy COM loads.
#pragma once

#include "com/Types.h"

#include <string>
#include <vector>

namespace fake_tavrin {

struct Script {
    // How QuickLaunch and LaunchDialog end: accepted (DlgRetVal 1,
    // SelectedColor = chosen) or cancelled (DlgRetVal 0, SelectedColor left as
    // it was: 0 in a new object).
    bool accept = false;
    OLE_COLOR chosen = 0;
    // What krvString gives after QuickGetKRVCode.
    std::string krvCode;
    // A member that fails with error information (0: none).
    DISPID failing = 0;

    // What was invoked, in order: "initialColor 567834" (hexadecimal),
    // "QuickLaunch", "SelectedColor", "DlgRetVal", "LaunchDialog 567834",
    // "QuickGetKRVCode", "krvString".
    std::vector<std::string> calls;
    int created = 0; // objects made
    int alive = 0;   // objects not yet released
};

// The one script of the process; reset() gives a fresh one.
Script& script();
void reset();

} // namespace fake_tavrin
