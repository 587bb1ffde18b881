// The registry as the system's code calls it: three hives of keys holding
// typed values, reached through key handles.
//
// Each hive is a text file in the registry export format, in the folder given
// by RegistryFolder(): HKEY_CLASSES_ROOT.reg, HKEY_CURRENT_USER.reg and
// HKEY_LOCAL_MACHINE.reg, each with a lock file beside it (<hive>.reg.lock).
// Every call reads the hive file fresh; every change re-reads it under an
// exclusive lock and replaces it whole, so that concurrent writers in several
// processes lose nothing.
//
// Names: key paths are key names joined by "\" (a trailing "\" is allowed, a
// leading or doubled one is not); key and value names compare without regard
// to ASCII case and keep the case they were created with; the empty value
// name is the key's default value. Text is 8-bit (UTF-8 by convention, any
// bytes but NUL allowed in data).
#pragma once

#include "win32/WinDef.h"
#include "win32/WinError.h"

#include <string>

namespace win32 {
struct RegistryKeyHandle;
}

using HKEY = win32::RegistryKeyHandle*;
using REGSAM = DWORD;

// The roots of the three hives; always open, closing them does nothing. Their
// values lie in the never-mapped first page, so no open key can have them.
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{1});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{2});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{3});

// Access rights of a key handle.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_DELETE = 0x00010000;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Value types.
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Dispositions of RegCreateKeyEx.
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Creates the key subKey under key with its missing parents (creating needs
// KEY_CREATE_SUB_KEY on key), or opens it when it exists; the new handle has
// the given access. disposition, when given, tells which happened.
LONG RegCreateKeyEx(HKEY key, const std::string& subKey, REGSAM access, HKEY* result,
                    DWORD* disposition = nullptr);

// Opens an existing key; an empty subKey opens key itself anew.
// ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyEx(HKEY key, const std::string& subKey, REGSAM access, HKEY* result);

LONG RegCloseKey(HKEY key);

// Sets a value (needs KEY_SET_VALUE). REG_SZ and REG_EXPAND_SZ data are text
// up to its first NUL (or all of it); REG_DWORD data is 4 bytes, least
// significant first; REG_BINARY data is any bytes. Other types and names with
// control characters give ERROR_INVALID_PARAMETER.
LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data, DWORD size);

// Reads a value (needs KEY_QUERY_VALUE). type, data and size may each be null.
// With data null the size needed is returned in *size; with a buffer that is
// too small *size is set to the size needed and ERROR_MORE_DATA returned. Text
// is returned with a terminating NUL, counted in the size.
// ERROR_FILE_NOT_FOUND when the value does not exist.
LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, BYTE* data, DWORD* size);

// The name of subkey number index, in ASCII-case-insensitive order (needs
// KEY_ENUMERATE_SUB_KEYS); ERROR_NO_MORE_ITEMS past the last.
LONG RegEnumKeyEx(HKEY key, DWORD index, std::string* name);

// The name and type of value number index, in the order the values were
// created (needs KEY_QUERY_VALUE); ERROR_NO_MORE_ITEMS past the last.
LONG RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type = nullptr);

// Deletes a value (needs KEY_SET_VALUE); ERROR_FILE_NOT_FOUND when absent.
LONG RegDeleteValue(HKEY key, const std::string& valueName);

// Deletes the key subKey, which must have no subkeys (else
// ERROR_ACCESS_DENIED); an empty subKey deletes key itself. A hive's root
// cannot be deleted.
LONG RegDeleteKey(HKEY key, const std::string& subKey);

// Deletes the key subKey with all its subkeys and values; with an empty subKey
// deletes every subkey and value of key but keeps key. Needs KEY_DELETE,
// KEY_ENUMERATE_SUB_KEYS and KEY_QUERY_VALUE on key.
LONG RegDeleteTree(HKEY key, const std::string& subKey);

// The explanation of the last call of this thread that failed for a reason
// beyond its code (a hive file that cannot be read, parsed or written: it names
// the file, and the line for a file that cannot be parsed); empty otherwise.
// A hive file that cannot be parsed makes every call on that hive fail with
// ERROR_BADDB and is never overwritten.
std::string RegLastErrorText();

namespace win32 {

// The folder of the hive files: $TAVRIN_REGISTRY_DIR when set, else
// $XDG_CONFIG_HOME/tavrin/registry, else $HOME/.config/tavrin/registry.
// Read anew at every call; created (mode 0700) at the first change.
std::string RegistryFolder();

} // namespace win32
