// Modules and their resources. Every module (the program and each shared
// library) carries its own resources, compiled from its resource script into
// an ELF section of the module's file (layout: src/ResourceFormat.h). A module
// is found from an address inside it, so each library reads its own
// resources; a file on disk can be opened as a data file without loading it.
//
// Failures return 0, FALSE, a null handle or an empty optional and leave the
// reason in the calling thread's last error (win32/WinError.h).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win32/WinError.h"
#include "win32/ResourcesTypes.h"

// ---- Modules ---------------------------------------------------------------

// The loaded module whose code or data contains the address; null with
// ERROR_MOD_NOT_FOUND when no module does.
HMODULE ModuleFromAddress(const void* address);

// The module that contains the code calling it: each library gets its own
// (the function has internal linkage, so every module holds its own copy).
static inline HMODULE CurrentModule()
{
    static const char anchor = 0;
    return ModuleFromAddress(&anchor);
}

// Null: the main program. Otherwise the loaded module whose full path equals
// the name (when it contains a "/") or whose file name equals it.
HMODULE GetModuleHandle(LPCSTR moduleName);

// The full path of the module's file (null: the main program) into the buffer.
// Returns the length without the terminating zero; when the buffer is too
// small the path is cut to size - 1 characters, the result is size and the
// last error ERROR_INSUFFICIENT_BUFFER. 0 on failure.
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);

// The full path of the module's file (null: the main program); empty on failure.
std::string GetModuleName(HMODULE module);

// A file opened only to read its resources: flags must be
// LOAD_LIBRARY_AS_DATAFILE; the file's code is never loaded or run. Release
// the handle with FreeLibrary. Errors: ERROR_FILE_NOT_FOUND and the other
// file errors, ERROR_BAD_FORMAT for a file that is no module,
// ERROR_RESOURCE_DATA_NOT_FOUND for a module without resources.
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
HMODULE LoadLibraryEx(LPCSTR fileName, void* reserved, DWORD flags);

// Releases a handle from LoadLibraryEx; ERROR_INVALID_HANDLE for any other value.
BOOL FreeLibrary(HMODULE module);

// ---- Resources ---------------------------------------------------------------

// Finds a resource of the module (null: the main program) by type and name
// (each a text or MAKEINTRESOURCE number; texts compare ignoring ASCII case).
// FindResource and FindResourceEx with LANG_NEUTRAL take the first of: the
// neutral language, U.S. English, the first language the module declares;
// any other language must match exactly. Errors:
// ERROR_RESOURCE_DATA_NOT_FOUND (the module has no resources),
// ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND,
// ERROR_RESOURCE_LANG_NOT_FOUND, ERROR_MOD_NOT_FOUND, ERROR_INVALID_PARAMETER.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, LANGID language);

// The data of a found resource: valid while the module stays loaded (or the
// data file open), read-only, aligned to 4 bytes. The module must be the one
// the resource was found in.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Find, load and size in one step; empty on failure.
std::optional<std::span<const std::byte>> FindResourceData(HMODULE module, LPCSTR name, LPCSTR type);

// Copies string-table entry id (UTF-8) into the buffer, cut to fit with a
// terminating zero, and returns the number of bytes copied without it;
// 0 on failure (ERROR_RESOURCE_NAME_NOT_FOUND for an id the table lacks).
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);

// String-table entry id whole; empty when missing.
std::string LoadStr(HINSTANCE module, UINT id);

// ---- Structured resources ------------------------------------------------

// A cursor: an image file (PNG or BMP) and the hot spot in its pixels.
struct CursorResource {
    WORD hotSpotX = 0;
    WORD hotSpotY = 0;
    std::span<const std::byte> image;
};
std::optional<CursorResource> LoadCursorResource(HMODULE module, LPCSTR name);

// A resource identifier held by value: a number, or a name when text is set.
struct ResourceName {
    WORD number = 0;
    std::string text;

    // The form FindResource takes; valid while this object lives.
    LPCSTR get() const { return text.empty() ? MAKEINTRESOURCE(number) : text.c_str(); }
};

// A menu: commands, separators and pop-ups with their own items. Captions
// mark the access key with "&" as written in the script.
struct MenuItemTemplate {
    enum class Kind : WORD { Command = 0, Separator = 1, Popup = 2 };

    Kind kind = Kind::Command;
    UINT id = 0;
    std::string caption;
    bool checked = false;
    bool grayed = false;
    std::vector<MenuItemTemplate> items;
};
std::optional<std::vector<MenuItemTemplate>> LoadMenuTemplate(HMODULE module, LPCSTR name);

// A toolbar: its button command ids left to right (0 for a separator), and the
// bitmap resource holding one image of buttonWidth x buttonHeight per button.
struct ToolbarTemplate {
    WORD buttonWidth = 0;
    WORD buttonHeight = 0;
    ResourceName bitmap;
    std::vector<UINT> buttons;
};
std::optional<ToolbarTemplate> LoadToolbarTemplate(HMODULE module, LPCSTR name);

// A dialog: its caption, size and font, and its controls in creation (tab)
// order. Positions and sizes are in dialog units: a quarter of the font's
// average character width across, an eighth of its height down.
struct DialogControlTemplate {
    enum class Kind : WORD {
        Label = 0,        // left-aligned text
        CentredLabel = 1,
        RightLabel = 2,
        GroupBox = 3,
        Edit = 4,
        ComboBox = 5,
        ListBox = 6,
        Button = 7,
        DefaultButton = 8,
        CheckBox = 9,
        RadioButton = 10, // an automatic radio button
        Bitmap = 11,      // the text names the bitmap resource
        Frame = 12,       // a black frame
        Progress = 13,
    };
    enum Flag : DWORD {
        ReadOnly = 1u << 0,
        MultiLine = 1u << 1,
        WantReturn = 1u << 2,
        AutoHScroll = 1u << 3,
        VScroll = 1u << 4,
        HScroll = 1u << 5,
        DropDownList = 1u << 6,
        Sort = 1u << 7,
        Notify = 1u << 8,      // a static that reports clicks
        Transparent = 1u << 9,
        Sunken = 1u << 10,
        Hidden = 1u << 11,
        Disabled = 1u << 12,
        Group = 1u << 13,      // starts a group (of radio buttons, of tab stops)
        TabStop = 1u << 14,
        Border = 1u << 15,
    };
    // The identifier of controls nobody addresses (labels, group boxes).
    static constexpr WORD kStatic = 0xFFFF;

    Kind kind = Kind::Label;
    WORD id = kStatic;
    DWORD flags = 0;
    WORD x = 0;
    WORD y = 0;
    WORD width = 0;
    WORD height = 0;
    std::string text;
    std::vector<std::string> items; // the list of a combo or list box
};

struct DialogTemplate {
    enum Style : DWORD {
        Caption = 1u << 0,
        SystemMenu = 1u << 1,
        ModalFrame = 1u << 2,
        Child = 1u << 3,   // a page inside another window (a property page)
        Visible = 1u << 4, // shown as soon as it is created
    };

    std::string title;
    WORD width = 0;
    WORD height = 0;
    DWORD style = 0;
    std::string fontName;
    WORD fontSize = 0;
    std::vector<DialogControlTemplate> controls;
};
std::optional<DialogTemplate> LoadDialogTemplate(HMODULE module, LPCSTR name);
