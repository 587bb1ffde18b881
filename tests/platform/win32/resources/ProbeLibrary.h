// The probe library: a module with resources of its own, for tests of the
// reader from inside a shared library.
#pragma once

#include "win32/Resources.h"

// The module the library's code finds itself in.
extern "C" HMODULE ProbeLibraryModule();

// String id of the library's own string table, read by the library's code.
extern "C" int ProbeLibraryString(UINT id, char* buffer, int size);
