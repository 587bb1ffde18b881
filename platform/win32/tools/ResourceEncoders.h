// The binary forms of the structured resources (layouts in ResourceFormat.h).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "ResourceScript.h"
#include "win32/Resources.h"
#include "win32/ResourcesVersion.h"

// items is written only for a pop-up (kind 2) and ignored for the other kinds.
struct MenuItemSpec {
    WORD kind = 0;  // 0 command, 1 separator, 2 pop-up
    WORD flags = 0; // resource_format::MenuItemFlags
    DWORD id = 0;
    std::string caption;
    std::vector<MenuItemSpec> items;
};

struct ToolbarSpec {
    WORD buttonWidth = 0;
    WORD buttonHeight = 0;
    ScriptId bitmap;
    // Command ids are 1-65535, so 0 is free to mark a separator.
    std::vector<DWORD> buttons; // 0 for a separator
};

// The parser checks the key and upper-cases it. Values keep the order of the script.
struct VersionTableSpec {
    std::string key; // eight upper-case hexadecimal digits
    std::vector<std::pair<std::string, std::string>> values;
};

struct VersionSpec {
    // Fills in the signature, structure version and flags mask. The versions, flags, OS, type and
    // date stay 0 unless the script sets them.
    VS_FIXEDFILEINFO fixed{VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, 0, 0, 0, 0, VS_FFI_FILEFLAGSMASK, 0, 0, 0, 0, 0, 0};
    // When the script names no translation, the parser derives one from each table's key.
    std::vector<LANGANDCODEPAGE> translations;
    std::vector<VersionTableSpec> tables;
};

std::vector<std::byte> EncodeDialog(const DialogTemplate& dialog);
std::vector<std::byte> EncodeCursor(WORD hotSpotX, WORD hotSpotY, const std::vector<std::byte>& image);
std::vector<std::byte> EncodeMenu(const std::vector<MenuItemSpec>& items);
std::vector<std::byte> EncodeToolbar(const ToolbarSpec& toolbar);
std::vector<std::byte> EncodeVersion(const VersionSpec& version);
