// The user's locale (from the environment, whatever the process's own setlocale says), its
// values converted to the system code page. Private to the foundation helpers.
#pragma once

#include <langinfo.h>
#include <string>

// The value of a locale item of the user's locale, in the system code page.
std::string UserLocaleString(nl_item item);
// The first byte of a numeric locale item (e.g. FRAC_DIGITS); -1 when the locale has none.
int UserLocaleNumber(nl_item item);
// Converts text of the locale's character set to the system code page.
std::string LocaleTextToCodePage(const std::string& text, const char* codeset);
