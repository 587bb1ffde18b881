/*
 * Pushes this module's instance as the host's resource handle for the length of a scope and pops
 * it when the scope ends.
 */
#include "ModuleResources.h"

#include "acdocman.h"

#include "win32/Resources.h"

HINSTANCE ModuleInstance() { return CurrentModule(); }

ResourceScope::ResourceScope() { acDocManager->pushResourceHandle(ModuleInstance()); }

ResourceScope::~ResourceScope() { acDocManager->popResourceHandle(); }
