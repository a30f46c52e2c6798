#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "app/WindowPlacement.h"

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct PlacementCase
{
    const char* name;
    bool maximized, minimized;
    RECT restored;
    int showCommand;
    // expected
    int shownAs;
    bool restoreToMaximized;
    bool maximizedAfter, minimizedAfter;
    RECT restoredAfter;
};

constexpr RECT kSaved{10, 20, 810, 620};
constexpr RECT kNone{0, 0, 0, 0};
constexpr RECT kFirst{50, 50, 500, 500};

} // namespace

TEST(WindowPlacement, TheSavedStatesAndTheShowCommandDecideHowTheStartShowsTheWindow)
{
    const PlacementCase cases[] = {
        {"first start maximises", false, false, kNone, SW_SHOWNORMAL, SW_SHOWMAXIMIZED, false, false, false, kFirst},
        {"first start minimised keeps its rectangle", true, true, kNone, SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE,
         false, true, true, kNone},
        {"maximised was saved", true, false, kSaved, SW_SHOWNORMAL, SW_SHOWMAXIMIZED, false, true, false, kSaved},
        {"normal was saved", false, false, kSaved, SW_SHOWDEFAULT, SW_SHOWNORMAL, false, false, false, kSaved},
        {"a normal start forgets the minimised state", true, true, kSaved, SW_SHOW, SW_SHOWMAXIMIZED, false, true,
         false, kSaved},
        {"minimised stays minimised without activation", true, true, kSaved, SW_SHOWNA, SW_SHOWMINNOACTIVE, true,
         true, true, kSaved},
        {"minimised after normal comes back normal", false, true, kSaved, SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE,
         false, false, true, kSaved},
        {"asked maximised", false, true, kSaved, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED, false, true, false, kSaved},
        {"asked minimised from maximised", true, false, kSaved, SW_SHOWMINIMIZED, SW_SHOWMINIMIZED, true, true, true,
         kSaved},
        {"asked minimised from normal", false, false, kSaved, SW_MINIMIZE, SW_MINIMIZE, false, false, true, kSaved},
    };
    for (const PlacementCase& c : cases) {
        CAppSettings settings;
        settings.maximized = c.maximized;
        settings.minimized = c.minimized;
        settings.restored = c.restored;
        const CWindowPlacement placement = RestoreWindowPlacement(settings, c.showCommand);
        EXPECT_EQ(placement.showCommand, c.shownAs) << c.name;
        EXPECT_EQ(placement.restoreToMaximized, c.restoreToMaximized) << c.name;
        EXPECT_EQ(settings.maximized, c.maximizedAfter) << c.name;
        EXPECT_EQ(settings.minimized, c.minimizedAfter) << c.name;
        EXPECT_TRUE(SameRect(settings.restored, c.restoredAfter)) << c.name;
        EXPECT_TRUE(SameRect(placement.normal, c.restoredAfter)) << c.name;
    }
}

// A rectangle saved on a larger screen, or damaged in the file, still gives a window on this one.
TEST(WindowPlacement, TheNormalRectangleIsBroughtOntoTheScreen)
{
    const RECT screen{0, 0, 1280, 1024};
    const struct {
        RECT saved, fitted;
    } cases[] = {
        {{10, 20, 810, 620}, {10, 20, 810, 620}},
        {{2000, 1500, 2400, 1800}, {880, 724, 1280, 1024}},
        {{-300, -50, 100, 350}, {0, 0, 400, 400}},
        {{0, 0, 3000, 2000}, {0, 0, 1280, 1024}},
        {{100, 100, 90, 300}, {100, 100, 550, 550}},
    };
    for (const auto& c : cases) {
        const RECT fitted = FitRectOnScreen(c.saved, screen);
        EXPECT_TRUE(SameRect(fitted, c.fitted))
            << c.saved.left << "," << c.saved.top << " gave " << fitted.left << "," << fitted.top << ","
            << fitted.right << "," << fitted.bottom;
    }
}

// Restoring a minimised window that had been maximised shows it maximised again; restoring a
// maximised one forgets the maximised state; moving keeps the rectangle.
TEST(WindowPlacement, TheWindowsStateChangesKeepTheSavedStates)
{
    CAppSettings settings;
    settings.maximized = false;
    OnWindowMaximized(settings);
    OnWindowMinimized(settings);
    EXPECT_TRUE(settings.maximized);
    EXPECT_TRUE(settings.minimized);
    EXPECT_TRUE(OnWindowRestored(settings, true)) << "comes back maximised";
    EXPECT_FALSE(settings.minimized);
    EXPECT_TRUE(settings.maximized);

    EXPECT_FALSE(OnWindowRestored(settings, false));
    EXPECT_FALSE(settings.maximized);
    OnWindowMinimized(settings);
    EXPECT_FALSE(OnWindowRestored(settings, true)) << "comes back normal";

    OnExitSizeMove(settings, RECT{5, 6, 705, 506});
    EXPECT_TRUE(SameRect(settings.restored, RECT{5, 6, 705, 506}));
}
