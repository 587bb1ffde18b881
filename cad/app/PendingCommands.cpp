#include "PendingCommands.h"

#include "acutads.h"

namespace {

void notAvailableYet(const char* command) { acutPrintf("\n%s is not available yet.", command); }

} // namespace

void SpecSurface() { notAvailableYet("SPECSURFACE"); }
void SpecEdit() { notAvailableYet("SPECEDIT"); }
void SpecDetails() { notAvailableYet("SPECDETAILS"); }
void SpecPlan() { notAvailableYet("SPECPLAN"); }
void SpecReport() { notAvailableYet("SPECREPORT"); }
void SpecPreview() { notAvailableYet("SPECPREVIEW"); }
