#include <gtest/gtest.h>

#include <vector>

#include "app/AppSettings.h"
#include "app/ViewOptions.h"
#include "elements/ElemOptions.h"

namespace {

constexpr int kCurrentType = 180; // the selector's type while the page is open
constexpr int kAtStart = -2;      // the width choice when the page was made

TEST(SelectorOptions, TheAutomaticWidthSwitchLeavesTheRightWidthChoice)
{
    struct Case { const char* name; std::vector<int> clicks; bool cancel; int width; };
    const Case cases[] = {
        {"off", {0}, false, kAtStart},
        {"off and on", {0, 1}, false, kCurrentType},
        {"off, on and off", {0, 1, 0}, false, kAtStart},
        {"off and Cancel", {0}, true, kAtStart},
        {"off, on and Cancel", {0, 1}, true, kAtStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAppSettings s;
        s.animatedSelector = 1;
        s.selectorWidth = kAtStart;
        const CSelectorOptions snapshot = CSelectorOptions::FromSettings(s);
        CSelectorOptions options = snapshot;
        for (int on : c.clicks) {
            options.animatedSelector = on;
            EXPECT_TRUE(ApplySelectorOptions(options, s, kCurrentType, kAtStart).changed);
            EXPECT_EQ(s.animatedSelector, on);
        }
        if (c.cancel) {
            RestoreSelectorOptions(snapshot, s, kCurrentType, kAtStart);
            EXPECT_EQ(CSelectorOptions::FromSettings(s), snapshot);
        }
        EXPECT_EQ(s.selectorWidth, c.width);
    }
}

TEST(SelectorOptions, OnlyChangedOptionsAreStoredAndAskForTheirWork)
{
    CAppSettings s;
    CSelectorOptions options = CSelectorOptions::FromSettings(s);
    CSelectorChange change = ApplySelectorOptions(options, s, kCurrentType, kAtStart);
    EXPECT_FALSE(change.changed || change.rebuild || change.recomputeSizes);
    EXPECT_EQ(s.selectorWidth, CAppSettings{}.selectorWidth) << "an unchanged switch leaves the width";

    options.skipNonAlpha = 0;
    change = ApplySelectorOptions(options, s, kCurrentType, kAtStart);
    EXPECT_TRUE(change.changed && change.rebuild);
    EXPECT_FALSE(change.recomputeSizes);
    EXPECT_EQ(s.skipNonAlpha, 0);

    options.selectorSizeBarRecurse = 1;
    options.showIconsTips = 0;
    change = ApplySelectorOptions(options, s, kCurrentType, kAtStart);
    EXPECT_TRUE(change.changed && change.recomputeSizes);
    EXPECT_FALSE(change.rebuild);
    EXPECT_EQ(s.selectorSizeBarRecurse, 1);
    EXPECT_EQ(s.showIconsTips, 0);
}

TEST(SelectorOptions, TheElementModelDrawsByTheFilePathAndChildFileSwitchesUntilCancel)
{
    const ElementOptions before = GetElementOptions();
    CAppSettings s;
    ApplyAppSettings(s);
    EXPECT_TRUE(GetElementOptions().showExternalPaths) << "file paths are shown by default";
    const CSelectorOptions snapshot = CSelectorOptions::FromSettings(s);
    CSelectorOptions options = snapshot;
    options.showFilePathInSelector = 0;
    options.selectorSizeBarRecurse = 1;
    const CSelectorChange change = ApplySelectorOptions(options, s, kCurrentType, kAtStart);
    EXPECT_TRUE(change.changed && change.recomputeSizes);
    EXPECT_EQ(s.showFilePathInSelector, 0);
    EXPECT_FALSE(GetElementOptions().showExternalPaths) << "the selector lines lose their paths at once";
    EXPECT_TRUE(GetElementOptions().sizeWithChildFiles);

    // What a save writes comes back from the element model: the page's choices survive it.
    CAppSettings saved = s;
    saved.showFilePathInSelector = 1;
    saved.selectorSizeBarRecurse = 0;
    CollectAppSettings(saved);
    EXPECT_EQ(saved.showFilePathInSelector, 0);
    EXPECT_EQ(saved.selectorSizeBarRecurse, 1);

    RestoreSelectorOptions(snapshot, s, kCurrentType, kAtStart);
    EXPECT_EQ(s.showFilePathInSelector, 1);
    EXPECT_TRUE(GetElementOptions().showExternalPaths);
    EXPECT_FALSE(GetElementOptions().sizeWithChildFiles);
    SetElementOptions(before);
}

} // namespace
