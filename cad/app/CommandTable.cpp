/*
 * Holds the module's nine commands as a constant table and looks them up by menu identifier;
 * MarquellCommands hands out the whole table for registration.
 */
#include "CommandTable.h"

#include "ColourBinding.h"
#include "CommandToolbar.h"
#include "HelpPage.h"
#include "PlanCommands.h"
#include "PreviewCommands.h"
#include "SpecReport.h"
#include "SurfaceCommands.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<MarquellCommand, 9> kCommands = {{
    {"SPECSURFACE", ID_SPECSURFACE, SpecSurface},
    {"SPECEDIT", ID_SPECEDIT, SpecEdit},
    {"SPECDETAILS", ID_SPECDETAILS, SpecDetails},
    {"SPECPLAN", ID_SPECPLAN, SpecPlan},
    {"SPECREPORT", ID_SPECREPORT, SpecReport},
    {"SPECCOLOR", ID_SPECCOLOR, SpecColor},
    {"SPECPREVIEW", ID_SPECPREVIEW, SpecPreview},
    {"SPECTB", ID_SPECTB, ToggleToolbar},
    {"SPECHELP", ID_SPECHELP, OpenHelpPage},
}};

} // namespace

std::span<const MarquellCommand> MarquellCommands() { return kCommands; }

const MarquellCommand* TypedCommandFor(UINT menuId)
{
    // Identifiers outside 266..272 are rejected before searching, so help (32793) and the toolbar
    // (32794) never map to a typed command; for example, 269 yields SPECPLAN.
    if (menuId < ID_SPECSURFACE || menuId > ID_SPECCOLOR)
        return nullptr;
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [menuId](const MarquellCommand& command) { return command.menuId == menuId; });
    return found != kCommands.end() ? &*found : nullptr;
}
