// The value a by-reference VARIANT points at, for the types other than
// VT_VARIANT: read into a VARIANT and written back from one. Nothing is
// copied deeply, freed or referenced.
#pragma once

#include "com/Variant.h"

namespace com::variant {

// A VARIANT of the referenced type holding the value at the pointer.
VARIANT ReadReferenced(const VARIANT& reference);

// Puts the value (of the referenced type) at the pointer, over what is there.
void WriteReferenced(const VARIANT& reference, const VARIANT& value);

} // namespace com::variant
