// The tests of the probe server: each runs inside COM with a registry of its
// own in a fresh folder, and registers the server there when it asks.
#pragma once

#include "ClassesRootReader.h"
#include "ProbeServer_i.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

inline const std::string probeServerPath = PROBE_SERVER_PATH;
inline const std::string probeClassKey = "CLSID\\{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A03}";
inline const std::string probeLibraryKey = "TypeLib\\{6A1D4C52-9B0E-4E27-8F43-2C7D1B5E9A01}";

class ProbeServerTest : public ::testing::Test {
protected:
    ProbeServerTest()
    {
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoFreeUnusedLibraries();
    }
    ~ProbeServerTest() override
    {
        CoFreeUnusedLibraries(); // each test starts with no server loaded
        CoUninitialize();
    }

    // Runs an export of the server file, loading it for the call only.
    static HRESULT callServer(const std::string& file, const char* entry)
    {
        void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return E_FAIL;
        const auto function = reinterpret_cast<HRESULT (*)()>(::dlsym(module, entry));
        const HRESULT result = function ? function() : E_NOTIMPL;
        ::dlclose(module);
        return result;
    }

    static void registerServer(const std::string& file = probeServerPath)
    {
        ASSERT_EQ(callServer(file, "DllRegisterServer"), S_OK);
    }

    static CComPtr<IProbe> createProbe(REFCLSID clsid = CLSID_Probe)
    {
        CComPtr<IProbe> probe;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IProbe, probe.putVoid()), S_OK);
        return probe;
    }

    // Whether the file is mapped into the process.
    static bool isLoaded(const std::string& file)
    {
        void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (module)
            ::dlclose(module);
        return module != nullptr;
    }

    // What the thread's error information describes (and takes it).
    static std::string errorDescription()
    {
        CComPtr<IErrorInfo> info;
        if (GetErrorInfo(0, info.put()) != S_OK)
            return "(none)";
        CComBSTR description;
        info->GetDescription(description.Out());
        return description.ToString();
    }

    std::string registryFolder() const { return (scratch_.path() / "registry").string(); }

    TempFolder scratch_;

private:
    ScopedEnvironment registry_{"TAVRIN_REGISTRY_DIR", registryFolder().c_str()};
};
