/*
 * Looks up a dispatch member by linear search and returns the first entry matching both identifier
 * and invoke kind, or null when none does.
 */
#include "com/DispatchTable.h"

#include <algorithm>

namespace com {

const DispatchMember* DispatchMemberTable::Find(MEMBERID id, INVOKEKIND kind) const
{
    const auto found =
        std::ranges::find_if(members_, [&](const DispatchMember& m) { return m.id == id && m.kind == kind; });
    return found == members_.end() ? nullptr : &*found;
}

} // namespace com
