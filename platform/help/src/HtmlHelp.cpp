#include "help/HtmlHelp.h"

#include "win32/Shell.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The hooks alive, the newest last.
std::vector<const THookHelpSystem*>& liveHooks()
{
    static std::vector<const THookHelpSystem*> hooks;
    return hooks;
}

// "<folder>/<Name>.chm" (extension in any case) gives "<folder>/<Name>".
fs::path guideFolder(const std::string& helpFile)
{
    fs::path folder(helpFile);
    std::string extension = folder.extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".chm")
        folder.replace_extension();
    return folder;
}

} // namespace

namespace help {

std::string HelpTopicPage(const std::string& helpFile, int context)
{
    const fs::path folder = guideFolder(helpFile);
    std::error_code error;
    if (context > 0) {
        const fs::path page = folder / (std::to_string(context) + ".html");
        if (fs::is_regular_file(page, error))
            return page.string();
    }
    const fs::path index = folder / "index.html";
    return fs::is_regular_file(index, error) ? index.string() : std::string();
}

bool ShowHelpContext(HWND owner, const std::string& helpFile, int context)
{
    const std::string page = HelpTopicPage(helpFile, context);
    return !page.empty() && ShellExecute(owner, "open", page, "", "", SW_SHOWNORMAL) > 32;
}

bool ApplicationHelpContext(int context, HWND owner)
{
    const std::vector<const THookHelpSystem*>& hooks = liveHooks();
    return !hooks.empty() && hooks.back()->HelpContext(context, owner);
}

} // namespace help

THookHelpSystem::THookHelpSystem(std::string helpFile) : helpFile_(std::move(helpFile))
{
    liveHooks().push_back(this);
}

THookHelpSystem::~THookHelpSystem()
{
    std::erase(liveHooks(), this);
}

bool THookHelpSystem::HelpContext(int context, HWND owner) const
{
    return help::ShowHelpContext(owner, helpFile_, context);
}
