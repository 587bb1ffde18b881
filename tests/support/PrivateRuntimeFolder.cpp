// Qt programs keep sockets and locks in the session's runtime folder. Where a
// test runs outside a desktop session and none is named, the test process gets a
// fresh one of its own, which its child programs share and which goes when the
// process ends, so that no run leaves Qt's fallback folder behind.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder()
    {
        if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
            return;
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-runtime-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
        owner_ = ::getpid();
        ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    ~PrivateRuntimeFolder()
    {
        // A forked child that exits normally leaves the folder to the process that made it.
        if (path_.empty() || ::getpid() != owner_)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
    pid_t owner_ = 0;
};

const PrivateRuntimeFolder runtimeFolder;

} // namespace
