/*
 * Acts as a single command line for the host. type and click queue keystrokes and clicks as
 * events, and take turns the queue into answers: a text up to a line end or blank, a point, or a
 * cancel. ask shows a prompt, waits through the input waiter, echoes the answer and runs
 * apostrophe-prefixed texts as transparent commands. runPending reads commands at the "Command: "
 * prompt, and execute looks each command up and runs it inside an undo group. getPoint, pickEntity
 * and getText build on ask, and the acedXxx functions after the class give them as status codes.
 */
#include "cadhost/Editor.h"

#include "aced.h"
#include "acutads.h"
#include "dbsymtb.h"

#include "cadhost/DrawingGeometry.h"
#include "cadhost/TypedInput.h"

#include "afxwin.h"
#include "vcl/SysUtils.h"

#include <cmath>
#include <cstring>
#include <exception>

namespace cadhost {

namespace {

// The ASCII escape character; type turns it into a cancel event.
constexpr char kEscape = 27;

// "x,y" or "x,y,z"; with a leading "@", relative to the last point. Only
// finite coordinates make a point, also once reached from the last point.
std::optional<AcGePoint3d> parsePoint(std::string_view text, const std::optional<AcGePoint3d>& last)
{
    const bool relative = text.starts_with('@');
    std::optional<AcGePoint3d> point = readCoordinates(relative ? text.substr(1) : text);
    if (!point || !relative)
        return point;
    // With no last point yet, a relative point counts from the origin. Example: last point (2,3,0)
    // and "@1,1" give (3,4,0).
    const AcGePoint3d base = last.value_or(AcGePoint3d());
    point = AcGePoint3d(base.x + point->x, base.y + point->y, base.z + point->z);
    // The sum of two finite coordinates can still overflow, for example 1e308 + 1e308.
    if (!std::isfinite(point->x) || !std::isfinite(point->y) || !std::isfinite(point->z))
        return std::nullopt;
    return point;
}

} // namespace

Editor& Editor::instance()
{
    // A function-local static: one editor for the process, built on first use.
    static Editor editor;
    return editor;
}

// Each escape becomes an event of its own. Other characters, line ends included, join the trailing
// text event, or start a new one after an escape or a click. Example: "ab\x1bc" queues text "ab",
// an escape, then text "c". take later splits the texts at their line ends.
void Editor::type(std::string_view text)
{
    for (const char c : text) {
        if (c == kEscape) {
            m_events.push_back({Event::Kind::kEscape, {}, {}, 0.0});
            continue;
        }
        if (m_events.empty() || m_events.back().kind != Event::Kind::kText)
            m_events.push_back({Event::Kind::kText, {}, {}, 0.0});
        m_events.back().text += c;
    }
}

void Editor::click(const AcGePoint3d& point, double aperture)
{
    // The pick aperture travels with the point, so a click can carry a size other than the
    // editor's default.
    m_events.push_back({Event::Kind::kPoint, {}, point, aperture});
}

// Events are consumed in the order they were queued. With blanksEnd set, a space also ends a text
// answer. When nothing is complete, wait=false gives nullopt; wait=true calls the waiter to get
// more input and turns a missing or failing waiter into a cancel, so a waiting call always has a
// value.
std::optional<Editor::Answer> Editor::take(bool blanksEnd, bool wait)
{
    for (;;) {
        if (!m_events.empty()) {
            Event& front = m_events.front();
            if (front.kind == Event::Kind::kEscape) {
                m_events.pop_front();
                return Answer{Answer::Kind::kCancel, {}, {}, 0.0};
            }
            if (front.kind == Event::Kind::kPoint) {
                Answer answer{Answer::Kind::kPoint, {}, front.point, front.aperture};
                m_events.pop_front();
                return answer;
            }
            const std::size_t end = front.text.find_first_of(blanksEnd ? "\r\n " : "\r\n");
            if (end != std::string::npos) {
                Answer answer{Answer::Kind::kText, front.text.substr(0, end), {}, 0.0};
                // Only the answer and its one delimiter are removed; the rest waits for the next
                // take.
                front.text.erase(0, end + 1);
                if (front.text.empty())
                    m_events.pop_front();
                return answer;
            }
            // An unfinished text: a later escape or click drops it.
            if (m_events.size() > 1) {
                m_events.pop_front();
                continue;
            }
        }
        if (!wait)
            return std::nullopt;
        // The waiter must add events or fail; otherwise the loop would find the same incomplete
        // queue again.
        if (!m_waiter || !m_waiter())
            return Answer{Answer::Kind::kCancel, {}, {}, 0.0};
    }
}

// Remembers the prompt and the count of command-line writes, so showAnswer can tell whether
// anything was printed after it. The listener hears every prompt shown, repeated ones included.
void Editor::showPrompt(const std::string& prompt)
{
    // A prompt that does not start a line of its own still follows no text.
    const bool newLine = !prompt.empty() && prompt.front() != '\n' && commandLineHasText();
    acutPrintf("%s%s", newLine ? "\n" : "", prompt.c_str());
    m_prompt = prompt;
    m_promptWrites = commandLineWrites();
    if (m_promptListener)
        m_promptListener(prompt);
}

void Editor::showAnswer(const std::string& text)
{
    // Text written after the prompt meanwhile (a message, a script's line)
    // would stand before the answer: the prompt comes again first.
    if (commandLineWrites() != m_promptWrites)
        showPrompt(m_prompt);
    acutPrintf("%s", text.c_str());
    // The answer ends the command-line line.
    endCommandLineLine();
}

// Only text answers are printed; a point or a cancel just ends the line.
void Editor::echo(const Answer& answer)
{
    if (answer.kind == Answer::Kind::kText)
        showAnswer(answer.text);
    else
        endCommandLineLine();
}

// m_waiting counts nested prompts; the Done guard lowers it on every way out, exceptions included.
Editor::Answer Editor::ask(const char* prompt, bool blanksEnd)
{
    const std::string text = prompt != nullptr ? prompt : "";
    ++m_waiting;
    struct Done {
        int& waiting;
        ~Done() { --waiting; }
    } done{m_waiting};
    for (;;) {
        showPrompt(text);
        // Dereferenced without a check because a waiting take always returns an answer.
        const Answer answer = *take(blanksEnd, true);
        if (answer.kind == Answer::Kind::kCancel) {
            showAnswer("*Cancel*");
            return answer;
        }
        echo(answer);
        // A text starting with an apostrophe runs that command transparently, and the loop then
        // shows the same prompt again for the real answer.
        if (answer.kind == Answer::Kind::kText && !answer.text.empty() && answer.text[0] == '\'') {
            execute(answer.text.substr(1), true);
            acutPrintf("\nResuming command.");
            continue;
        }
        return answer;
    }
}

// A leading "_" selects the global command name; otherwise the local name is used. When the lookup
// fails, the finder gets the upper-case name and the lookup is tried once more. Each rejection
// prints a message and reports a failure. Exceptions thrown by the command are caught and printed,
// so the undo group, document state and depth are always restored.
void Editor::execute(const std::string& typed, bool transparent)
{
    std::string name = typed;
    const bool global = !name.empty() && name[0] == '_';
    if (global)
        name.erase(0, 1);
    AcEdCommand* command = global ? acedRegCmds->lookupGlobalCmd(name.c_str()) : acedRegCmds->lookupLocalCmd(name.c_str());
    if (command == nullptr && m_finder && m_finder(UpperCase(name)))
        command = global ? acedRegCmds->lookupGlobalCmd(name.c_str()) : acedRegCmds->lookupLocalCmd(name.c_str());
    if (command == nullptr) {
        acutPrintf("\nUnknown command \"%s\".  Press F1 for help.", UpperCase(name).c_str());
        reportFailure();
        return;
    }
    const Adesk::Int32 flags = command->commandFlags();
    // A command runs from inside a prompt only if its flags allow transparent use.
    if (transparent && (flags & ACRX_CMD_TRANSPARENT) == 0) {
        acutPrintf("\n** That command may not be invoked transparently **");
        reportFailure();
        return;
    }
    AcApDocument* document = acDocManager->curDocument();
    if (document == nullptr && (flags & ACRX_CMD_SESSION) == 0) {
        acutPrintf("\nOpen or start a drawing first.");
        reportFailure();
        return;
    }
    const AcRxFunctionPtr function = command->functionAddr();
    // Session commands may run without a document and get no database; the others are bracketed by
    // enterCommand and an undo group.
    const bool inDocument = (flags & ACRX_CMD_SESSION) == 0;
    AcDbDatabase* database = inDocument ? document->database() : nullptr;
    // Only top-level commands become the one an empty answer repeats, stored as typed, "_"
    // included.
    if (!transparent)
        m_lastCommand = typed;
    // While the depth is above zero, runPending returns at once, so queued input goes to the
    // running command's prompts instead of starting new commands.
    ++m_commandDepth;
    if (inDocument) {
        document->enterCommand();
        database->beginUndoGroup();
    }
    try {
        function();
    } catch (const std::exception& error) {
        acutPrintf("\n%s", error.what());
    } catch (...) {
        acutPrintf("\nThe command %s failed.", UpperCase(name).c_str());
    }
    if (inDocument) {
        database->endUndoGroup();
        document->leaveCommand();
    }
    --m_commandDepth;
}

void Editor::runPending()
{
    // Guards against re-entry from itself and from inside a command.
    if (m_running || m_commandDepth > 0)
        return;
    m_running = true;
    if (!m_promptShown && !m_events.empty()) {
        showPrompt("\nCommand: ");
        m_promptShown = true;
    }
    // Drains only complete answers without waiting; an unfinished text stays queued for a later
    // call.
    while (const std::optional<Answer> answer = take(true, false)) {
        m_promptShown = false;
        if (answer->kind == Answer::Kind::kCancel) {
            showAnswer("*Cancel*");
            showPrompt("\nCommand: ");
            m_promptShown = true;
            continue;
        }
        // A click at the "Command: " prompt is ignored.
        if (answer->kind == Answer::Kind::kPoint)
            continue;
        std::string typed = answer->text;
        // An empty answer, Enter or a lone space, repeats the last command; with none, it does
        // nothing.
        if (typed.empty())
            typed = m_lastCommand;
        if (typed.empty())
            continue;
        echo(*answer);
        // A leading apostrophe is dropped, so a transparent-style entry runs as an ordinary
        // command here.
        execute(typed[0] == '\'' ? typed.substr(1) : typed, false);
        showPrompt("\nCommand: ");
        m_promptShown = true;
    }
    // The prompt always ends up shown, once, even when the queue held nothing complete.
    if (!m_promptShown) {
        showPrompt("\nCommand: ");
        m_promptShown = true;
    }
    m_running = false;
}

// Repeats the prompt until it gets a valid point, a cancel or an empty answer. A clicked point
// keeps its own aperture; a typed one gets the editor's default aperture and is read relative to
// the last point. An empty answer gives RTNONE.
int Editor::askPoint(const char* prompt, AcGePoint3d& point, double& aperture)
{
    for (;;) {
        const Answer answer = ask(prompt, true);
        if (answer.kind == Answer::Kind::kCancel)
            return RTCAN;
        aperture = m_aperture;
        if (answer.kind == Answer::Kind::kPoint) {
            point = answer.point;
            aperture = answer.aperture;
        } else if (answer.text.empty()) {
            return RTNONE;
        } else if (const auto typed = parsePoint(answer.text, m_lastPoint)) {
            point = *typed;
        } else {
            acutPrintf("\nInvalid point.");
            continue;
        }
        return RTNORM;
    }
}

int Editor::getPoint(const char* prompt, AcGePoint3d& point)
{
    double aperture = 0.0;
    const int status = askPoint(prompt, point, aperture);
    // Only successful getPoint answers become the base for later "@" points; picks through
    // pickEntity do not.
    if (status == RTNORM)
        m_lastPoint = point;
    return status;
}

// Gives RTREJ without a document. Otherwise it asks again until something lies within the aperture
// of the picked point in the current space, or the answer is not a point.
int Editor::pickEntity(const char* prompt, AcDbObjectId& entity, AcGePoint3d& point)
{
    AcApDocument* document = acDocManager->curDocument();
    if (document == nullptr)
        return RTREJ;
    for (;;) {
        double aperture = 0.0;
        if (const int status = askPoint(prompt, point, aperture); status != RTNORM)
            return status;
        entity = entityAt(currentSpaceId(document), point, aperture);
        if (!entity.isNull())
            return RTNORM;
        acutPrintf("\nNothing selected.");
    }
}

int Editor::getText(const char* prompt, bool allowSpaces, std::string& text)
{
    // Spaces end the answer unless they are allowed. A point answer gives RTERROR.
    const Answer answer = ask(prompt, !allowSpaces);
    if (answer.kind != Answer::Kind::kText)
        return answer.kind == Answer::Kind::kCancel ? RTCAN : RTERROR;
    text = answer.text;
    return RTNORM;
}

// With tile mode on, this is always model space. In a layout, it is paper space only while the
// sheet viewport is current; any other current viewport means model space.
AcDbObjectId Editor::currentSpaceId(const AcApDocument* document)
{
    if (document == nullptr)
        return {};
    const AcDbDatabase* database = document->database();
    if (database->tilemode())
        return database->modelSpaceId();
    return document->currentViewport() == database->paperSpaceVportId() ? database->paperSpaceId()
                                                                        : database->modelSpaceId();
}

AcDbObjectId Editor::entityAt(const AcDbObjectId& blockId, const AcGePoint3d& point, double aperture)
{
    return nearestEntity(blockId, point, aperture);
}

} // namespace cadhost

// ---- The module interface ---------------------------------------------------------

namespace {

void copyPoint(const AcGePoint3d& from, ads_point to)
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

} // namespace

// The base point is ignored. The result is written only on RTNORM and only when a buffer is given.
int acedGetPoint(const ads_point /*basePoint*/, const char* prompt, ads_point result)
{
    AcGePoint3d point;
    const int status = cadhost::Editor::instance().getPoint(prompt, point);
    if (status == RTNORM && result != nullptr)
        copyPoint(point, result);
    return status;
}

int acedEntSel(const char* prompt, ads_name entity, ads_point point)
{
    AcDbObjectId id;
    AcGePoint3d picked;
    // Outputs are written only on success, and each one only when it is not null.
    const int status = cadhost::Editor::instance().pickEntity(prompt != nullptr ? prompt : "\nSelect object: ", id, picked);
    if (status != RTNORM)
        return status;
    if (entity != nullptr)
        acdbGetAdsName(entity, id);
    if (point != nullptr)
        copyPoint(picked, point);
    return RTNORM;
}

// resultSize counts the terminator, so a size of 133 takes at most 132 characters; a longer text
// is refused with RTERROR. With no buffer or a zero size, the status is returned and nothing is
// copied.
int acedGetString(int allowSpaces, const char* prompt, char* result, std::size_t resultSize)
{
    std::string text;
    const int status = cadhost::Editor::instance().getText(prompt, allowSpaces != 0, text);
    if (status != RTNORM || result == nullptr || resultSize == 0)
        return status;
    if (text.size() >= resultSize) {
        acutPrintf("\nThe text is too long.");
        return RTERROR;
    }
    std::memcpy(result, text.c_str(), text.size() + 1);
    return RTNORM;
}

// Assumes a 133-character buffer, the size the commands in this document pass.
int acedGetString(int allowSpaces, const char* prompt, char* result) { return acedGetString(allowSpaces, prompt, result, 133); }

int acedAlert(const char* message)
{
    // The message box is owned by the main window when there is one. The call always returns
    // RTNORM, whichever way the box is closed.
    const CWnd* frame = AfxGetMainWnd();
    MessageBox(frame != nullptr ? frame->m_hWnd : nullptr, message != nullptr ? message : "", "cadhost",
               MB_OK | MB_ICONINFORMATION);
    return RTNORM;
}

AcDbObjectId acedGetCurViewportObjectId()
{
    const AcApDocument* document = acDocManager->curDocument();
    // A viewport id only in a layout (tile mode off); otherwise a null id.
    return document != nullptr && !document->database()->tilemode() ? document->currentViewport() : AcDbObjectId();
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name entity)
{
    // An ads_name holds the stub pointer in slot 0 and the database in slot 1, as acdbGetAdsName
    // writes them. The id must be valid and belong to that database.
    if (entity == nullptr || entity[0] == 0)
        return Acad::eInvalidInput;
    const AcDbObjectId named(reinterpret_cast<AcDbStub*>(entity[0]));
    if (!named.isValid() || named.database() != reinterpret_cast<AcDbDatabase*>(entity[1]))
        return Acad::eInvalidInput;
    id = named;
    return Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name entity, AcDbObjectId id)
{
    // A null id leaves the name unwritten.
    if (id.isNull())
        return Acad::eNullObjectId;
    entity[0] = reinterpret_cast<std::intptr_t>(id.stub());
    entity[1] = reinterpret_cast<std::intptr_t>(id.database());
    return Acad::eOk;
}
