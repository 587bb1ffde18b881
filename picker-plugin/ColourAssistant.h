// What the picker asks of the colour assistant and of itself.
#pragma once

#include "vcl/Graphics.h"

// Opens the colour assistant's dialog with the colour, on a new CoTavrin
// object released at the end. colour becomes the assistant's selected colour;
// true when the user accepted it. False, with nothing shown and colour kept,
// when the object cannot be created (the assistant is not registered, or COM
// is not initialised on this thread). An invocation that fails raises.
bool PickColor(TColor& colour);

// Shows the plug-in's name, version and copyright, read from its own version
// information, in an information box.
void ShowAbout();
