// When the start-up reminds the user to back up, and what the answer leaves in the settings.
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/AppSettings.h"

namespace {

// Stands in for the dialog: it saves the values the start-up passes in, then overwrites them with
// the scripted answer. The saving has to come first, because choice and days carry values both
// ways.
class CReminderUi : public IAppUi
{
public:
    bool answerOk = true;
    int answerChoice = 1, answerDays = 14;
    int shown = 0, shownChoice = -1, shownDays = -1;

    bool ShowBackupReminder(int& choice, int& days) override
    {
        ++shown;
        shownChoice = choice;
        shownDays = days;
        choice = answerChoice;
        days = answerDays;
        return answerOk;
    }
};

struct ReminderCase {
    const char* name;
    // Mode 0 is not due at 29 days even with a timeout of 7, mode 1 is due once daysAgo reaches
    // timeout, and mode 2 is never due, not even at 365 days.
    int mode, timeout, daysAgo;
    bool shown;
    int shownDays; // the days the dialog starts with
};

class BackupReminderStart : public ::testing::TestWithParam<ReminderCase>
{
protected:
    // The settings are global, so they are reset on both sides of each case to keep values from
    // leaking into other tests.
    void SetUp() override { theAppSettings = CAppSettings{}; }
    void TearDown() override { theAppSettings = CAppSettings{}; }
    CMemoryAppRegistry registry;
    CReminderUi ui;
};

// The days rule itself is IsBackupReminderDue's (IdleWorkTest); here what the start-up does with it.
const ReminderCase kReminders[] = {
    {"NotDueShowsNothing", 0, 7, 29, false, 0},
    {"DueStartsWithTheStoredChoiceAndDays", 1, 10, 10, true, 10},
    {"AZeroTimeoutIsDueAndStartsAtSeven", 1, 0, 0, true, 7},
    {"NeverAgainEvenAfterAYear", 2, 7, 365, false, 0},
};

TEST_P(BackupReminderStart, ShowsWhenItsTimeHasCome)
{
    const ReminderCase& c = GetParam();
    theAppSettings.monthlyBackupMode = c.mode;
    theAppSettings.monthlyBackupTimeout = c.timeout;
    // The extra minute puts the age just past the whole days: 10 days ago becomes 864060 seconds.
    theAppSettings.lastBackupTime = CTime::GetCurrentTime() + (-static_cast<LONGLONG>(c.daysAgo) * 86400 - 60);
    CApp app(ui, registry);
    app.RemindBackup();
    EXPECT_EQ(ui.shown, c.shown ? 1 : 0);
    if (c.shown) {
        EXPECT_EQ(ui.shownChoice, c.mode);
        EXPECT_EQ(ui.shownDays, c.shownDays);
    }
}

INSTANTIATE_TEST_SUITE_P(Backup, BackupReminderStart, ::testing::ValuesIn(kReminders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackupReminder, OkStoresTheChoiceAndRestartsTheCountAndCancelKeepsAll)
{
    theAppSettings = CAppSettings{};
    CMemoryAppRegistry registry;
    CReminderUi ui;
    const CTime longAgo = CTime::GetCurrentTime() + (-40LL * 86400);
    theAppSettings.lastBackupTime = longAgo;
    // The dialog still writes choice 1 and 14 days on Cancel, so an unchanged mode shows that the
    // start-up discards them.
    ui.answerOk = false;
    {
        CApp app(ui, registry);
        app.RemindBackup();
    }
    EXPECT_EQ(theAppSettings.monthlyBackupMode, 0);
    EXPECT_EQ(theAppSettings.lastBackupTime.GetTime(), longAgo.GetTime());
    ui.answerOk = true;
    {
        CApp app(ui, registry);
        app.RemindBackup();
    }
    EXPECT_EQ(theAppSettings.monthlyBackupMode, 1);
    EXPECT_EQ(theAppSettings.monthlyBackupTimeout, 14);
    // Two seconds allow for the clock moving on between the store and this check.
    EXPECT_LE(CTime::GetCurrentTime() - theAppSettings.lastBackupTime, 2);
    theAppSettings = CAppSettings{};
}

} // namespace
