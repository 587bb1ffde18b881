// The in-process servers loaded into this process: each file is loaded once
// (by its path), at the first activation of one of its classes, and stays
// loaded until FreeUnused finds that it can be unloaded.
#pragma once

#include "com/Guid.h"

#include <string>

namespace com::server_libraries {

using GetClassObjectEntry = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);

// The DllGetClassObject of the server file, loading the file when it is not
// loaded yet. CO_E_DLLNOTFOUND when the file does not exist, CO_E_ERRORINDLL
// when it cannot be loaded or does not export the entry; *reason then says why.
HRESULT ClassObjectEntry(const std::string& path, GetClassObjectEntry* entry, std::string* reason);

// Unloads every loaded server whose DllCanUnloadNow answers S_OK (one without
// that export stays loaded).
void FreeUnused();

} // namespace com::server_libraries
