/*
 * Implements BSTR allocation over malloc. Each string is one block holding a 32-bit byte length,
 * then the UTF-16 text, then a terminating zero, and the BSTR points at the text just past the
 * length. SysFreeString and the length queries step back over that prefix to reach the block, so
 * only strings made by SysAllocStringLen may be passed to them. CComBSTR keeps one such string in
 * m_str; Attach and Out free it before replacing it.
 */
#include "com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The byte length before the text; the allocation starts there.
constexpr std::size_t prefixSize = sizeof(std::uint32_t);

// Steps back from the text to the length prefix, which is also the start of the malloc block.
std::uint32_t* prefixOf(BSTR text)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - prefixSize);
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // The largest character count whose bytes, prefix and terminator together stay within 32 bits.
    // Larger requests get null rather than a wrapped length.
    constexpr std::size_t maximum = (std::numeric_limits<std::uint32_t>::max() - prefixSize) / sizeof(OLECHAR) - 1;
    if (length > maximum)
        return nullptr;
    const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(prefixSize + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const auto byteLength = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &byteLength, prefixSize);
    auto* result = reinterpret_cast<BSTR>(block + prefixSize);
    // A null text gives a zero-filled string of the requested length.
    if (text)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    // The extra character allocated above holds the terminator, so the text is also a valid
    // zero-terminated string.
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<OLECHAR>::length(text)));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(prefixOf(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t bytes = 0;
    // The prefix is copied out rather than read through the cast pointer.
    std::memcpy(&bytes, prefixOf(text), prefixSize);
    return bytes;
}

UINT SysStringLen(BSTR text)
{
    // Counts characters from bytes: a 6-byte string has 3.
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace com {

BSTR AllocBstr(std::string_view text)
{
    const std::u16string wide = Utf8ToUtf16(text);
    if (wide.size() > std::numeric_limits<UINT>::max())
        return nullptr;
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string BstrToString(BSTR text)
{
    return Utf16ToUtf8(BstrView(text));
}

} // namespace com

// Lengths beyond UINT's range give a null string instead of a truncated one.
CComBSTR::CComBSTR(std::u16string_view text)
    : m_str(text.size() <= std::numeric_limits<UINT>::max()
                ? SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))
                : nullptr)
{
}

BSTR CComBSTR::Copy() const
{
    return m_str ? SysAllocStringLen(m_str, Length()) : nullptr;
}

void CComBSTR::Attach(BSTR text)
{
    SysFreeString(std::exchange(m_str, text));
}

BSTR CComBSTR::Detach()
{
    return std::exchange(m_str, nullptr);
}

// Frees the held string before handing out its slot, so a callee that writes a new BSTR there
// leaves nothing behind.
BSTR* CComBSTR::Out()
{
    Attach(nullptr);
    return &m_str;
}
