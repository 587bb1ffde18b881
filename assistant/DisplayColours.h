// Display colours and KRV numbers under the gamma convention: a code stands
// for the gamma-removed colour, so colour to code removes gamma first and code
// to colour adds it after decoding.
#pragma once

#include <string>

#include "vcl/Graphics.h"

// The code of a display colour (bits 24-31 ignored); false with an empty code
// when it cannot be encoded.
bool CodeOfDisplayColour(TColor colour, std::string& code);

// The display colour of a code: true for a valid code inside the RGB gamut;
// false with the closest displayable colour for one outside it, and false with
// black for a code that decodes as invalid. A text that is not a well-formed
// code raises the codec's error with colour untouched.
bool DisplayColourOfCode(const std::string& code, TColor& colour);
