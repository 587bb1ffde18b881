/*
 * Keeps the registered commands in named groups, each group owning its commands, and answers
 * lookups by global or local name. Groups sit in the order in which addCommand first used them.
 * Lookups and groupNames walk them newest first, so a command in a later group hides one of the
 * same name in an earlier group. commandsOf lists a group's commands in the order they were added.
 * Pointers handed out stay valid until their command or group is removed.
 */
#include "accmd.h"

#include "vcl/SysUtils.h"

#include <algorithm>
#include <memory>

namespace {

bool filled(const char* text) { return text != nullptr && *text != '\0'; }

} // namespace

// addCommand reuses a group whose name matches by SameText, so there is at most one group per
// name; removing a command or the group destroys the commands it owns.
struct AcEdCommandStack::Group {
    std::string name;
    std::vector<std::unique_ptr<AcEdCommand>> commands;
};

AcEdCommand::AcEdCommand(std::string group, std::string globalName, std::string localName, Adesk::Int32 flags,
                         AcRxFunctionPtr function, HINSTANCE resourceHandle)
    : m_group(std::move(group)), m_globalName(std::move(globalName)), m_localName(std::move(localName)),
      m_flags(flags), m_function(function), m_resourceHandle(resourceHandle)
{
}

AcEdCommandStack::~AcEdCommandStack()
{
    for (Group* group : m_groups)
        delete group;
}

// Null or empty names and a null function give eInvalidInput, and the context and function code
// are not kept. A global or local name already used in the same group gives eDuplicateKey, while
// the same names in another group are accepted.
Acad::ErrorStatus AcEdCommandStack::addCommand(const char* groupName, const char* globalName, const char* localName,
                                               Adesk::Int32 flags, AcRxFunctionPtr function, AcEdUIContext* /*context*/,
                                               int /*functionCode*/, HINSTANCE resourceHandle, AcEdCommand** added)
{
    if (!filled(groupName) || !filled(globalName) || !filled(localName) || function == nullptr)
        return Acad::eInvalidInput;
    auto found = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group* g) { return SameText(g->name, groupName); });
    // A group first used here is appended, so it is searched before all older groups.
    Group* group = found != m_groups.end() ? *found : m_groups.emplace_back(new Group{groupName, {}});
    for (const auto& command : group->commands)
        if (SameText(command->globalName(), globalName) || SameText(command->localName(), localName))
            return Acad::eDuplicateKey;
    group->commands.push_back(
        std::make_unique<AcEdCommand>(groupName, globalName, localName, flags, function, resourceHandle));
    // The pointer refers into the group's storage and dangles once removeCmd or removeGroup drops
    // the command.
    if (added != nullptr)
        *added = group->commands.back().get();
    return Acad::eOk;
}

AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const char* globalName) const
{
    // Newest group first: with LINE in ACAD and then in a module's group, the module's command is
    // found. A null name matches nothing.
    for (auto group = m_groups.rbegin(); group != m_groups.rend(); ++group)
        for (const auto& command : (*group)->commands)
            if (globalName != nullptr && SameText(command->globalName(), globalName))
                return command.get();
    return nullptr;
}

AcEdCommand* AcEdCommandStack::lookupLocalCmd(const char* localName) const
{
    for (auto group = m_groups.rbegin(); group != m_groups.rend(); ++group)
        for (const auto& command : (*group)->commands)
            if (localName != nullptr && SameText(command->localName(), localName))
                return command.get();
    return nullptr;
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const char* groupName, const char* globalName)
{
    for (Group* group : m_groups) {
        if (groupName == nullptr || !SameText(group->name, groupName))
            continue;
        // Erasing destroys the commands, so pointers from addCommand or the lookups must not be
        // used afterwards.
        const auto removed = std::erase_if(group->commands, [&](const auto& command) {
            return globalName != nullptr && SameText(command->globalName(), globalName);
        });
        // Only one group can carry the name, so this first match settles the result; eKeyNotFound
        // means nothing of that global name was in it.
        return removed != 0 ? Acad::eOk : Acad::eKeyNotFound;
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const char* groupName)
{
    const auto found = std::find_if(m_groups.begin(), m_groups.end(),
                                    [&](const Group* g) { return groupName != nullptr && SameText(g->name, groupName); });
    if (found == m_groups.end())
        return Acad::eKeyNotFound;
    // Every command of the group goes with it.
    delete *found;
    m_groups.erase(found);
    return Acad::eOk;
}

std::vector<std::string> AcEdCommandStack::groupNames() const
{
    std::vector<std::string> names;
    for (auto group = m_groups.rbegin(); group != m_groups.rend(); ++group)
        names.push_back((*group)->name);
    return names;
}

std::vector<const AcEdCommand*> AcEdCommandStack::commandsOf(const char* groupName) const
{
    std::vector<const AcEdCommand*> commands;
    for (const Group* group : m_groups)
        if (groupName != nullptr && SameText(group->name, groupName))
            for (const auto& command : group->commands)
                commands.push_back(command.get());
    return commands;
}

// One stack for the process, made on the first call; its destructor frees the groups at exit.
AcEdCommandStack* acedRegCmdsPtr()
{
    static AcEdCommandStack stack;
    return &stack;
}
