// The hive files: where they live, how they are read and how a change lands.
#pragma once

#include "RegistryTree.h"
#include "win32/WinDef.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace win32 {

enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

// The root's name in the hive file ("HKEY_CURRENT_USER").
std::string_view hiveName(Hive hive);

// A registry call that fails: the system's error code and, for failures of the
// hive file, a text that names it.
class RegistryError : public std::runtime_error {
public:
    explicit RegistryError(LONG code, const std::string& text = {}) : std::runtime_error(text), code_(code) {}

    LONG code() const { return code_; }

private:
    LONG code_;
};

// The hive as its file holds it now (an empty hive when there is no file),
// read under a shared lock.
RegistryKey readHive(Hive hive);

// Applies change to the hive under an exclusive lock: the file is read again,
// changed, and, when change returns true, replaced whole by a new file. When
// change throws, nothing is written.
void updateHive(Hive hive, const std::function<bool(RegistryKey&)>& change);

} // namespace win32
