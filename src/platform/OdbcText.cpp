#include "platform/CodePage.h"
#include "platform/Odbc.h"

std::string OdbcDriverFromText(const std::string& text) { return CodePageToUtf8(text); }

std::string OdbcTextFromDriver(std::string_view utf8) { return Utf8ToCodePage(utf8); }
