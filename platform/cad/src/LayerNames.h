// The layer names of entities, each kept once for the whole process: an
// entity holds its name's place here rather than a copy of it, as most
// drawings use a few layers for very many entities.
#pragma once

#include <string>
#include <string_view>

namespace cadhost {

// The kept name equal to the text; it stays where it is as long as the process.
const std::string& keptLayerName(std::string_view name);

} // namespace cadhost
