// The definition of a seam's replacement slot, for the one source file of the
// library that instantiates the seam.
#pragma once

#include "win32/Seam.h"

template <typename Interface>
Interface*& win32::Seam<Interface>::replacement()
{
    static Interface* slot = nullptr;
    return slot;
}
