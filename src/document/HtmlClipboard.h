#pragma once
// The data of "HTML Format" as other programs offer it: a Windows header with the offsets of the
// fragment, or (the desktop's text/html) the page itself, UTF-8 or UTF-16 with its mark.

#include <string>

// The page to parse (UTF-8, the fragment wrapped in html and body when it has no body) and the
// address the header names (empty without one); false when the data holds no HTML.
bool ReadHtmlFormat(const std::string& data, std::string& utf8Page, std::string& sourceAddress);
