// The entry point the image editor calls for every request.
#include "ColourAssistant.h"
#include "MFCPlugInApp.h"
#include "PickerGlobals.h"

#include "vcl/SysUtils.h"

CMFCPlugInApp theApp;

namespace {

// The first three components read as red, green, blue: the low byte of each.
TColor ColorOfBlock(const PickerParameterBlock& block)
{
    return RGBToColor(block.components[0] & 0xFF, block.components[1] & 0xFF, block.components[2] & 0xFF);
}

// An accepted colour as RGB, each channel in both bytes of its component.
void WriteColor(PickerParameterBlock& block, TColor colour)
{
    block.resultSpace = imaging::colourSpaceRGB;
    block.setRGBComponents(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void RunSelector(int16 selector, PickerParameterBlock& block)
{
    theApp.SetCurrentColor(ColorOfBlock(block));
    if (selector == imaging::selectorAbout) {
        ShowAbout();
    } else if (selector == imaging::selectorPick) {
        TColor colour = theApp.CurrentColor();
        const bool accepted = PickColor(colour);
        theApp.SetCurrentColor(colour);
        if (accepted)
            WriteColor(block, colour);
    }
}

} // namespace

// Every call sets its own result word: 0 when it ran through (also when the
// user cancelled or the colour assistant is missing), -1 when a failure was
// raised on the way. The globals are unlocked again on every path.
extern "C" __attribute__((visibility("default"))) void PluginMain(int16 selector, PickerParameterBlock* block,
                                                                  std::intptr_t* dataSlot, int16* result)
{
    if (result)
        *result = imaging::resultSuccess;
    try {
        if (!block)
            throw Exception("The editor passed no parameter block.");
        const GlobalsLock globals = ObtainGlobals(dataSlot, block->handleSuite(), block, result);
        RunSelector(selector, *block);
    } catch (...) {
        if (result)
            *result = imaging::resultFailure;
    }
}
