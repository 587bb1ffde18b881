// The binding to the colour assistant against the real Tavrin.so registered
// in the test's registry: KRV numbers checked and turned into swatch
// colours, and the "Pick Color" of the finish dialogs with the library's
// dialog answered as a user does; the swatch of the finish dialogs.
#include "ComServer.h"
#include "FakeTavrin.h"
#include "MarquellTestSupport.h"

#include "ColourBinding.h"
#include "PlanCommands.h"
#include "SurfaceCommands.h"

#include "win32/MessageBox.h"
#include "win32/Mutex.h"
#include "win32/Registry.h"
#include "vcl/SysUtils.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>

namespace {

// The library's own conversions, for the codes a test expects.
class Conversions {
public:
    // Loads the library on its own, apart from the registered server, so the expected codes and
    // colours come from its exported conversions and not from the code under test.
    Conversions() : module_(::dlopen(TAVRIN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~Conversions() { ::dlclose(module_); }
    Conversions(const Conversions&) = delete;
    Conversions& operator=(const Conversions&) = delete;

    // The colour goes in as an int through a pointer, and the code comes back in a 15-byte buffer,
    // which holds a 14-character code and its terminator.
    std::string code(COLORREF colour) const
    {
        const auto encode = reinterpret_cast<bool (*)(const int*, char*)>(::dlsym(module_, "_GetKRVCode"));
        const int value = static_cast<int>(colour);
        char text[15] = "";
        encode(&value, text);
        return text;
    }
    // The value starts at 0, so if the mapper writes nothing the result is 0.
    COLORREF colour(const std::string& code) const
    {
        const auto decode = reinterpret_cast<bool (*)(const char*, int*)>(::dlsym(module_, "_MapColor"));
        int value = 0;
        decode(code.c_str(), &value);
        return static_cast<COLORREF>(value);
    }

private:
    void* module_;
};

// What the colour dialog showed when it opened, and the answer given to it.
struct DialogAnswer {
    std::string openedWith; // its KRV number
    bool shown = false;
};

// Answers the colour dialog that the next pick opens: types a code when one
// is given, runs the step the test asks for while the dialog is open, then
// presses the button.
void answerColourDialog(DialogAnswer& answer, const char* button, const char* typedCode = nullptr,
                        std::function<void()> meanwhile = {})
{
    // Polls every 20 ms because pick() runs the dialog modally and blocks the test, so the answer
    // has to come from ticks inside that modal loop; the application owns the timer so that it
    // outlives this function.
    auto* poll = new QTimer(&testApplication());
    QObject::connect(poll, &QTimer::timeout, [poll, &answer, button, typedCode, meanwhile] {
        QWidget* dialog = QApplication::activeModalWidget();
        // No modal widget yet means the dialog has not opened, so wait for the next tick.
        if (dialog == nullptr)
            return;
        // Stopped before anything else so that a later tick cannot answer this dialog, or a later
        // one, a second time.
        poll->stop();
        poll->deleteLater();
        answer.shown = true;
        auto* code = dialog->findChild<QLineEdit*>(QStringLiteral("krvMaskEdit"));
        answer.openedWith = code->text().toStdString();
        // After typing, refresh is pressed so that the code is applied while the dialog is still
        // open, before the closing button.
        if (typedCode != nullptr) {
            code->setText(QString::fromLatin1(typedCode));
            dialog->findChild<QAbstractButton*>(QStringLiteral("btnRefresh"))->click();
        }
        if (meanwhile)
            meanwhile();
        dialog->findChild<QAbstractButton*>(QLatin1String(button))->click();
    });
    poll->start(20);
}

class ColourPick : public HostTest {
protected:
    // The runtime folder is created first because mutexes_ points XDG_RUNTIME_DIR at it, and the
    // edit starts empty so that a pick starts from no code.
    ColourPick()
    {
        ::mkdir(runtime_.c_str(), 0700);
        if (RegisterServer(TAVRIN_LIBRARY_PATH))
            CreateColourAssistant();
        edit_.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 120, 20), nullptr, 0);
    }
    ~ColourPick() override { ReleaseColourAssistant(); }

    // The pick, with the swatch setter and refresh of a dialog that records them.
    void pick()
    {
        // The swatch setter records every colour it is handed and reports success only while
        // acceptSwatch_ is set and IsColour accepts the value; the refresh only counts its calls.
        PickColour({edit_,
                    [this](COLORREF colour) {
                        swatches_.push_back(colour);
                        return acceptSwatch_ && IsColour(colour);
                    },
                    [this] { ++refreshes_; }});
    }
    std::string editText() const
    {
        CString text;
        edit_.GetWindowText(text);
        return text.GetString();
    }

    // Declared before mutexes_, which reads it while it is constructed; members are built in
    // declaration order, so this order matters.
    std::string runtime_ = (scratch_.path() / "runtime").string();
    // Named mutexes of the test's own: no other process refuses or holds them.
    ScopedEnvironment mutexes_{"XDG_RUNTIME_DIR", runtime_.c_str()};
    win32::MessageBoxRecorder boxes_;
    Conversions conversions_;
    CEdit edit_;
    std::vector<COLORREF> swatches_;
    bool acceptSwatch_ = true;
    int refreshes_ = 0;
    // Declared after conversions_, so the library is loaded before the silver code is computed.
    const std::string silverCode_ = conversions_.code(0xC0C0C0);
};

TEST_F(ColourPick, KrvNumbersAreValidWhenTheLibraryReadsThemAsDisplayableColours)
{
    EXPECT_TRUE(KrvCodeIsValid(silverCode_.c_str()));
    EXPECT_EQ(KrvCodeToColor(silverCode_.c_str()), conversions_.colour(silverCode_));
    const std::string lower = LowerCase(silverCode_);
    EXPECT_TRUE(KrvCodeIsValid(lower.c_str())) << "the library reads lower case";
    // An empty code, a short code and an unreadable code are all refused, and an unreadable code
    // decodes to the button-face colour rather than failing.
    for (const char* invalid : {"", "ABC", "ZZZZ-ZZZZ-ZZZZ"})
        EXPECT_FALSE(KrvCodeIsValid(invalid)) << invalid;
    EXPECT_EQ(KrvCodeToColor("ABC"), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ColourPick, AnAcceptedColourFillsTheSwatchAndWritesItsCode)
{
    DialogAnswer answer;
    // The answerer is armed before pick() because pick() does not return until the dialog closes.
    answerColourDialog(answer, "btnOK", silverCode_.c_str());
    pick();
    ASSERT_TRUE(answer.shown);
    EXPECT_EQ(answer.openedWith, conversions_.code(0)) << "an empty edit opens with black";
    ASSERT_EQ(swatches_.size(), 1u);
    // The swatch is handed the colour decoded from the typed code, the edit receives the
    // 14-character code, and one refresh follows.
    EXPECT_EQ(conversions_.code(swatches_[0]), silverCode_);
    EXPECT_EQ(editText(), silverCode_);
    EXPECT_EQ(editText().size(), 14u);
    EXPECT_EQ(refreshes_, 1);
    EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(ColourPick, AValidCodeOpensTheDialogWithItsColour)
{
    edit_.SetWindowText(silverCode_.c_str());
    DialogAnswer answer;
    answerColourDialog(answer, "btnCancel");
    pick();
    // Sending the code through the library both ways gives the code the dialog should show, which
    // need not be the typed text.
    EXPECT_EQ(answer.openedWith, conversions_.code(conversions_.colour(silverCode_)));
}

TEST_F(ColourPick, CancellingChangesNothing)
{
    edit_.SetWindowText("typed");
    DialogAnswer answer;
    // A code is typed into the dialog before it is cancelled, to show that even a changed dialog
    // leaves the edit, the swatches and the refresh count alone.
    answerColourDialog(answer, "btnCancel", silverCode_.c_str());
    pick();
    ASSERT_TRUE(answer.shown);
    EXPECT_EQ(answer.openedWith, conversions_.code(0)) << "a code the library cannot read opens with black";
    EXPECT_EQ(editText(), "typed");
    EXPECT_TRUE(swatches_.empty());
    EXPECT_EQ(refreshes_, 0);
    EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(ColourPick, ARefusedLaunchDoesNotApplyTheEarlierPickAgain)
{
    DialogAnswer answer;
    answerColourDialog(answer, "btnOK", silverCode_.c_str());
    pick();
    ASSERT_EQ(editText(), silverCode_);
    edit_.SetWindowText("changed since");
    // While this named mutex is held, the launch is refused, so the second pick must show one
    // message and must not apply the first pick's silver code again.
    const HANDLE other = CreateMutex("PravixSuite");
    ASSERT_NE(other, nullptr);
    pick();
    // Released before the checks so that later picks are not refused.
    CloseHandle(other);
    EXPECT_EQ(editText(), "changed since");
    EXPECT_EQ(swatches_.size(), 1u);
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Please close all instances of Pravix and try again.");
}

TEST_F(ColourPick, ASwatchThatRefusesTheColourIsReported)
{
    // With the swatch refusing every colour, the edit keeps its text and exactly one error box is
    // shown.
    acceptSwatch_ = false;
    edit_.SetWindowText("typed");
    DialogAnswer answer;
    answerColourDialog(answer, "btnOK", silverCode_.c_str());
    pick();
    EXPECT_EQ(editText(), "typed");
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "\nERROR Setting color in OnButtonColor");
}

TEST_F(ColourPick, WithoutTheLibraryNothingIsValidAndPickingDoesNothing)
{
    // With the assistant released, codes are no longer valid and a pick shows nothing; no answerer
    // is armed here, so a dialog that opened would block the test.
    ReleaseColourAssistant();
    EXPECT_FALSE(KrvCodeIsValid(silverCode_.c_str()));
    edit_.SetWindowText("typed");
    pick();
    EXPECT_EQ(editText(), "typed");
    EXPECT_TRUE(swatches_.empty());
    EXPECT_TRUE(boxes_.boxes().empty());
}

// The swatch area of a finish dialog, or of a plan page, while it is shown.
struct SwatchArea {
    const char* name;
    std::function<void()> show;
    // Control id of the dialog's code edit, which is 205 in the surface dialog and 220 on a plan
    // page.
    int codeEdit;
};

// Lets gtest print a parameter by its name in failure messages.
void PrintTo(const SwatchArea& each, std::ostream* out) { *out << each.name; }

// Runs a step while the dialog is shown, then cancels it.
class WhileShown : public mfc::DialogRunner {
public:
    explicit WhileShown(std::function<void(CDialog&)> step) : m_step(std::move(step)) {}
    // Called with the open dialog in place of its modal run; the dialog is cancelled afterwards so
    // that DoModal returns.
    void run(CDialog& dialog) override
    {
        m_step(dialog);
        dialog.EndDialog(IDCANCEL);
    }

private:
    std::function<void(CDialog&)> m_step;
    // Installs this runner for as long as the object lives; declared after m_step, so the step
    // exists before the runner can be called.
    mfc::DialogRunnerSeam::Replacement m_installation{*this};
};

class FinishSwatch : public ColourPick, public ::testing::WithParamInterface<SwatchArea> {};

TEST_P(FinishSwatch, ShowsTheCodesColourOrInvalidKrvAtOnce)
{
    struct Seen {
        QRgb colour;
        bool invalidShown;
    };
    std::vector<Seen> seen;
    // The step types a valid code, an invalid one, then the valid one again, and after each it
    // grabs the window to read one swatch pixel and whether the invalid label shows, so the swatch
    // has to follow the edit at once, without OK.
    const WhileShown step([&](CDialog& dialog) {
        QWidget* window = dialog.m_hWnd;
        auto* code = qobject_cast<QLineEdit*>(mfc::ControlWidget(dialog, GetParam().codeEdit));
        QWidget* swatch = mfc::ControlWidget(dialog, 237);
        QWidget* invalid = mfc::ControlWidget(dialog, 238);
        ASSERT_TRUE(code != nullptr && swatch != nullptr && invalid != nullptr);
        for (const std::string& typed : {silverCode_, std::string("not a code"), silverCode_}) {
            code->setText(QString::fromStdString(typed));
            const QImage picture = window->grab().toImage();
            // Inside the swatch's frame, clear of the label over its middle (once laid out).
            const QPoint corner = swatch->mapTo(window, QPoint(3, 3));
            // The top byte is masked off so that only the RGB channels are compared.
            seen.push_back({picture.pixel(corner) & 0xFFFFFF, invalid->isVisibleTo(window)});
        }
    });
    GetParam().show();
    ASSERT_EQ(seen.size(), 3u);
    const COLORREF colour = conversions_.colour(silverCode_);
    // The frame drawn over the area may shade it by a step or two.
    const auto isTheColour = [colour](QRgb pixel) {
        // A COLORREF keeps red in its low byte and blue in its third, the reverse of QRgb, so each
        // channel is taken out on its own and allowed a difference of up to 3.
        return std::abs(qRed(pixel) - static_cast<int>(colour & 0xFF)) <= 3
            && std::abs(qGreen(pixel) - static_cast<int>(colour >> 8 & 0xFF)) <= 3
            && std::abs(qBlue(pixel) - static_cast<int>(colour >> 16 & 0xFF)) <= 3;
    };
    EXPECT_TRUE(isTheColour(seen[0].colour));
    EXPECT_FALSE(seen[0].invalidShown);
    EXPECT_FALSE(isTheColour(seen[1].colour)) << "no colour for a code the library does not read";
    EXPECT_TRUE(seen[1].invalidShown);
    // The third reading must match again, so the invalid code in between must not leave the swatch
    // stuck.
    EXPECT_TRUE(isTheColour(seen[2].colour));
    EXPECT_FALSE(seen[2].invalidShown);
}

const SwatchArea swatchAreas[] = {
    {"TheSurfaceDialog",
     [] {
         FinishDialog dialog(nullptr);
         dialog.DoModal();
     },
     205},
    {"APlanPage",
     [] {
         CPlanFinishDialog dialog(nullptr);
         dialog.DoModal();
     },
     220},
};

// Names each instance after its parameter, so the two dialogs show up as separate tests.
INSTANTIATE_TEST_SUITE_P(Dialogs, FinishSwatch, ::testing::ValuesIn(swatchAreas),
                         [](const auto& each) { return std::string(each.param.name); });

// Against a stand-in for the library whose answers the test chooses.
class FakeAssistantPick : public HostTest {
protected:
    FakeAssistantPick()
    {
        // The scripted answers are reset before registering so that nothing carries over from an
        // earlier test; they are then set to accept, with 0x563412 as the chosen colour and
        // krvCode left as the reset leaves it.
        fake_tavrin::reset();
        if (RegisterServer(FAKE_TAVRIN_PATH))
            CreateColourAssistant();
        edit_.Create(nullptr, "typed", WS_VISIBLE, CRect(0, 0, 120, 20), nullptr, 0);
        fake_tavrin::script().accept = true;
        fake_tavrin::script().chosen = 0x563412;
    }
    ~FakeAssistantPick() override { ReleaseColourAssistant(); }

    std::string editText() const
    {
        CString text;
        edit_.GetWindowText(text);
        return text.GetString();
    }
    int refreshes_ = 0;
    void pick()
    {
        // This swatch setter accepts every colour, so only the library's answers decide the
        // outcome.
        PickColour({edit_, [](COLORREF) { return true; }, [this] { ++refreshes_; }});
    }

    win32::MessageBoxRecorder boxes_;
    CEdit edit_;
};

TEST_F(FakeAssistantPick, AnEmptyCodeFromTheLibraryLeavesTheEditAsTyped)
{
    pick();
    EXPECT_EQ(editText(), "typed");
    EXPECT_EQ(refreshes_, 0);
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    // An accepted dialog that yields an empty code is reported in a box that mentions the code,
    // and the edit and the refresh count stay as they were.
    EXPECT_NE(boxes_.boxes()[0].text.find("KRV number"), std::string::npos);
}

TEST_F(FakeAssistantPick, AFailingCallCountsAsNoAnswer)
{
    fake_tavrin::script().krvCode = "TFE9-VP59-1YNT";
    // Each failing setting is paired with the outcome named in its message, and only with 0 does
    // the scripted code reach the edit.
    fake_tavrin::script().failing = 11;
    pick();
    EXPECT_EQ(editText(), "typed") << "no code read";
    fake_tavrin::script().failing = 1;
    pick();
    EXPECT_EQ(editText(), "typed") << "the launch failed: nothing accepted";
    fake_tavrin::script().failing = 0;
    pick();
    EXPECT_EQ(editText(), "TFE9-VP59-1YNT");
    const std::vector<std::string>& calls = fake_tavrin::script().calls;
    // The call log must show the initial colour passed to the library as the hex digits of the
    // chosen value.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "initialColor 563412"), calls.end());
}

} // namespace
