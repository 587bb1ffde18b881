// Opening and drawing DXF drawings of circles and lightweight polylines, beside
// the third-party library ezdxf reading the same files, and cadhost's opening
// beside dxflib's reader; drawings of the kind people exchange opened and
// saved by cadhost beside ezdxf, time and memory; cadhost's memory while
// drawings come and go with Marquell loaded and while its command line fills.
//
// OpenAndDrawBesideEzdxf/N runs open-and-draw (opening, and drawing every
// entity as the host's view does), "cadhost open FILE close" and ezdxf each as
// a process of its own on a drawing of N entities, and reports their wall time
// and peak resident memory (from wait4, in run-measured), the ratios of open-and-draw to ezdxf
// and its cost per entity above that of an empty drawing. The in-process benchmarks time the steps alone:
// opening the DXF, opening the host's DWG, and drawing an open drawing.
#include "BenchDrawing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drawings made once per run in a temporary folder, removed at the end.
class Drawings {
public:
    Drawings()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/cadbench.XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
    }
    Drawings(const Drawings&) = delete;
    Drawings& operator=(const Drawings&) = delete;
    ~Drawings()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }

    // The folder; empty when it cannot be made.
    const std::filesystem::path& folder() const { return m_folder; }

    // The drawing of that many entities in that format (".dxf" or ".dwg"); empty when it cannot be made.
    const std::string& drawing(std::size_t entities, const std::string& extension)
    {
        const std::string name = std::to_string(entities) + extension;
        auto [found, added] = m_made.emplace(name, "");
        if (added && !m_folder.empty()) {
            const std::string path = (m_folder / name).string();
            if (cadbench::writeDrawing(path, entities))
                found->second = path;
        }
        return found->second;
    }

private:
    std::filesystem::path m_folder;
    std::map<std::string, std::string> m_made;
};

Drawings& drawings()
{
    static Drawings made;
    return made;
}

struct ProcessCost {
    bool succeeded = false;
    double seconds = 0.0;
    double peakMegabytes = 0.0;

    // The shortest time of the runs, since the machine's other load only ever
    // adds to it, and the highest peak.
    void keepBest(const ProcessCost& run)
    {
        seconds = seconds == 0.0 ? run.seconds : std::min(seconds, run.seconds);
        peakMegabytes = std::max(peakMegabytes, run.peakMegabytes);
    }
};

// The word quoted for the shell.
std::string quoted(const std::string& word)
{
    std::string out = "'";
    for (const char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the program to its end through run-measured, which forks it from a
// process of its own size rather than from this one.
ProcessCost measure(const std::vector<std::string>& command)
{
    std::string line = quoted(CAD_RUN_MEASURED);
    for (const std::string& argument : command)
        line += " " + quoted(argument);
    ProcessCost cost;
    FILE* report = ::popen(line.c_str(), "r");
    if (report == nullptr)
        return cost;
    long peakKilobytes = 0;
    int status = -1;
    const bool read = std::fscanf(report, "%lf %ld %d", &cost.seconds, &peakKilobytes, &status) == 3;
    cost.succeeded = ::pclose(report) == 0 && read && status == 0;
    cost.peakMegabytes = static_cast<double>(peakKilobytes) / 1024.0;
    return cost;
}

// open-and-draw on a drawing without entities: what the program costs before any entity.
const ProcessCost& emptyDrawingCost()
{
    static const ProcessCost cost = [] {
        ProcessCost best;
        const std::string& path = drawings().drawing(0, ".dxf");
        for (int run = 0; run < 3 && !path.empty(); ++run)
            best.keepBest(measure({CAD_OPEN_AND_DRAW, path}));
        return best;
    }();
    return cost;
}

void OpenAndDrawBesideEzdxf(benchmark::State& state)
{
    const auto entities = static_cast<std::size_t>(state.range(0));
    const std::string& path = drawings().drawing(entities, ".dxf");
    if (path.empty()) {
        state.SkipWithError("the drawing cannot be written");
        return;
    }
    ProcessCost host, cadhost, ezdxf;
    for (auto _ : state) {
        const ProcessCost hostRun = measure({CAD_OPEN_AND_DRAW, path});
        const ProcessCost cadhostRun = measure({CAD_HOST, "open", path, "close"});
        const ProcessCost ezdxfRun = measure({CAD_EZDXF_PYTHON, CAD_EZDXF_OPEN, path});
        if (!hostRun.succeeded || !cadhostRun.succeeded || !ezdxfRun.succeeded) {
            state.SkipWithError(!ezdxfRun.succeeded ? "ezdxf cannot read the drawing (is python3-ezdxf installed?)"
                                                    : "the host cannot open the drawing");
            return;
        }
        state.SetIterationTime(hostRun.seconds);
        host.keepBest(hostRun);
        cadhost.keepBest(cadhostRun);
        ezdxf.keepBest(ezdxfRun);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["host_s"] = host.seconds;
    state.counters["host_MB"] = host.peakMegabytes;
    state.counters["cadhost_s"] = cadhost.seconds;
    state.counters["cadhost_MB"] = cadhost.peakMegabytes;
    state.counters["ezdxf_s"] = ezdxf.seconds;
    state.counters["ezdxf_MB"] = ezdxf.peakMegabytes;
    state.counters["speedup"] = ezdxf.seconds / host.seconds;
    state.counters["memory_share"] = host.peakMegabytes / ezdxf.peakMegabytes;
    // Above the cost of an empty drawing, so that a cost that grows in step with the entities shows as the same
    // figure for every size.
    const ProcessCost& empty = emptyDrawingCost();
    state.counters["host_us_per_entity"] = (host.seconds - empty.seconds) * 1e6 / static_cast<double>(entities);
    state.counters["host_KB_per_entity"] =
        (host.peakMegabytes - empty.peakMegabytes) * 1024.0 / static_cast<double>(entities);
}
BENCHMARK(OpenAndDrawBesideEzdxf)->Arg(10'000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndDrawBesideEzdxf)->Arg(100'000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndDrawBesideEzdxf)->Arg(1'000'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// "cadhost open FILE close" beside dxflib's reader keeping only circles and
// vertices (dxflib-open), each a process of its own: their times, the ratio of
// cadhost's to dxflib's, and cadhost's peak memory per entity above that of an
// empty drawing.
void CadhostOpenBesideDxflib(benchmark::State& state)
{
    const auto entities = static_cast<std::size_t>(state.range(0));
    const std::string& path = drawings().drawing(entities, ".dxf");
    const std::string& empty = drawings().drawing(0, ".dxf");
    if (path.empty() || empty.empty()) {
        state.SkipWithError("the drawing cannot be written");
        return;
    }
    ProcessCost cadhost, dxflib, cadhostEmpty;
    for (auto _ : state) {
        const ProcessCost cadhostRun = measure({CAD_HOST, "open", path, "close"});
        const ProcessCost dxflibRun = measure({CAD_DXFLIB_OPEN, path});
        const ProcessCost emptyRun = measure({CAD_HOST, "open", empty, "close"});
        if (!cadhostRun.succeeded || !dxflibRun.succeeded || !emptyRun.succeeded) {
            state.SkipWithError(!dxflibRun.succeeded ? "dxflib cannot read the drawing" : "cadhost cannot open the drawing");
            return;
        }
        state.SetIterationTime(cadhostRun.seconds);
        cadhost.keepBest(cadhostRun);
        dxflib.keepBest(dxflibRun);
        cadhostEmpty.keepBest(emptyRun);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["cadhost_s"] = cadhost.seconds;
    state.counters["dxflib_s"] = dxflib.seconds;
    state.counters["time_share"] = cadhost.seconds / dxflib.seconds;
    state.counters["cadhost_MB"] = cadhost.peakMegabytes;
    state.counters["dxflib_MB"] = dxflib.peakMegabytes;
    state.counters["cadhost_bytes_per_entity"] =
        (cadhost.peakMegabytes - cadhostEmpty.peakMegabytes) * 1024.0 * 1024.0 / static_cast<double>(entities);
}
BENCHMARK(CadhostOpenBesideDxflib)->Arg(100'000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A drawing that ezdxf writes of the kind people exchange (texts, blocks with
// attributes, dimensions, hatches, records the host keeps as read), that many
// rooms of it (0: the empty start); empty when it cannot be written.
const std::string& realLikeDrawing(std::size_t rooms)
{
    static std::map<std::size_t, std::string> made;
    auto [found, added] = made.emplace(rooms, "");
    if (added && !drawings().folder().empty()) {
        const std::string path = (drawings().folder() / ("real-like-" + std::to_string(rooms) + ".dxf")).string();
        if (measure({CAD_EZDXF_PYTHON, CAD_REAL_LIKE_DRAWING, path, std::to_string(rooms)}).succeeded)
            found->second = path;
    }
    return found->second;
}

// "cadhost open FILE save COPY close" beside ezdxf reading and saving the same
// drawing (ezdxf_open_save.py), each a process of its own, on a drawing of
// that many rooms and on the empty start: their times, the ratio of cadhost's
// to ezdxf's, and the memory each holds above its own empty start, and the
// ratio of those. Goals: time_share at most 0.2, memory_share at most 1.
void RealLikeDrawingsBesideEzdxf(benchmark::State& state)
{
    const auto rooms = static_cast<std::size_t>(state.range(0));
    const std::string& path = realLikeDrawing(rooms);
    const std::string& empty = realLikeDrawing(0);
    if (path.empty() || empty.empty()) {
        state.SkipWithError("ezdxf cannot write the drawing (is python3-ezdxf installed?)");
        return;
    }
    const std::string copy = (drawings().folder() / "real-like-copy.dxf").string();
    ProcessCost cadhost, ezdxf, cadhostEmpty, ezdxfEmpty;
    for (auto _ : state) {
        const ProcessCost cadhostRun = measure({CAD_HOST, "open", path, "save", copy, "close"});
        const ProcessCost ezdxfRun = measure({CAD_EZDXF_PYTHON, CAD_EZDXF_OPEN_SAVE, path, copy});
        const ProcessCost cadhostEmptyRun = measure({CAD_HOST, "open", empty, "save", copy, "close"});
        const ProcessCost ezdxfEmptyRun = measure({CAD_EZDXF_PYTHON, CAD_EZDXF_OPEN_SAVE, empty, copy});
        if (!cadhostRun.succeeded || !ezdxfRun.succeeded || !cadhostEmptyRun.succeeded || !ezdxfEmptyRun.succeeded) {
            state.SkipWithError(!cadhostRun.succeeded || !cadhostEmptyRun.succeeded ? "cadhost cannot open and save the drawing"
                                                                                    : "ezdxf cannot read the drawing");
            return;
        }
        state.SetIterationTime(cadhostRun.seconds);
        cadhost.keepBest(cadhostRun);
        ezdxf.keepBest(ezdxfRun);
        cadhostEmpty.keepBest(cadhostEmptyRun);
        ezdxfEmpty.keepBest(ezdxfEmptyRun);
    }
    const double cadhostAbove = cadhost.peakMegabytes - cadhostEmpty.peakMegabytes;
    const double ezdxfAbove = ezdxf.peakMegabytes - ezdxfEmpty.peakMegabytes;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["cadhost_s"] = cadhost.seconds;
    state.counters["ezdxf_s"] = ezdxf.seconds;
    state.counters["time_share"] = cadhost.seconds / ezdxf.seconds;
    state.counters["cadhost_MB_above_empty"] = cadhostAbove;
    state.counters["ezdxf_MB_above_empty"] = ezdxfAbove;
    state.counters["memory_share"] = cadhostAbove / ezdxfAbove;
}
BENCHMARK(RealLikeDrawingsBesideEzdxf)->Arg(1000)->Arg(2000)->Arg(3000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// cadhost's window run by a script (offscreen), its registry, settings and
// runtime folder in the benchmark's folder: the start of the script, then the
// start followed by the line that many times. Reports the peak memory of the
// longer run, and what each of the units it names adds to it.
void measureScripts(benchmark::State& state, const std::string& name, const std::string& start,
                    const std::string& line, std::size_t times, const char* perUnit, double units)
{
    const std::filesystem::path& folder = drawings().folder();
    if (folder.empty()) {
        state.SkipWithError("no folder for the scripts");
        return;
    }
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    for (const auto& [variable, value] : {std::pair{"TAVRIN_REGISTRY_DIR", folder / "registry"},
                                          {"TAVRIN_CONFIG_DIR", folder / "config"},
                                          {"XDG_CONFIG_HOME", folder / "config-home"},
                                          {"XDG_RUNTIME_DIR", folder / "runtime"}})
        ::setenv(variable, value.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string repeated = start;
    for (std::size_t i = 0; i < times; ++i)
        repeated += line;
    const std::string once = (folder / (name + "-start.scr")).string();
    const std::string many = (folder / (name + "-" + std::to_string(times) + ".scr")).string();
    std::ofstream(once) << start;
    std::ofstream(many) << repeated;
    ProcessCost shorter, longer;
    for (auto _ : state) {
        const ProcessCost shorterRun = measure({CAD_HOST, "--script", once});
        const ProcessCost longerRun = measure({CAD_HOST, "--script", many});
        if (!shorterRun.succeeded || !longerRun.succeeded) {
            state.SkipWithError("cadhost cannot run the script");
            return;
        }
        state.SetIterationTime(longerRun.seconds);
        shorter.keepBest(shorterRun);
        longer.keepBest(longerRun);
    }
    state.counters["cadhost_MB"] = longer.peakMegabytes;
    state.counters[perUnit] = (longer.peakMegabytes - shorter.peakMegabytes) * 1024.0 / units;
}

// With Marquell loaded, the last drawing closes and a new one opens N times:
// the peak memory, and what a cycle adds above a run without cycles. Goal: a
// cycle adds no more than the few lines it prints to the command line, whose
// history keeps its last 5,000 lines (a few kB per cycle until then; flat after).
void DrawingsComeAndGoWithMarquell(benchmark::State& state)
{
    const auto cycles = static_cast<std::size_t>(state.range(0));
    measureScripts(state, "cycles", "APPLOAD\nMarquell.arx\nNEW\n", "CLOSE\nNEW\n", cycles, "KB_per_cycle",
                   static_cast<double>(cycles));
}
BENCHMARK(DrawingsComeAndGoWithMarquell)->Arg(600)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// N lines printed on the command line beyond the 5,000 lines its history
// keeps: what each line adds to the peak memory above a run that fills the
// history to its bound. Goal: nothing (flat).
void CommandLineBeyondItsHistory(benchmark::State& state)
{
    const auto lines = static_cast<std::size_t>(state.range(0));
    std::string fill;
    for (int line = 0; line < 2500; ++line)
        fill += "ABOUT\n"; // two lines each: the command and its message
    measureScripts(state, "lines", fill, "ABOUT\n", lines / 2, "KB_per_line", static_cast<double>(lines));
}
BENCHMARK(CommandLineBeyondItsHistory)->Arg(20'000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void open(benchmark::State& state, const char* extension)
{
    const auto entities = static_cast<std::size_t>(state.range(0));
    const std::string& path = drawings().drawing(entities, extension);
    if (path.empty()) {
        state.SkipWithError("the drawing cannot be written");
        return;
    }
    const bool dxf = std::string(extension) == ".dxf";
    std::unique_ptr<AcDbDatabase> opened;
    for (auto _ : state) {
        // Closing the drawing of the run before is not part of opening this one.
        state.PauseTiming();
        opened = std::make_unique<AcDbDatabase>(false);
        state.ResumeTiming();
        const Acad::ErrorStatus status = dxf ? opened->dxfIn(path.c_str()) : opened->readDwgFile(path.c_str());
        if (status != Acad::eOk) {
            state.SkipWithError(opened->fileErrorText().c_str());
            return;
        }
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void OpenDxf(benchmark::State& state) { open(state, ".dxf"); }
BENCHMARK(OpenDxf)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void OpenDwg(benchmark::State& state) { open(state, ".dwg"); }
BENCHMARK(OpenDwg)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void Draw(benchmark::State& state)
{
    const std::string& path = drawings().drawing(static_cast<std::size_t>(state.range(0)), ".dxf");
    AcDbDatabase database(false);
    if (path.empty() || database.dxfIn(path.c_str()) != Acad::eOk) {
        state.SkipWithError("the drawing cannot be opened");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(cadbench::drawSpaces(database));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Draw)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
