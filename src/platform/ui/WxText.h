// The one conversion between code-page text and wxString.
#pragma once

#include "platform/Types.h"

#include <string>
#include <string_view>

class wxString;

wxString CodePageToWx(std::string_view text, UINT codePage = 0);
std::string WxToCodePage(const wxString& text, UINT codePage = 0);
