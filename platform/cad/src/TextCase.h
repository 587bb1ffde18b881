// Comparing names without regard to ASCII case, as symbol tables and
// dictionaries do.
#pragma once

#include <string_view>

namespace cadhost {

// Only a to z change. Every other byte, including those above 127, is left as it is and compared
// exactly.
inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool equalsIgnoringCase(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (upperAscii(left[i]) != upperAscii(right[i]))
            return false;
    return true;
}

// Orders by the uppercased bytes taken as unsigned, then by length when one name is a prefix of
// the other, so "ab" sorts before "ABC".
inline bool lessIgnoringCase(std::string_view left, std::string_view right)
{
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        const char a = upperAscii(left[i]);
        const char b = upperAscii(right[i]);
        if (a != b)
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    }
    return left.size() < right.size();
}

} // namespace cadhost
