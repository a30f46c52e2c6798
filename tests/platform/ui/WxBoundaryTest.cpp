// The one conversion between code-page text and wxString.
#include "platform/ui/WxText.h"

#include <gtest/gtest.h>

#include <wx/string.h>

namespace {

TEST(WxBoundaryTest, TextKeepsEveryCodePageCharacter) {
    const std::string cyrillic = "\xC6\xE8\xE7\xED\xFC \x88";  // Жизнь €
    wxString wide = CodePageToWx(cyrillic, 1251);
    EXPECT_EQ(wide, wxString::FromUTF8("\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C \xE2\x82\xAC"));
    EXPECT_EQ(WxToCodePage(wide, 1251), cyrillic);
    EXPECT_EQ(WxToCodePage(wxString::FromUTF8("\xC3\xA9"), 1251), "?");
    EXPECT_EQ(CodePageToWx(std::string("a\0b", 3), 1252).length(), 3u);
}

}  // namespace
