// A person's mouse and keyboard for tests under a real X server: input made by
// the server's XTEST extension on the connection Qt itself reads, so that it
// reaches the windows through Qt's platform layer as a person's does (a right
// press there also becomes a menu request). Each call returns once Qt has
// handled the events it caused: after the input the connection sends itself a
// marker message, which the server queues behind the events the input made,
// and the call waits until Qt has read the marker.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <stdexcept>

class XTestInput : private QAbstractNativeEventFilter {
public:
    XTestInput()
    {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr)
            throw std::runtime_error("XTestInput needs the xcb platform");
        connection_ = x11->connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        marker_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, marker_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          0, nullptr);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XTestInput() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(connection_, marker_);
        xcb_flush(connection_);
    }
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    void MoveTo(QPoint global) { fake(XCB_MOTION_NOTIFY, 0, global); }
    // 1 left, 2 middle, 3 right.
    void Press(int button) { fake(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button)); }
    void Release(int button) { fake(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button)); }
    void Click(QPoint global, int button)
    {
        MoveTo(global);
        Press(button);
        Release(button);
    }
    // A press and release of the key that carries the key symbol (X11/keysym.h),
    // with the modifier's key symbol held around it when one is given.
    void Key(xcb_keysym_t symbol, xcb_keysym_t modifier = 0)
    {
        if (modifier != 0)
            fake(XCB_KEY_PRESS, keycodeOf(modifier));
        fake(XCB_KEY_PRESS, keycodeOf(symbol));
        fake(XCB_KEY_RELEASE, keycodeOf(symbol));
        if (modifier != 0)
            fake(XCB_KEY_RELEASE, keycodeOf(modifier));
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_window_t marker_;
    std::uint32_t markersSent_ = 0;
    std::uint32_t markerSeen_ = 0;

    void fake(std::uint8_t type, std::uint8_t detail, QPoint at = {})
    {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(at.x()),
                            static_cast<std::int16_t>(at.y()), 0);
        settle();
    }

    // Waits until Qt has read a marker sent after everything before it, and
    // has delivered what it read.
    void settle()
    {
        xcb_client_message_event_t marker{};
        marker.response_type = XCB_CLIENT_MESSAGE;
        marker.format = 32;
        marker.window = marker_;
        marker.data.data32[0] = ++markersSent_;
        // With no event mask, the message goes to the window's creator: this connection.
        xcb_send_event(connection_, false, marker_, 0, reinterpret_cast<const char*>(&marker));
        xcb_flush(connection_);
        if (!QTest::qWaitFor([this] { return markerSeen_ == markersSent_; }, 10000))
            throw std::runtime_error("the X server's events did not arrive");
        QCoreApplication::processEvents();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->window != marker_)
            return false;
        markerSeen_ = client->data.data32[0];
        return true;
    }

    std::uint8_t keycodeOf(xcb_keysym_t symbol) const
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* mapping = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
        if (mapping == nullptr)
            throw std::runtime_error("no keyboard mapping");
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        const int perKeycode = mapping->keysyms_per_keycode;
        std::uint8_t found = 0;
        for (int code = 0; code < count && found == 0; ++code)
            for (int column = 0; column < perKeycode; ++column)
                if (symbols[code * perKeycode + column] == symbol) {
                    found = static_cast<std::uint8_t>(setup->min_keycode + code);
                    break;
                }
        std::free(mapping);
        if (found == 0)
            throw std::runtime_error("no key carries the symbol");
        return found;
    }
};
