// A program run to its end by a test, started with its arguments as a list:
// no shell comes between, so blanks, quotes and letters of any language in a
// path reach the program as they are.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

struct ProgramRun {
    int status = -1;    // the exit code; -1 when the program did not start or did not end by itself
    std::string output; // its standard output and error (unless sent to a file), as it wrote them
};

struct ProgramOptions {
    std::vector<std::pair<std::string, std::string>> environment = {}; // variables set for the program
    std::string folder = {}; // its working folder, when not the test's
    std::string errorFile = {}; // where its error stream goes, when not into the output
};

// Runs command[0] (looked up on PATH when it holds no slash) with the rest as its arguments.
inline ProgramRun RunProgram(const std::vector<std::string>& command, const ProgramOptions& options = {})
{
    std::vector<std::string> settings;
    for (const auto& [name, value] : options.environment)
        settings.push_back(name + "=" + value);
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        bool replaced = false;
        for (const auto& setting : options.environment)
            replaced = replaced || entry.compare(0, setting.first.size() + 1, setting.first + "=") == 0;
        if (!replaced)
            settings.push_back(entry);
    }
    std::vector<char*> environment, arguments;
    for (std::string& entry : settings)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    std::vector<std::string> words = command;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);

    ProgramRun run;
    int output[2];
    if (words.empty() || ::pipe2(output, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (options.errorFile.empty())
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    pid_t child = -1;
    const int error = ::posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (error != 0) {
        ::close(output[0]);
        run.output = "cannot start " + words[0] + ": " + std::strerror(error) + "\n";
        return run;
    }
    char buffer[4096];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            run.output.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}
