// Message boxes: a text, a caption, a set of buttons and an icon; the answer
// is the button the person pressed.
#pragma once

#include "win32/Seam.h"
#include "win32/WinDef.h"

#include <deque>
#include <string>
#include <vector>

// Button sets.
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_YESNOCANCEL = 0x03;
inline constexpr UINT MB_YESNO = 0x04;
// Icons.
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a box through the current presenter and returns the button pressed;
// flags are one button set combined with at most one icon. 0, with
// GetLastError() ERROR_INVALID_PARAMETER, for flags outside these.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

namespace win32 {

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT flags = MB_OK;
};

// Shows boxes. The default shows a modal QMessageBox over the owner; in a
// process without a QApplication it writes "caption: text" to stderr and
// answers the default button.
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    virtual int show(const MessageBoxRequest& box) = 0;

    static MessageBoxPresenter& defaultImplementation();
};

using MessageBoxSeam = Seam<MessageBoxPresenter>;

// The button a box gives when nobody answers: the first of its set.
int defaultButton(UINT flags);

// For tests: records every box and answers from a script; current while it
// lives.
class MessageBoxRecorder : public MessageBoxPresenter {
public:
    MessageBoxRecorder() = default;

    // Appends answers for the next boxes; a box beyond the script gets its
    // default button.
    void answer(int button) { answers_.push_back(button); }
    const std::vector<MessageBoxRequest>& boxes() const { return boxes_; }

    int show(const MessageBoxRequest& box) override;

private:
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> boxes_;
    MessageBoxSeam::Replacement installation_{*this};
};

} // namespace win32
