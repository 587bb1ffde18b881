// The resource script: one text file per module that declares its bitmaps,
// cursors, string table, version information, raw data, menus and toolbars.
// CompileResourceScript reads it with every file it names and gives the
// resources ready for the blob; WriteResourceBlob lays them out.
//
//   # comment to the end of the line
//   language 1033                          applies to the resources after it (default 0, neutral)
//   bitmap IDB_SPHERE "images/sphere.bmp"  PNG or BMP file, path relative to the script
//   cursor CRDROPPER "dropper.png" hotspot 9 23
//   data PIPL 16000 "Tavrin.pipl"          any type (name or number), name, file
//   stringtable { 1 "text"  2 "line\nline" }
//   menu 213 { item 266 "&Edit..." checked grayed   separator   popup "More" { ... } }
//   toolbar 214 bitmap 214 size 16 15 { button 269  separator  button 266 }
//   dialog 200 "Caption" size 306 154 font "MS Sans Serif" 8 style caption sysmenu modalframe {
//       label - "Tag:" at 21 23 size 70 8          one control a line: kind, id (- for none),
//       edit 200 "" at 108 19 size 118 14 readonly   text, position and size in dialog
//       combobox 209 "" at 107 40 size 119 107 dropdownlist items { "Paint" "Door" }
//   }                                              units, then its flags
//       kinds: label clabel rlabel groupbox edit combobox listbox button defbutton
//              checkbox radio bitmap (text: the bitmap's name) frame progress
//       flags: readonly multiline wantreturn autohscroll vscroll hscroll dropdownlist
//              sort notify transparent sunken hidden disabled group tabstop border
//       dialog styles: caption sysmenu modalframe child visible
//   versioninfo {
//       fileversion 2.2.3.12   productversion 2.0.0.0
//       fileflags 0  fileos 0  filetype 2  filesubtype 0
//       block "040904E4" { CompanyName "Velmora"  ProductName "Tavrin" }
//       translation 0x0409 1252          (default: one entry per block)
//   }
//
// A name is a number 1-65535, an identifier or a quoted text; texts take the
// escapes \n \r \t \\ \" and \xHH. Files that are not found beside the script
// are looked for in the include folders, in order.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "win32/ResourcesTypes.h"

// A script that cannot be compiled; the message is "file:line: error: what".
class ResourceScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A resource type or name: a number, or a text when text is non-empty.
struct ScriptId {
    WORD number = 0;
    std::string text;

    bool operator==(const ScriptId& other) const;
    std::string describe() const;
};

struct CompiledResource {
    ScriptId type;
    ScriptId name;
    LANGID language = 0;
    std::vector<std::byte> data;
    int line = 0;
};

struct CompiledScript {
    std::vector<CompiledResource> resources;
    std::vector<std::filesystem::path> inputs; // the script and every file it names
};

CompiledScript CompileResourceScript(const std::filesystem::path& script,
                                     const std::vector<std::filesystem::path>& includeDirs);

std::vector<std::byte> WriteResourceBlob(const std::vector<CompiledResource>& resources);
