// The registry of a test: its hive files in a fresh folder, and short ways to
// write and read values through the registry functions.
#pragma once

#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "win32/WinReg.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

struct StoredValue {
    DWORD type = 0;
    std::vector<BYTE> data;

    bool operator==(const StoredValue&) const = default;
};

// What a text value reads back as: its bytes and the terminating NUL.
inline StoredValue textValue(DWORD type, const std::string& text)
{
    StoredValue value{type, std::vector<BYTE>(text.begin(), text.end())};
    value.data.push_back(0);
    return value;
}

class RegistryTest : public ::testing::Test {
protected:
    std::string registryFolder() const { return (scratch_.path() / "registry").string(); }
    std::string hiveFile(const std::string& rootName) const { return registryFolder() + "/" + rootName + ".reg"; }

    // Creates (or opens) a key with full access; closed with the fixture.
    HKEY createKey(HKEY root, const std::string& path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, KEY_ALL_ACCESS, &key), ERROR_SUCCESS) << RegLastErrorText();
        openKeys_.push_back(key);
        return key;
    }

    static LONG setValue(HKEY key, const std::string& name, DWORD type, const std::vector<BYTE>& data)
    {
        return RegSetValueEx(key, name, type, data.data(), static_cast<DWORD>(data.size()));
    }

    static LONG setText(HKEY key, const std::string& name, const std::string& text)
    {
        return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1));
    }

    static std::optional<StoredValue> query(HKEY key, const std::string& name)
    {
        StoredValue value;
        DWORD size = 0;
        if (RegQueryValueEx(key, name, &value.type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        value.data.resize(size);
        if (RegQueryValueEx(key, name, &value.type, value.data.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }

    void TearDown() override
    {
        for (HKEY key : openKeys_)
            RegCloseKey(key);
    }

private:
    TempFolder scratch_;
    ScopedEnvironment folderSetting_{"TAVRIN_REGISTRY_DIR", registryFolder().c_str()};
    std::vector<HKEY> openKeys_;
};
