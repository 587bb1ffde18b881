// The host's command line as seen by modules: acutPrintf writes to it.
#pragma once

#include "adesk.h"

#include <cstdint>
#include <functional>
#include <string>

// Formats like printf and writes the text to the host's command line; returns
// the number of characters written.
CADHOST_API int acutPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where the command-line text goes. The default writes to standard output; a
// test installs a sink that collects it.
using AcutPrintSink = std::function<void(const std::string& text)>;
// Installs a sink and returns the previous one; an empty sink restores the default.
CADHOST_API AcutPrintSink acutSetPrintSink(AcutPrintSink sink);

namespace cadhost {

// The host's side of the command line. True while the line being written
// holds text (the last text printed did not end with a line feed).
CADHOST_API bool commandLineHasText();
// The person ended the line (an answer given with Enter or a click): its line
// feed is written at once, and the next text starts on the new line (a line
// feed it begins with is that one).
CADHOST_API void endCommandLineLine();
// How many texts the command line has been given; while it stands still, what
// was written last is still the last thing shown.
CADHOST_API std::uint64_t commandLineWrites();

} // namespace cadhost
