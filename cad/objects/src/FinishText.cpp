/*
 * Implements the text helpers of the finish objects: the strdup copy handed out by getters and the
 * tag prefix built from up to three words of a material text.
 */
#include "FinishText.h"
#include "vcl/SysUtils.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace trevalon {

Acad::ErrorStatus copyOut(const std::string& value, char*& text)
{
    char* copy = ::strdup(value.c_str());
    if (copy == nullptr)
        return Acad::eOutOfMemory;
    // text is written only after strdup succeeds, so on eOutOfMemory the caller's pointer keeps
    // whatever it held.
    text = copy;
    return Acad::eOk;
}

namespace {



} // namespace

std::string tagPrefix(const char* material)
{
    std::vector<std::string> words;
    const std::string text = material != nullptr ? material : "";
    std::size_t start = 0;
    while (words.size() < 3) {
        start = text.find_first_not_of(" ,\t\n", start);
        if (start == std::string::npos)
            break;
        const std::size_t end = text.find_first_of(" ,\t\n", start);
        words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end;
    }
    std::string prefix;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Every word is non-empty, because find_first_not_of skipped the separators, so front and
        // back are valid. Example: "Wall Covering" gives "Wl", then "C", making "WlC". An empty or
        // all-separator text gives an empty prefix.
        prefix += UpCase(words[i].front());
        if (i == 0)
            prefix += LowCase(words[i].back());
    }
    return prefix;
}

} // namespace trevalon
