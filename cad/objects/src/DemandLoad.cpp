/*
 * Writes the registry entries that let the CAD host demand-load this module. Each key it creates
 * is closed again, and any failed key creation quietly ends the work, keeping whatever was already
 * written.
 */
#include "DemandLoad.h"

#include "rxregsvc.h"

#include "win32/WinReg.h"

namespace trevalon {

namespace {

// Load on proxy detection (0x01), at start-up (0x02), on request (0x08), transparently (0x20).
constexpr DWORD kLoadControls = 0x01 | 0x02 | 0x08 | 0x20;

void setText(HKEY key, const std::string& name, const std::string& text)
{
    // The byte count is the size plus one, so the stored text includes its terminating null.
    RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>(text.size() + 1));
}

void setTextUnder(HKEY key, const std::string& subKey, const std::string& name, const std::string& text)
{
    HKEY created = nullptr;
    if (RegCreateKeyEx(key, subKey, KEY_WRITE, &created) != ERROR_SUCCESS)
        return;
    setText(created, name, text);
    RegCloseKey(created);
}

} // namespace

void writeDemandLoadEntries(const std::string& moduleFile)
{
    const std::string applications = std::string(acrxObjectDBXRegistryKey()) + "\\Applications\\";
    HKEY applicationsKey = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, applications, KEY_WRITE, &applicationsKey) != ERROR_SUCCESS)
        return;
    HKEY moduleKey = nullptr;
    // The applications key is closed before the result is checked, so it is released whether or
    // not the module key was made.
    const LONG created = RegCreateKeyEx(applicationsKey, "Trevalon", KEY_WRITE, &moduleKey);
    RegCloseKey(applicationsKey);
    if (created != ERROR_SUCCESS)
        return;
    const DWORD loadControls = kLoadControls;
    RegSetValueEx(moduleKey, "LOADCTRLS", REG_DWORD, reinterpret_cast<const BYTE*>(&loadControls),
                  sizeof loadControls);
    // The path starts with two backslashes and the hive's name, then repeats the applications key,
    // which already ends in a backslash, before the module name.
    setText(moduleKey, "REGPATH", "\\\\HKEY_LOCAL_MACHINE\\" + applications + "Trevalon");
    setTextUnder(moduleKey, "Loader", "MODULE", moduleFile);
    setTextUnder(moduleKey, "Name", "Trevalon", "Trevalon");
    RegCloseKey(moduleKey);
}

} // namespace trevalon
