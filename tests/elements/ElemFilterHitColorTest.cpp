// A caption that the last filter found takes the filter-hit colour in filter mode.

#include <gtest/gtest.h>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/DisplayLine.h"
#include "support/ElementHosts.h"

namespace {

class CFilterHosts final : public IElementHost, public IElementSelectorHost
{
public:
    bool IsFilterModeOn() override { return filterMode; }
    uint32_t GetFilterHitColor() override { return 0x000000FF; }
    bool filterMode = true;
};

TEST(FilterHitColor, OnlyForFoundItemsWithoutTheirOwnColourInFilterMode)
{
    // The hosts are local to a plain TEST without a fixture, so the call at the end has to take
    // them out. The checks use EXPECT, which does not leave the function, so a failed row still
    // reaches it.
    CFilterHosts hosts;
    InstallElementHosts(&hosts);
    std::string red;
    DisplayLine::AppendRgbColor(red, 0x000000FF);
    struct Case
    {
        const char* name;
        bool filterMode, found;
        int captionColor; // 16: none
        bool hitColour;
    } cases[] = {
        {"found", true, true, 16, true},
        {"not found", true, false, 16, false},
        {"filter off", false, true, 16, false},
        {"own colour wins", true, true, 3, false},
    };
    for (const Case& c : cases) {
        CElementData item;
        hosts.filterMode = c.filterMode;
        // The colour field is emptied before the new value goes in, since OR alone would mix old
        // bits with it. Colour 3 goes in as 3 shifted left by CaptionColorShift.
        item.SetAttributesRaw((item.GetAttributes() & ~Attr::CaptionColorMask) |
                              (uint32_t(c.captionColor) << Attr::CaptionColorShift));
        item.SetLayoutFlagsRaw(c.found ? item.GetLayoutFlags() | LayoutFlag::LastFilterResult
                                       : item.GetLayoutFlags() & ~LayoutFlag::LastFilterResult);
        const std::string codes = item.GetSelectorLineCodes();
        EXPECT_EQ(codes == red, c.hitColour) << c.name;
        // The last row expects codes other than red, which an empty string would satisfy too, so
        // its own colour must also show up as some code.
        if (c.captionColor < 16) {
            EXPECT_FALSE(codes.empty()) << c.name;
        }
    }
    RestoreElementHosts();
}

} // namespace
