// Whether Qt's platform could start, decided from the environment a host runs in.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "PlatformDisplay.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

namespace {

// A compositor's socket: a listening Unix socket in the folder, closed at the end.
class ListeningSocket {
public:
    // sun_path is zero-filled and at most its size less one bytes are copied, so the path always
    // ends in a terminator; a longer path is cut. A failed bind or listen is recorded as a test
    // failure, but the object is still built.
    explicit ListeningSocket(const std::string& path) : descriptor_(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(descriptor_, 1), 0);
    }
    ~ListeningSocket() { ::close(descriptor_); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

private:
    int descriptor_;
};

TEST(PlatformDisplay, OnePlatformThatCanStartIsEnough)
{
    const TempFolder runtime;
    // The socket sits in the folder that XDG_RUNTIME_DIR names, so a bare WAYLAND_DISPLAY of
    // "wayland-7" finds it, and "wayland-8" finds nothing.
    const std::string socket = (runtime.path() / "wayland-7").string();
    const ListeningSocket compositor(socket);
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().c_str());
    // WAYLAND_SOCKET and XDG_SESSION_TYPE are cleared for every case, so only the three variables
    // each case sets can decide the answer.
    const ScopedEnvironment waylandSocket("WAYLAND_SOCKET", nullptr);
    const ScopedEnvironment session("XDG_SESSION_TYPE", nullptr);
    struct Case {
        const char* platform; // QT_QPA_PLATFORM; null: Qt's own choice
        const char* display;  // DISPLAY
        const char* wayland;  // WAYLAND_DISPLAY
        bool canStart;
    };
    // A ";"-separated list can start if any of its entries can, as "xcb;offscreen" shows, while
    // ";" names no platform at all. A full socket path in WAYLAND_DISPLAY also counts.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"xcb", nullptr, nullptr, false},
        {"xcb", ":65000", nullptr, false}, // no server behind that display
        {"offscreen", nullptr, nullptr, true},
        {"xcb;offscreen", nullptr, nullptr, true},
        {"minimal:enable_fonts", nullptr, nullptr, true},
        {"wayland", nullptr, "wayland-7", true},
        {nullptr, nullptr, "wayland-7", true},
        {"wayland", nullptr, "wayland-8", false},
        {"wayland-egl", nullptr, socket.c_str(), true},
        {";", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        // Each case's variables go back to their earlier values at the end of its loop pass, so no
        // case sees the one before it.
        const ScopedEnvironment platform("QT_QPA_PLATFORM", c.platform);
        const ScopedEnvironment display("DISPLAY", c.display);
        const ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(QtPlatformCanStart(), c.canStart) << (c.platform ? c.platform : "(Qt's choice)") << " display "
                                                    << (c.display ? c.display : "-") << " wayland "
                                                    << (c.wayland ? c.wayland : "-");
    }
}

} // namespace
