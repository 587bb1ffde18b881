// KRV numbers whose colours are known: fixed values, not computed by the code
// under test, so that a conversion that goes wrong cannot agree with itself.
#pragma once

#include <utility>

// A code inside the gamut, and the display colour it stands for (decoded,
// with gamma added): red 0x32, green 0x66, blue 0xCC.
inline constexpr char inGamutCode[] = "2UVG-RE6Y-JWDU";
inline constexpr int inGamutCodeColour = 0xCC6632;

// Codes outside the RGB gamut (of red 300, green 100, blue 100, and of red
// -40, green 160, blue 220) and the closest display colours, with gamma added.
inline constexpr std::pair<const char*, int> outOfGamutCodes[] = {{"K0GL-P6UP-F0G2", 0xEFEFFF},
                                                                  {"WVV5-E2U9-Y2VE", 0xF0D400}};
