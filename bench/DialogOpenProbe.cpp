// Opens one colour dialog and prints how long it took from the call to the
// dialog's first frame on the screen, in milliseconds, then closes it.
// Built twice: against Tavrin.so, where the call is _LaunchDialog and the
// library makes the Qt application itself, and as a minimal Qt program that
// shows QColorDialog the same way (the application made, then the dialog run
// modally), the yardstick. The colour dialog's sphere draws into a window of
// its own, which comes after the dialog's first frame: its first frame is
// printed second.
//
// A frame is taken as the end of a window's first expose: Qt's widgets paint
// and flush their window while handling it, and so does the sphere.
#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <charconv>
#include <chrono>
#include <cstdio>

#ifdef PROBE_TAVRIN
extern "C" bool _LaunchDialog(int* chosen, const int* initial);
constexpr bool hasSphere = true;
#else
constexpr bool hasSphere = false;
#endif

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point called;

class FirstFrameWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() != QEvent::Expose || !window || inside_)
            return false;
        const bool dialog = window->isTopLevel();
        if (dialog ? dialogShown_ : !dialogShown_ || !hasSphere)
            return false;
        // Let the window handle the expose (paint and flush), then take the time.
        inside_ = true;
        QCoreApplication::sendEvent(watched, event);
        inside_ = false;
        if (!window->isExposed())
            return true;
        const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - called).count();
        // With a decimal point, as the benchmark reads it, whatever the desktop's language.
        char number[32];
        const char* const end =
            std::to_chars(number, number + sizeof number, milliseconds, std::chars_format::fixed, 3).ptr;
        std::printf(dialog ? "%.*s" : " %.*s", static_cast<int>(end - number), number);
        dialogShown_ = true;
        if (dialog && hasSphere)
            return true;
        std::printf("\n");
        std::fflush(stdout);
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, qApp, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        return true;
    }

private:
    bool inside_ = false;
    bool dialogShown_ = false;
};

// Runs in the constructor of whichever Qt application the process makes.
void watchForTheFirstFrame()
{
    qApp->installEventFilter(new FirstFrameWatch);
}

} // namespace

int main(int argc, char** argv)
{
    qAddPreRoutine(watchForTheFirstFrame);
    called = Clock::now();
#ifdef PROBE_TAVRIN
    (void)argc;
    (void)argv;
    int colour = 0xC0C0C0;
    _LaunchDialog(&colour, &colour);
#else
    QApplication application(argc, argv);
    QColorDialog dialog(QColor(0xC0, 0xC0, 0xC0));
    dialog.exec();
#endif
    return 0;
}
