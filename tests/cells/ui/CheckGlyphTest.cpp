// The check-box bytes of the cell values draw as boxes through the measuring layer's face map.

#include <gtest/gtest.h>

#include <string>

#include "views/ui/WxMeasureContext.h"

namespace {

TEST(CheckGlyphTest, WingdingsCheckBytesAreBallotBoxes)
{
    const struct {
        const char* byte;
        wchar_t glyph;
    } cases[] = {{"\xFE", L'\u2611'}, {"\xA8", L'\u2610'}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextForFace(c.byte, 1, "Wingdings"), wxString(c.glyph)) << int(static_cast<unsigned char>(*c.byte));
        EXPECT_NE(TextForFace(c.byte, 1, "Arial"), wxString(c.glyph));
    }
}

} // namespace
