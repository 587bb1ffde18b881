/*
 * Predicts whether Qt can start a GUI platform. It splits QT_QPA_PLATFORM into platform names and
 * probes an X11 display or a Wayland socket for the names that need one.
 */
#include "PlatformDisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The platforms Qt tries in turn, each without its options (after ":").
std::vector<std::string> platformsTried()
{
    const std::string named = environment("QT_QPA_PLATFORM");
    if (named.empty())
        return {"wayland", "xcb"};
    std::vector<std::string> platforms;
    // "xcb:opt;offscreen" gives "xcb" and "offscreen"; a trailing ";" adds an empty entry, which
    // platformCanStart rejects.
    for (std::size_t start = 0; start <= named.size();) {
        const std::size_t end = std::min(named.find(';', start), named.size());
        const std::string_view entry = std::string_view(named).substr(start, end - start);
        platforms.emplace_back(entry.substr(0, entry.find(':')));
        start = end + 1;
    }
    return platforms;
}

bool x11DisplayOpens()
{
    if (environment("DISPLAY").empty())
        return false;
    // A null name connects to the display that DISPLAY names; the connection is released whether
    // it opened or not.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

bool waylandCompositorListens()
{
    // A socket handed over by the parent process counts as a listening compositor.
    if (!environment("WAYLAND_SOCKET").empty())
        return true;
    std::filesystem::path socket = environment("WAYLAND_DISPLAY");
    if (socket.empty()) {
        if (environment("XDG_SESSION_TYPE") != "wayland")
            return false;
        // A Wayland session without WAYLAND_DISPLAY is checked against the default socket name.
        socket = "wayland-0";
    }
    if (socket.is_relative()) {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        socket = runtime / socket;
    }
    std::error_code ignored;
    // Errors such as a missing path give false instead of throwing.
    return std::filesystem::is_socket(socket, ignored);
}

bool platformCanStart(const std::string& platform)
{
    if (platform == "xcb")
        return x11DisplayOpens();
    if (platform.starts_with("wayland"))
        return waylandCompositorListens();
    return !platform.empty();
}

} // namespace

bool QtPlatformCanStart()
{
    for (const std::string& platform : platformsTried())
        if (platformCanStart(platform))
            return true;
    return false;
}
