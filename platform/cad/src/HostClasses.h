// Definition of the runtime-class members of the host's own classes; the
// class registry registers the classes themselves.
#pragma once

#include "rxobject.h"

#define CADHOST_DEFINE_MEMBERS(CLASS)                                                              \
    AcRxClass* CLASS::gpDesc = nullptr;                                                            \
    AcRxClass* CLASS::desc() { return acrxClassDescriptor(gpDesc, #CLASS); }                       \
    AcRxClass* CLASS::isA() const { return CLASS::desc(); }                                        \
    void CLASS::rxInit() { desc(); }
