// BSTR: the automation text. A BSTR points at UTF-16 code units preceded by
// their length in bytes (32 bits) and followed by a zero unit; it may hold
// zeros of its own. Only these functions allocate and free one. A null BSTR
// is the empty text everywhere.
//
// Conversions to and from the 8-bit text of the system (UTF-8) keep every
// byte: a byte that is no part of valid UTF-8 travels as the code unit
// U+DC00 + byte (U+DC80..U+DCFF) and comes back as that byte. Other unpaired
// surrogates become U+FFFD.
#pragma once

#include "com/Types.h"

#include <string>
#include <string_view>
#include <utility>

#include "vcl/Unicode.h"

// A new BSTR holding the zero-terminated text; null for a null text or when
// memory runs out.
BSTR SysAllocString(const OLECHAR* text);

// A new BSTR of length code units copied from text (which may hold zeros), or
// zero-filled when text is null; null when memory runs out.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);

// Frees a BSTR; null is ignored.
void SysFreeString(BSTR text);

// The length in code units, and in bytes; 0 for null.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace com {

// UTF-8 and UTF-16 (bytes that are no UTF-8 travel as U+DC80..U+DCFF).
using vcl::Utf16ToUtf8;
using vcl::Utf8ToUtf16;

// A new BSTR of the UTF-8 text (null when memory runs out), and the UTF-8
// text of a BSTR.
BSTR AllocBstr(std::string_view text);
std::string BstrToString(BSTR text);

// The code units of a BSTR (empty for null), valid while it lives.
inline std::u16string_view BstrView(BSTR text)
{
    return {text, SysStringLen(text)};
}

} // namespace com

// A BSTR owned by the object: freed when it goes, copied whole when it is
// copied.
class CComBSTR {
public:
    CComBSTR() = default;
    explicit CComBSTR(std::string_view text) : m_str(com::AllocBstr(text)) {}
    explicit CComBSTR(std::u16string_view text);
    CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(other.Detach()) {}
    CComBSTR& operator=(CComBSTR other) noexcept
    {
        std::swap(m_str, other.m_str);
        return *this;
    }
    ~CComBSTR() { SysFreeString(m_str); }

    BSTR get() const { return m_str; }
    UINT Length() const { return SysStringLen(m_str); }
    std::string ToString() const { return com::BstrToString(m_str); }
    std::u16string_view View() const { return com::BstrView(m_str); }

    // A new BSTR with the same text, for the caller to own.
    BSTR Copy() const;
    // Takes ownership of text, freeing the held one.
    void Attach(BSTR text);
    // Gives up ownership of the held text.
    BSTR Detach();
    // Frees the held text and gives its place to a call that writes a new one.
    BSTR* Out();

private:
    BSTR m_str = nullptr;
};
