// The start-up guide and the new-features question of the start-up dialogs.
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/AppHosts.h"
#include "app/AppSettings.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "support/ScriptMessageHost.h"

namespace {

// Counts the dialogs that would open and records each skill level applied, so a missing or
// repeated call shows up.
class CQuestionUi : public IAppUi
{
public:
    bool splash = true;
    int guides = 0, startOptions = 0;
    std::vector<int> levels;

    bool HasSplash() override { return splash; }
    void ShowStartupGuide() override { ++guides; }
    void ApplyUserLevel(int level) override { levels.push_back(level); }
    void ShowStartOptions() override { ++startOptions; }
};

// Keeps the posted command ids instead of carrying them out, so opening the What's New page can be
// seen as a number in a list.
class CPostingHost : public IElementHost
{
public:
    void PostCommand(int command) override { posted.push_back(command); }
    std::vector<int> posted;
};

class StartupQuestions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are global, so each test begins with default values and leaves default
        // values behind.
        theAppSettings = CAppSettings{};
        // The tip would be one more start-up dialog, and these tests are not about it.
        theAppSettings.tipOfTheDay = false;
        ElementsHost().application.Install(&host);
        FoundationHost().appServices.Install(&services);
    }
    void TearDown() override
    {
        // The hosts are members of the fixture, so they are taken out here, before they are
        // destroyed, in the reverse order of SetUp.
        FoundationHost().appServices.Uninstall();
        ElementsHost().application.Uninstall();
        theAppSettings = CAppSettings{};
    }
    CMemoryAppRegistry registry;
    CQuestionUi ui;
    CPostingHost host;
    CAppServicesHost services; // the kept answer in DontAskMeAgain
};

// A part of the question's text, by which the scripted message host recognises it.
constexpr const char* kNewFeatures = "which new features were added";

TEST_F(StartupQuestions, TheTwoBitsDecideTheQuestionAndWhatsNew)
{
    struct Case { unsigned bits; bool yes, askAgain; bool asked; unsigned after; bool whatsNew; };
    // Bit 0 means the question is still to be asked, and asking clears it; bit 1 keeps a Yes. From
    // 0xFFFFFFFF a Yes clears only bit 0 (...FE), a No clears both (...FC). From 0x1 a Yes gives
    // 0x2. With 0x2 nothing is asked and the kept bit is cleared to 0. The other 30 bits stay as
    // they were, as the rows starting with all bits set show.
    const Case cases[] = {
        {0xFFFFFFFFu, true, true, true, 0xFFFFFFFEu, true},  // a first run: asked once, Yes shows the page
        {0xFFFFFFFFu, false, true, true, 0xFFFFFFFCu, false},
        {0xFFFFFFFFu, false, false, true, 0xFFFFFFFCu, false}, // "don't ask" with No stops it too
        {0x1u, true, false, true, 0x2u, true},
        {0x2u, true, true, false, 0x0u, false},                // not asked: nothing shown
    };
    for (const Case& c : cases) {
        theAppSettings.dontAskMeAgain = c.bits;
        host.posted.clear();
        CScriptMessageHost script;
        // An answer is scripted only for the cases that expect a question.
        if (c.asked)
            script.Expect(kNewFeatures, c.yes ? Msg::IdYes : Msg::IdNo, !c.askAgain);
        CApp app(ui, registry);
        app.OfferNewFeatures();
        EXPECT_EQ(theAppSettings.dontAskMeAgain, c.after) << std::hex << c.bits;
        // Both branches name the vector type, because a braced list alone cannot stand in a
        // conditional expression.
        EXPECT_EQ(host.posted, c.whatsNew ? std::vector<int>{ID_HELP_WHATS_NEW} : std::vector<int>{})
            << std::hex << c.bits;
    }
}

TEST_F(StartupQuestions, TheGuideAndTheQuestionComeOnlyWithTheSplash)
{
    // One answer for three starts: the No clears both bits, so the later starts find nothing to
    // ask.
    CScriptMessageHost script({{kNewFeatures, Msg::IdNo}});
    {
        // Each block is a new start of the program: the CApp is new, while theAppSettings carries
        // over what the previous one stored.
        CApp app(ui, registry);
        app.ShowStartupDialogs();
    }
    EXPECT_EQ(ui.guides, 1);
    EXPECT_EQ(script.asked.size(), 1u);
    // Turns off the guide alone; the splash is still there, so the other start-up dialogs may run.
    theAppSettings.showBasics = false;
    {
        CApp app(ui, registry);
        app.ShowStartupDialogs();
    }
    EXPECT_EQ(ui.guides, 1) << "ShowBasics off";
    ui.splash = false;
    // Switched on again so that the missing splash is the only reason left for the guide to stay
    // away.
    theAppSettings.showBasics = true;
    {
        CApp app(ui, registry);
        app.ShowStartupDialogs();
    }
    EXPECT_EQ(ui.guides, 1) << "no splash, no start-up dialogs";
    EXPECT_EQ(script.asked.size(), 1u) << "the question is asked once";
}

// A first start sets the skill level: Easy with the supplied topics; without a settings file the
// level is asked for, or Advanced when safe mode put the data aside. The update check, which
// reaches a web site, stays off.
TEST_F(StartupQuestions, TheFirstStartSetsOrAsksForTheSkillLevel)
{
    struct Case { bool supplied, missing, safeMode; std::vector<int> levels; int asked; };
    // Levels 1 and 4 are Easy and Advanced. A missing settings file asks for the level once,
    // unless safe mode was chosen, which applies 4 without asking. In the last case both
    // conditions hold, so 1 is applied and the level is asked for as well.
    const Case cases[] = {
        {false, false, false, {}, 0}, {true, false, false, {1}, 0}, {false, true, false, {}, 1},
        {false, true, true, {4}, 0},  {true, true, false, {1}, 1},
    };
    for (const Case& c : cases) {
        // The ui object is shared by all cases, so its records are cleared before each one.
        ui.levels.clear();
        ui.startOptions = 0;
        theAppSettings.checkUpdatesOnStart = 0;
        CApp app(ui, registry);
        // The three flags are set by hand, so each combination can be tried without preparing
        // files for it.
        app.State().suppliedTopicsTaken = c.supplied;
        app.State().settingsFileMissing = c.missing;
        app.State().safeModeChosen = c.safeMode;
        app.ShowStartupDialogs();
        EXPECT_EQ(ui.levels, c.levels) << c.supplied << c.missing << c.safeMode;
        EXPECT_EQ(ui.startOptions, c.asked) << c.supplied << c.missing << c.safeMode;
        EXPECT_EQ(theAppSettings.checkUpdatesOnStart, 0) << "the update check stays off until the user turns it on";
    }
    theAppSettings.checkUpdatesOnStart = 0;
}

} // namespace
