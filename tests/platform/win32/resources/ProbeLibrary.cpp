/*
 * Lets tests ask, from code inside the shared library, which module it finds itself in, and read
 * that module's strings.
 */
#include "ProbeLibrary.h"

HMODULE ProbeLibraryModule()
{
    return CurrentModule();
}

int ProbeLibraryString(UINT id, char* buffer, int size)
{
    return LoadString(CurrentModule(), id, buffer, size);
}
