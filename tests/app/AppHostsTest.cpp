// The program installs the hosts that a folder declares.

#include "app/AppHosts.h"
#include "program/ProgramHosts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "calendar/CalData.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/Journal.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "document/DocData.h"
#include "document/DocTextHost.h"
#include "elements/ElementsHost.h"
#include "platform/HostSlot.h"
#include "selector/SelectorHost.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "topics/TopicsUndoHost.h"

namespace {

// The settings' hosts go back to their defaults, so that the settings tests after these see the
// sections carried as a program without those parts would; the Sorting Bin kind, which the
// program's hosts register from a folder above the application, is forgotten again.
void PutBackSettingsHosts()
{
    RegisterElementCreator(ET_SORTING_BIN, nullptr);
    AppHost().privacySettings.Uninstall();
    AppHost().recycleBinSettings.Uninstall();
    AppHost().searchSettings.Uninstall();
    AppHost().gridHeaderSettings.Uninstall();
    AppHost().calendarSettings.Uninstall();
    AppHost().newsSettings.Uninstall();
    AppHost().smartFolders.Uninstall();
    SelectorHost().smartFolders.Uninstall();
}

TEST(AppHostsTest, TheModelsAnswerEverySlotThatMustBeAnswered)
{
    InstallProgramModelHosts();
    const auto slots = GetHostSlots();
    ASSERT_GE(slots.size(), 15u);
    // Answered by the window installs only; ProgramHostSlotsTest checks it with the windows.
    const std::set<std::string> byWindows = {"commands: selector"};
    for (const CHostSlotBase* slot : slots) {
        // A slot that must be answered holds a provider; the others may keep their defaults.
        if (slot->IsMust() && !byWindows.count(slot->GetName())) {
            EXPECT_TRUE(slot->IsAnswered()) << "unanswered: " << slot->GetName();
        }
    }

    // The providers the program has are the ones installed.
    EXPECT_NE(dynamic_cast<CTopicsUndoHost*>(&ElementsHost().undo.Get()), nullptr);
    EXPECT_NE(dynamic_cast<CDataFilesElementHost*>(&ElementsHost().dataFiles.Get()), nullptr);
    EXPECT_NE(dynamic_cast<CDataFilesTopicHost*>(&TopicsHost().dataFiles.Get()), nullptr);
    EXPECT_EQ(&TopicsHost().notes.Get(), &DocumentTopicNotes());
    EXPECT_NE(dynamic_cast<CDocumentTextHost*>(&FoundationHost().documentText.Get()), nullptr);
    ElementsHost().undo.Uninstall();
    ElementsHost().dataFiles.Uninstall();
    TopicsHost().dataFiles.Uninstall();
    TopicsHost().notes.Uninstall();
    FoundationHost().documentText.Uninstall();
    PutBackSettingsHosts();
}

// The "don't ask again" answers stay in the settings that always held them, so that KV.INI reads
// as before: the remote upload pair and the journal's copy of the backup queue pair.
TEST(AppHostsTest, KeptAnswersLiveInTheSettingsThatHeldThem)
{
    InstallProgramModelHosts();
    IAppServicesHost& host = FoundationHost().appServices.Get();
    const CAppSettings settingsBefore = theAppSettings;
    const JournalOptions journalBefore = GetJournalOptions();
    const struct {
        const char* key;
        void (*setAsked)(bool asked, bool yes);
        bool (*isAsked)();
        bool (*isYes)();
    } rows[] = {
        {"RemoteFile_askToSave",
         [](bool asked, bool yes) {
             theAppSettings.remoteFileAskToSave = asked;
             theAppSettings.remoteFileAnswerToSave = yes;
         },
         [] { return theAppSettings.remoteFileAskToSave != 0; }, [] { return theAppSettings.remoteFileAnswerToSave != 0; }},
        {"AskSavingIfBackupQueueIsTooLarge",
         [](bool asked, bool yes) {
             JournalOptions options = GetJournalOptions();
             options.askIfQueueTooLarge = asked;
             options.saveIfQueueTooLarge = yes;
             SetJournalOptions(options);
         },
         [] { return GetJournalOptions().askIfQueueTooLarge; }, [] { return GetJournalOptions().saveIfQueueTooLarge; }},
    };
    for (const auto& row : rows) {
        int answer = 0;
        row.setAsked(true, true);
        EXPECT_FALSE(host.GetKeptAnswer(row.key, answer)) << row.key;
        for (int given : {Msg::IdNo, Msg::IdYes}) {
            row.setAsked(true, given != Msg::IdYes);
            host.KeepAnswer(row.key, given);
            EXPECT_FALSE(row.isAsked()) << row.key;
            EXPECT_EQ(row.isYes(), given == Msg::IdYes) << row.key;
            ASSERT_TRUE(host.GetKeptAnswer(row.key, answer)) << row.key;
            EXPECT_EQ(answer, given) << row.key;
        }
    }
    int answer = 0;
    EXPECT_FALSE(host.GetKeptAnswer("NoSuchQuestion", answer));
    theAppSettings = settingsBefore;
    SetJournalOptions(journalBefore);
    FoundationHost().appServices.Uninstall();
    PutBackSettingsHosts();
}

TEST(AppHostsTest, ASelectorTicklerMakesItsTaskInTheMainCalendar)
{
    InstallProgramModelHosts();
    IElementCalendarHost& host = ElementsHost().calendar.Get();
    EXPECT_FALSE(host.HasMainCalendar()) << "no calendar yet";
    {
        CCalendarData calendar;
        EXPECT_TRUE(host.HasMainCalendar()) << "the first open calendar becomes the main one";
        const CTime due(2026, 6, 15, 14, 30, 0);
        host.AddTicklerTask(nullptr, "Call back", due, 42);
        ASSERT_EQ(calendar.GetTaskList().GetCount(), 1u);
        const CTask* task = calendar.GetTaskList().Tasks().front();
        EXPECT_EQ(task->GetText(), "Call back");
        EXPECT_EQ(task->GetStart(), due);
        EXPECT_EQ(task->GetLinkId(), 42u);
        EXPECT_TRUE(task->IsTickler());
        EXPECT_TRUE(task->GetFlags() & TF_ALARM);
        EXPECT_FALSE(task->GetFlags() & (TF_EMPTY | TF_DONE));
    }
    EXPECT_EQ(g_pMainCalendar, nullptr) << "a destroyed calendar is no longer the main one";
    PutBackSettingsHosts();
}

} // namespace
