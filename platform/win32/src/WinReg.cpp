/*
 * Provides registry calls over hive files. Each call resolves its HKEY to a hive and a key path,
 * either from a predefined root or from the open-key table. It then reads a snapshot with readHive
 * or changes the hive through an updateHive callback. Failures are thrown as RegistryError inside
 * guarded, which returns the error's code and keeps its text for RegLastErrorText. A handle stores
 * only a path and an access mask, so a key removed after its handle was opened yields
 * ERROR_KEY_DELETED on later calls.
 */
#include "win32/WinReg.h"

#include "HandleTable.h"
#include "HiveStore.h"

#include <algorithm>
#include <iterator>

// An open key: the hive and the path it names, and what it may do. It holds
// no data; every call finds the key anew in the hive as its file holds it.
struct win32::RegistryKeyHandle {
    Hive hive;
    KeyPath path;
    // The mask requested when the handle was opened. requireAccess compares it with the bits a
    // call needs.
    REGSAM access;
};

namespace {

using namespace win32;

// One table for the whole process, created on the first call.
HandleTable<RegistryKeyHandle>& openKeys()
{
    static HandleTable<RegistryKeyHandle> table;
    return table;
}

// The text of this thread's last failed call. It is cleared at the start of every guarded call, so
// it is empty after a success.
thread_local std::string lastErrorText;

// Only these three roots are recognised. Any other HKEY must be one that the open-key table handed
// out.
std::optional<Hive> predefinedHive(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return Hive::ClassesRoot;
    if (key == HKEY_CURRENT_USER)
        return Hive::CurrentUser;
    if (key == HKEY_LOCAL_MACHINE)
        return Hive::LocalMachine;
    return std::nullopt;
}

RegistryKeyHandle resolve(HKEY key)
{
    // A predefined root is its hive's root key: an empty path with KEY_ALL_ACCESS.
    if (const std::optional<Hive> hive = predefinedHive(key))
        return {*hive, {}, KEY_ALL_ACCESS};
    if (std::optional<RegistryKeyHandle> open = openKeys().find(key))
        return *open;
    // A handle that is neither a root nor in the table, including one already closed, is invalid.
    throw RegistryError(ERROR_INVALID_HANDLE);
}

// Appends the relative path to the base path. For example, {"Software"} plus {"A", "B"} gives
// {"Software", "A", "B"}. The new handle gets the requested access, not the base handle's access.
HKEY newHandle(const RegistryKeyHandle& base, const KeyPath& relative, REGSAM access)
{
    KeyPath path = base.path;
    path.insert(path.end(), relative.begin(), relative.end());
    return openKeys().add(std::make_unique<RegistryKeyHandle>(RegistryKeyHandle{base.hive, std::move(path), access}));
}

void requireAccess(const RegistryKeyHandle& key, REGSAM needed)
{
    // Every needed bit must be present. A handle opened with only KEY_QUERY_VALUE fails a call
    // that needs KEY_SET_VALUE.
    if ((key.access & needed) != needed)
        throw RegistryError(ERROR_ACCESS_DENIED);
}

// Names that would not survive the hive file's one-line entries.
void checkName(std::string_view name)
{
    // Any control character is rejected, including NUL and newline.
    if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        throw RegistryError(ERROR_INVALID_PARAMETER);
}

// Splits on backslashes. An empty string gives an empty path, meaning the key itself.
KeyPath splitKeyPath(const std::string& subKey)
{
    KeyPath path;
    std::string_view rest = subKey;
    while (!rest.empty()) {
        const std::size_t separator = rest.find('\\');
        // A leading or doubled backslash would make an empty name. A trailing one is accepted:
        // "a\" gives {"a"}.
        if (separator == 0)
            throw RegistryError(ERROR_BAD_PATHNAME);
        path.emplace_back(rest.substr(0, separator));
        checkName(path.back());
        rest.remove_prefix(separator == std::string_view::npos ? rest.size() : separator + 1);
    }
    return path;
}

// The key an open handle names; ERROR_KEY_DELETED when it is gone.
template <typename Key>
Key& keyOf(Key& root, const RegistryKeyHandle& handle)
{
    // A template so that it serves both a const snapshot and the mutable root inside updateHive.
    Key* key = root.find(handle.path);
    if (!key)
        throw RegistryError(ERROR_KEY_DELETED);
    return *key;
}

// Removes the key at path (not empty) below from; with leafOnly a key that
// has subkeys is refused.
bool removeKeyAt(RegistryKey& from, const KeyPath& path, bool leafOnly)
{
    // Needs a non-empty path, because it takes the path without its last name as the parent. A
    // missing parent and a missing key both give ERROR_FILE_NOT_FOUND.
    RegistryKey* parent = from.find(KeyPath(path.begin(), path.end() - 1));
    const RegistryKey* key = parent ? parent->findSubKey(path.back()) : nullptr;
    if (!key)
        throw RegistryError(ERROR_FILE_NOT_FOUND);
    if (leafOnly && !key->subKeys().empty())
        throw RegistryError(ERROR_ACCESS_DENIED);
    return parent->removeSubKey(path.back());
}

// Normalises data before storage. Strings are cut at the first NUL and stored without a
// terminator: "ab\0cd" with size 5 stores "ab". RegQueryValueEx adds the terminator back.
std::vector<BYTE> storedData(DWORD type, const BYTE* data, DWORD size)
{
    // A null pointer is allowed only with size 0.
    if (size > 0 && !data)
        throw RegistryError(ERROR_INVALID_PARAMETER);
    const BYTE* end = data + size;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return std::vector<BYTE>(data, std::find(data, end, BYTE{0}));
    case REG_DWORD:
        // A REG_DWORD must be exactly four bytes.
        if (size != sizeof(DWORD))
            throw RegistryError(ERROR_INVALID_PARAMETER);
        return std::vector<BYTE>(data, end);
    case REG_BINARY:
        return std::vector<BYTE>(data, end);
    default:
        throw RegistryError(ERROR_INVALID_PARAMETER);
    }
}

// Runs a registry call, turning its failure into the error code it returns.
template <typename Call>
LONG guarded(Call call)
{
    // Cleared first, so RegLastErrorText describes only this call.
    lastErrorText.clear();
    try {
        call();
        return ERROR_SUCCESS;
    } catch (const RegistryError& error) {
        lastErrorText = error.what();
        return error.code();
    }
}

} // namespace

LONG RegCreateKeyEx(HKEY key, const std::string& subKey, REGSAM access, HKEY* result, DWORD* disposition)
{
    return guarded([&] {
        // The output handle is required; it is set to null before any other check, so a failure
        // never leaves a stale handle.
        if (!result)
            throw RegistryError(ERROR_INVALID_PARAMETER);
        *result = nullptr;
        const RegistryKeyHandle base = resolve(key);
        const KeyPath relative = splitKeyPath(subKey);
        bool created = false;
        const RegistryKey current = readHive(base.hive);
        // Checks a snapshot first, so opening an existing key never writes the hive.
        if (!keyOf(current, base).find(relative)) {
            updateHive(base.hive, [&](RegistryKey& root) {
                RegistryKey* target = &keyOf(root, base);
                for (const std::string& name : relative)
                    target = &target->ensureSubKey(name, created);
                // KEY_CREATE_SUB_KEY is needed only when a key is actually created. Opening an
                // existing key through this call needs no right.
                if (created)
                    requireAccess(base, KEY_CREATE_SUB_KEY);
                return created;
            });
        }
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = newHandle(base, relative, access);
    });
}

LONG RegOpenKeyEx(HKEY key, const std::string& subKey, REGSAM access, HKEY* result)
{
    // No access is checked here; the requested mask is stored and checked by later calls on the
    // handle.
    return guarded([&] {
        if (!result)
            throw RegistryError(ERROR_INVALID_PARAMETER);
        *result = nullptr;
        const RegistryKeyHandle base = resolve(key);
        const KeyPath relative = splitKeyPath(subKey);
        const RegistryKey root = readHive(base.hive);
        if (!keyOf(root, base).find(relative))
            throw RegistryError(ERROR_FILE_NOT_FOUND);
        *result = newHandle(base, relative, access);
    });
}

LONG RegCloseKey(HKEY key)
{
    return guarded([&] {
        // Closing a predefined root does nothing and succeeds. A second close of the same handle
        // fails, because the first close removed it from the table.
        if (!predefinedHive(key) && !openKeys().remove(key))
            throw RegistryError(ERROR_INVALID_HANDLE);
    });
}

LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data, DWORD size)
{
    return guarded([&] {
        const RegistryKeyHandle base = resolve(key);
        requireAccess(base, KEY_SET_VALUE);
        // The name and the data are checked before the hive is touched, so bad input reaches
        // updateHive only as a failure.
        checkName(valueName);
        std::vector<BYTE> stored = storedData(type, data, size);
        updateHive(base.hive,
                   [&](RegistryKey& root) { return keyOf(root, base).setValue(valueName, type, std::move(stored)); });
    });
}

LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, BYTE* data, DWORD* size)
{
    return guarded([&] {
        const RegistryKeyHandle base = resolve(key);
        requireAccess(base, KEY_QUERY_VALUE);
        // A buffer without a size is refused. A size without a buffer asks only for the needed
        // size.
        if (data && !size)
            throw RegistryError(ERROR_INVALID_PARAMETER);
        const RegistryKey root = readHive(base.hive);
        const RegistryValue* value = keyOf(root, base).findValue(valueName);
        if (!value)
            throw RegistryError(ERROR_FILE_NOT_FOUND);
        std::vector<BYTE> bytes = value->data;
        // Strings are reported with their terminator. A stored "ab" needs 3 bytes.
        if (value->type == REG_SZ || value->type == REG_EXPAND_SZ)
            bytes.push_back(0);
        if (type)
            *type = value->type;
        // Without a size there is no buffer (checked above), so only the type is returned.
        if (!size)
            return;
        const auto needed = static_cast<DWORD>(bytes.size());
        const bool fits = *size >= needed;
        *size = needed;
        // On ERROR_MORE_DATA, *size already holds the needed size. With *size 2 for "ab", the call
        // fails and sets *size to 3.
        if (data && !fits)
            throw RegistryError(ERROR_MORE_DATA);
        if (data)
            std::ranges::copy(bytes, data);
    });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, std::string* name)
{
    // Each call rereads the hive, so keys added or removed between calls can shift the indexes.
    // std::next walks the subkeys in their iteration order.
    return guarded([&] {
        const RegistryKeyHandle base = resolve(key);
        requireAccess(base, KEY_ENUMERATE_SUB_KEYS);
        if (!name)
            throw RegistryError(ERROR_INVALID_PARAMETER);
        const RegistryKey root = readHive(base.hive);
        const RegistryKey::SubKeys& subKeys = keyOf(root, base).subKeys();
        // An index past the end gives ERROR_NO_MORE_ITEMS, which ends a loop that counts up from
        // 0.
        if (index >= subKeys.size())
            throw RegistryError(ERROR_NO_MORE_ITEMS);
        *name = std::next(subKeys.begin(), index)->first;
    });
}

LONG RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type)
{
    return guarded([&] {
        const RegistryKeyHandle base = resolve(key);
        requireAccess(base, KEY_QUERY_VALUE);
        if (!name)
            throw RegistryError(ERROR_INVALID_PARAMETER);
        const RegistryKey root = readHive(base.hive);
        // Values are enumerated in the order the vector holds them.
        const std::vector<RegistryValue>& values = keyOf(root, base).values();
        if (index >= values.size())
            throw RegistryError(ERROR_NO_MORE_ITEMS);
        *name = values[index].name;
        if (type)
            *type = values[index].type;
    });
}

LONG RegDeleteValue(HKEY key, const std::string& valueName)
{
    return guarded([&] {
        const RegistryKeyHandle base = resolve(key);
        requireAccess(base, KEY_SET_VALUE);
        updateHive(base.hive, [&](RegistryKey& root) {
            // Deleting a value that is not there gives ERROR_FILE_NOT_FOUND.
            if (!keyOf(root, base).deleteValue(valueName))
                throw RegistryError(ERROR_FILE_NOT_FOUND);
            return true;
        });
    });
}

LONG RegDeleteKey(HKEY key, const std::string& subKey)
{
    return guarded([&] {
        const RegistryKeyHandle base = resolve(key);
        // The full path is the handle's path plus subKey. An empty subKey on an opened handle
        // deletes that handle's own key.
        KeyPath path = base.path;
        const KeyPath relative = splitKeyPath(subKey);
        path.insert(path.end(), relative.begin(), relative.end());
        // An empty full path is a hive root, which cannot be deleted.
        if (path.empty())
            throw RegistryError(ERROR_ACCESS_DENIED);
        updateHive(base.hive, [&](RegistryKey& root) {
            keyOf(root, base); // the handle's own key must still be there
            // Passing true refuses a key that still has subkeys, with ERROR_ACCESS_DENIED.
            return removeKeyAt(root, path, true);
        });
    });
}

LONG RegDeleteTree(HKEY key, const std::string& subKey)
{
    return guarded([&] {
        const RegistryKeyHandle base = resolve(key);
        requireAccess(base, KEY_DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
        const KeyPath relative = splitKeyPath(subKey);
        updateHive(base.hive, [&](RegistryKey& root) {
            RegistryKey& start = keyOf(root, base);
            // An empty subKey calls clear() on the handle's key, which stays in place. Otherwise
            // the named key is removed together with its subkeys.
            return relative.empty() ? start.clear() : removeKeyAt(start, relative, false);
        });
    });
}

std::string RegLastErrorText()
{
    return lastErrorText;
}
