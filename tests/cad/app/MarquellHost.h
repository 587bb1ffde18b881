// cadhost with Marquell.arx, as the script tests run it: the module's folders
// first, Tavrin.so registered in the host's registry of the test's own.
#pragma once

#include "ComServer.h"
#include "HostScript.h"
#include "ScopedEnvironment.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline const std::string kLoad = "APPLOAD\nMarquell.arx\nNEW\n";

// The host with the module's folders, Tavrin.so registered in its registry.
class Marquell : public ::testing::Test {
protected:
    // Without the object module, the host finds a file of that name that is no module first.
    explicit Marquell(bool brokenObjectModule = false) : host_(CADHOST_PATH, folders(brokenObjectModule))
    {
        const ScopedEnvironment registry("TAVRIN_REGISTRY_DIR", host_.registryFolder().c_str());
        registered_ = RegisterServer(TAVRIN_LIBRARY_PATH);
    }

    void SetUp() override { ASSERT_TRUE(registered_); }

    std::string run(const std::string& script) { return host_.run(script); }

    std::vector<std::string> folders(bool brokenObjectModule)
    {
        if (!brokenObjectModule)
            return {MARQUELL_DIR, TREVALON_DIR};
        broken_.write("Trevalon.dbx", "not a module");
        return {broken_.path().string(), MARQUELL_DIR, TREVALON_DIR};
    }

    // The text of a hive of the host's registry.
    std::string hive(const char* name) const
    {
        std::ifstream file(std::filesystem::path(host_.registryFolder()) / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempFolder broken_;
    HostScript host_;
    ::testing::AssertionResult registered_ = ::testing::AssertionFailure();
};

// The KRV number the library gives a colour.
inline std::string codeOf(int colour)
{
    void* library = ::dlopen(TAVRIN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    const auto encode = reinterpret_cast<bool (*)(const int*, char*)>(::dlsym(library, "_GetKRVCode"));
    char code[15] = "";
    encode(&colour, code);
    ::dlclose(library);
    return code;
}

