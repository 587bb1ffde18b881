// cadhost: the CAD host program.
//   cadhost [-m FOLDER]... [--window] [FILE]...    the host's window, with the drawings
//   cadhost [-m FOLDER]... --script FILE|- [--show] [DRAWING]...
//                   opens the drawings, then runs the script (standard input
//                   for -) through the window, shown or not (ScriptRunner.h)
//   cadhost [-m FOLDER]... verb...                  runs the verbs below in order:
//   -m FOLDER       also look for modules in FOLDER (before the host's own folder)
//   load MODULE     load a module (entry point acrxEntryPoint)
//   unload MODULE   unload a module
//   new             start a new drawing
//   open FILE       open a drawing (DXF when the name ends in .dxf, else this host's DWG)
//   save FILE       save the drawing, in the format its name calls for
//   close           close the drawing (a module whose objects it holds cannot be unloaded before)
//   list            list the entities of both spaces and the named objects
//   render FILE     draw model space into an SVG picture
// Modules are found in the host's own folder unless -m names others first.
// Ends with status 1 at the first verb that fails.
#include "ScriptRunner.h"

#include "acutads.h"
#include "acgisvg.h"
#include "dbapserv.h"
#include "dbdict.h"
#include "dbsymtb.h"
#include "rxregsvc.h"

#include "cadhost/DemandLoader.h"
#include "cadhost/Editor.h"
#include "cadhost/HostFrame.h"

#include "com/Activation.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The command line of the verbs on standard output, and the host's error
// lines on standard error. Command-line messages start with a line feed rather than end
// with one; the line they leave open is ended before an error line and when
// the host stops, so that every line printed ends with a line feed.
class CommandLine {
public:
    CommandLine()
    {
        acutSetPrintSink([this](const std::string& text) {
            std::fputs(text.c_str(), stdout);
            if (!text.empty())
                m_lineOpen = text.back() != '\n';
        });
    }
    ~CommandLine()
    {
        endLine();
        acutSetPrintSink({});
    }
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // "cadhost: " and the text, as one line.
    void printError(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        endLine();
        std::fputs("cadhost: ", stderr);
        va_list arguments;
        va_start(arguments, format);
        std::vfprintf(stderr, format, arguments);
        va_end(arguments);
        std::fputc('\n', stderr);
    }

private:
    void endLine()
    {
        if (m_lineOpen)
            std::fputc('\n', stdout);
        m_lineOpen = false;
        std::fflush(stdout);
    }

    bool m_lineOpen = false;
};

bool isDxf(const std::string& fileName)
{
    return fileName.size() > 4 && (fileName.ends_with(".dxf") || fileName.ends_with(".DXF"));
}

class HostSession {
public:
    explicit HostSession(CommandLine& commandLine) : m_commandLine(commandLine) {}
    ~HostSession()
    {
        m_drawing.reset();
        acrxDynamicLinker->unloadAll();
    }

    bool run(const std::string& verb, const std::string& argument)
    {
        if (verb == "load")
            return acrxDynamicLinker->loadModule(argument.c_str(), true);
        if (verb == "unload")
            return acrxDynamicLinker->unloadModule(argument.c_str(), true);
        if (verb == "new")
            return startDrawing(std::make_unique<AcDbDatabase>());
        if (verb == "close")
            return needDrawing() && startDrawing(nullptr);
        if (verb == "open")
            return open(argument);
        if (verb == "save")
            return save(argument);
        if (verb == "list")
            return list();
        if (verb == "render")
            return render(argument);
        m_commandLine.printError("unknown verb %s", verb.c_str());
        return false;
    }

    static bool takesArgument(const std::string& verb)
    {
        return verb == "load" || verb == "unload" || verb == "open" || verb == "save" || verb == "render";
    }

private:
    bool startDrawing(std::unique_ptr<AcDbDatabase> drawing)
    {
        m_drawing = std::move(drawing);
        acdbHostApplicationServices()->setWorkingDatabase(m_drawing.get());
        return true;
    }

    bool report(Acad::ErrorStatus status, const char* what, const std::string& fileName) const
    {
        if (status == Acad::eOk)
            return true;
        const std::string why = m_drawing != nullptr && !m_drawing->fileErrorText().empty()
                                    ? " (" + m_drawing->fileErrorText() + ")"
                                    : std::string();
        m_commandLine.printError("cannot %s %s: %s%s", what, fileName.c_str(), acadErrorStatusText(status),
                                 why.c_str());
        return false;
    }

    bool open(const std::string& fileName)
    {
        auto drawing = std::make_unique<AcDbDatabase>(false);
        const Acad::ErrorStatus status = drawing->readDrawingFile(fileName.c_str());
        if (status != Acad::eOk) {
            m_commandLine.printError("cannot open %s: %s (%s)", fileName.c_str(), acadErrorStatusText(status),
                                     drawing->fileErrorText().c_str());
            return false;
        }
        return startDrawing(std::move(drawing));
    }

    bool needDrawing() const
    {
        if (m_drawing == nullptr)
            m_commandLine.printError("no drawing is open");
        return m_drawing != nullptr;
    }

    bool save(const std::string& fileName)
    {
        if (!needDrawing())
            return false;
        return report(isDxf(fileName) ? m_drawing->dxfOut(fileName.c_str()) : m_drawing->saveAs(fileName.c_str()),
                      "save", fileName);
    }

    bool render(const std::string& fileName)
    {
        return needDrawing() && report(acgiSaveSvg(m_drawing.get(), AcDbObjectId(), fileName.c_str()),
                                       "render", fileName);
    }

    bool list()
    {
        if (!needDrawing())
            return false;
        for (const AcDbObjectId& space : {m_drawing->modelSpaceId(), m_drawing->paperSpaceId()})
            listEntities(space);
        acutPrintf("\nNamed objects:");
        listDictionary(m_drawing->namedObjectsDictionaryId(), 1);
        acutPrintf("\n");
        return true;
    }

    static void listEntities(const AcDbObjectId& recordId)
    {
        AcDbBlockTableRecord* record = nullptr;
        if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
            return;
        acutPrintf("\nEntities of %s:", record->name());
        AcDbBlockTableRecordIterator* iterator = nullptr;
        record->newIterator(iterator);
        record->close();
        std::unique_ptr<AcDbBlockTableRecordIterator> entities(iterator);
        for (; !entities->done(); entities->step()) {
            AcDbEntity* entity = nullptr;
            if (entities->getEntity(entity, AcDb::kForRead) != Acad::eOk)
                continue;
            entity->list();
            entity->close();
        }
    }

    static void listDictionary(const AcDbObjectId& dictionaryId, int depth)
    {
        AcDbDictionary* dictionary = nullptr;
        if (acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead) != Acad::eOk)
            return;
        std::unique_ptr<AcDbDictionaryIterator> entries(dictionary->newIterator());
        for (; !entries->done(); entries->next()) {
            const AcDbObjectId id = entries->objectId();
            acutPrintf("\n%*s%s: %s %s", 2 * depth, "", entries->name(), id.objectClass()->name(),
                       id.handle().text().c_str());
            listDictionary(id, depth + 1);
        }
        dictionary->close();
    }

    CommandLine& m_commandLine;
    std::unique_ptr<AcDbDatabase> m_drawing;
};

// Opens the drawings as a person does on the command line, with the file
// dialogs off meanwhile.
void openDrawings(cadhost::HostFrame& frame, const std::vector<std::string>& files)
{
    const std::string dialogs = frame.fileDialogs() ? "1" : "0";
    for (const std::string& file : files)
        frame.typeCommandText("\x1b\x1b_FILEDIA 0\n_OPEN\n" + file + "\n_FILEDIA " + dialogs + "\n");
}

// Qt's own notes on the platform (a runtime folder's rights, a window
// manager's missing features) are no lines of the host's: a script's output
// holds only what the host says. Qt's errors still show.
QtMessageHandler& qtHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void keepQtNotesOut(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && qtHandler() != nullptr)
        qtHandler()(type, context, message);
}

// The host as people use it: the window, fed by a person or by a script. A
// script ends with status 1 when one of its commands failed.
int runApplication(int argc, char** argv, const std::vector<std::string>& files, const std::string& script, bool show)
{
    if (!script.empty())
        qtHandler() = qInstallMessageHandler(keepQtNotesOut);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cadhost"));
    std::ifstream scriptFile;
    if (!script.empty() && script != "-") {
        scriptFile.open(script);
        if (!scriptFile) {
            std::fprintf(stderr, "cadhost: cannot read the script %s\n", script.c_str());
            return 1;
        }
    }
    int status = 0;
    {
        cadhost::HostFrame frame;
        frame.CreateHostWindow();
        // A script sees the host's whole command line, from what loading the
        // modules says to what closing the drawings does.
        std::optional<cadhost::ScriptRunner> runner;
        if (!script.empty())
            runner.emplace(frame, script == "-" ? std::cin : scriptFile);
        cadhost::loadStartupApplications();
        openDrawings(frame, files);
        if (!runner) {
            if (acDocManager->documentCount() == 0)
                frame.typeCommandText("_NEW\n");
            frame.ShowWindow(SW_SHOW);
            status = application.exec();
        } else {
            // Shown on a real display only when asked; on the offscreen
            // platform shown all the same, so that windows are as a person's are.
            if (show || QGuiApplication::platformName() == QLatin1String("offscreen"))
                frame.ShowWindow(SW_SHOW);
            runner->run();
            status = cadhost::Editor::instance().failures() > 0 ? 1 : 0;
        }
        // Drawings go before the modules whose objects they hold.
        while (AcApDocument* document = acDocManager->curDocument())
            acDocManager->closeDocument(document);
        acrxDynamicLinker->unloadAll();
        if (runner)
            std::fputs("\n", stdout);
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // The host's thread takes part in COM for the modules, which create and
    // call automation objects on it without joining COM themselves.
    const com::ScopedApartment apartment;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<std::string> searchPath = acrxDynamicLinker->searchPath();
    std::size_t extraFolders = 0;
    std::vector<std::string> verbs;
    std::vector<std::string> files;
    std::string script;
    bool window = arguments.empty();
    bool show = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-m" && i + 1 < arguments.size()) {
            searchPath.insert(searchPath.begin() + static_cast<std::ptrdiff_t>(extraFolders++), arguments[++i]);
            acrxDynamicLinker->setSearchPath(searchPath);
        } else if (argument == "--script" && i + 1 < arguments.size()) {
            script = arguments[++i];
        } else if (argument == "--window") {
            window = true;
        } else if (argument == "--show") {
            show = true;
        } else if (window) {
            files.push_back(argument);
        } else {
            verbs.push_back(argument);
        }
    }
    // Beside a script, the arguments are drawings to open first, as in the window.
    if (!script.empty())
        files.insert(files.end(), verbs.begin(), verbs.end());
    if (!script.empty() || window)
        return runApplication(argc, argv, files, script, show);

    CommandLine commandLine;
    HostSession session(commandLine);
    for (std::size_t i = 0; i < verbs.size(); ++i) {
        const std::string& verb = verbs[i];
        std::string argument;
        if (HostSession::takesArgument(verb)) {
            if (i + 1 >= verbs.size()) {
                commandLine.printError("%s needs a file name", verb.c_str());
                return 1;
            }
            argument = verbs[++i];
        }
        if (!session.run(verb, argument))
            return 1;
    }
    return 0;
}
