// Memory that outlives a call: blocks from the editor's handle suite, or from
// an emulation on the process's own memory when the editor's suite is not
// usable. Each operation first tests the suite with HandleSuiteUsable.
#pragma once

#include "imaging/PickerInterface.h"

using imaging::BlockHandle;
using imaging::HandleSuite;
using imaging::int32;

// Usable: a suite of version 1 exactly (a later one is too new) with at least
// its eight routines, of which new, dispose, get size, set size, lock and
// unlock are present.
bool HandleSuiteUsable(const HandleSuite* suite);

// A new zero-filled block of the size; null when none can be made.
BlockHandle NewBlock(const HandleSuite* suite, int32 size);
// Frees the block; a null handle is ignored.
void DisposeBlock(const HandleSuite* suite, BlockHandle handle);
// The block's address, asking the editor to move it high; null on failure.
char* LockBlock(const HandleSuite* suite, BlockHandle handle);
void UnlockBlock(const HandleSuite* suite, BlockHandle handle);
