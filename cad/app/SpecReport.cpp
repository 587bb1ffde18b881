/*
 * Writes the specification report through automation of the word processor: a document from the
 * template, a table with one row per distinct tag of the current space, and each tag's hits
 * written into its row while the progress window is polled. SpecReport drives the sequence. Once
 * connected, every failure or cancel quits the word processor without saving, and the application
 * is made visible only after the table is complete. The dispatch identifiers below are the member
 * numbers passed to each call, so changing one changes which member is invoked.
 */
#include "SpecReport.h"

#include "CurrentSpace.h"
#include "DocData.h"
#include "FinishText.h"
#include "ModuleResources.h"
#include "ReportProgress.h"

#include "VLMRPlanFinish.h"
#include "VLMRWallFinish.h"

#include "aced.h"
#include "acutads.h"
#include "rxmfcapi.h"

#include "com/DispatchDriver.h"
#include "win32/Registry.h"
#include "win32/Resources.h"
#include "vcl/SysUtils.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr const char* kTemplateName = "Velmora Specification Report.dot";
constexpr const char* kModuleFileName = "Marquell.arx";
// The widths of the four columns from left to right, which addTable applies; their count must stay
// equal to the 4 columns passed to TablesAdd.
constexpr std::array<float, 4> kColumnWidths = {50.0f, 85.0f, 140.0f, 200.0f};

// Dispatch identifiers of the word processor's members.
namespace dispid {
constexpr DISPID Documents = 6, DocumentsAdd = 14, ShowSpellingErrors = 70, ShowGrammaticalErrors = 71;
constexpr DISPID Application = 1, Selection = 5, Range = 400, Tables = 50, TablesAdd = 200;
constexpr DISPID Columns = 100, First = 100, Width = 3, Next = 103, Cell = 17, CellRange = 0, InsertAfter = 104;
constexpr DISPID Collapse = 174, Visible = 23, Activate = 385, Quit = 1105;
} // namespace dispid

// The position of needle in text, letter case aside; npos when absent.
std::size_t findIgnoringCase(const std::string& text, const std::string& needle)
{
    // Characters are compared after UpCase, so "C:/App/MARQUELL.ARX" searched for "Marquell.arx"
    // gives 7.
    const auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
        return UpCase(a) == UpCase(b);
    });
    return found == text.end() ? std::string::npos : static_cast<std::size_t>(found - text.begin());
}

std::string moduleFolder()
{
    const std::string module = GetModuleName(ModuleInstance());
    // Keeps everything up to and including the last '/': "C:/App/Marquell.arx" gives "C:/App/";
    // with no '/', npos + 1 wraps to 0 and the folder is empty.
    return module.substr(0, module.find_last_of('/') + 1);
}

// The host's wait cursor while the report runs, on every path.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Runs on every return and on exceptions, so the cursor set in the constructor is always
    // restored.
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Tells the word processor to quit without saving: a report that did not
// finish leaves neither a hidden word processor nor a saved partial document.
void quitWithoutSaving(const COleDispatchDriver& word)
{
    CComVariant no(false);
    const CComVariant arguments[] = {COleDispatchDriver::ToArgument(&no), COleDispatchDriver::ToArgument(&no),
                                     COleDispatchDriver::ToArgument(&no)};
    CComVariant result;
    DispatchFailure failure;
    // TryInvoke reports a failure instead of throwing, so this can run inside a catch handler and
    // a failed quit is only printed.
    if (FAILED(word.TryInvoke(dispid::Quit, DISPATCH_METHOD, arguments, &result, &failure)))
        acutPrintf("\nThe word processor did not quit: %s", failure.description.c_str());
}

// Appends text to the cell (row, column) of the table.
void appendToCell(const COleDispatchDriver& table, int row, int column, const CString& text)
{
    // Text goes after what the cell's range already holds, so repeated calls for one cell
    // accumulate in call order.
    table.InvokeHelper<COleDispatchDriver>(dispid::Cell, DISPATCH_METHOD, row, column)
        .GetProperty<COleDispatchDriver>(dispid::CellRange)
        .InvokeHelper(dispid::InsertAfter, DISPATCH_METHOD, text.GetString());
}

// The report's table at the selection: rows x 4 columns with the report's
// widths, the two optional parameters left out.
COleDispatchDriver addTable(const COleDispatchDriver& selection, int rows)
{
    const auto range = selection.GetProperty<COleDispatchDriver>(dispid::Range);
    const auto tables = selection.GetProperty<COleDispatchDriver>(dispid::Tables);
    // The missing variant fills the two optional parameters that follow the range, row count and
    // column count.
    CComVariant missing = CComVariant::Missing();
    auto table = tables.InvokeHelper<COleDispatchDriver>(dispid::TablesAdd, DISPATCH_METHOD, range, rows, 4, &missing,
                                                         &missing);
    auto column = table.GetProperty<COleDispatchDriver>(dispid::Columns).GetProperty<COleDispatchDriver>(dispid::First);
    for (std::size_t i = 0; i < kColumnWidths.size(); ++i) {
        column.SetProperty(dispid::Width, kColumnWidths[i]);
        // Columns are walked from First by Next; no Next is taken after the last width, so exactly
        // four columns are visited.
        if (i + 1 < kColumnWidths.size())
            column = column.GetProperty<COleDispatchDriver>(dispid::Next);
    }
    return table;
}

// Fills the table, one row per tag, letting the window and the host answer
// their messages before each hit; false when the user cancelled. The bar
// counts the hits written.
bool fillTable(const COleDispatchDriver& table, const ReportFinishes& finishes, CReportProgressDlg& progress)
{
    int hits = 0;
    for (const auto& entry : finishes)
        hits += static_cast<int>(entry.second.size());
    // All hits are counted first so that the range is fixed before any is written; it ends one
    // past the total.
    progress.m_progress.SetRange(0, hits + 1);
    int visited = 0;
    int row = 0;
    for (const auto& [tag, tagHits] : finishes) {
        // Rows are numbered from 1, one per tag in the map's order, matching the row count given
        // to addTable.
        ++row;
        appendToCell(table, row, 1, tag.c_str());
        // Reset for each tag, so the first hit of every row writes its material, labels and code.
        bool firstHit = false;
        for (const ReportHit& hit : tagHits) {
            progress.m_progress.SetPos(visited++);
            // The pump and the check come before each write, so a Cancel clicked during a write
            // stops the loop before the next hit; the partly filled table is dropped when the
            // caller quits without saving.
            progress.PumpMessages();
            if (progress.m_bCancelled)
                return false;
            WriteReportRow(table, row, firstHit, hit.material, hit.code, hit.description);
        }
    }
    return true;
}

// The alert for a table the word processor refuses although the space has
// finishes (more distinct tags than its tables have rows, say).
std::string tableRefused(std::size_t tags, const DispatchFailure& failure)
{
    // With 3 tags the message reads "...cannot make a table of 3 rows, one for each distinct
    // tag...", followed by the word processor's own reason.
    return "Table creation error.\nThe word processor cannot make a table of " + std::to_string(tags)
         + " rows, one for each distinct tag of the current space:\n" + failure.description;
}

CString moduleString(UINT id)
{
    char text[512] = {};
    // The text is truncated to 511 characters; a string the module lacks leaves it empty.
    LoadString(ModuleInstance(), id, text, sizeof text);
    return text;
}

// Places each hit of a finish with a tag into finishes.
void collect(AcDbEntity& entity, ReportFinishes& finishes)
{
    const auto add = [&](const CString& tag, ReportHit hit) {
        // A hit without a tag is dropped; hits of one tag are appended in the order they are met.
        if (!tag.IsEmpty())
            finishes[tag.GetString()].push_back(std::move(hit));
    };
    if (const auto* wall = VLMRWallFinish::cast(&entity)) {
        add(FinishText([&](char*& t) { wall->tag(t); }),
            {FinishText([&](char*& t) { wall->material(t); }), FinishText([&](char*& t) { wall->krvNumber(t); }),
             FinishText([&](char*& t) { wall->descrip(t); })});
    } else if (const auto* plan = VLMRPlanFinish::cast(&entity)) {
        // Each of a plan symbol's five slots is a finish of its own, with its own tag.
        for (int slot = 1; slot <= 5; ++slot)
            add(FinishText([&](char*& t) { plan->getTagNum(slot, t); }),
                {FinishText([&](char*& t) { plan->getMaterialNum(slot, t); }),
                 FinishText([&](char*& t) { plan->getColorNum(slot, t); }),
                 FinishText([&](char*& t) { plan->getDescNum(slot, t); })});
    }
}

} // namespace

void ReportTemplatePath(CString& path)
{
    std::string folder;
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // When the loader key opens, the folder is the MODULE value up to the module file name; if the
    // name is not in the value, the folder stays empty and the path is the template name alone.
    if (registry.OpenKeyReadOnly("SOFTWARE\\Marquell\\Loader")) {
        const std::string module = registry.ReadString("MODULE");
        const std::size_t found = findIgnoringCase(module, kModuleFileName);
        if (found != std::string::npos)
            folder = module.substr(0, found);
    } else {
        folder = moduleFolder();
    }
    path = (folder + kTemplateName).c_str();
}

bool CollectReportFinishes(ReportFinishes& finishes)
{
    AcDbBlockTableRecordIterator* raw = nullptr;
    if (!CurrentSpaceIterator(raw)) {
        acutPrintf("\nERROR getting block iterator in SPECREPORT");
        return false;
    }
    // The iterator is deleted on every return.
    const std::unique_ptr<AcDbBlockTableRecordIterator> iterator(raw);
    for (iterator->start(); !iterator->done(); iterator->step()) {
        AcDbEntity* entity = nullptr;
        if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue; // an entity that cannot be read holds no finish for the report
        collect(*entity, finishes);
        // Each entity opened for read is closed once its finishes are copied.
        entity->close();
    }
    return true;
}

void WriteReportRow(const COleDispatchDriver& table, int row, bool& firstHit, const CString& material,
                    const CString& code, const CString& description)
{
    // Only the row's first hit writes the columns shared by all its hits; the flag is set so that
    // later hits skip them.
    if (!firstHit) {
        appendToCell(table, row, 2, material);
        appendToCell(table, row, 3, "KRV Specification Code: \n\n");
        appendToCell(table, row, 3, "Location/Description: \n\n");
        appendToCell(table, row, 4, code);
        appendToCell(table, row, 4, "\n\n");
        firstHit = true;
    }
    // An empty description adds nothing, not even its line break.
    if (!description.IsEmpty()) {
        appendToCell(table, row, 4, description);
        appendToCell(table, row, 4, "\n");
    }
}

void SpecReport()
{
    // The scope spans the whole report, including making the progress window from its template.
    const ResourceScope resources;
    CReportProgressDlg progress(acedGetAcadFrame());
    progress.ShowWindow(SW_SHOW);
    const WaitCursor wait;
    CString templatePath;
    ReportTemplatePath(templatePath);

    // The driver lives in the drawing's data, so it outlives this call and is connected again on
    // each run.
    COleDispatchDriver& word = DocDataFor(curDoc()).wordApp;
    if (!word.CreateDispatch("Word.Application.8")) {
        acedAlert("Could not connect to Microsoft Word 2000.");
        return;
    }
    try {
        CComVariant templateName(templatePath.GetString()), no(false), empty, yes(true);
        const auto document = word.GetProperty<COleDispatchDriver>(dispid::Documents)
                                  .InvokeHelper<COleDispatchDriver>(dispid::DocumentsAdd, DISPATCH_METHOD, &templateName,
                                                                    &no, &empty, &yes);
        document.SetProperty(dispid::ShowSpellingErrors, false);
        document.SetProperty(dispid::ShowGrammaticalErrors, false);

        ReportFinishes finishes;
        // Its result is not checked: with no finishes the table gets no rows and is refused in the
        // block below.
        CollectReportFinishes(finishes); // without the space the table has no rows and is refused below
        progress.ResetProgressBar();
        progress.m_progress.SetPos(0);
        // Paints the reset bar at once, before the first long automation call.
        progress.UpdateWindow();

        COleDispatchDriver selection;
        COleDispatchDriver table;
        try {
            // The driver is replaced by the document's own application, so later calls and
            // quitting reach the instance that holds the document.
            word = document.GetProperty<COleDispatchDriver>(dispid::Application);
            selection = word.GetProperty<COleDispatchDriver>(dispid::Selection);
            // One row per distinct tag, which is the map's size.
            table = addTable(selection, static_cast<int>(finishes.size()));
        } catch (const COleDispatchException& e) {
            // The resource's hint blames an empty space; with finishes the word processor's reason is the true one.
            acedAlert(finishes.empty() ? moduleString(IDS_TABLE_CREATION_ERROR).GetString()
                                       : tableRefused(finishes.size(), e.Failure()).c_str());
            quitWithoutSaving(word);
            return;
        }
        // A false result means the user cancelled; the unfinished document is discarded.
        if (!fillTable(table, finishes, progress)) {
            quitWithoutSaving(word);
            return;
        }
        // Collapses the selection before the application is shown.
        selection.InvokeHelper(dispid::Collapse, DISPATCH_METHOD, 0);
        // The progress window is hidden first so that it does not stand over the shown document.
        progress.ShowWindow(SW_HIDE);
        word.SetProperty(dispid::Visible, true);
        word.InvokeHelper(dispid::Activate, DISPATCH_METHOD);
    } catch (const COleDispatchException& e) {
        // Any dispatch failure after the connection ends here and leaves no hidden word processor
        // behind.
        acedAlert((std::string("The report could not be written: ") + e.what()).c_str());
        quitWithoutSaving(word);
    }
}
