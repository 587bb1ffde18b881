// Trevalon.dbx is built with hidden symbols. Its finish classes are exported
// whole (members, virtual table and type information, which an importing
// compiler may refer to directly), except for their private helpers.
#pragma once

#define TREVALON_EXPORT __attribute__((visibility("default")))
#define TREVALON_INTERNAL __attribute__((visibility("hidden")))
