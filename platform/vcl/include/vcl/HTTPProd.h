// The HTML page producer: a template whose <#NAME param=value ...> tags a
// handler replaces; and the HTML text escapes shared by the producers.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The kinds of tag, by their name: LINK, IMAGE, TABLE, IMAGEMAP, OBJECT,
// EMBED; every other name is a custom tag.
enum class TTag { tgCustom, tgLink, tgImage, tgTable, tgImageMap, tgObject, tgEmbed };

// A tag's parameters, name and value, in the order written.
using TTagParams = std::vector<std::pair<std::string, std::string>>;

// Text as HTML shows it: & < > " and ' written as character references.
std::string HTMLEncode(const std::string& text);

class TPageProducer {
public:
    using HTMLTagEvent = std::function<void(TTag tag, const std::string& tagString, const TTagParams& tagParams, std::string& replaceText)>;

    // The template.
    std::string HTMLDoc;
    // Supplies the replacement of each tag; a tag it leaves empty (or every
    // tag, without a handler) disappears.
    HTMLTagEvent OnHTMLTag;

    // The template with every tag replaced. A "<#" without its closing ">" stays as written.
    std::string Content() const;
};
