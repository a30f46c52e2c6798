/*
 * Exercises the journal that guards received e-mail against a crash, and the shared local mail
 * file from which e-mail is taken into the InBox. Items go from a data file on disk into the tree:
 * recovery compares the journal's identities with those in the tree and files what is missing,
 * while a local take journals the mail, adds it to the InBox and saves the file without it. The
 * tests work on process-wide state, namely the root topic, the settings, LocalMail(), the count of
 * unsaved mail and the account list, so the fixture or the test puts back what it changes. Time
 * comes from a clock the tests set, and messages are collected instead of shown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "EMailFixture.h"
#include "app/App.h"
#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FileList.h"
#include "datafiles/FileSaving.h"
#include "email/HeaderVisibility.h"
#include "email/LocalMail.h"
#include "email/MailJournal.h"
#include "email/MapiBinding.h"
#include "email/ReceivedFiling.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "mail_protocols/DialUp.h"
#include "mail_protocols/MailAccount.h"
#include "platform/UiBridge.h"
#include "support/FailingSaves.h"
#include "support/TestMessageHost.h"

#include <gio/gio.h>

namespace {

// Gives each test a root that is a real data file on disk, with empty local mail state. The
// settings and the unsaved count are saved in SetUp and put back in TearDown, because both are
// global and would leak into later tests.
class MailJournalTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        RegisterDataFileKinds();
        // The base fixture's root is replaced by a CFileData, since the journal's path follows
        // from it: the caption "Overview" in m_folder gives "_Overview_EMails.kvb" beside it.
        // host.root has to follow, or it would still point to the deleted topic.
        delete root;
        auto* file = new CFileData;
        file->SetCaption("Overview");
        ASSERT_EQ(file->CreateNew(true, m_folder + "Overview.kvb"), 0);
        root = file;
        host.root = file;
        m_settings = theAppSettings;
        // Stands in for the message box: it keeps the text for the test to check and answers OK at
        // once, so nothing waits for a user.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        m_unsaved = UnsavedReceivedCount().load();
        LocalMail().ClearState();
    }
    void TearDown() override
    {
        LocalMail().ClearState();
        // The clocks set by the tests capture local variables by reference. Clearing the clock
        // here keeps LocalMail() from calling one after its test body has ended.
        LocalMail().SetClock({});
        UnsavedReceivedCount() = m_unsaved;
        theAppSettings = m_settings;
        EMailTest::TearDown();
    }

    // A received e-mail with its identity, not in the tree.
    static CEMailData* NewEMail(const std::string& subject, const std::string& id)
    {
        auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        mail->CreateStandardFields(true);
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        SetFieldTextByCaption(mail, "Subject", subject);
        SetFieldTextByCaption(mail, "From", "Ann <ann@example.org>");
        // With an empty id the mail is left without an identity, which is the state in which items
        // lie in a local mail file and which recovery cannot match.
        if (!id.empty())
            mail->SetMessageId(id.c_str());
        return mail;
    }
    // Appends an item to a data file as the receive code does, and forgets the item.
    static void Append(const std::string& path, CElementData* item)
    {
        // A failed ASSERT leaves only this helper and not the calling test, which then goes on
        // without the item in the file.
        ASSERT_EQ(AppendElementToFile(path, item), 0);
        delete item;
    }
    // A null topic gives an empty list, so a missing topic shows as a failed comparison and not as
    // a crash. E-mails are named by their Subject field, other children by their caption.
    static std::vector<std::string> Subjects(CCollectionData* topic)
    {
        std::vector<std::string> subjects;
        for (int i = 0; topic && i < topic->GetChildCount(); ++i)
            if (CElementData* child = topic->GetChildAt(i))
                subjects.push_back(child->AsEMail() ? GetFieldTextByCaption(child, "Subject", true)
                                                    : child->GetCaption());
        return subjects;
    }
    // Looks only at the InBox and creates nothing; null means that either the InBox or the
    // recovery topic is missing.
    CCollectionData* Recovery()
    {
        CCollectionData* inBox = CCollectionData::g_pInBox;
        CElementData* found = inBox ? inBox->FindChildByCaption("Mail recovered from failure.", 0, 1, true) : nullptr;
        return found ? found->AsCollection() : nullptr;
    }
    // Writes the items to "shared.kvb", closes it and then points the settings at it with checking
    // on. The path is the same on each call, so a second call replaces the file, and with an empty
    // list it leaves a file without items.
    std::string MakeLocalMailFile(const std::vector<CElementData*>& items)
    {
        const std::string path = m_folder + "shared.kvb";
        {
            CFileData file;
            file.SetCaption("Local Mail");
            EXPECT_EQ(file.CreateNew(true, path), 0);
            for (CElementData* item : items)
                EXPECT_GE(file.AppendChild(item), 0);
            file.SetFileFlag(FDF_CONTENT_CHANGED, true);
            EXPECT_EQ(file.Save(true), 0);
            file.Close(false);
        }
        theAppSettings.checkEMail = 1;
        theAppSettings.eMailStack = path;
        return path;
    }
    // Loads the file anew, so the count is what was saved to disk and not what some open object
    // holds.
    int CountInFile(const std::string& path)
    {
        CFileData file;
        file.SetPath(path);
        EXPECT_EQ(file.LoadWithProgress(OF_NO_CREATE), 0);
        const int count = file.GetChildCount();
        file.Close(false);
        return count;
    }

    std::vector<std::string> shown;
    CTestMessageHost m_messages;
    CTestUiLoop m_loop;

private:
    CAppSettings m_settings;
    int32_t m_unsaved = 0;
};

TEST_F(MailJournalTest, RecoveryFilesWhatTheTreeLacksUnderOneTopicAndSkipsWhatItHolds)
{
    const std::string journal = OpenReceivedMailBackup();
    ASSERT_EQ(journal, m_folder + "_Overview_EMails.kvb");
    ASSERT_EQ(GetMailJournalPath(), journal);
    // "kept" is in the tree already; "first" and "second" were lost with the crash; "no id" has
    // no identity.
    CEMailData* inTree = NewEMail("kept", "k1|host|user");
    ASSERT_GE(root->AppendChild(inTree), 0);
    Append(journal, NewEMail("first", "a1|host|user"));
    {
        // This copy is journalled without an identity, as "no id" is below. Of the journal's four
        // items only "first" and "second" can therefore be recovered, which gives the 2 expected
        // further down.
        CEMailData* copy = NewEMail("kept", "");
        Append(journal, copy);
    }
    Append(journal, NewEMail("second", "a2|host|user"));
    Append(journal, NewEMail("no id", ""));
    // The copy of "kept" carries the tree item's identity: the map keeps the tree's item.
    {
        CFileData probe;
        probe.SetPath(journal);
        ASSERT_EQ(probe.LoadWithProgress(OF_NO_CREATE), 0);
        ASSERT_EQ(probe.GetChildCount(), 4);
        probe.Close(false);
    }
    ASSERT_EQ(CCollectionData::g_pInBox, nullptr);

    EXPECT_EQ(RecoverMailJournal(), 2);
    CCollectionData* recovery = Recovery();
    ASSERT_NE(recovery, nullptr) << "an InBox is made for it";
    // Journalled as first, second, but filed the other way round: the later e-mail stands on top.
    EXPECT_EQ(Subjects(recovery), (std::vector<std::string>{"second", "first"}));
    for (int i = 0; i < recovery->GetChildCount(); ++i)
        EXPECT_TRUE(recovery->GetChildAt(i)->HasAttr(Attr::Todo));
    EXPECT_TRUE(std::filesystem::exists(journal)) << "the journal stays until it is deleted";

    // A second start with the same journal: everything is in the tree now; no second topic.
    recovery->SetCaption("seen");
    // Renaming the topic makes Recovery() find only a newly made one. The result is 0 because the
    // identities are looked up in the whole tree, whatever the topic holding them is called.
    EXPECT_EQ(RecoverMailJournal(), 0);
    EXPECT_EQ(Recovery(), nullptr);

    // The journal goes only when no received e-mail waits for a save.
    UnsavedReceivedCount() = 1;
    DeleteMailJournal();
    EXPECT_TRUE(std::filesystem::exists(journal));
    UnsavedReceivedCount() = 0;
    DeleteMailJournal();
    EXPECT_FALSE(std::filesystem::exists(journal));
    // A journal that does not exist means nothing to recover, 0, unlike one that cannot be loaded,
    // which gives -1.
    EXPECT_EQ(RecoverMailJournal(), 0);
}

// The journal is opened and made under the open-file list's lock: while another thread holds
// the list for longer than a second, nothing is made and nothing is journalled this time.
TEST_F(MailJournalTest, TheJournalIsOpenedOnlyUnderTheOpenFileListLock)
{
    const std::string journal = GetMailJournalPath();
    ASSERT_FALSE(journal.empty());
    ASSERT_FALSE(FileExists(journal));
    // "held" tells the test that the other thread has the lock, and "release" lets that thread go.
    // A second thread is needed because the lock is recursive and would not stop its own holder.
    CKVEvent held, release;
    std::thread holder([&] {
        CKVLock lock(theFileList.GetLock());
        held.Set();
        release.Wait(INFINITE_WAIT);
    });
    ASSERT_TRUE(held.Wait(10000));
    const auto start = std::chrono::steady_clock::now();
    const std::string whileHeld = OpenReceivedMailBackup();
    const auto waited = std::chrono::steady_clock::now() - start;
    // The holder is released and joined before the results are checked, so a failed check cannot
    // leave it waiting.
    release.Set();
    holder.join();
    EXPECT_EQ(whileHeld, "");
    // 10 ms below the full second, to allow for the coarseness of the timed wait.
    EXPECT_GE(waited, std::chrono::milliseconds(990));
    EXPECT_FALSE(FileExists(journal)) << "made while the list was held";
    const std::string log = m_scratch.LogText();
    EXPECT_NE(log.find("FileList mutex is locked!"), std::string::npos) << log;
    EXPECT_NE(log.find("Locked by:"), std::string::npos) << log;

    // Let go, the list is had at once (and again by its own holder: the lock is recursive).
    EXPECT_EQ(OpenReceivedMailBackup(), journal);
    EXPECT_TRUE(FileExists(journal));
    CKVLock mine(theFileList.GetLock());
    EXPECT_EQ(OpenReceivedMailBackup(), journal);
}

TEST_F(MailJournalTest, AJournalThatCannotBeLoadedIsReportedAndKept)
{
    const std::string journal = m_folder + "_Overview_EMails.kvb";
    std::filesystem::create_directories(m_folder);
    FILE* out = std::fopen(journal.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("not a data file at all", out);
    std::fclose(out);
    EXPECT_EQ(RecoverMailJournal(), -1);
    ASSERT_FALSE(shown.empty());
    // rfind with position 0 tests only the start of the text, so the description that follows the
    // path may be anything.
    EXPECT_EQ(shown.back().rfind("Error loading backup file:\n    ", 0), 0u) << shown.back();
    EXPECT_TRUE(std::filesystem::exists(journal));
    EXPECT_EQ(Recovery(), nullptr);
}

TEST_F(MailJournalTest, CheckIntervalIsAtLeastAHundredTimesALongLoad)
{
    struct Case {
        int minutes;
        int loadSeconds;
        long interval;
    };
    // The setting counts unless the load took more than 10 seconds; then the interval is at least
    // 100 times the load. 1 minute with 10 seconds stays at 60, 5 minutes with 11 seconds gives
    // 1100 instead of 300, and 30 minutes with 12 seconds stays at 1800 because 1200 is less.
    for (const Case& c : {Case{1, 0, 60}, Case{1, 10, 60}, Case{1, 12, 1200}, Case{30, 12, 1800}, Case{5, 11, 1100}})
        EXPECT_EQ(CLocalMail::CheckInterval(c.minutes, c.loadSeconds), c.interval) << c.minutes << " " << c.loadSeconds;
}

TEST_F(MailJournalTest, ChecksFollowTheIntervalAndTheModificationTimeAndWarnAtTheThirdFailure)
{
    std::time_t now = 1000000;
    LocalMail().SetClock([&] { return now; });
    const std::string path = MakeLocalMailFile({NewEMail("waiting", "")});
    EXPECT_TRUE(LocalMail().CheckLocalMail());
    EXPECT_TRUE(LocalMail().IsWaiting());
    EXPECT_EQ(LocalMail().GetLastCheck(), now);
    // 59 seconds after the check the call returns before doing anything, so the time of the last
    // check stays. At 60 seconds a check is made and its time recorded, but the unchanged
    // modification time spares the load and the answer is false.
    now += 59;
    EXPECT_FALSE(LocalMail().CheckLocalMail()) << "within the minute";
    EXPECT_EQ(LocalMail().GetLastCheck(), now - 59);
    now += 1;
    EXPECT_FALSE(LocalMail().CheckLocalMail()) << "the file did not change";
    EXPECT_EQ(LocalMail().GetLastCheck(), now);

    // A damaged file: two failures are counted quietly, the third warns and the count restarts.
    std::filesystem::resize_file(path, 10);
    // Each round moves the clock by a full interval and gives the file a new time; without both,
    // the damaged file would not be loaded and no failure counted. The counter runs 1, 2, 0, 1,
    // the 0 being the round that warns.
    for (int i = 1; i <= 4; ++i) {
        now += 60;
        // The file's time changes with each write.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(i));
        EXPECT_FALSE(LocalMail().CheckLocalMail());
        EXPECT_EQ(LocalMail().GetCheckFailures(), i % 3) << i;
    }
    // The warning is queued for the UI loop, so it reaches the notices only when the pending work
    // is run.
    m_loop.RunPending();
    int warnings = 0;
    for (const auto& [kind, text] : m_messages.notices)
        if (text.rfind("WARNING: Your local mail file can not be accessed.\nError description: ", 0) == 0)
            ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(MailJournalTest, SafeModeKeepsLocalMailOffForTheRunAndLeavesTheSetting)
{
    std::time_t now = 3000000;
    LocalMail().SetClock([&] { return now; });
    const std::string path = MakeLocalMailFile({NewEMail("waiting", "")});
    // LocalMailOn() asks the application object for safe mode, so the test builds one, with a
    // registry kept in memory, and makes it the current one.
    CMemoryAppRegistry registry;
    IAppUi ui;
    CApp app(ui, registry);
    SetApp(&app);
    app.State().safeModeChosen = true;
    EXPECT_FALSE(LocalMailOn());
    EXPECT_FALSE(LocalMail().CheckLocalMail()) << "checked in safe mode";
    EXPECT_EQ(LocalMail().ReceiveLocalMail(nullptr, true), 0) << "taken in safe mode";
    EXPECT_EQ(CountInFile(path), 1);
    EXPECT_EQ(theAppSettings.checkEMail, 1) << "the setting is kept for the next run";

    app.State().safeModeChosen = false;
    EXPECT_TRUE(LocalMailOn());
    // The clock has not moved since the refused check. That this one succeeds shows that safe mode
    // recorded no check time, which would have put this call within the minute.
    EXPECT_TRUE(LocalMail().CheckLocalMail());
    EXPECT_EQ(LocalMail().ReceiveLocalMail(nullptr, true), 1);
    // The app is a local object; without this the global pointer would outlive it.
    SetApp(nullptr);
}

TEST_F(MailJournalTest, ALongLoadStretchesTheNextCheck)
{
    // Each reading of the clock during the load moves it on: the load takes 12 seconds.
    std::time_t now = 2000000;
    // The clock moves only while this flag is set. The load therefore measures exactly one step,
    // 12 seconds, and afterwards the test sets the time itself.
    bool loading = false;
    LocalMail().SetClock([&] {
        if (loading)
            now += 12;
        return now;
    });
    MakeLocalMailFile({NewEMail("waiting", "")});
    loading = true;
    EXPECT_TRUE(LocalMail().CheckLocalMail());
    loading = false;
    EXPECT_EQ(LocalMail().GetLastLoadSeconds(), 12);
    const std::time_t checked = LocalMail().GetLastCheck();
    now = checked + 1199;
    // Another change to the file is not looked at before 1,200 seconds.
    EXPECT_FALSE(LocalMail().CheckLocalMail());
    EXPECT_EQ(LocalMail().GetLastCheck(), checked);
    now = checked + 1200;
    // The answer does not matter here. That a check took place at 1200 seconds, 100 times the
    // load, shows in the recorded time.
    LocalMail().CheckLocalMail();
    EXPECT_EQ(LocalMail().GetLastCheck(), now);
}

TEST_F(MailJournalTest, TakenLocalMailIsJournalledWithAnIdentityOfItsOwnAndOtherItemsStay)
{
    auto* note = new CCollectionData;
    note->SetCaption("a topic, no e-mail");
    const std::string path = MakeLocalMailFile({NewEMail("A", ""), note, NewEMail("B", "copied|host|user"),
                                                NewEMail("C", "")});
    CCollectionData* inBox = CreateInBox();
    ASSERT_NE(inBox, nullptr);
    const int before = inBox->GetChildCount();
    const int32_t unsaved = UnsavedReceivedCount();

    // The result counts the items found in the file, the note included: 4, although only three
    // e-mails move to the InBox.
    EXPECT_EQ(LocalMail().ReceiveLocalMail(nullptr, true), 4);
    std::vector<std::string> subjects = Subjects(inBox);
    // A new InBox already has topics of its own, so the first "before" entries are cut off and
    // only the new mail is compared.
    subjects.erase(subjects.begin(), subjects.begin() + before);
    EXPECT_EQ(subjects, (std::vector<std::string>{"C", "B", "A"}));
    std::vector<std::string> identities;
    for (int i = before; i < inBox->GetChildCount(); ++i) {
        CEMailData* mail = inBox->GetChildAt(i)->AsEMail();
        identities.push_back(mail->GetMessageId());
        // The new identity is 32 characters followed by "||". B has one of that form too, so the
        // identity it came with was replaced; a copied one could collide with the sender's mail in
        // the same tree.
        EXPECT_EQ(identities.back().size(), 34u) << identities.back();
        EXPECT_EQ(identities.back().substr(32), "||");
        EXPECT_EQ(FindEMailByMessageId(identities.back()), mail);
        EXPECT_TRUE(mail->HasAttr(Attr::Todo));
        EXPECT_FALSE(mail->IsRead()) << "the sender's copy was read; here it is new";
    }
    EXPECT_NE(identities[0], identities[1]);
    EXPECT_EQ(UnsavedReceivedCount() - unsaved, 3);
    // The other item stays in the file.
    EXPECT_EQ(CountInFile(path), 1);

    // A crash now: the journal holds the three, the tree holds them: nothing comes back twice.
    EXPECT_EQ(RecoverMailJournal(), 0);
    EXPECT_EQ(Recovery(), nullptr);
    // Without them in the tree, all three come back once.
    while (inBox->GetChildCount() > before)
        inBox->RemoveChildWithClones(inBox->GetChildAt(inBox->GetChildCount() - 1), true);
    // With the e-mails gone from the tree, the same journal entries that gave 0 above now count as
    // lost.
    EXPECT_EQ(RecoverMailJournal(), 3);
    ASSERT_NE(Recovery(), nullptr);
    EXPECT_EQ(Subjects(Recovery()).size(), 3u);
}

TEST_F(MailJournalTest, AFailedSaveTakesNothingAndRollsTheJournalBack)
{
    const std::string path = MakeLocalMailFile({NewEMail("A", ""), NewEMail("B", "")});
    CCollectionData* inBox = CreateInBox();
    // The journal is opened before the take, so that its size is known and the roll-back can be
    // compared with it.
    const std::string journal = OpenReceivedMailBackup();
    const auto journalSize = std::filesystem::file_size(journal);
    const int32_t unsaved = UnsavedReceivedCount();
    {
        CFailingSaves refused; // the file may not be replaced: its save fails
        // 2 again counts what the file held, not what was taken; the unchanged InBox shows that
        // nothing was.
        EXPECT_EQ(LocalMail().ReceiveLocalMail(nullptr, true), 2);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("Error saving e-mail file:\n    "), std::string::npos) << shown.back();
    EXPECT_EQ(inBox->GetChildCount(), 2) << "only Business and Personal";
    EXPECT_EQ(UnsavedReceivedCount(), unsaved);
    // The entries written before the failed save must be cut off again. Otherwise a later recovery
    // would bring in e-mails that are still waiting in the local mail file, and they would arrive
    // twice.
    EXPECT_EQ(std::filesystem::file_size(journal), journalSize);
    EXPECT_EQ(CountInFile(path), 2) << "the mail stays in the file";
}

// The timer's check first asks for an automatic receive when an account's own check is due, local
// mail on or off; the request waits for the idle work.
TEST_F(MailJournalTest, TheCheckAsksForAnAutomaticReceiveWhenAnAccountIsDue)
{
    const std::time_t now = 1'800'000'000;
    LocalMail().SetClock([&] { return now; });
    struct Case {
        int autoCheck;
        int freqMinutes;
        std::time_t lastCheck;  // 0: never checked
        bool requested;
    };
    // At a frequency of 10 minutes an account checked 9 minutes ago is not due and one checked
    // exactly 10 minutes ago is. A last check of 0 is due at once, but only with the automatic
    // check on.
    const Case cases[] = {
        {1, 10, 0, true},
        {0, 10, 0, false},
        {1, 10, now - 9 * 60, false},
        {1, 10, now - 10 * 60, true},
    };
    for (const Case& c : cases) {
        // Drops the request and the check time of the case before, either of which would decide
        // this one.
        LocalMail().ClearState();
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Home";
        account->m_nAutoCheck = c.autoCheck;
        account->m_nAutoCheckFreq = c.freqMinutes;
        account->m_tLastCheck = CTime(DWORD(c.lastCheck));
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
        // Local mail is off, so the check answers false in all four cases; the request is a side
        // effect and is read separately.
        theAppSettings.checkEMail = 0;
        EXPECT_FALSE(LocalMail().CheckLocalMail());
        EXPECT_EQ(LocalMail().IsAutoReceiveRequested(), c.requested)
            << c.autoCheck << " " << c.freqMinutes << " " << now - c.lastCheck;
    }
    g_pMailAccounts.Clear();
}

// "Get Local Mail": refused while the file is open here, and "You have no messages." once when the
// file holds nothing.
TEST_F(MailJournalTest, GetLocalMailRefusesAnOpenFileAndSaysWhenNothingCame)
{
    const std::string path = MakeLocalMailFile({NewEMail("A", "")});
    CCollectionData* inBox = CreateInBox();
    const int before = inBox->GetChildCount();
    {
        CFileData open;
        open.SetPath(path);
        ASSERT_EQ(open.LoadWithProgress(OF_NO_CREATE), 0);
        // The file is held open by this same process. The command refuses with one message and
        // leaves InBox and file as they were.
        EXPECT_EQ(LocalMail().OnGetLocalMail(), 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "The local mail file is already open. Close it to receive local mail.");
        open.Close(false);
    }
    EXPECT_EQ(inBox->GetChildCount(), before);
    EXPECT_EQ(CountInFile(path), 1);
    {
        // The quiet take after a receive leaves an open file alone too.
        CFileData open;
        open.SetPath(path);
        ASSERT_EQ(open.LoadWithProgress(OF_NO_CREATE), 0);
        EXPECT_EQ(LocalMail().ReceiveLocalMail(nullptr, true), 0);
        EXPECT_EQ(open.GetChildCount(), 1);
        // Nor do the timer's checks, an hour apart, count it as a file that cannot be read.
        std::time_t now = 2000000;
        LocalMail().SetClock([&] { return now; });
        // An hour between the checks is well past the interval, so the failure count stays at 0
        // because the open file is passed over and not because the checks came too early.
        for (int i = 0; i < 3; ++i) {
            now += 3600;
            EXPECT_FALSE(LocalMail().CheckLocalMail());
            EXPECT_EQ(LocalMail().GetCheckFailures(), 0);
        }
        // The clock refers to the local "now", so it is taken away before that variable goes out
        // of scope.
        LocalMail().SetClock({});
        open.Close(false);
    }
    EXPECT_EQ(inBox->GetChildCount(), before);
    EXPECT_EQ(CountInFile(path), 1);

    shown.clear();
    EXPECT_EQ(LocalMail().OnGetLocalMail(), 1);
    EXPECT_EQ(inBox->GetChildCount(), before + 1);
    EXPECT_TRUE(shown.empty()) << shown.front();
    // The same path again, now without items, to reach the case of an accessible but empty file.
    MakeLocalMailFile({});
    EXPECT_EQ(LocalMail().OnGetLocalMail(), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"You have no messages."}));
}

// Another process appends to the local mail file while this one takes it: every item that process
// wrote ends in the InBox or in the file, once.
TEST_F(MailJournalTest, TakingWhileAnotherProcessAppendsLosesAndDoublesNothing)
{
    const std::string path = MakeLocalMailFile({});
    CCollectionData* inBox = CreateInBox();
    constexpr int kItems = 40;
    // After the fork the two processes share only the file on disk, not the tree or any lock held
    // in memory, so the file alone has to keep them apart.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int written = 0;
        for (int i = 0; i < kItems; ++i) {
            // An append may fail while the parent is replacing the file. It is tried again with a
            // new item after a millisecond until it succeeds, so each of the 40 subjects is
            // written once.
            for (;;) {
                CEMailData* mail = NewEMail("item " + std::to_string(i), "");
                const int32_t code = AppendElementToFile(path, mail);
                delete mail;
                if (code == 0)
                    break;
                usleep(1000);
            }
            ++written;
        }
        // _exit ends the child at once, without running the fixture's TearDown or the rest of the
        // tests a second time.
        _exit(written == kItems ? 0 : 1);
    }
    int status = 0;
    // waitpid with WNOHANG gives 0 while the child runs, so the takes go on beside its appends,
    // for 400 rounds at most. Once it has ended, the call collects it and fills status.
    for (int round = 0; round < 400 && waitpid(child, &status, WNOHANG) == 0; ++round)
        LocalMail().ReceiveLocalMail(nullptr, true);
    // If the loop already collected the child, this call fails and leaves status alone. If the
    // rounds ran out first, it gives 0 and the test waits for the child to end.
    if (waitpid(child, &status, WNOHANG) == 0) {
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Fetches what the child appended after the last take in the loop.
    LocalMail().ReceiveLocalMail(nullptr, true);

    std::vector<std::string> subjects = Subjects(inBox);
    // Skips the two topics a new InBox starts with. A multiset keeps equal subjects apart, so an
    // item taken twice would show as a count of 2.
    std::multiset<std::string> seen(subjects.begin() + 2, subjects.end());
    EXPECT_EQ(CountInFile(path), 0);
    ASSERT_EQ(seen.size(), size_t(kItems));
    for (int i = 0; i < kItems; ++i)
        EXPECT_EQ(seen.count("item " + std::to_string(i)), 1u) << i;
}

TEST_F(MailJournalTest, NoMapiAndTheNetworkAsGioSeesIt)
{
    // The call with true is refused, while the calls with false succeed even with nothing bound,
    // and the use count stays at 0 instead of going below it.
    EXPECT_FALSE(BindMapiLibrary(true));
    EXPECT_TRUE(BindMapiLibrary(false));
    EXPECT_TRUE(BindMapiLibrary(false));
    EXPECT_EQ(GetMapiUseCount(), 0);

    GNetworkMonitor* monitor = g_network_monitor_get_default();
    // The expected value is read from GIO, because it depends on the machine the test runs on. The
    // connection's name plays no part: the unknown and the empty one give the same answer.
    const bool up = g_network_monitor_get_network_available(monitor);
    for (const char* name : {"Local Area Network", "local area network", "My Provider", ""})
        EXPECT_EQ(IsConnectionActive(name), up) << name;
    EXPECT_EQ(GetDialUpEntryNames(), std::vector<std::string>{"Local Area Network"});
}

} // namespace
