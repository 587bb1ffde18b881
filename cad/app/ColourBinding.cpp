/*
 * Keeps one process-wide CoTavrin client and runs the KRV code conversions and the colour pick
 * through it. Each conversion relies on the object's shared state: the code is put, QuickMapColor
 * runs, then the result is read, with no other call in between.
 */
#include "ColourBinding.h"

#include "aced.h"
#include "acutads.h"

#include "com/Result.h"

#include <memory>

namespace {

std::unique_ptr<ICoTavrinClient>& assistant()
{
    static std::unique_ptr<ICoTavrinClient> client;
    return client;
}

} // namespace

void CreateColourAssistant()
{
    auto client = std::make_unique<ICoTavrinClient>();
    HRESULT error = S_OK;
    if (!client->CreateDispatch(ICoTavrinClient::ProgId, &error))
        acutPrintf("\nThe Tavrin color assistant is not available (%s): colors cannot be picked or shown.",
                   com::HResultText(error).c_str());
    // The client is kept even when its dispatch could not be created, so later calls do nothing
    // rather than failing; any previous client is released by this assignment.
    assistant() = std::move(client);
}

void ReleaseColourAssistant() { assistant().reset(); }

const ICoTavrinClient& ColourAssistant()
{
    // Before CreateColourAssistant, or after ReleaseColourAssistant, an unconnected client is made
    // here, so callers always get an object whose calls do nothing.
    if (assistant() == nullptr)
        assistant() = std::make_unique<ICoTavrinClient>();
    return *assistant();
}

bool KrvCodeIsValid(const CString& code)
{
    const ICoTavrinClient& tavrin = ColourAssistant();
    tavrin.SetKrvString(code.GetString());
    tavrin.QuickMapColor();
    return tavrin.ConvertedOK() != 0;
}

COLORREF KrvCodeToColor(const CString& code)
{
    const ICoTavrinClient& tavrin = ColourAssistant();
    tavrin.SetKrvString(code.GetString());
    tavrin.QuickMapColor();
    return tavrin.ConvertedOK() != 0 ? tavrin.ConvertedColor() : GetSysColor(COLOR_BTNFACE);
}

void PickColour(const ColourPickTarget& target)
{
    char typed[16] = "";
    // At most 15 characters are read, and longer text is cut off.
    target.krvEdit.GetWindowText(typed, 16);
    const CString code(typed);
    // An invalid code starts the dialog at 0, which is black.
    const COLORREF start = KrvCodeIsValid(code) ? KrvCodeToColor(code) : 0;

    const ICoTavrinClient& tavrin = ColourAssistant();
    COLORREF selected = 0;
    if (!tavrin.LaunchDialog(start, selected))
        return;
    if (!target.setSwatchColor(selected)) {
        acedAlert("\nERROR Setting color in OnButtonColor");
        return;
    }
    // This is the reverse conversion: the chosen colour is put, mapped to a code, then read back.
    tavrin.SetInitialColor(selected);
    tavrin.QuickGetKRVCode();
    const std::string krv = tavrin.KrvString();
    if (krv.empty()) {
        // The edit keeps the user's text rather than losing it to nothing.
        acedAlert("\nERROR Getting the KRV number of the color in OnButtonColor");
        return;
    }
    target.krvEdit.SetWindowText(krv.c_str());
    target.refresh();
}

void SpecColor()
{
    const ICoTavrinClient& tavrin = ColourAssistant();
    tavrin.SetInitialColor(RGB(26, 174, 255));
    tavrin.QuickLaunch();
}
