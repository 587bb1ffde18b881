// Comparisons of names and trimming of texts as automation does them: ASCII
// letters compare without regard to case, all else exactly.
#pragma once

#include <algorithm>
#include <string_view>

namespace com::ascii {

inline char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::ranges::equal(a, b, {}, Lower, Lower);
}

// The text without the blanks and tabs around it.
inline std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace com::ascii
