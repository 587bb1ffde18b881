#include "LayerNames.h"

#include <set>

namespace cadhost {

const std::string& keptLayerName(std::string_view name)
{
    // Never destroyed: entities that outlive the others of the process keep their names.
    static auto* const names = new std::set<std::string, std::less<>>;
    const auto found = names->find(name);
    return found != names->end() ? *found : *names->emplace(name).first;
}

} // namespace cadhost
