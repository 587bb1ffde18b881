/*
 * SPECPREVIEW only prints on the command line that it is not available yet.
 */
#include "PendingCommands.h"

#include "acutads.h"

namespace {

void notAvailableYet(const char* command) { acutPrintf("\n%s is not available yet.", command); }

} // namespace

void SpecPreview() { notAvailableYet("SPECPREVIEW"); }
