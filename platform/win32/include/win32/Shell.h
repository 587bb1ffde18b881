// The shell: hands a document or a web address to the desktop to be opened.
#pragma once

#include "win32/Seam.h"
#include "win32/WinDef.h"

#include <cstdint>
#include <string>
#include <vector>

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;

// Results at or below 32 are failures.
inline constexpr std::intptr_t SE_ERR_FNF = 2;
inline constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;

// Asks the current shell to apply verb ("open", or empty for open) to file: a
// document path (relative to directory when that is given) or a web address
// ("scheme:..."). Returns a value above 32 on success; on failure the result
// (SE_ERR_FNF, SE_ERR_NOASSOC...) and GetLastError() tell why.
std::intptr_t ShellExecute(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                           const std::string& directory, int showCommand);

namespace win32 {

// Whether an address read from a setting may be handed to the browser: http or
// https, with a host. Settings are edited by hand, and any other scheme (a
// file, a program's own scheme) would do something else than show a page.
bool IsWebAddress(const std::string& address);

} // namespace win32

namespace win32 {

struct ShellRequest {
    HWND owner = nullptr;
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = SW_SHOWNORMAL;
};

// Carries out shell requests. The default knows the verbs "open" and "print"
// (others give SE_ERR_NOASSOC) and ignores parameters and the show command.
// "open" hands a web address, exactly as written, to xdg-open (as one
// argument, no shell between), and a document's file URL to
// QDesktopServices::openUrl, or its path to xdg-open in a process without a
// QGuiApplication. "print" prints an HTML or
// text document (images relative to its folder) where the print dialog of
// win32/Printer.h says; a cancelled dialog prints nothing and is no failure;
// other documents, and a process without a QGuiApplication, give
// SE_ERR_NOASSOC. A document that does not exist gives SE_ERR_FNF.
class ShellExecutor {
public:
    virtual ~ShellExecutor() = default;
    virtual std::intptr_t execute(const ShellRequest& request) = 0;

    static ShellExecutor& defaultImplementation();
};

using ShellSeam = Seam<ShellExecutor>;

// For tests: records every request and answers with one result (42, success,
// unless set); current while it lives.
class ShellRecorder : public ShellExecutor {
public:
    ShellRecorder() = default;

    void setResult(std::intptr_t result) { result_ = result; }
    const std::vector<ShellRequest>& requests() const { return requests_; }

    std::intptr_t execute(const ShellRequest& request) override;

private:
    std::intptr_t result_ = 42;
    std::vector<ShellRequest> requests_;
    ShellSeam::Replacement installation_{*this};
};

} // namespace win32
