/*
 * Thin helpers over the registry's classes root. Each opens a key only for the call and reports
 * every failure as an empty result or false. OpenKey closes its key when it goes out of scope, so
 * each early return also releases the handle.
 */
#include "ClassesRoot.h"

#include "win32/WinReg.h"

namespace com::classes_root {

namespace {

// A key opened for the life of the object.
class OpenKey {
public:
    // On failure the key stays null, and every caller checks for that through get().
    OpenKey(const std::string& path, REGSAM access)
    {
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path, access, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~OpenKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

} // namespace

std::optional<std::string> ReadText(const std::string& key, const std::string& value)
{
    const OpenKey open(key, KEY_QUERY_VALUE);
    if (!open.get())
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    // The first query only learns the type and size, so non-text values are refused before any
    // buffer is sized.
    if (RegQueryValueEx(open.get(), value, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    std::string text(size, '\0');
    if (RegQueryValueEx(open.get(), value, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The size counts the stored terminator: a stored "abc" reports 4 and is trimmed to 3.
    text.resize(size > 0 ? size - 1 : 0); // without the terminating NUL
    return text;
}

bool WriteText(const std::string& key, const std::string& value, const std::string& data)
{
    HKEY created = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, key, KEY_SET_VALUE, &created) != ERROR_SUCCESS)
        return false;
    // The byte count includes the terminating NUL that c_str supplies.
    const LONG result = RegSetValueEx(created, value, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                      static_cast<DWORD>(data.size() + 1));
    RegCloseKey(created);
    return result == ERROR_SUCCESS;
}

bool KeyExists(const std::string& key)
{
    return OpenKey(key, KEY_QUERY_VALUE).get() != nullptr;
}

std::vector<std::string> SubkeyNames(const std::string& key)
{
    std::vector<std::string> names;
    const OpenKey open(key, KEY_ENUMERATE_SUB_KEYS);
    if (!open.get())
        return names;
    std::string name;
    // Enumerates by index until the call stops succeeding, so a real error also ends the list.
    for (DWORD index = 0; RegEnumKeyEx(open.get(), index, &name) == ERROR_SUCCESS; ++index)
        names.push_back(name);
    return names;
}

bool DeleteTree(const std::string& key)
{
    const LONG result = RegDeleteTree(HKEY_CLASSES_ROOT, key);
    // A key that is already absent counts as deleted.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

} // namespace com::classes_root
