// The databases alive in the process, as far as the dynamic linker must know.
#pragma once

#include <string>
#include <vector>

namespace cadhost {
// True when an object of one of these classes (by name) lives in a database.
bool anyDatabaseHoldsObjectsOf(const std::vector<std::string>& classNames);
} // namespace cadhost
