/*
 * Drives the colour assistant's automation object for the picker, calling it in order (initial
 * colour, modal dialog, then results), and builds the about box text from this module's own
 * version information.
 */
#include "ColourAssistant.h"

#include "CoTavrinClient.h"
#include "MFCPlugInApp.h"
#include "VersionInfo.h"
#include "win32/MessageBox.h"
#include "win32/Resources.h"

bool PickColor(TColor& colour)
{
    ICoTavrinClient tavrin;
    if (!tavrin.CreateDispatch(ICoTavrinClient::ProgId))
        return false;
    tavrin.SetInitialColor(colour);
    tavrin.QuickLaunch();
    // Taken whether or not the user accepted, so a cancelled dialog still overwrites colour; the
    // return value says which.
    colour = tavrin.GetSelectedColor();
    return tavrin.GetDlgRetVal() != 0;
}

void ShowAbout()
{
    TVersionInfo version;
    version.FileName = GetModuleName(CurrentModule());
    const std::string text = version.GetProductName() + " colour picker, version " + version.GetFileVersion() +
                             "\n" + version.GetLegalCopyright();
    MessageBox(nullptr, text, std::string("About ") + theApp.AppName(), MB_OK | MB_ICONINFORMATION);
}
