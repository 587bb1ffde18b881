// In-process COM servers of the tests: registered in the current registry
// (the test's own, through TAVRIN_REGISTRY_DIR) as regsvr registers them.
#pragma once

#include "com/Activation.h"
#include "com/Result.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

// Registers an in-process server in the current registry, as regsvr does.
inline ::testing::AssertionResult RegisterServer(const std::string& file)
{
    CoInitialize(nullptr);
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = module ? reinterpret_cast<HRESULT (*)()>(::dlsym(module, "DllRegisterServer")) : nullptr;
    const HRESULT result = entry ? entry() : E_FAIL;
    if (module)
        ::dlclose(module);
    CoUninitialize();
    if (FAILED(result))
        return ::testing::AssertionFailure() << "cannot register " << file << ": " << com::HResultText(result);
    return ::testing::AssertionSuccess();
}
