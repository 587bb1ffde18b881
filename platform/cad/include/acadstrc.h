// Status values returned throughout the CAD host's interface.
#pragma once

#include "adesk.h"

// One line per status: name and value. Values 4, 50 and 301 are fixed by what
// stored drawings and modules rely on; the others are this host's own.
#define CADHOST_ERROR_STATUS_LIST(X)                                                               \
    X(eOk, 0)                                                                                      \
    X(eNotImplementedYet, 1)                                                                       \
    X(eNotApplicable, 2)                                                                           \
    X(eInvalidInput, 3)                                                                            \
    X(eInvalidIndex, 4)                                                                            \
    X(eOutOfMemory, 5)                                                                             \
    X(eKeyNotFound, 6)                                                                             \
    X(eDuplicateKey, 7)                                                                            \
    X(eNullObjectId, 8)                                                                            \
    X(eNullObjectPointer, 9)                                                                       \
    X(eWasErased, 10)                                                                              \
    X(eWasOpenedForWrite, 11)                                                                      \
    X(eWasOpenedForRead, 12)                                                                       \
    X(eNotOpenForRead, 13)                                                                         \
    X(eNotOpenForWrite, 14)                                                                        \
    X(eNotThatKindOfClass, 15)                                                                     \
    X(eNotInDatabase, 16)                                                                          \
    X(eAlreadyInDb, 17)                                                                            \
    X(eWrongDatabase, 18)                                                                          \
    X(eCannotScaleNonUniformly, 19)                                                                \
    X(eDegenerateGeometry, 20)                                                                     \
    X(eEndOfObject, 21)                                                                            \
    X(eEndOfFile, 22)                                                                              \
    X(eNothingToUndo, 23)                                                                          \
    X(eCannotBeErasedByCaller, 24)                                                                 \
    X(eNotAnEntity, 25)                                                                            \
    X(eDatabaseNotEmpty, 26)                                                                       \
    X(eInvalidDxfCode, 50)                                                                         \
    X(eBadDxfSequence, 51)                                                                         \
    X(eDwgObjectImproperlyRead, 52)                                                                \
    X(eNotADrawingFile, 53)                                                                        \
    X(eDrawingFileCorrupt, 54)                                                                     \
    X(eUnsupportedFileVersion, 55)                                                                 \
    X(eCannotSaveProxyInThisFormat, 56)                                                            \
    X(eFileNotFound, 60)                                                                           \
    X(eFileAccessErr, 61)                                                                          \
    X(eMakeMeProxy, 301)

namespace Acad {
// Each X(name, value) line of the list becomes one enumerator with that fixed value;
// X(eKeyNotFound, 6), for example, turns into "eKeyNotFound = 6,". The trailing comma after the
// last enumerator is allowed in an enum. Because every enumerator gets an explicit value,
// reordering the lines of the list does not change any number. The list can be expanded again with
// another X macro, so a second table built from it keeps the same names and values.
#define CADHOST_ERROR_STATUS_ENUM(name, value) name = value,
// Values the list leaves out, such as 27 to 49 or 57 to 59, have no enumerator and no name. The
// enum is unscoped, so its names are reached as Acad::eOk and so on. The compiler does not reject
// two names with the same value, but it does reject a name used twice.
enum ErrorStatus { CADHOST_ERROR_STATUS_LIST(CADHOST_ERROR_STATUS_ENUM) };
#undef CADHOST_ERROR_STATUS_ENUM
} // namespace Acad

// The name of a status ("eOk", "eKeyNotFound"); "eUnknownStatus" for any other value.
CADHOST_API const char* acadErrorStatusText(Acad::ErrorStatus status);
