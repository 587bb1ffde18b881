// The registry entries by which the CAD host loads this module on demand.
#pragma once

#include <string>

namespace trevalon {

// Under the machine hive, in <object module key>\Applications\Trevalon: the
// load flags, the entry's own path, the module's file and its name. Registry
// failures are passed over: loading goes on without demand loading.
void writeDemandLoadEntries(const std::string& moduleFile);

} // namespace trevalon
