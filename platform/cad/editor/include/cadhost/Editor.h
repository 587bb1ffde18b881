// The host's side of the editor: the command line's input (typed characters,
// escapes, clicks in the drawing view), the command processor that runs what
// is typed, and the prompts that wait for answers. The window and the script
// mode feed the same input, so both run the same code paths.
#pragma once

#include "acdocman.h"
#include "gemath.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cadhost {

class Editor {
public:
    static Editor& instance();

    // Typed characters: "\n" or "\r" ends an answer (a blank does too where
    // the prompt takes no blanks); the escape character (27) cancels.
    void type(std::string_view text);
    // A click at a point of the current space; aperture is the pick distance
    // in drawing units.
    void click(const AcGePoint3d& point, double aperture);

    // Runs the commands typed at the command prompt until the input is used
    // up. Does nothing while a command runs (its prompts take the input).
    void runPending();
    // A prompt waits for its answer.
    bool isWaitingForInput() const { return m_waiting > 0; }
    bool isCommandRunning() const { return m_commandDepth > 0; }

    // Asked for more input when a prompt finds none queued: returns once some
    // was queued, or false when no more will come (the prompt is cancelled).
    using InputWaiter = std::function<bool()>;
    void setInputWaiter(InputWaiter waiter) { m_waiter = std::move(waiter); }
    // Asked for a command nobody registered; true when it made one available
    // (the demand loader loads its module).
    using CommandFinder = std::function<bool(const std::string& name)>;
    void setCommandFinder(CommandFinder finder) { m_finder = std::move(finder); }
    // Told when the prompt changes (empty: the command prompt), for the window.
    using PromptListener = std::function<void(const std::string& prompt)>;
    void setPromptListener(PromptListener listener) { m_promptListener = std::move(listener); }

    // The prompts behind acedGetPoint, acedEntSel and acedGetString.
    int getPoint(const char* prompt, AcGePoint3d& point);
    int pickEntity(const char* prompt, AcDbObjectId& entity, AcGePoint3d& point);
    int getText(const char* prompt, bool allowSpaces, std::string& text);

    // A command could not do what it was asked (a name that is no command, a
    // file not opened or saved): counted, so that a script can end with a
    // failure status.
    void reportFailure() { ++m_failures; }
    int failures() const { return m_failures; }

    // The pick distance of typed points at an entity prompt, in drawing units.
    void setPickAperture(double aperture) { m_aperture = aperture; }
    double pickAperture() const { return m_aperture; }

    // The block table record commands work in: model space with tile mode
    // on; in a layout, paper space while its own viewport is current, else
    // model space (seen through a model-space viewport).
    static AcDbObjectId currentSpaceId(const AcApDocument* document);
    // The entity of the block nearest the point within the aperture; null when none.
    static AcDbObjectId entityAt(const AcDbObjectId& blockId, const AcGePoint3d& point, double aperture);

private:
    Editor() = default;

    struct Event {
        enum class Kind { kText, kPoint, kEscape };
        Kind kind = Kind::kText;
        std::string text;
        AcGePoint3d point;
        double aperture = 0.0;
    };
    struct Answer {
        enum class Kind { kText, kPoint, kCancel };
        Kind kind = Kind::kCancel;
        std::string text;
        AcGePoint3d point;
        double aperture = 0.0;
    };
    // The next answer; with wait, asks the waiter for more input.
    std::optional<Answer> take(bool blanksEnd, bool wait);
    // Waits for an answer to the prompt, running transparent commands typed
    // meanwhile; nullopt answers are cancels.
    Answer ask(const char* prompt, bool blanksEnd);
    // A point typed or clicked, with the pick distance that goes with it.
    int askPoint(const char* prompt, AcGePoint3d& point, double& aperture);
    void execute(const std::string& typed, bool transparent);
    void showPrompt(const std::string& prompt);
    // Shows the text of an answer (or "*Cancel*") after its prompt, and ends the line.
    void showAnswer(const std::string& text);
    // Shows a typed answer after its prompt; any answer ends the line.
    void echo(const Answer& answer);

    std::deque<Event> m_events;
    InputWaiter m_waiter;
    CommandFinder m_finder;
    PromptListener m_promptListener;
    double m_aperture = 0.5;
    int m_waiting = 0;
    int m_commandDepth = 0;
    int m_failures = 0;
    bool m_running = false;
    bool m_promptShown = false;
    std::string m_prompt;            // the prompt shown last
    std::uint64_t m_promptWrites = 0; // the command line's writes when it was shown
    std::optional<AcGePoint3d> m_lastPoint;
    std::string m_lastCommand;
};

} // namespace cadhost
