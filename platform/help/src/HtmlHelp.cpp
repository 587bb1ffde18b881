/*
 * Turns a help file and a context number into a page path in the guide's HTML folder, checks the
 * page exists and asks the shell to open it, reporting any failure in an error message box. Each
 * THookHelpSystem adds itself to a shared list when built and leaves it when destroyed, so
 * application help requests reach the newest hook still alive.
 */
#include "help/HtmlHelp.h"

#include "win32/MessageBox.h"
#include "win32/Shell.h"
#include "win32/WinError.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kCaption = "Help";

// The hooks alive, the newest last.
std::vector<const THookHelpSystem*>& liveHooks()
{
    // A function-local static, so the list exists before the first hook registers, whatever the
    // order of static initialisation.
    static std::vector<const THookHelpSystem*> hooks;
    return hooks;
}

// "<folder>/<Name>.chm" (extension in any case) gives "<folder>/<Name>".
fs::path guideFolder(const std::string& helpFile)
{
    fs::path folder(helpFile);
    // The extension is compared without regard to case, so "docs/Guide.CHM" gives "docs/Guide".
    // Any other extension is kept as part of the folder name.
    if (SameText(folder.extension().string(), ".chm"))
        folder.replace_extension();
    return folder;
}

void tell(HWND owner, const std::string& text) { MessageBox(owner, text, kCaption, MB_OK | MB_ICONERROR); }

} // namespace

namespace help {

std::string HelpTopicPage(const std::string& helpFile, int context)
{
    // Any context of 0 or below opens index.html. Context 42 of "docs/Guide.chm" gives
    // "docs/Guide/42.html".
    const std::string name = context > 0 ? std::to_string(context) + ".html" : "index.html";
    return (guideFolder(helpFile) / name).string();
}

std::string OpenHelpPage(HWND owner, const std::string& page, const std::string& directory)
{
    std::error_code error;
    // The error_code overload makes a bad or unreachable path report the page as missing instead
    // of throwing.
    if (!fs::is_regular_file(page, error))
        return Format("The help page \"%s\" cannot be found.", page);
    // ShellExecute reports failure as a value of 32 or less, and GetLastError then gives the
    // reason shown to the user.
    if (ShellExecute(owner, "open", page, "", directory, SW_SHOWNORMAL) <= 32)
        return Format("The help page \"%s\" cannot be opened: %s", page, SysErrorMessage(GetLastError()));
    return {};
}

bool ShowHelpContext(HWND owner, const std::string& helpFile, int context)
{
    const std::string problem = OpenHelpPage(owner, HelpTopicPage(helpFile, context));
    if (!problem.empty())
        tell(owner, problem);
    return problem.empty();
}

bool ApplicationHelpContext(int context, HWND owner)
{
    const std::vector<const THookHelpSystem*>& hooks = liveHooks();
    if (hooks.empty()) {
        tell(owner, "No help file is set, so no help can be shown.");
        return false;
    }
    // Only the newest live hook answers; older hooks take over again as newer ones are destroyed.
    return hooks.back()->HelpContext(context, owner);
}

} // namespace help

THookHelpSystem::THookHelpSystem(std::string helpFile) : helpFile_(std::move(helpFile))
{
    liveHooks().push_back(this);
}

THookHelpSystem::~THookHelpSystem()
{
    // The hook is removed from wherever it sits, so hooks may be destroyed in any order.
    std::erase(liveHooks(), this);
}

bool THookHelpSystem::HelpContext(int context, HWND owner) const
{
    return help::ShowHelpContext(owner, helpFile_, context);
}
