// Numbers and points as the command line takes them: in the host's own
// syntax, with a decimal point, whatever language the desktop speaks (a
// comma there separates coordinates).
#pragma once

#include "gemath.h"

#include <optional>
#include <string_view>

namespace cadhost {

// The whole text as a finite decimal number ("2", "+2", "-0.5", "1e3"); none
// for anything else (blanks, "nan", "inf", hexadecimal, a number beyond the
// range of doubles, a decimal comma).
std::optional<double> readNumber(std::string_view text);

// "x,y" or "x,y,z" with finite coordinates (z is 0 when not given).
std::optional<AcGePoint3d> readCoordinates(std::string_view text);

} // namespace cadhost
