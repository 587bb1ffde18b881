// The 8-bit string class of the framework the CAD modules are written with.
#pragma once

#include <string>

// The text is held in a std::string, so GetLength counts bytes. The pointer from GetString or from
// the conversion stays valid only until the string is changed or destroyed.
class CString {
public:
    CString() = default;
    // A null pointer gives an empty string.
    CString(const char* text) : m_text(text != nullptr ? text : "") {}
    CString(std::string text) : m_text(std::move(text)) {}

    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }

    CString& operator+=(const char* text)
    {
        m_text += text;
        return *this;
    }

    friend bool operator==(const CString& left, const CString& right) { return left.m_text == right.m_text; }
    friend bool operator==(const CString& left, const char* right) { return left.m_text == right; }

private:
    std::string m_text;
};
