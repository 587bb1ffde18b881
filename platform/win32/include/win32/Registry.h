// The component framework's registry class: one current key below a root
// key, typed reads and writes of its values.
#pragma once

#include "vcl/SysUtils.h"
#include "win32/WinReg.h"

#include <optional>
#include <string>
#include <vector>

// A registry value that cannot be read or written. The texts:
//   "Failed to get data for '<name>'"  the value is absent or cannot be read
//   "Invalid data type for '<name>'"   the value is of another kind
//   "Failed to set data for '<name>'"  the value cannot be written
// When the hive file itself fails (cannot be parsed, read or written), its
// explanation follows after ": ". A hive file that cannot be parsed also makes
// the key operations raise, with that explanation as the message.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry {
public:
    // Root HKEY_CURRENT_USER, access KEY_ALL_ACCESS, no current key.
    TRegistry();
    explicit TRegistry(REGSAM access);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return rootKey_; }
    // Closes the current key when the root changes.
    void SetRootKey(HKEY rootKey);
    REGSAM Access() const { return access_; }
    void SetAccess(REGSAM access) { access_ = access; }
    // The open key, or null; its path below the root.
    HKEY CurrentKey() const { return currentKey_; }
    const std::string& CurrentPath() const { return currentPath_; }

    // Makes key the current key, creating it when canCreate. A key starting
    // with "\" is a path below the root, any other one below the current key
    // (or the root when none is open). False when it cannot be opened.
    bool OpenKey(const std::string& key, bool canCreate);
    // As OpenKey without creating, with read access only.
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();

    // key is taken as OpenKey takes it.
    bool KeyExists(const std::string& key);
    // Deletes key with all its subkeys and values.
    bool DeleteKey(const std::string& key);
    // The current key's subkey names and value names.
    std::vector<std::string> GetKeyNames();
    std::vector<std::string> GetValueNames();

    // Values of the current key.
    bool ValueExists(const std::string& name);
    bool DeleteValue(const std::string& name);
    // rdUnknown when the value does not exist.
    TRegDataType GetDataType(const std::string& name);
    // The value's size in bytes (text with its terminating NUL), or -1 when
    // it does not exist.
    int GetDataSize(const std::string& name);

    // A 32-bit integer value (REG_DWORD); absent or of another kind raises.
    int ReadInteger(const std::string& name);
    void WriteInteger(const std::string& name, int value);
    // An integer value: written as 1 or 0, read as true when nonzero.
    bool ReadBool(const std::string& name);
    void WriteBool(const std::string& name, bool value);
    // A text value, REG_SZ or REG_EXPAND_SZ, read without expansion; an absent
    // value reads as empty text, any other kind raises.
    std::string ReadString(const std::string& name);
    void WriteString(const std::string& name, const std::string& value);
    void WriteExpandString(const std::string& name, const std::string& value);
    // A REG_BINARY value copied into buffer; returns its size, 0 when absent.
    // Another kind, or a value larger than bufferSize, raises.
    int ReadBinaryData(const std::string& name, void* buffer, int bufferSize);
    void WriteBinaryData(const std::string& name, const void* buffer, int bufferSize);

private:
    struct StoredValue {
        DWORD type = 0;
        std::vector<BYTE> data;
    };

    // The key that key is a path below, and that path.
    HKEY baseKeyOf(const std::string& key, std::string& relative) const;
    bool openKey(const std::string& key, bool canCreate, REGSAM access);
    // The current key's value, or empty when it cannot be read.
    std::optional<StoredValue> queryValue(const std::string& name);
    void writeValue(const std::string& name, DWORD type, const void* data, std::size_t size);

    HKEY rootKey_ = HKEY_CURRENT_USER;
    REGSAM access_ = KEY_ALL_ACCESS;
    HKEY currentKey_ = nullptr;
    std::string currentPath_;
};
