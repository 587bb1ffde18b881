// regsvr: registers an in-process server, or removes its registration.
//   regsvr [-u] [-s] FILE
// runs the file's DllRegisterServer (with -u its DllUnregisterServer) and
// says whether it succeeded; -s keeps quiet about success. Failures go to the
// standard error with the exit codes: 1 wrong arguments, 2 COM could not be
// initialised, 3 the file cannot be loaded, 4 it lacks the entry point, 5 the
// entry point failed.
#include "com/Activation.h"
#include "com/ErrorInfo.h"

#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

struct Options {
    bool unregister = false;
    bool silent = false;
    std::string file;
};

std::optional<Options> parseArguments(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-u")
            options.unregister = true;
        else if (arg == "-s")
            options.silent = true;
        else if (!arg.starts_with("-") && options.file.empty())
            options.file = arg;
        else
            return std::nullopt;
    }
    if (options.file.empty())
        return std::nullopt;
    return options;
}

// The description the entry point left as error information, or empty.
std::string errorDescription()
{
    CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK)
        return {};
    CComBSTR description;
    info->GetDescription(description.Out());
    return description.ToString();
}

int run(const Options& options)
{
    // The loader records the path it is given: registration must see the full one.
    const std::string file = std::filesystem::absolute(options.file).lexically_normal().string();
    const char* entryName = options.unregister ? "DllUnregisterServer" : "DllRegisterServer";
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::cerr << "regsvr: \"" << file << "\" could not be loaded: " << ::dlerror() << "\n";
        return 3;
    }
    const auto entry = reinterpret_cast<HRESULT (*)()>(::dlsym(module, entryName));
    if (!entry) {
        std::cerr << "regsvr: \"" << file << "\" was loaded, but the entry point " << entryName << " was not found.\n";
        ::dlclose(module);
        return 4;
    }
    SetErrorInfo(0, nullptr);
    const HRESULT result = entry();
    const std::string description = errorDescription();
    ::dlclose(module);
    if (FAILED(result)) {
        std::cerr << "regsvr: " << entryName << " in \"" << file << "\" failed: " << com::HResultText(result);
        if (!description.empty())
            std::cerr << "\n" << description;
        std::cerr << "\n";
        return 5;
    }
    if (!options.silent)
        std::cout << entryName << " in \"" << file << "\" succeeded.\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = parseArguments(argc, argv);
    if (!options) {
        std::cerr
            << "usage: regsvr [-u] [-s] FILE\n"
               "  registers the in-process server FILE (-u: removes its registration; -s: no message on success)\n";
        return 1;
    }
    if (FAILED(CoInitialize(nullptr))) {
        std::cerr << "regsvr: COM could not be initialised.\n";
        return 2;
    }
    const int status = run(*options);
    CoUninitialize();
    return status;
}
