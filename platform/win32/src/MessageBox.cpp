/*
 * Validates Win32-style message box flags and hands each valid request to whatever presenter the
 * seam currently supplies; by default that presenter shows a QMessageBox. Two masks split the
 * flags into a button set and an icon. The button set is looked up in a fixed table whose entries
 * list their answer codes in order, the first being the default answer. QtMessageBox maps those
 * codes to Qt buttons and back. MessageBoxRecorder logs each request and replays queued answers
 * instead of showing anything.
 */
#include "win32/MessageBox.h"

#include "win32/SeamSlot.h"
#include "win32/WinError.h"

#include <QApplication>
#include <QMessageBox>

#include <array>
#include <cstdio>
#include <span>

namespace {

using namespace win32;

// The low four bits choose the button set and the next four choose the icon; MessageBox refuses
// any bit outside both masks.
constexpr UINT buttonSetMask = 0x0F;
constexpr UINT iconMask = 0xF0;

struct ButtonSet {
    UINT type;
    std::array<int, 3> buttons;
    std::size_t count;

    // Only the first count entries are answers: for MB_OKCANCEL that is IDOK then IDCANCEL, and
    // the unused third slot is ignored.
    std::span<const int> answers() const { return std::span(buttons).first(count); }
};

constexpr std::array buttonSets = {
    ButtonSet{MB_OK, {IDOK}, 1},
    ButtonSet{MB_OKCANCEL, {IDOK, IDCANCEL}, 2},
    ButtonSet{MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, 3},
    ButtonSet{MB_YESNO, {IDYES, IDNO}, 2},
};

// Null when the button bits match no table entry, which MessageBox treats as an invalid parameter.
const ButtonSet* buttonSetOf(UINT flags)
{
    for (const ButtonSet& set : buttonSets) {
        if (set.type == (flags & buttonSetMask))
            return &set;
    }
    return nullptr;
}

bool isKnownIcon(UINT flags)
{
    const UINT icon = flags & iconMask;
    return icon == 0 || icon == MB_ICONERROR || icon == MB_ICONQUESTION || icon == MB_ICONWARNING ||
           icon == MB_ICONINFORMATION;
}

// Unknown icon bits fall to NoIcon, though MessageBox rejects them before passing a request on.
QMessageBox::Icon qtIcon(UINT flags)
{
    switch (flags & iconMask) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Only the four answer codes of the table are expected here; anything else maps to No.
QMessageBox::StandardButton qtButton(int answer)
{
    switch (answer) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDYES:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

class QtMessageBox : public MessageBoxPresenter {
public:
    int show(const MessageBoxRequest& box) override
    {
        const ButtonSet& set = *buttonSetOf(box.flags);
        // Without a QApplication no widget can be shown, so the text goes to standard error as
        // "caption: text" and the default answer is taken.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
            return set.answers().front();
        }
        QMessageBox::StandardButtons buttons;
        // Builds the Qt button mask from the answers, e.g. Yes|No|Cancel for MB_YESNOCANCEL.
        for (const int answer : set.answers())
            buttons |= qtButton(answer);
        QMessageBox dialog(qtIcon(box.flags), QString::fromStdString(box.caption), QString::fromStdString(box.text),
                           buttons, box.owner);
        dialog.setDefaultButton(qtButton(set.answers().front()));
        // exec returns the StandardButton that was pressed, which the loop below matches back to
        // its answer code.
        const int pressed = dialog.exec();
        for (const int answer : set.answers()) {
            if (pressed == qtButton(answer))
                return answer;
        }
        // Closed without a button: the last of the set is the one that backs out.
        return set.answers().back();
    }
};

} // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags)
{
    // Accepts exactly one known button set, one known icon or none, and no other bit: MB_YESNO |
    // MB_ICONQUESTION passes, while any bit above the icon mask yields 0 with
    // ERROR_INVALID_PARAMETER.
    if (!buttonSetOf(flags) || !isKnownIcon(flags) || (flags & ~(buttonSetMask | iconMask)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return MessageBoxSeam::current().show({owner, text, caption, flags});
}

namespace win32 {

MessageBoxPresenter& MessageBoxPresenter::defaultImplementation()
{
    // Built on first use and kept for the life of the process.
    static QtMessageBox presenter;
    return presenter;
}

template class Seam<MessageBoxPresenter>;

// The answer a box gives without a user is the first of its set: IDYES for MB_YESNOCANCEL, and
// IDOK when the button bits are unknown.
int defaultButton(UINT flags)
{
    const ButtonSet* set = buttonSetOf(flags);
    return set ? set->answers().front() : IDOK;
}

// Keeps every request for later inspection and replays queued answers in order; once the queue is
// empty, each box gets its default answer.
int MessageBoxRecorder::show(const MessageBoxRequest& box)
{
    boxes_.push_back(box);
    if (answers_.empty())
        return defaultButton(box.flags);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

} // namespace win32
