// What the tests of the application module's parts share: the host's window
// made in the test's process (offscreen), a registry and settings of the
// test's own, and the command line's text.
#pragma once

#include "QtApplication.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include "acdocman.h"
#include "acutads.h"
#include "cadhost/Editor.h"
#include "cadhost/HostFrame.h"
#include "com/Activation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The host's window, made once for the process: the host has one frame.
inline cadhost::HostFrame& testHost()
{
    testApplication();
    static cadhost::HostFrame* const frame = [] {
        auto* made = new cadhost::HostFrame;
        made->CreateHostWindow();
        made->setFileDialogs(false);
        made->ShowWindow(SW_SHOW);
        // A prompt that finds no typed answer is cancelled rather than waited on.
        cadhost::Editor::instance().setInputWaiter([] { return false; });
        return made;
    }();
    return *frame;
}

class HostTest : public ::testing::Test {
protected:
    HostTest()
    {
        testHost();
        acutSetPrintSink([this](const std::string& text) { printed_ += text; });
    }
    ~HostTest() override
    {
        while (AcApDocument* document = acDocManager->curDocument())
            acDocManager->closeDocument(document);
        acutSetPrintSink({});
    }

    // Types a command line (with its line end) in the host's window.
    void type(const std::string& line) { testHost().typeCommandText(line + "\n"); }
    const std::string& printed() const { return printed_; }

    // The host's thread takes part in COM, as cadhost's does.
    com::ScopedApartment apartment_;
    TempFolder scratch_;
    ScopedEnvironment registry_{"TAVRIN_REGISTRY_DIR", (scratch_.path() / "registry").c_str()};
    ScopedEnvironment settings_{"TAVRIN_CONFIG_DIR", (scratch_.path() / "config").c_str()};

private:
    std::string printed_;
};
