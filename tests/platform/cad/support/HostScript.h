// cadhost run by a test: a script in script mode (or verbs), with the
// registry, settings, the toolkit's own settings (a file dialog's) and named
// mutexes in a temporary folder of the test's own and the offscreen platform;
// the command line's output (its error stream after it) and the status.
#pragma once

#include "RunProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

class HostScript {
public:
    // The host looks for modules in the folders, in order, before its own.
    HostScript(std::string host, std::vector<std::string> moduleFolders)
        : m_host(std::move(host)), m_moduleFolders(std::move(moduleFolders))
    {
    }

    std::string run(const std::string& script) const
    {
        const auto file = m_folder.write("script.scr", script);
        return runHost({"--script", file.string()});
    }
    // The host's verbs (load, unload, new, open, save, ...) and their files instead of a script.
    std::string runVerbs(const std::vector<std::string>& verbs) const { return runHost(verbs); }

    const TempFolder& folder() const { return m_folder; }
    std::string registryFolder() const { return m_folder.file("registry"); }
    int status() const { return m_status; }

private:
    std::string runHost(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {m_host};
        for (const std::string& folder : m_moduleFolders)
            command.insert(command.end(), {"-m", folder});
        command.insert(command.end(), arguments.begin(), arguments.end());
        // The error stream after the command line's text, not into its lines.
        const std::string errors = m_folder.file("errors.txt");
        const ProgramRun run = RunProgram(command, {.environment = {{"TAVRIN_REGISTRY_DIR", registryFolder()},
                                                                    {"TAVRIN_CONFIG_DIR", m_folder.file("config")},
                                                                    {"XDG_CONFIG_HOME", m_folder.file("home-config")},
                                                                    {"XDG_RUNTIME_DIR", m_folder.path().string()},
                                                                    {"QT_QPA_PLATFORM", "offscreen"}},
                                                    .errorFile = errors});
        m_status = run.status;
        std::string output = run.output;
        std::ifstream errorText(errors);
        for (std::string line; std::getline(errorText, line);)
            output += line + "\n";
        return output;
    }

    std::string m_host;
    std::vector<std::string> m_moduleFolders;
    TempFolder m_folder;
    mutable int m_status = -1;
};

// Fails unless the fragments stand in the output in this order.
inline ::testing::AssertionResult InOrder(const std::string& output, const std::vector<std::string>& fragments)
{
    std::size_t from = 0;
    for (const std::string& fragment : fragments) {
        const std::size_t at = output.find(fragment, from);
        if (at == std::string::npos)
            return ::testing::AssertionFailure() << "missing, or out of order: " << fragment << "\n--- output:\n"
                                                 << output;
        from = at + fragment.size();
    }
    return ::testing::AssertionSuccess();
}
