#pragma once
// The whitelist cleaner of HTML that is shown: the document is parsed (HtmlTidy) and written anew
// with allowed elements and attributes only, every text and value escaped. Scripts, styles, frames,
// objects, forms, meta, link and base elements and event attributes never come through; links and
// images keep only http, https, mailto and cid addresses and the item's own image files; inline CSS
// keeps listed properties without url() or expressions. Cleaning its own output changes nothing.

#include <string>
#include <vector>

struct CHtmlSanitiseOptions
{
    // Images from the network (http, https); local files are never shown.
    bool showExternalImages = false;
    // The item's own image files as the text references them ("KV_TMP\name"), compared without
    // letter case.
    std::vector<std::string> ownImagePaths;
    // The content ids of the item's images, without '<' and '>' (the text says "cid:" + id).
    std::vector<std::string> ownContentIds;
};

// The cleaned document in the system code page; empty when the text cannot be parsed.
std::string SanitiseHtml(const std::string& html, const CHtmlSanitiseOptions& options);

// One inline style reduced to its allowed declarations ("name: value; ..."); empty when none stay.
std::string SanitiseInlineStyle(const std::string& style);
