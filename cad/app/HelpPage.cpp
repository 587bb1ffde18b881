#include "HelpPage.h"

#include "Guarded.h"
#include "ModuleResources.h"

#include "aced.h"
#include "help/HtmlHelp.h"
#include "rxmfcapi.h"

#include "win32/Registry.h"
#include "win32/Resources.h"

#include <filesystem>

namespace {

constexpr const char* kOptionsKey = "SOFTWARE\\Velmora\\Tavrin\\Photoshop\\Options";
// The guide "TavrinUserGuide.chm" of a help folder ships as the HTML folder
// "TavrinUserGuide" beside it; its first page is "index.html".
constexpr const char* kGuidePage = "TavrinUserGuide/index.html";

std::string helpFolderOption()
{
    try {
        TRegistry registry(KEY_READ);
        registry.SetRootKey(HKEY_CURRENT_USER);
        if (registry.OpenKeyReadOnly(kOptionsKey) && registry.ValueExists("helppath"))
            return registry.ReadString("helppath");
    } catch (const ERegistryException&) {
        // Not readable as text: the default.
    }
    return {};
}

} // namespace

std::string HelpPagePath()
{
    std::string folder = helpFolderOption();
    if (folder.empty())
        folder = std::filesystem::path(GetModuleName(ModuleInstance())).parent_path().string();
    return (std::filesystem::path(folder) / kGuidePage).string();
}

void OpenHelpPage()
{
    RunGuarded("SPECHELP", [] {
        CMDIFrameWnd* frame = acedGetAcadFrame();
        const std::string problem = help::OpenHelpPage(frame != nullptr ? frame->m_hWnd : nullptr, HelpPagePath(), ".");
        if (!problem.empty())
            acedAlert(problem.c_str());
    });
}
