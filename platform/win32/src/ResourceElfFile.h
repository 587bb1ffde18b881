// Where the resource blob sits in an ELF module: one note among the module's
// notes, found in memory through the program headers and in a file on disk
// through the section headers.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "win32/ResourcesTypes.h"

// The resource blob among a run of ELF notes padded to alignment; empty when
// the run holds none (or is malformed).
std::optional<std::span<const std::byte>> FindResourceNote(std::span<const std::byte> notes, std::size_t alignment);

// The resource blob of the ELF file at the path, read without loading the
// file; empty with the reason in error: file errors, ERROR_BAD_FORMAT for a
// file that is no little-endian ELF file, ERROR_RESOURCE_DATA_NOT_FOUND for
// one without resources.
std::optional<std::vector<std::byte>> ReadResourceBlob(const char* path, DWORD& error);
