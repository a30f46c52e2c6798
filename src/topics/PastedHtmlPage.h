#pragma once
// The web page that pasted "HTML Format" data is saved as: the fragment the data marks, put
// into the body of the page the data carries (or of an empty page).

#include <string>

// False when the data marks no fragment ("<!--StartFragment" ... "<!--EndFragment").
bool BuildPastedHtmlPage(const std::string& raw, std::string& page);
