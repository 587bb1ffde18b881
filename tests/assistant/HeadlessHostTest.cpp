// Hosts in which no colour dialog can be shown: a process without a display,
// and one that runs a Qt application without a user interface. The library
// says why and answers as a refused launch instead of taking the host down.
// Tavrin.so is reached as hosts reach it: its plain export and its COM object
// from its class factory.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ScopedEnvironment.h"
#include "Tavrin_i.h"
#include "TempFolder.h"
#include "win32/MessageBox.h"

extern "C" bool _LaunchDialog(int* chosen, const int* initial);
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);

namespace {

constexpr int silver = 0xC0C0C0;

class HeadlessHost : public ::testing::Test {
protected:
    CComPtr<ICoTavrin> createObject() const
    {
        CComPtr<IClassFactory> factory;
        EXPECT_EQ(DllGetClassObject(CLSID_CoTavrin, IID_IClassFactory, reinterpret_cast<void**>(factory.put())), S_OK);
        CComPtr<ICoTavrin> object;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_ICoTavrin, reinterpret_cast<void**>(object.put())), S_OK);
        return object;
    }

    // Every way of launching the dialog is refused with the reason shown in
    // an error box, and no output is touched.
    void expectEveryLaunchRefused(const std::string& reason)
    {
        int colour = 0x123456;
        EXPECT_FALSE(_LaunchDialog(&colour, &colour));
        EXPECT_EQ(colour, 0x123456);

        const CComPtr<ICoTavrin> object = createObject();
        LONG selected = 7;
        OLE_COLOR chosen = 0x654321;
        EXPECT_EQ(object->LaunchDialog(&selected, &chosen, silver), S_FALSE);
        EXPECT_EQ(selected, 7);
        EXPECT_EQ(chosen, 0x654321u);

        EXPECT_EQ(object->put_initialColor(silver), S_OK);
        EXPECT_EQ(object->QuickLaunch(), S_OK);
        LONG accepted = 7;
        object->get_DlgRetVal(&accepted);
        EXPECT_EQ(accepted, 0);

        ASSERT_EQ(boxes_.boxes().size(), 3u);
        for (const win32::MessageBoxRequest& box : boxes_.boxes()) {
            EXPECT_EQ(box.text, reason);
            EXPECT_EQ(box.flags, MB_OK | MB_ICONERROR);
        }
    }

    TempFolder scratch_;
    ScopedEnvironment registry_{"TAVRIN_REGISTRY_DIR", (scratch_.path() / "registry").c_str()};
    ScopedEnvironment config_{"TAVRIN_CONFIG_DIR", (scratch_.path() / "config").c_str()};
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", scratch_.path().c_str()};
    // No display of any kind, and Qt left to choose its platform.
    ScopedEnvironment display_{"DISPLAY", nullptr};
    ScopedEnvironment wayland_{"WAYLAND_DISPLAY", nullptr};
    ScopedEnvironment waylandSocket_{"WAYLAND_SOCKET", nullptr};
    ScopedEnvironment session_{"XDG_SESSION_TYPE", nullptr};
    ScopedEnvironment platform_{"QT_QPA_PLATFORM", nullptr};
    win32::MessageBoxRecorder boxes_;
};

TEST_F(HeadlessHost, WithoutADisplayTheLaunchIsRefused)
{
    expectEveryLaunchRefused("The color dialog cannot be shown: no display can be opened.");
}

TEST_F(HeadlessHost, AQtHostWithoutUserInterfaceIsRefused)
{
    // Even with a platform that needs no display: the host's application cannot show windows.
    const ScopedEnvironment offscreen{"QT_QPA_PLATFORM", "offscreen"};
    int argc = 1;
    char name[] = "core-host";
    char* argv[] = {name, nullptr};
    const QCoreApplication host(argc, argv);
    expectEveryLaunchRefused("The host's Qt application has no user interface.");
}

} // namespace
