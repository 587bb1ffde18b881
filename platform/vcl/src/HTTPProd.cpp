/*
 * Builds an HTML page by replacing each "<#name params>" tag in HTMLDoc with text supplied by
 * OnHTMLTag. The handler is given the tag's kind, its name and its parsed parameters, and text
 * outside tags is copied unchanged. HTMLEncode escapes the characters that are special in HTML.
 */
#include "vcl/HTTPProd.h"

#include "vcl/SysUtils.h"

namespace {

TTag tagKind(const std::string& name)
{
    static const std::pair<const char*, TTag> kinds[] = {
        {"LINK", TTag::tgLink},         {"IMAGE", TTag::tgImage},   {"TABLE", TTag::tgTable},
        {"IMAGEMAP", TTag::tgImageMap}, {"OBJECT", TTag::tgObject}, {"EMBED", TTag::tgEmbed},
    };
    // Names not in the table, compared with SameText, are tgCustom.
    for (const auto& [text, kind] : kinds)
        if (SameText(name, text))
            return kind;
    return TTag::tgCustom;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The parameters of a tag's text after its name: name=value, name="value" or a lone name.
TTagParams parseParams(const std::string& text)
{
    TTagParams params;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != '=')
            ++i;
        // Stops at a stray '=', which would otherwise give an empty name and loop forever.
        if (i == start)
            break;
        std::string name = text.substr(start, i - start);
        std::string value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                const std::size_t end = text.find(quote, i);
                value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
                i = end == std::string::npos ? text.size() : end + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < text.size() && !isBlank(text[i]))
                    ++i;
                value = text.substr(valueStart, i - valueStart);
            }
        }
        params.emplace_back(std::move(name), std::move(value));
    }
    return params;
}

} // namespace

std::string HTMLEncode(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    // a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
    for (const char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&#39;"; break;
        default: result += c;
        }
    }
    return result;
}

std::string TPageProducer::Content() const
{
    std::string result;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = HTMLDoc.find("<#", at);
        const std::size_t close = open == std::string::npos ? std::string::npos : HTMLDoc.find('>', open);
        // Text after the last complete tag, including a "<#" with no closing '>', is copied as is.
        if (close == std::string::npos) {
            result.append(HTMLDoc, at, std::string::npos);
            return result;
        }
        result.append(HTMLDoc, at, open - at);
        // A tag ends at the first '>', even one inside a quoted parameter.
        const std::string inside = HTMLDoc.substr(open + 2, close - open - 2);
        std::size_t nameEnd = 0;
        while (nameEnd < inside.size() && !isBlank(inside[nameEnd]))
            ++nameEnd;
        const std::string name = inside.substr(0, nameEnd);
        std::string replacement;
        // Without a handler, tags are removed.
        if (OnHTMLTag)
            OnHTMLTag(tagKind(name), name, parseParams(inside.substr(nameEnd)), replacement);
        result += replacement;
        at = close + 1;
    }
}
