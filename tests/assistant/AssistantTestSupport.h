// What the colour assistant's tests share: a registry, a settings folder and
// a cache folder of their own, and the Qt application.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Misc.h"
#include "QtApplication.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

class AssistantTest : public ::testing::Test {
protected:
    AssistantTest()
    {
        testApplication();
        ModuleDir = "/opt/tavrin/";
        Options = TOptions();
    }
    ~AssistantTest() override { ModuleDir.clear(); }

    std::string folder() const { return scratch_.path().string(); }

private:
    TempFolder scratch_;
    ScopedEnvironment registry_{"TAVRIN_REGISTRY_DIR", (scratch_.path() / "registry").c_str()};
    ScopedEnvironment settings_{"TAVRIN_CONFIG_DIR", (scratch_.path() / "config").c_str()};
    // Summaries are kept in the user's cache folder.
    ScopedEnvironment cache_{"XDG_CACHE_HOME", (scratch_.path() / "cache").c_str()};
    // A test's child process (a death test's) makes its own folder inside this one, which is
    // removed with it: the child ends by exiting, before its own folder could be.
    bool temporaryMade_ = std::filesystem::create_directories(scratch_.path() / "tmp");
    ScopedEnvironment temporary_{"TMPDIR", (scratch_.path() / "tmp").c_str()};
};
