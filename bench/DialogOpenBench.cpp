// How long the colour dialog takes to open: from _LaunchDialog to the
// dialog's first frame on the screen, beside a minimal Qt program that shows
// QColorDialog the same way, on a virtual X server the benchmark starts for
// the run. Each run is a fresh process on a fresh installation (its own home,
// registry and run-time folder, no downloaded library); the two programs take
// turns, so that a busy machine slows both alike. The figures are the medians
// of the runs, and their ratio; beside them, when the colour dialog's sphere,
// which draws into a window of its own after the dialog's first frame, shows.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"

extern char** environ;

namespace {

// A virtual X server of the benchmark's own, stopped by its process id.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int report[2];
        if (::pipe(report) != 0)
            throw std::runtime_error("no pipe for Xvfb");
        server_ = ::fork();
        if (server_ == 0) {
            ::close(report[0]);
            const int nothing = ::open("/dev/null", O_WRONLY);
            ::dup2(nothing, STDERR_FILENO);
            const std::string fd = std::to_string(report[1]);
            // A desktop's server keeps running between clients; a bare Xvfb resets
            // whenever its last client leaves, as the library's display probe does.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(report[1]);
        char number[16] = {};
        const ssize_t got = ::read(report[0], number, sizeof number - 1);
        ::close(report[0]);
        if (server_ < 0 || got <= 0)
            throw std::runtime_error("Xvfb did not start");
        display_ = ":" + std::string(number, static_cast<std::size_t>(std::find(number, number + got, '\n') - number));
    }
    ~VirtualDisplay()
    {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return display_; }

private:
    pid_t server_ = -1;
    std::string display_;
};

std::string errorsOf(const std::string& file)
{
    std::ifstream stream(file);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The milliseconds from the call to the dialog's first frame and, for the
// colour dialog, to the sphere's first frame.
struct FirstFrames {
    double dialog = 0;
    double sphere = 0;
};

// Runs a probe on a fresh installation and returns what it printed.
FirstFrames firstFrames(const char* probe, const std::string& display)
{
    const TempFolder installation;
    const std::string home = installation.file("home"), run = installation.file("run");
    ::mkdir(home.c_str(), 0700);
    ::mkdir(run.c_str(), 0700);
    std::vector<std::string> settings = {"DISPLAY=" + display, "HOME=" + home, "XDG_RUNTIME_DIR=" + run,
                                         "TAVRIN_REGISTRY_DIR=" + installation.file("registry"),
                                         "QT_QPA_PLATFORM=xcb"};
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "HOME" && name != "XDG_RUNTIME_DIR" && name != "TAVRIN_REGISTRY_DIR"
            && name != "QT_QPA_PLATFORM" && name != "WAYLAND_DISPLAY" && name != "DBUS_SESSION_BUS_ADDRESS")
            settings.push_back(entry);
    }
    std::vector<char*> environment;
    for (std::string& entry : settings)
        environment.push_back(entry.data());
    environment.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0)
        throw std::runtime_error("no pipe for the probe");
    const pid_t child = ::fork();
    const std::string errors = installation.file("errors");
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(errorFile, STDERR_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        char* const arguments[] = {const_cast<char*>(probe), nullptr};
        ::execve(probe, arguments, environment.data());
        ::_exit(127);
    }
    ::close(output[1]);
    std::string printed;
    char buffer[64];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(got));
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    FirstFrames frames;
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(printed.c_str(), "%lf %lf", &frames.dialog, &frames.sphere) < 1)
        throw std::runtime_error(std::string(probe) + " showed no dialog (status " + std::to_string(status)
                                 + ", printed \"" + printed + "\"): " + errorsOf(errors));
    return frames;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The iteration's time is the colour dialog's; the counters hold the medians
// of both dialogs, their ratio, and the median time to the sphere's first frame.
void BM_DialogFirstFrameBesideQColorDialog(benchmark::State& state)
{
    const VirtualDisplay display;
    // One untimed run of each, so that neither pays for a cold file cache.
    firstFrames(TAVRIN_PROBE, display.name());
    firstFrames(QT_PROBE, display.name());
    std::vector<double> tavrin, sphere, yardstick;
    for (auto _ : state) {
        const FirstFrames colourDialog = firstFrames(TAVRIN_PROBE, display.name());
        tavrin.push_back(colourDialog.dialog);
        sphere.push_back(colourDialog.sphere);
        yardstick.push_back(firstFrames(QT_PROBE, display.name()).dialog);
        state.SetIterationTime(tavrin.back() / 1000);
    }
    state.counters["tavrin_ms"] = median(tavrin);
    state.counters["qcolordialog_ms"] = median(yardstick);
    state.counters["ratio"] = median(tavrin) / median(yardstick);
    state.counters["sphere_ms"] = median(sphere);
}
BENCHMARK(BM_DialogFirstFrameBesideQColorDialog)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
