// Cursors, menus and toolbars: resources with a structure of their own.
#include <utility>

#include "ResourceFormat.h"
#include "ResourceLookup.h"
#include "win32/Resources.h"

using resource_format::Reader;

namespace {

// Reads a resource of a numbered type with read, which must consume all of it;
// empty with the last error set otherwise.
template <typename Read>
auto loadTyped(HMODULE module, LPCSTR name, ResourceTypeNumber type, Read read)
    -> std::optional<decltype(read(std::declval<Reader&>()))>
{
    // The lookup passes LANG_NEUTRAL, so the language follows FindModuleResource's default order;
    // when nothing is found, that call has already set the last error, which is kept as it is.
    const auto entry = FindModuleResource(module, name, MAKEINTRESOURCE(type), LANG_NEUTRAL);
    if (!entry)
        return std::nullopt;
    Reader reader(entry->data);
    auto value = read(reader);
    // Bytes left over also count as bad format: a menu whose last item is followed by one stray
    // byte fails here, even though every read succeeded.
    if (!reader.ok() || reader.has(1)) {
        SetLastError(ERROR_BAD_FORMAT);
        return std::nullopt;
    }
    return value;
}

// An item list; nested pop-ups deeper than any menu needs mark the data bad.
std::vector<MenuItemTemplate> readMenuItems(Reader& reader, int depth)
{
    std::vector<MenuItemTemplate> items;
    const auto count = reader.u32();
    // A pop-up nested more than 16 levels below the top list fails here, which bounds the
    // recursion at the pop-up branch below. The has(count) test is only a lower bound, since every
    // item takes at least one byte. It rejects a count larger than the bytes left before the loop
    // starts.
    if (depth > 16 || !reader.has(count))
        reader.fail();
    // The loop stops at the first failed read, so a truncated list never runs past the data;
    // loadTyped then discards the whole result.
    for (std::uint32_t i = 0; i < count && reader.ok(); ++i) {
        MenuItemTemplate item;
        const auto kind = reader.u16();
        const auto flags = reader.u16();
        item.id = reader.u32();
        item.caption = reader.text(reader.u32());
        // Kinds above pop-up (2) fail the reader; the cast below still runs, but the failed reader
        // makes loadTyped drop the menu.
        if (kind > static_cast<WORD>(MenuItemTemplate::Kind::Popup))
            reader.fail();
        item.kind = static_cast<MenuItemTemplate::Kind>(kind);
        item.checked = (flags & resource_format::menuChecked) != 0;
        item.grayed = (flags & resource_format::menuGrayed) != 0;
        // A pop-up's own item list follows its header directly in the data, before the pop-up's
        // next sibling.
        if (item.kind == MenuItemTemplate::Kind::Popup)
            item.items = readMenuItems(reader, depth + 1);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

std::optional<CursorResource> LoadCursorResource(HMODULE module, LPCSTR name)
{
    return loadTyped(module, name, RESOURCE_TYPE_CURSOR, [](Reader& reader) {
        CursorResource cursor;
        cursor.hotSpotX = reader.u16();
        cursor.hotSpotY = reader.u16();
        // The image takes every remaining byte, so the leftover check in loadTyped cannot fail for
        // a cursor; only data shorter than the 4-byte hot spot is rejected.
        cursor.image = reader.rest();
        return cursor;
    });
}

std::optional<std::vector<MenuItemTemplate>> LoadMenuTemplate(HMODULE module, LPCSTR name)
{
    return loadTyped(module, name, RESOURCE_TYPE_MENU, [](Reader& reader) { return readMenuItems(reader, 0); });
}

std::optional<ToolbarTemplate> LoadToolbarTemplate(HMODULE module, LPCSTR name)
{
    return loadTyped(module, name, RESOURCE_TYPE_TOOLBAR, [](Reader& reader) {
        ToolbarTemplate toolbar;
        toolbar.buttonWidth = reader.u16();
        toolbar.buttonHeight = reader.u16();
        // The identifier number is stored as a uint32 but kept as a WORD.
        toolbar.bitmap.number = static_cast<WORD>(reader.u32());
        toolbar.bitmap.text = reader.text(reader.u32());
        const auto count = reader.u32();
        // Each button is exactly 4 bytes, so the count is checked against the exact space it
        // needs: 3 buttons need 12 bytes left. The size_t multiplication keeps a count near 2^32
        // from wrapping.
        if (!reader.has(count * std::size_t{4}))
            reader.fail();
        for (std::uint32_t i = 0; i < count && reader.ok(); ++i)
            toolbar.buttons.push_back(reader.u32());
        return toolbar;
    });
}

std::optional<DialogTemplate> LoadDialogTemplate(HMODULE module, LPCSTR name)
{
    return loadTyped(module, name, RESOURCE_TYPE_DIALOG, [](Reader& reader) {
        DialogTemplate dialog;
        dialog.width = reader.u16();
        dialog.height = reader.u16();
        dialog.style = reader.u32();
        dialog.fontSize = reader.u16();
        dialog.title = reader.text(reader.u32());
        dialog.fontName = reader.text(reader.u32());
        const auto count = reader.u32();
        // This is a lower bound like the one for menu items: it only rejects a control count
        // larger than the bytes left.
        if (!reader.has(count))
            reader.fail();
        for (std::uint32_t i = 0; i < count && reader.ok(); ++i) {
            DialogControlTemplate control;
            const auto kind = reader.u16();
            // Kinds past Progress fail the reader, and loadTyped then rejects the dialog.
            if (kind > static_cast<WORD>(DialogControlTemplate::Kind::Progress))
                reader.fail();
            control.kind = static_cast<DialogControlTemplate::Kind>(kind);
            control.id = reader.u16();
            control.flags = reader.u32();
            control.x = reader.u16();
            control.y = reader.u16();
            control.width = reader.u16();
            control.height = reader.u16();
            control.text = reader.text(reader.u32());
            const auto items = reader.u32();
            // Each item needs at least its 4-byte length, so a count larger than the bytes left
            // cannot be valid.
            if (!reader.has(items))
                reader.fail();
            for (std::uint32_t j = 0; j < items && reader.ok(); ++j)
                control.items.emplace_back(reader.text(reader.u32()));
            dialog.controls.push_back(std::move(control));
        }
        return dialog;
    });
}
