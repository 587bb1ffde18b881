// The command line of the host program pickerhost:
//
//   pickerhost <module> pick RRGGBB   opens the picker with the colour (red,
//                                     green, blue in hexadecimal) and prints
//                                     the accepted colour, or that the pick was
//                                     cancelled, and the result word
//   pickerhost <module> about         calls the About selector and prints the
//                                     result word
//
// Before the call it prints the picker's name and category. Exit status: 0
// when the picker's result word is 0, 1 when it is another, 2 when the command
// is wrong or the module cannot be used (the reason goes to the error stream).
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace imaging {

int RunPickerHost(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace imaging
