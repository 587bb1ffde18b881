// The C++ header of a type library: the GUIDs of the library and its
// classes, and each dual interface as a struct of pure virtual members (in
// the order of the description, properties as get_Name and put_Name) with
// its IID, its library and its dispatch table (com/DispatchTable.h).
#pragma once

#include "TypeLibModel.h"

#include <string>

std::string WriteHeader(const com::tlb::Library& library, const std::string& sourceName);
