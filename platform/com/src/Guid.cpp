/*
 * Converts GUIDs to and from their braced text form. It bridges the narrow GuidToString and
 * ParseGuid to the OLE-text entry points, which accept or fill UTF-16 buffers.
 */
#include "com/Guid.h"

#include <cstdio>

namespace com {

std::string GuidToString(REFGUID guid)
{
    // 38 characters for the braced form plus the terminator.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace {

// The GUID of an OLE text that is the braced form; empty otherwise (also for
// any character beyond ASCII).
std::optional<GUID> guidOfText(LPCOLESTR text)
{
    if (!text)
        return std::nullopt;
    std::string narrow;
    for (const OLECHAR* c = text; *c; ++c) {
        // Stops once the text is longer than the braced form could be, so a long text is never
        // copied whole.
        if (*c > 0x7F || narrow.size() > 38)
            return std::nullopt;
        narrow += static_cast<char>(*c);
    }
    return ParseGuid(narrow);
}

HRESULT readGuid(LPCOLESTR text, GUID* guid, HRESULT failure)
{
    if (!guid)
        return E_POINTER;
    const auto parsed = guidOfText(text);
    if (!parsed)
        return failure;
    *guid = *parsed;
    return S_OK;
}

} // namespace

} // namespace com

// size is counted in characters. The result is the count written including the terminator (39), or
// 0 when the buffer is missing or too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size)
{
    if (!buffer || size < 39)
        return 0;
    const std::string text = com::GuidToString(guid);
    for (std::size_t i = 0; i < text.size(); ++i)
        buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[text.size()] = 0;
    return static_cast<int>(text.size() + 1);
}

// The two entry points differ only in the code they return for an unreadable text.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    return com::readGuid(text, clsid, CO_E_CLASSSTRING);
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
    return com::readGuid(text, iid, E_INVALIDARG);
}
