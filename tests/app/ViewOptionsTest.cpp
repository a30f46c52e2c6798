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
    ElementOptions shown = before;
    shown.showExternalPaths = true;
    shown.sizeWithChildFiles = false;
    SetElementOptions(shown);
    ShowFilePathInSelector() = 1;
    CAppSettings s;
    const CSelectorOptions snapshot = CSelectorOptions::FromSettings(s);
    EXPECT_EQ(snapshot.showFilePathInSelector, 1);
    CSelectorOptions options = snapshot;
    options.showFilePathInSelector = 0;
    CSelectorChange change = ApplySelectorOptions(options, s, kCurrentType, kAtStart);
    EXPECT_TRUE(change.changed) << "the selector is repainted";
    EXPECT_FALSE(change.rebuild || change.recomputeSizes);
    EXPECT_FALSE(GetElementOptions().showExternalPaths) << "the selector lines lose their paths at once";
    EXPECT_EQ(ShowFilePathInSelector(), 0) << "stored at once";

    options.selectorSizeBarRecurse = 1;
    change = ApplySelectorOptions(options, s, kCurrentType, kAtStart);
    EXPECT_TRUE(change.changed && change.recomputeSizes);
    EXPECT_TRUE(GetElementOptions().sizeWithChildFiles) << "the shares are counted with child files";
    // A save takes this setting back from the element model: the page's choice survives it.
    CAppSettings saved = s;
    CollectAppSettings(saved);
    EXPECT_EQ(saved.selectorSizeBarRecurse, 1);

    change = RestoreSelectorOptions(snapshot, s, kCurrentType, kAtStart);
    EXPECT_TRUE(change.changed && change.recomputeSizes);
    EXPECT_TRUE(GetElementOptions().showExternalPaths);
    EXPECT_EQ(ShowFilePathInSelector(), 1);
    EXPECT_FALSE(GetElementOptions().sizeWithChildFiles);
    EXPECT_EQ(CSelectorOptions::FromSettings(s), snapshot);
    SetElementOptions(before);
}

} // namespace
