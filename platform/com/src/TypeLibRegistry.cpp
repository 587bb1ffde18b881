// Registration of type libraries under the classes root (layout: com/TypeLib.h).
#include "ClassesRoot.h"
#include "com/TypeLib.h"
#include "vcl/SysUtils.h"

#include <charconv>
#include <optional>

namespace {

using namespace com;

// Used as the platform subkey under each locale, where the file path is stored:
// TypeLib\<libid>\1.0\409\linux.
constexpr const char* platformKey = "linux";

std::string libraryKey(REFGUID libid)
{
    return "TypeLib\\" + GuidToString(libid);
}

std::string versionText(WORD major, WORD minor)
{
    return std::to_string(major) + "." + std::to_string(minor);
}

// Hexadecimal with lowercase digits and no leading zeros, so 0x409 gives "409" and LOCALE_NEUTRAL
// gives "0". Nine bytes hold the eight digits a 32-bit LCID can need.
std::string localeText(LCID lcid)
{
    char text[9];
    const auto end = std::to_chars(text, text + sizeof text, lcid, 16).ptr;
    return std::string(text, end);
}

std::optional<WORD> number(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Accepts only a full run of decimal digits up to 65535. An empty string, "1a", "+1" or
    // "70000" give nullopt, and the key is then ignored.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<WORD>(value);
}

// The registered version key of the library with that major number and the
// highest minor number not below minor.
std::optional<std::string> registeredVersion(REFGUID libid, WORD major, WORD minor)
{
    std::optional<std::string> best;
    WORD bestMinor = 0;
    for (const std::string& name : classes_root::SubkeyNames(libraryKey(libid))) {
        const auto point = name.find('.');
        if (point == std::string::npos)
            continue;
        const auto keyMajor = number(std::string_view(name).substr(0, point));
        const auto keyMinor = number(std::string_view(name).substr(point + 1));
        // Example: keys 1.0, 1.2, 1.5, 2.0 and "x" with a request for 1.1 give "1.5". A request
        // for 1.6 gives nullopt.
        if (keyMajor == major && keyMinor && *keyMinor >= minor && (!best || *keyMinor > bestMinor)) {
            best = name;
            bestMinor = *keyMinor;
        }
    }
    return best;
}

} // namespace

HRESULT QueryPathOfRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, std::string* path)
{
    if (!path)
        return E_POINTER;
    const auto version = registeredVersion(libid, major, minor);
    if (!version)
        return TYPE_E_LIBNOTREGISTERED;
    const std::string versionKey = libraryKey(libid) + "\\" + *version;
    // Tries the requested locale, then the neutral one, then every registered locale in key order;
    // the first non-empty path wins. A locale may appear twice in this list, which only repeats a
    // read.
    std::vector<std::string> locales{localeText(lcid), localeText(LOCALE_NEUTRAL)};
    for (std::string& locale : classes_root::SubkeyNames(versionKey))
        locales.push_back(std::move(locale));
    for (const std::string& locale : locales) {
        const auto file = classes_root::ReadText(versionKey + "\\" + locale + "\\" + platformKey);
        if (file && !file->empty()) {
            *path = *file;
            return S_OK;
        }
    }
    return TYPE_E_LIBNOTREGISTERED;
}

HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    *library = nullptr;
    std::string path;
    HRESULT result = QueryPathOfRegTypeLib(libid, major, minor, lcid, &path);
    if (FAILED(result))
        return result;
    CComPtr<ITypeLib> loaded;
    result = LoadTypeLib(path, loaded.put());
    if (FAILED(result))
        return result;
    const TLIBATTR* attributes = nullptr;
    loaded->GetLibAttr(&attributes);
    // The registry only names a file. The file's own attributes must still show the requested
    // GUID, the same major version and at least the requested minor version, or the call returns
    // TYPE_E_LIBNOTREGISTERED. *library stays null on every failure.
    if (!IsEqualGUID(attributes->guid, libid) || attributes->wMajorVerNum != major || attributes->wMinorVerNum < minor)
        return TYPE_E_LIBNOTREGISTERED;
    *library = loaded.Detach();
    return S_OK;
}

HRESULT RegisterTypeLib(ITypeLib* library, const std::string& fullPath, const std::string& helpDir)
{
    // The path must be absolute.
    if (!library || !fullPath.starts_with('/'))
        return E_INVALIDARG;
    const TLIBATTR* attributes = nullptr;
    library->GetLibAttr(&attributes);
    CComBSTR name;
    CComBSTR help;
    library->GetDocumentation(-1, name.Out(), help.Out());
    const std::string libid = GuidToString(attributes->guid);
    const std::string version = versionText(attributes->wMajorVerNum, attributes->wMinorVerNum);
    const std::string versionKey = libraryKey(attributes->guid) + "\\" + version;
    // The version key's default value is the library's help string, or its name when the help
    // string is empty. The && chain stops at the first failed write, and the loop below then does
    // nothing.
    bool written = classes_root::WriteText(versionKey, "", help.Length() > 0 ? help.ToString() : name.ToString()) &&
        classes_root::WriteText(versionKey, "FLAGS", "0") && classes_root::WriteText(versionKey, "HELPDIR", helpDir) &&
        classes_root::WriteText(versionKey + "\\" + localeText(attributes->lcid) + "\\" + platformKey, "", fullPath);
    for (UINT i = 0; written && i < library->GetTypeInfoCount(); ++i) {
        TYPEKIND kind = TKIND_COCLASS;
        CComPtr<ITypeInfo> info;
        // Only interfaces get an Interface\<IID> entry. Classes and entries whose kind or type
        // info cannot be obtained are skipped without failing the call.
        if (FAILED(library->GetTypeInfoType(i, &kind)) || kind != TKIND_INTERFACE ||
            FAILED(library->GetTypeInfo(i, info.put())))
            continue;
        const TYPEATTR* type = nullptr;
        info->GetTypeAttr(&type);
        CComBSTR interfaceName;
        library->GetDocumentation(static_cast<INT>(i), interfaceName.Out(), nullptr);
        const std::string interfaceKey = "Interface\\" + GuidToString(type->guid);
        written = classes_root::WriteText(interfaceKey, "", interfaceName.ToString()) &&
            classes_root::WriteText(interfaceKey + "\\TypeLib", "", libid) &&
            classes_root::WriteText(interfaceKey + "\\TypeLib", "Version", version);
    }
    return written ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid)
{
    const std::string version = versionText(major, minor);
    const std::string versionKey = libraryKey(libid) + "\\" + version;
    const std::string localeKey = versionKey + "\\" + localeText(lcid);
    if (!classes_root::KeyExists(localeKey))
        return TYPE_E_LIBNOTREGISTERED;
    bool removed = classes_root::DeleteTree(localeKey);
    // The version key and everything hanging off it are removed only when no other locale of that
    // version remains registered.
    if (removed && classes_root::SubkeyNames(versionKey).empty()) {
        removed = classes_root::DeleteTree(versionKey);
        const std::string libidText = GuidToString(libid);
        for (const std::string& iid : classes_root::SubkeyNames("Interface")) {
            const std::string typeLibKey = "Interface\\" + iid + "\\TypeLib";
            const auto named = classes_root::ReadText(typeLibKey);
            // Interface entries count as this library's only when their TypeLib value matches the
            // libid, compared by SameText, and their Version value matches exactly. Interfaces
            // registered by other libraries or versions stay.
            if (named && SameText(*named, libidText) &&
                classes_root::ReadText(typeLibKey, "Version") == version)
                removed = classes_root::DeleteTree("Interface\\" + iid) && removed;
        }
        if (classes_root::SubkeyNames(libraryKey(libid)).empty())
            removed = classes_root::DeleteTree(libraryKey(libid)) && removed;
    }
    return removed ? S_OK : TYPE_E_REGISTRYACCESS;
}
