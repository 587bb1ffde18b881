/*
 * Drives the host from a text script. Each line is either typed into the command line or, after a
 * "!", acts as a directive: clicks, escapes, menu and toolbar triggers, copy-data messages, queued
 * message-box answers, screenshots and prints. The runner installs itself as the editor's input
 * waiter, so a prompt that waits for input pulls the next line. It also sends printed text to
 * standard output and to the frame. Modal dialogs are answered from following "!dialog" lines; a
 * line that is not one is pushed back and the dialog cancelled. Message boxes and shell requests
 * are answered without being shown.
 */
#include "ScriptRunner.h"

#include "acutads.h"
#include "cadhost/Editor.h"
#include "cadhost/TypedInput.h"
#include "rxregsvc.h"
#include "win32/TabControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolBar>
#include <QWidget>

#include <cstdio>
#include <sstream>

namespace cadhost {

namespace {

// \e escape, \n line end, \t tab, \\ backslash.
std::string unescaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character is kept as it is, and any other escaped character
        // stands for itself: "\x" gives "x".
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'e': out += '\x1b'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        default: out += text[i];
        }
    }
    return out;
}

// Splits at the first space only, so the rest may hold spaces; with no space, the rest is empty.
// Example: "set 1001 a b" gives "set" and "1001 a b".
std::pair<std::string, std::string> splitWord(const std::string& text)
{
    const std::size_t blank = text.find(' ');
    return blank == std::string::npos ? std::pair{text, std::string()}
                                      : std::pair{text.substr(0, blank), text.substr(blank + 1)};
}

// A line of the script that could not be acted on fails the script as a failed command does.
void fail(const std::string& message)
{
    acutPrintf("\n[script] %s", message.c_str());
    Editor::instance().reportFailure();
}

bool savePicture(QWidget* widget, const std::string& fileName)
{
    // A null widget and a failed save both fail the script.
    const bool saved = widget != nullptr && widget->grab().save(QString::fromStdString(fileName), "PNG");
    if (!saved)
        fail("cannot save the picture " + fileName);
    return saved;
}

// Searches depth first through submenus; an item's data holds its command id. Separators and
// submenu entries never match themselves.
QAction* findAction(const QList<QAction*>& actions, UINT id)
{
    for (QAction* action : actions) {
        if (!action->isSeparator() && action->menu() == nullptr && action->data().isValid()
            && action->data().toUInt() == id)
            return action;
        if (QMenu* menu = action->menu()) {
            emit menu->aboutToShow(); // the items as they are now
            if (QAction* inner = findAction(menu->actions(), id))
                return inner;
        }
    }
    return nullptr;
}

// "266 Insert &Surface... | - | 32794 Show KRV Toolbar (checked)".
std::string menuItems(CMenu& menu)
{
    std::string items;
    for (int position = 0; position < menu.GetMenuItemCount(); ++position) {
        const UINT state = menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION);
        CString text;
        menu.GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
        items += position > 0 ? " | " : "";
        // A pop-up is shown with its caption only, since it has no command id.
        if ((state & MF_SEPARATOR) != 0)
            items += "-";
        else if ((state & MF_POPUP) != 0)
            items += std::string(text.GetString()) + " (pop-up)";
        else
            items += std::to_string(menu.GetMenuItemID(position)) + " " + text.GetString()
                   + ((state & MF_CHECKED) != 0 ? " (checked)" : "");
    }
    return items;
}

// The dialog's control of that identifier: one that shows when the dialog
// does (on the page shown, of several pages with the same controls) first.
QWidget* controlOf(QWidget* dialog, int id)
{
    QWidget* hidden = nullptr;
    // Returns as soon as a shown control matches, otherwise the first hidden one, or null.
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (CWnd::FromHandle(child)->GetDlgCtrlID() != id)
            continue;
        if (child->isVisibleTo(dialog))
            return child;
        if (hidden == nullptr)
            hidden = child;
    }
    return hidden;
}

// A click on a control that is no button, as the mouse gives it: the control
// reports it to the window it belongs to (a dialog, or a page of one).
void clickWithTheMouse(QWidget& control)
{
    // Presses and releases at the centre of the control.
    const QPointF centre = QRectF(control.rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, control.mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&control, &event);
    }
}

// Enter pressed in the dialog: its control with the focus answers, or the
// dialog itself (its default button).
void pressEnter(QWidget& dialog)
{
    QWidget* focused = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(focused, &event);
    }
}

// Any other area, including none, reads as "top".
const char* areaName(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea: return "left";
    case Qt::RightToolBarArea: return "right";
    case Qt::BottomToolBarArea: return "bottom";
    default: return "top";
    }
}

} // namespace

// Modal dialogs that are not a module's own (a colour dialog of a library the
// modules call): answered from the script as soon as they are shown.
class ScriptRunner::ForeignDialogs : public QObject {
public:
    // The filter is installed on the whole application, so every widget's Show event passes
    // through it.
    explicit ForeignDialogs(ScriptRunner& runner) : m_runner(runner) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;
        // Non-modal dialogs and the modules' own dialogs (those with a CDialog) are left alone;
        // the latter are answered through run(CDialog&).
        if (dialog == nullptr || !dialog->isModal() || dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog)) != nullptr)
            return false;
        QPointer<QDialog> shown(dialog);
        // Answering is deferred to a zero timer so the dialog finishes showing first. The QPointer
        // notices when the dialog is deleted, and the dialog as timer context drops the call if it
        // is gone by then.
        QTimer::singleShot(0, dialog, [this, shown] {
            m_runner.answer(
                shown, [shown] { return shown.isNull() || !shown->isVisible(); }, [shown] { shown->reject(); });
        });
        // Returning false lets the Show event go on to the dialog.
        return false;
    }

private:
    ScriptRunner& m_runner;
};

ScriptRunner::~ScriptRunner()
{
    // Stops prompts from pulling script lines and restores the previous print sink.
    Editor::instance().setInputWaiter({});
    acutSetPrintSink(std::move(m_previousSink));
}

ScriptRunner::ScriptRunner(HostFrame& frame, std::istream& script)
    : m_frame(frame), m_script(script), m_foreignDialogs(std::make_unique<ForeignDialogs>(*this))
{
    m_frame.setFileDialogs(false);
    // Output is flushed at once so it stays in order with what the frame shows.
    m_previousSink = acutSetPrintSink([this](const std::string& text) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        m_frame.print(text);
    });
    Editor::instance().setInputWaiter([this] { return feedOne(); });
}

std::optional<std::string> ScriptRunner::nextLine()
{
    // A line pushed back by answer is read again first.
    if (m_pushedBack)
        return std::exchange(m_pushedBack, std::nullopt);
    std::string line;
    if (!std::getline(m_script, line))
        return std::nullopt;
    // Drops the carriage return of a CRLF script line.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void ScriptRunner::run()
{
    // Between two lines the host does what its event loop does between a
    // person's keystrokes: the events posted meanwhile, and the objects to be
    // freed once they are over.
    while (feedOne()) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Acts on one line per call and returns false only at the end of the script. Lines starting with
// "#" are skipped.
bool ScriptRunner::feedOne()
{
    for (;;) {
        const std::optional<std::string> line = nextLine();
        if (!line)
            return false;
        if (!line->empty() && (*line)[0] == '#')
            continue;
        if (!line->empty() && (*line)[0] == '!') {
            const auto [directive, argument] = splitWord(line->substr(1));
            act(directive, argument);
            return true;
        }
        // The line end completes the answer; an empty line becomes a lone Enter.
        m_frame.typeCommandText(*line + "\n");
        return true;
    }
}

void ScriptRunner::act(const std::string& directive, const std::string& argument)
{
    Editor& editor = Editor::instance();
    auto* window = qobject_cast<QMainWindow*>(m_frame.m_hWnd);
    if (directive == "click") {
        // A z coordinate is accepted and dropped; the click uses the editor's pick aperture.
        if (const auto point = readCoordinates(argument))
            m_frame.clickAt(AcGePoint3d(point->x, point->y, 0), editor.pickAperture());
        else
            fail("a click needs x,y: " + argument);
    } else if (directive == "escape") {
        m_frame.typeCommandText("\x1b");
    } else if (directive == "menu" || directive == "toolbar") {
        // An id that does not parse becomes 0.
        const UINT id = static_cast<UINT>(std::strtoul(argument.c_str(), nullptr, 10));
        QList<QAction*> actions;
        if (directive == "menu")
            actions = window->menuBar()->actions();
        else
            for (QToolBar* bar : window->findChildren<QToolBar*>())
                if (bar->isVisible() || !window->isVisible())
                    actions += bar->actions();
        QAction* action = findAction(actions, id);
        if (action != nullptr && action->isEnabled())
            action->trigger();
        else
            fail("no enabled " + directive + " item " + argument);
    } else if (directive == "copydata") {
        const std::string text = unescaped(argument);
        // The size includes the terminator.
        COPYDATASTRUCT data{1, static_cast<DWORD>(text.size() + 1), const_cast<char*>(text.c_str())};
        ::SendMessage(m_frame.m_hWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(m_frame.m_hWnd),
                      reinterpret_cast<LPARAM>(&data));
    } else if (directive == "answer") {
        static const std::pair<const char*, int> buttons[] = {
            {"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
        const auto found = std::find_if(std::begin(buttons), std::end(buttons),
                                        [&](const auto& b) { return argument == b.first; });
        if (found != std::end(buttons))
            m_answers.push_back(found->second);
        else
            fail("unknown answer " + argument);
    } else if (directive == "screenshot") {
        savePicture(window, argument);
    } else if (directive == "print") {
        print(argument);
    } else if (directive == "dialog") {
        // Reached only when no dialog is waiting; while one is, answer reads the "!dialog" lines
        // itself.
        fail("no dialog is shown for: " + argument);
    } else {
        fail("unknown directive !" + directive);
    }
}

void ScriptRunner::print(const std::string& what)
{
    auto* window = qobject_cast<QMainWindow*>(m_frame.m_hWnd);
    // "menus", "toolbars", "objects" and "modules" print the state of the window or loaded modules
    // as "[tag]" lines; any other name fails the script.
    if (what == "menus") {
        CMenu* bar = m_frame.GetMenu();
        for (int position = 0; bar != nullptr && position < bar->GetMenuItemCount(); ++position) {
            CString caption;
            bar->GetMenuString(static_cast<UINT>(position), caption, MF_BYPOSITION);
            CMenu* popup = bar->GetSubMenu(position);
            acutPrintf("\n[menu] %d %s: %s", position, caption.GetString(),
                       popup != nullptr ? menuItems(*popup).c_str() : "");
        }
    } else if (what == "toolbars") {
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            std::string buttons;
            for (QAction* action : bar->actions())
                buttons += (buttons.empty() ? "" : " | ")
                         + (action->isSeparator() ? std::string("-")
                                                  : std::to_string(action->data().toUInt()) + " "
                                                        + action->toolTip().toStdString());
            acutPrintf("\n[toolbar] %s, %s, %s: %s", bar->windowTitle().toUtf8().constData(),
                       bar->isHidden() ? "hidden" : "shown", areaName(window->toolBarArea(bar)), buttons.c_str());
        }
    } else if (what == "objects") {
        const auto* history = window->findChild<QPlainTextEdit*>(QStringLiteral("commandHistory"));
        acutPrintf("\n[objects] %d menus, %d actions, %d lines of history",
                   static_cast<int>(window->findChildren<QMenu*>().size()),
                   static_cast<int>(window->findChildren<QAction*>().size()),
                   history != nullptr ? history->document()->blockCount() : 0);
    } else if (what == "modules") {
        std::string names;
        for (const std::string& name : acrxDynamicLinker->loadedModules())
            names += (names.empty() ? "" : ", ") + name;
        acutPrintf("\n[modules] %s", names.c_str());
    } else {
        fail("nothing to print called " + what);
    }
}

namespace {

void printTabs(const QWidget& dialog)
{
    for (const win32::TabControl* tabs : dialog.findChildren<win32::TabControl*>()) {
        const QWidget* sheet = tabs->parentWidget();
        const QPoint sheetAt = sheet->mapTo(&dialog, QPoint(0, 0));
        for (int i = 0; i < tabs->count(); ++i) {
            // A tab's rectangle is given relative to its sheet, and the sheet's position relative
            // to the dialog.
            const QRect tab(tabs->mapTo(sheet, tabs->tabRect(i).topLeft()), tabs->tabRect(i).size());
            acutPrintf("\n[tab] %s: %d,%d %dx%d of %dx%d at %d,%d in %dx%d", tabs->tabText(i).toUtf8().constData(),
                       tab.x(), tab.y(), tab.width(), tab.height(), sheet->width(), sheet->height(), sheetAt.x(),
                       sheetAt.y(), dialog.width(), dialog.height());
        }
    }
}

} // namespace

// Takes "verb id value". screenshot, tabs, enter and place need no control; the others find it by
// a numeric id or by object name. Returns false when the action fails.
bool ScriptRunner::actInDialog(QWidget* dialog, const std::string& argument)
{
    const auto [verb, rest] = splitWord(argument);
    const auto [idText, value] = splitWord(rest);
    if (verb == "screenshot")
        return savePicture(dialog, rest);
    if (verb == "tabs") {
        printTabs(*dialog);
        return true;
    }
    if (verb == "enter") {
        pressEnter(*dialog);
        return true;
    }
    if (verb == "place") {
        const QRect at = dialog->frameGeometry();
        const QRect window = m_frame.m_hWnd->frameGeometry();
        acutPrintf("\n[place] %d,%d %dx%d over %d,%d %dx%d%s", at.x(), at.y(), at.width(), at.height(), window.x(),
                   window.y(), window.width(), window.height(), dialog->isVisible() ? "" : " (not shown)");
        return true;
    }
    // A minus sign counts, so negative ids are read as numbers.
    const bool numbered = !idText.empty() && idText.find_first_not_of("-0123456789") == std::string::npos;
    QWidget* control = numbered ? controlOf(dialog, std::atoi(idText.c_str()))
                                : dialog->findChild<QWidget*>(QString::fromStdString(idText));
    if (control == nullptr) {
        fail("the dialog has no control " + idText);
        return false;
    }
    if (verb == "set") {
        CWnd::FromHandle(control)->SetWindowText(unescaped(value).c_str());
    } else if (verb == "select") {
        auto* list = qobject_cast<QComboBox*>(control);
        const int index = std::atoi(value.c_str());
        // Index -1 is allowed and clears the selection.
        if (list == nullptr || index < -1 || index >= list->count()) {
            fail("no item " + value + " in list " + idText);
            return false;
        }
        list->setCurrentIndex(index);
        // Emits activated as a person's choice would, since setCurrentIndex alone does not.
        emit list->activated(index);
    } else if (verb == "check" || verb == "click") {
        auto* button = qobject_cast<QAbstractButton*>(control);
        // check clicks only when the state differs from the wanted one (value "1" means checked);
        // click always clicks.
        if (button != nullptr && (verb == "click" || button->isChecked() != (value == "1")))
            button->click();
        else if (button == nullptr)
            clickWithTheMouse(*control);
    } else if (verb == "print") {
        CString text;
        CWnd::FromHandle(control)->GetWindowText(text);
        acutPrintf("\n[dialog] %s: %s%s", idText.c_str(), text.GetString(), control->isEnabled() ? "" : " (disabled)");
    } else {
        fail("unknown dialog action " + verb);
        return false;
    }
    return true;
}

void ScriptRunner::run(CDialog& dialog)
{
    // Beside a shown host window the dialog shows where a person would see it.
    if (m_frame.m_hWnd->isVisible())
        dialog.m_hWnd->show();
    answer(dialog.m_hWnd, [&dialog] { return dialog.IsEnded(); }, [&dialog] { dialog.EndDialog(IDCANCEL); });
}

void ScriptRunner::answer(QWidget* dialog, const std::function<bool()>& done, const std::function<void()>& cancel)
{
    // Reads lines until the dialog is done, skipping blank and comment lines.
    while (!done()) {
        std::optional<std::string> line = nextLine();
        while (line && (line->empty() || (*line)[0] == '#'))
            line = nextLine();
        // A line that is not a "!dialog" line, or the end of the script, is pushed back so the
        // script goes on with it after the dialog is cancelled.
        if (!line || line->rfind("!dialog ", 0) != 0) {
            m_pushedBack = line;
            fail("no answer for the dialog; it is cancelled");
            cancel();
            return;
        }
        // Passes the text after the "!dialog " prefix, whose length is 8.
        actInDialog(dialog, line->substr(8));
    }
}

std::intptr_t ScriptRunner::execute(const win32::ShellRequest& request)
{
    // The request is only printed, never carried out, and a fixed value is returned.
    acutPrintf("\n[shell] %s %s", request.verb.empty() ? "open" : request.verb.c_str(), request.file.c_str());
    return 42;
}

int ScriptRunner::show(const win32::MessageBoxRequest& box)
{
    acutPrintf("\n[%s] %s", box.caption.c_str(), box.text.c_str());
    // With no queued answer, the box's default button answers it.
    if (m_answers.empty())
        return win32::defaultButton(box.flags);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace cadhost
