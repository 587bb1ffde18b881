// The statements of an SQL script.
#pragma once

#include <string>
#include <vector>

namespace sampledb {

// The statements of script, split at each ";" that stands outside quoted
// texts and identifiers, comments and PostgreSQL's dollar-quoted bodies;
// comments and blank statements left out.
std::vector<std::string> SplitStatements(const std::string& script);

} // namespace sampledb
