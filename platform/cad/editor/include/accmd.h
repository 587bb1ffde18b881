// The command stack: commands registered by groups, each with a global name
// (reached with a leading underscore) and a local name (reached as typed),
// flags and the function that runs it.
#pragma once

#include "acadstrc.h"

#include "win32/ResourcesTypes.h"

#include <string>
#include <vector>

using AcRxFunctionPtr = void (*)();
class AcEdUIContext;

inline constexpr Adesk::Int32 ACRX_CMD_MODAL = 0x0000;
// May run while another command waits for input (typed with a leading ').
inline constexpr Adesk::Int32 ACRX_CMD_TRANSPARENT = 0x0001;
inline constexpr Adesk::Int32 ACRX_CMD_USEPICKSET = 0x0002;
// Runs with no drawing open (the host's own document commands).
inline constexpr Adesk::Int32 ACRX_CMD_SESSION = 0x00200000;

class AcEdCommand {
public:
    AcEdCommand(std::string group, std::string globalName, std::string localName, Adesk::Int32 flags,
                AcRxFunctionPtr function, HINSTANCE resourceHandle);
    const char* groupName() const { return m_group.c_str(); }
    const char* globalName() const { return m_globalName.c_str(); }
    const char* localName() const { return m_localName.c_str(); }
    Adesk::Int32 commandFlags() const { return m_flags; }
    AcRxFunctionPtr functionAddr() const { return m_function; }
    HINSTANCE resourceHandle() const { return m_resourceHandle; }

private:
    std::string m_group;
    std::string m_globalName;
    std::string m_localName;
    Adesk::Int32 m_flags;
    AcRxFunctionPtr m_function;
    HINSTANCE m_resourceHandle;
};

class AcEdCommandStack {
public:
    AcEdCommandStack() = default;
    AcEdCommandStack(const AcEdCommandStack&) = delete;
    AcEdCommandStack& operator=(const AcEdCommandStack&) = delete;
    ~AcEdCommandStack();

    // eDuplicateKey when the group already holds a command of that global or
    // local name; eInvalidInput for empty names or no function. Names compare
    // without regard to ASCII case.
    Acad::ErrorStatus addCommand(const char* groupName, const char* globalName, const char* localName,
                                 Adesk::Int32 flags, AcRxFunctionPtr function, AcEdUIContext* context = nullptr,
                                 int functionCode = -1, HINSTANCE resourceHandle = nullptr,
                                 AcEdCommand** added = nullptr);
    // The command of that name; the group added last wins.
    AcEdCommand* lookupGlobalCmd(const char* globalName) const;
    AcEdCommand* lookupLocalCmd(const char* localName) const;
    Acad::ErrorStatus removeCmd(const char* groupName, const char* globalName);
    Acad::ErrorStatus removeGroup(const char* groupName);
    // The groups, the one added last first.
    std::vector<std::string> groupNames() const;
    std::vector<const AcEdCommand*> commandsOf(const char* groupName) const;

private:
    struct Group;
    std::vector<Group*> m_groups; // the last added at the end
};

AcEdCommandStack* acedRegCmdsPtr();
#define acedRegCmds (acedRegCmdsPtr())
