// SPECREPORT of 100, 1,000 and 10,000 finishes (two markers per tag) into
// the word processor's server, and the report saved as .docx: the whole
// command as a user runs it, in the host's window (offscreen), with a
// registry of its own in a temporary folder.
#include "ComServer.h"
#include "QtApplication.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include "SpecReport.h"
#include "VLMRWallFinish.h"

#include "acdocman.h"
#include "cadhost/Editor.h"
#include "cadhost/HostFrame.h"
#include "com/Activation.h"
#include "dbapserv.h"
#include "dbsymtb.h"
#include "rxregsvc.h"
#include "win32/Registry.h"
#include "word/Application.h"
#include "word/Docx.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Members are made in the order they are declared. The folder therefore exists before the two
// environment variables point into it, and the apartment exists before the frame, all before the
// constructor body runs.
struct ReportHost {
    ReportHost()
    {
        testApplication();
        // The report's template is written as a .docx under the .dot name in the temporary folder.
        word::WriteDocx({word::Paragraph{"Finish Specification Report"}}, folder.file("Velmora Specification Report.dot"));
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // The MODULE value in this loader key points to a file in the temporary folder, not to an
        // installed copy.
        registry.OpenKey("Software\\Marquell\\Loader", true);
        registry.WriteString("MODULE", folder.file("Marquell.arx"));
        // Setup stops here if the word processor server cannot be registered or the module cannot
        // be loaded.
        if (!RegisterServer(WORD_SERVER_PATH) || !acrxDynamicLinker->loadModule(TREVALON_FILE, false))
            throw std::runtime_error("cannot set up the report's host");
        frame.CreateHostWindow();
        frame.setFileDialogs(false);
        // The waiter always returns false.
        cadhost::Editor::instance().setInputWaiter([] { return false; });
    }

    TempFolder folder;
    ScopedEnvironment registryFolder{"TAVRIN_REGISTRY_DIR", (folder.path() / "registry").c_str()};
    ScopedEnvironment settings{"TAVRIN_CONFIG_DIR", (folder.path() / "config").c_str()};
    com::ScopedApartment apartment;
    cadhost::HostFrame frame;
};

ReportHost& host()
{
    // Never deleted.
    static ReportHost* const made = new ReportHost; // lives as long as the process, as the host's window does
    return *made;
}

void addFinishes(int count)
{
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite);
    for (int i = 0; i < count; ++i) {
        auto* wall = new VLMRWallFinish;
        // Tags come in pairs: i 0 and 1 give Pt1, and i 2 and 3 give Pt2. So 10000 finishes carry
        // 5000 tags.
        const std::string tag = "Pt" + std::to_string(i / 2 + 1);
        wall->setTag(tag.c_str());
        wall->setMaterial("Paint");
        wall->setKrvNumber("TFE9-VP59-1YNT");
        wall->setDescrip(("Room " + std::to_string(i)).c_str());
        space->appendAcDbEntity(wall);
        wall->close();
    }
    space->close();
}

void BM_ReportToSavedDocx(benchmark::State& state)
{
    ReportHost& report = host();
    // Each argument gets a new drawing, so finishes from an earlier size are not counted again.
    report.frame.typeCommandText("NEW\n");
    addFinishes(static_cast<int>(state.range(0)));
    const std::string saved = report.folder.file("report.docx");
    for (auto _ : state) {
        SpecReport();
        const auto running = word::RunningApplications();
        // Exactly one running application with a document is taken as the report having arrived.
        if (running.size() != 1 || !running[0]->ActiveDocument()) {
            state.SkipWithError("the report did not come");
            break;
        }
        running[0]->ActiveDocument()->SaveAs(saved);
        // Quitting without saving again leaves no application running, so the next iteration's
        // check finds only its own.
        running[0]->Quit(false);
    }
    // The drawing is closed with its finishes, ready for the next argument's NEW.
    acDocManager->closeDocument(acDocManager->curDocument());
    state.SetComplexityN(state.range(0));
    // A rate counter: the number of finishes times the iterations, divided by the time.
    state.counters["finishes/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReportToSavedDocx)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
