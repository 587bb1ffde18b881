// The host's own drawing commands (group "ACAD"): LINE, CIRCLE, and the
// layout switches TILEMODE, MSPACE and PSPACE, with the editor's classes.
#pragma once

#include "acdocman.h"

#include <optional>

namespace cadhost {

void registerEditorCommands();

// Asks for the new value of the switch NAME, shown with its current value
// ("Enter new value for NAME <1>: "): true for "1", false for "0"; none when
// the answer is empty or cancelled, or anything else ("Requires 0 or 1.").
std::optional<bool> askSwitch(const char* name, bool current);

// Tile mode on (the Model tab) or off (the layout); the layout's first use
// gives it its viewports: the one of paper space and one onto model space.
void setTilemode(AcApDocument* document, bool on);
// In the layout: a model-space viewport (true) or paper space (false) current.
void setModelSpaceCurrent(AcApDocument* document, bool modelSpace);
// The viewports of the layout, the paper-space one first.
AcDbObjectIdArray layoutViewports(const AcDbDatabase* database);

} // namespace cadhost
