// Lookups shared by the resource functions; each sets the last error when it
// finds nothing.
#pragma once

#include <optional>

#include "ResourceDirectory.h"

// The directory of a module handle's resources (null: the main program).
std::optional<ResourceDirectory> ModuleResourceDirectory(HMODULE module);

// The resource of a module; LANG_NEUTRAL searches in the default order.
std::optional<ResourceEntry> FindModuleResource(HMODULE module, LPCSTR name, LPCSTR type, LANGID language);
std::optional<ResourceEntry> FindModuleResource(HMODULE module, const ResourceKey& name, const ResourceKey& type,
                                                LANGID language);
