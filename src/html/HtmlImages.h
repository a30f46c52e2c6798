#pragma once
// The pictures an HTML text refers to (IMG sources, BODY backgrounds) kept as "Attachment" items
// of a topic, and the references rewritten to the items' temporary names, or made absolute for
// pictures on the web.

#include <string>

class CCollectionData;

// base: the page's address or path the references are relative to (empty: none); attach: pictures
// from the web become items too. html is in the system code page.
void CollectHtmlImages(std::string& html, CCollectionData& topic, const std::string& base, bool attach);

// Every IMG "src" and BODY "background" attribute of html whose value is reference gets
// replacement as its value; other text, "banana.gif" for "a.gif" too, stays. The number rewritten.
int RewriteImageReferences(std::string& html, const std::string& reference, const std::string& replacement);
