// The host's own drawing commands (group "ACAD"): LINE, CIRCLE, and the
// layout switches TILEMODE, MSPACE and PSPACE, with the editor's classes.
#pragma once

#include "acdocman.h"

namespace cadhost {

void registerEditorCommands();

// Tile mode on (the Model tab) or off (the layout); the layout's first use
// gives it its viewports: the one of paper space and one onto model space.
void setTilemode(AcApDocument* document, bool on);
// In the layout: a model-space viewport (true) or paper space (false) current.
void setModelSpaceCurrent(AcApDocument* document, bool modelSpace);
// The viewports of the layout, the paper-space one first.
AcDbObjectIdArray layoutViewports(const AcDbDatabase* database);

} // namespace cadhost
