/*
 * Implements TRegistry on top of the Reg* functions. It holds a root key, an optional open current
 * key with its path from the root, and the access used when opening. Key paths are resolved
 * against the root when they begin with a backslash and against the current key otherwise, while
 * value calls act on the current key. Every value read goes through queryValue, which sizes and
 * then fetches the data. A hive file that cannot be parsed raises ERegistryException wherever it
 * is met; a missing key or value mostly yields false, empty or -1, while the typed reads raise on
 * a wrong type.
 */
#include "win32/Registry.h"

#include <cstring>

namespace {

// Formats whose %s Format fills with the value name.
constexpr const char* getDataFailed = "Failed to get data for '%s'";
constexpr const char* invalidDataType = "Invalid data type for '%s'";
constexpr const char* setDataFailed = "Failed to set data for '%s'";

// The registry error of a value, with the explanation of a hive file's
// failure, if the last call had one.
[[noreturn]] void raiseValueError(const char* format, const std::string& name)
{
    std::string message = Format(format, name);
    // RegLastErrorText may be empty, in which case the message stands alone.
    if (const std::string detail = RegLastErrorText(); !detail.empty())
        message += ": " + detail;
    throw ERegistryException(message);
}

// A hive file that cannot be parsed is an error, not a missing key.
void checkHive(LONG code)
{
    if (code == ERROR_BADDB)
        throw ERegistryException(RegLastErrorText());
}

std::string joinPath(const std::string& parent, const std::string& child)
{
    // An empty side adds no separator: ("", "Sub") gives "Sub" and ("A", "B") gives "A\B".
    if (parent.empty() || child.empty())
        return parent + child;
    return parent + '\\' + child;
}

template <typename Enumerate>
std::vector<std::string> collectNames(Enumerate enumerate)
{
    std::vector<std::string> names;
    // Enumerates from index 0 and stops at the first non-success code, taken as the end of the
    // list; only ERROR_BADDB is raised.
    for (DWORD index = 0;; ++index) {
        std::string name;
        const LONG code = enumerate(index, &name);
        checkHive(code);
        if (code != ERROR_SUCCESS)
            return names;
        names.push_back(std::move(name));
    }
}

} // namespace

TRegistry::TRegistry() = default;

// access is used by OpenKey; OpenKeyReadOnly always asks for KEY_READ instead.
TRegistry::TRegistry(REGSAM access) : access_(access) {}

TRegistry::~TRegistry()
{
    CloseKey();
}

void TRegistry::SetRootKey(HKEY rootKey)
{
    // Changing the root closes the current key, whose path was relative to the old root; setting
    // the same root keeps it open.
    if (rootKey == rootKey_)
        return;
    CloseKey();
    rootKey_ = rootKey;
}

HKEY TRegistry::baseKeyOf(const std::string& key, std::string& relative) const
{
    relative = key;
    // Trailing backslashes are dropped and one leading backslash anchors the path at the root:
    // "\Software\App\" gives base rootKey_ and relative "Software\App", while "Sub" is taken from
    // the current key if one is open.
    while (relative.ends_with('\\'))
        relative.pop_back();
    if (key.starts_with('\\')) {
        relative.erase(0, 1);
        return rootKey_;
    }
    return currentKey_ ? currentKey_ : rootKey_;
}

bool TRegistry::openKey(const std::string& key, bool canCreate, REGSAM access)
{
    std::string relative;
    const HKEY base = baseKeyOf(key, relative);
    HKEY opened = nullptr;
    // An empty relative path is only opened, never created, and reopens the base key itself.
    const LONG code = (canCreate && !relative.empty()) ? RegCreateKeyEx(base, relative, access, &opened)
                                                       : RegOpenKeyEx(base, relative, access, &opened);
    checkHive(code);
    if (code != ERROR_SUCCESS)
        return false;
    // The new path is joined onto the current one only when the key was opened below the current
    // key; from the root, the relative path is the whole path.
    std::string path = base == currentKey_ ? joinPath(currentPath_, relative) : relative;
    // The old key is closed only after the open succeeds, since base may be that key; a failure
    // leaves the current key and path as they were.
    CloseKey();
    currentKey_ = opened;
    currentPath_ = std::move(path);
    return true;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    return openKey(key, canCreate, access_);
}

bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    return openKey(key, false, KEY_READ);
}

void TRegistry::CloseKey()
{
    if (currentKey_)
        RegCloseKey(currentKey_);
    currentKey_ = nullptr;
    currentPath_.clear();
}

bool TRegistry::KeyExists(const std::string& key)
{
    std::string relative;
    HKEY opened = nullptr;
    // A probe with KEY_READ that is closed at once; the current key stays as it is.
    const LONG code = RegOpenKeyEx(baseKeyOf(key, relative), relative, KEY_READ, &opened);
    checkHive(code);
    if (code != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

bool TRegistry::DeleteKey(const std::string& key)
{
    std::string relative;
    const HKEY base = baseKeyOf(key, relative);
    // An empty relative path would name the base key itself, which is refused rather than deleted.
    if (relative.empty())
        return false;
    // RegDeleteTree removes the key together with all its subkeys and values.
    const LONG code = RegDeleteTree(base, relative);
    checkHive(code);
    return code == ERROR_SUCCESS;
}

std::vector<std::string> TRegistry::GetKeyNames()
{
    // Lists the subkeys of the current key.
    return collectNames([this](DWORD index, std::string* name) { return RegEnumKeyEx(currentKey_, index, name); });
}

std::vector<std::string> TRegistry::GetValueNames()
{
    return collectNames([this](DWORD index, std::string* name) { return RegEnumValue(currentKey_, index, name); });
}

bool TRegistry::ValueExists(const std::string& name)
{
    return queryValue(name).has_value();
}

bool TRegistry::DeleteValue(const std::string& name)
{
    const LONG code = RegDeleteValue(currentKey_, name);
    checkHive(code);
    return code == ERROR_SUCCESS;
}

TRegDataType TRegistry::GetDataType(const std::string& name)
{
    const std::optional<StoredValue> value = queryValue(name);
    // A missing value has type 0 here and so reports rdUnknown, as do types other than the four
    // mapped.
    switch (value ? value->type : 0) {
    case REG_SZ:
        return TRegDataType::rdString;
    case REG_EXPAND_SZ:
        return TRegDataType::rdExpandString;
    case REG_DWORD:
        return TRegDataType::rdInteger;
    case REG_BINARY:
        return TRegDataType::rdBinary;
    default:
        return TRegDataType::rdUnknown;
    }
}

int TRegistry::GetDataSize(const std::string& name)
{
    const std::optional<StoredValue> value = queryValue(name);
    // -1 tells a missing value apart from an empty one of size 0.
    return value ? static_cast<int>(value->data.size()) : -1;
}

std::optional<TRegistry::StoredValue> TRegistry::queryValue(const std::string& name)
{
    while (true) {
        StoredValue value;
        DWORD size = 0;
        // The first call passes no buffer to learn type and size; the second fills a buffer of
        // that size.
        LONG code = RegQueryValueEx(currentKey_, name, &value.type, nullptr, &size);
        if (code == ERROR_SUCCESS) {
            value.data.resize(size);
            code = RegQueryValueEx(currentKey_, name, &value.type, value.data.data(), &size);
        }
        if (code == ERROR_MORE_DATA)
            continue; // the value grew between the two calls
        if (code == ERROR_BADDB)
            raiseValueError(getDataFailed, name);
        if (code != ERROR_SUCCESS)
            return std::nullopt;
        // Trims to the size the second call reports, in case the value shrank in between.
        value.data.resize(size);
        return value;
    }
}

int TRegistry::ReadInteger(const std::string& name)
{
    const std::optional<StoredValue> value = queryValue(name);
    // Unlike ReadString, a missing value raises.
    if (!value)
        raiseValueError(getDataFailed, name);
    if (value->type != REG_DWORD)
        raiseValueError(invalidDataType, name);
    std::int32_t result = 0;
    // Copies four bytes in host order, the way WriteInteger stores them.
    std::memcpy(&result, value->data.data(), sizeof result);
    return result;
}

void TRegistry::WriteInteger(const std::string& name, int value)
{
    const auto number = static_cast<std::int32_t>(value);
    writeValue(name, REG_DWORD, &number, sizeof number);
}

bool TRegistry::ReadBool(const std::string& name)
{
    // Any nonzero DWORD reads as true, for instance 2.
    return ReadInteger(name) != 0;
}

void TRegistry::WriteBool(const std::string& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

std::string TRegistry::ReadString(const std::string& name)
{
    const std::optional<StoredValue> value = queryValue(name);
    // A missing value reads as an empty string rather than an error.
    if (!value)
        return {};
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ)
        raiseValueError(invalidDataType, name);
    // Drops the final byte, the terminator that WriteString stores with the text.
    return std::string(value->data.begin(), value->data.end() - 1);
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    // Stores the terminating NUL too, so "abc" becomes four bytes.
    writeValue(name, REG_SZ, value.c_str(), value.size() + 1);
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value)
{
    writeValue(name, REG_EXPAND_SZ, value.c_str(), value.size() + 1);
}

int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int bufferSize)
{
    const std::optional<StoredValue> value = queryValue(name);
    if (!value)
        return 0;
    if (value->type != REG_BINARY)
        raiseValueError(invalidDataType, name);
    // A value larger than bufferSize raises instead of being copied in part; a missing value
    // returns 0.
    if (static_cast<int>(value->data.size()) > bufferSize)
        raiseValueError(getDataFailed, name);
    std::memcpy(buffer, value->data.data(), value->data.size());
    return static_cast<int>(value->data.size());
}

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufferSize)
{
    // A negative size is written as an empty value.
    writeValue(name, REG_BINARY, buffer, bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 0);
}

void TRegistry::writeValue(const std::string& name, DWORD type, const void* data, std::size_t size)
{
    // Any failure, not only ERROR_BADDB, raises with setDataFailed.
    if (RegSetValueEx(currentKey_, name, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)) !=
        ERROR_SUCCESS)
        raiseValueError(setDataFailed, name);
}
