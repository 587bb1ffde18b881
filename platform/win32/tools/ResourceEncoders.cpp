/*
 * Encodes menus, dialogs, cursors, toolbars and version information as byte buffers through
 * Writer. Counts and lengths are 32-bit; texts are written as a length followed by their bytes
 * without a terminator. The exception is the version tables: their names and values are also
 * NUL-terminated, and their key has no length. The version encoder patches its own total size once
 * everything is written.
 */
#include "ResourceEncoders.h"

#include "ResourceFormat.h"

using resource_format::Writer;

namespace {

// Writes a count, then each item's kind, flags, id and caption. Only a pop-up (kind 2) is followed
// by its nested list, written recursively, so a reader must recurse on kind 2 alone.
void writeItems(Writer& out, const std::vector<MenuItemSpec>& items)
{
    out.u32(static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) {
        out.u16(item.kind);
        out.u16(item.flags);
        out.u32(item.id);
        out.u32(static_cast<std::uint32_t>(item.caption.size()));
        out.text(item.caption);
        if (item.kind == 2)
            writeItems(out, item.items);
    }
}

// The length excludes the NUL. "ab" becomes the length 2, then 'a', 'b' and 0: seven bytes.
void writeTerminated(Writer& out, const std::string& text)
{
    out.u32(static_cast<std::uint32_t>(text.size()));
    out.text(text);
    out.raw("", 1);
}

} // namespace

// Two hot-spot words, then the image file's bytes unchanged.
std::vector<std::byte> EncodeCursor(WORD hotSpotX, WORD hotSpotY, const std::vector<std::byte>& image)
{
    Writer out;
    out.u16(hotSpotX);
    out.u16(hotSpotY);
    out.raw(image.data(), image.size());
    return std::move(out.out);
}

std::vector<std::byte> EncodeMenu(const std::vector<MenuItemSpec>& items)
{
    Writer out;
    writeItems(out, items);
    return std::move(out.out);
}

std::vector<std::byte> EncodeDialog(const DialogTemplate& dialog)
{
    Writer out;
    // Length-prefixed, with no terminator.
    const auto text = [&out](const std::string& value) {
        out.u32(static_cast<std::uint32_t>(value.size()));
        out.text(value);
    };
    out.u16(dialog.width);
    out.u16(dialog.height);
    out.u32(dialog.style);
    out.u16(dialog.fontSize);
    text(dialog.title);
    text(dialog.fontName);
    out.u32(static_cast<std::uint32_t>(dialog.controls.size()));
    for (const auto& control : dialog.controls) {
        out.u16(static_cast<std::uint16_t>(control.kind));
        out.u16(control.id);
        out.u32(control.flags);
        // Position and size as four 16-bit values: x, y, width, height.
        for (const WORD value : {control.x, control.y, control.width, control.height})
            out.u16(value);
        text(control.text);
        out.u32(static_cast<std::uint32_t>(control.items.size()));
        for (const auto& item : control.items)
            text(item);
    }
    return std::move(out.out);
}

std::vector<std::byte> EncodeToolbar(const ToolbarSpec& toolbar)
{
    Writer out;
    out.u16(toolbar.buttonWidth);
    out.u16(toolbar.buttonHeight);
    // Both parts of the bitmap id are written. A text length of 0 means the number applies.
    out.u32(toolbar.bitmap.number);
    out.u32(static_cast<std::uint32_t>(toolbar.bitmap.text.size()));
    out.text(toolbar.bitmap.text);
    out.u32(static_cast<std::uint32_t>(toolbar.buttons.size()));
    // A 0 entry is a separator.
    for (const auto button : toolbar.buttons)
        out.u32(button);
    return std::move(out.out);
}

std::vector<std::byte> EncodeVersion(const VersionSpec& version)
{
    Writer out;
    out.raw(resource_format::versionMagic, 4);
    out.u32(0); // the size, patched below
    const auto& f = version.fixed;
    // The thirteen fields in VS_FIXEDFILEINFO's declaration order.
    for (const DWORD field : {f.dwSignature, f.dwStrucVersion, f.dwFileVersionMS, f.dwFileVersionLS,
                              f.dwProductVersionMS, f.dwProductVersionLS, f.dwFileFlagsMask, f.dwFileFlags,
                              f.dwFileOS, f.dwFileType, f.dwFileSubtype, f.dwFileDateMS, f.dwFileDateLS})
        out.u32(field);
    out.u32(static_cast<std::uint32_t>(version.translations.size()));
    for (const auto& translation : version.translations) {
        out.u16(translation.wLanguage);
        out.u16(translation.wCodePage);
    }
    out.u32(static_cast<std::uint32_t>(version.tables.size()));
    for (const auto& table : version.tables) {
        // The key has no length prefix; the parser ensures it is always eight characters.
        out.text(table.key);
        out.u32(static_cast<std::uint32_t>(table.values.size()));
        for (const auto& [name, text] : table.values) {
            writeTerminated(out, name);
            writeTerminated(out, text);
        }
    }
    // The size counts the whole buffer, including the magic and the size field itself.
    out.patchU32(4, static_cast<std::uint32_t>(out.out.size()));
    return std::move(out.out);
}
