// Workgroup attempts against a master data file in a folder: in this process, and two member
// processes meeting through one master, also when one is killed in the middle.
#include "SyncFixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "../datafiles/DataFileTestSupport.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "document/DocData.h"
#include "support/RecordingStatusBar.h"
#include "support/ScopedHost.h"
#include "sync/SyncHost.h"
#include "sync/WorkgroupLock.h"
#include "sync/WorkgroupSyncBase.h"
#include "topics/Undo.h"

namespace {

class WorkgroupSyncTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        m_ui = datafile_test::BindUiThreadAndKinds();
        RegisterWorkgroupSyncBases();
        master = m_folder + "master.kvb";
    }
    void TearDown() override
    {
        while (root->GetChildCount(0) > 0) {
            CElementData* child = root->GetChild(0, 0);
            if (CFileData* file = child->AsFile())
                file->Close(false);
            root->RemoveChild(child, true);
        }
        RegisterElementCreator(ET_WORKGROUP_SYNCBASE, nullptr);
        PlatformHost().uiPoster.Uninstall();
        SyncTest::TearDown();
    }
    // The master data file with a Syncbase of the caption holding the notes.
    void MakeMaster(const std::vector<std::string>& notes, const std::string& caption = "Team")
    {
        CFileData file;
        ASSERT_EQ(file.CreateNew(true, master), 0);
        CCollectionData* base = NewTopic(caption);
        file.AppendChild(base);
        ASSERT_EQ(1, base->CreateSyncBase());
        for (const std::string& note : notes)
            base->AppendChild(Note(note));
        ASSERT_EQ(file.Save(true), 0);
        ASSERT_TRUE(file.Close(false));
    }
    // A member data file under the root with its Workgroup Syncbase.
    CWorkgroupSyncBase* MakeMember(const std::string& name)
    {
        auto* file = new CFileData;
        root->AppendChild(file);
        EXPECT_EQ(file->CreateNew(true, m_folder + name), 0);
        auto* item = new CWorkgroupSyncBase;
        item->SetCaption("Team");
        item->SetMasterPath(master);
        file->AppendChild(item);
        if (!item->GetSyncItem()) {
            EXPECT_EQ(1, item->CreateSyncBase());
        }
        return item;
    }
    static CWorkgroupSyncBase* WorkgroupIn(CCollectionData* file)
    {
        for (int i = 0; i < file->GetChildCount(0); ++i)
            if (auto* item = dynamic_cast<CWorkgroupSyncBase*>(file->GetChild(i, 0)))
                return item;
        return nullptr;
    }
    // The Syncbase of the master file as it lies on disk.
    std::string MasterTree()
    {
        CFileData file;
        file.SetPath(master);
        if (file.LoadWithProgress(OF_NO_CREATE) != 0)
            return "<unreadable>";
        std::string out;
        for (CElementData* child : file.GetChildArray())
            if (CCollectionData* t = child ? child->AsCollection() : nullptr; t && t->IsSyncbase())
                out = Describe(t);
        file.Close(false);
        return out;
    }
    static std::vector<BYTE> Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string master;

private:
    std::unique_ptr<CTestUiLoop> m_ui;
};

TEST_F(WorkgroupSyncTest, MembersMeetThroughTheMaster)
{
    MakeMaster({"agenda"});
    CWorkgroupSyncBase* item = MakeMember("member.kvb");
    CCollectionData* file = item->GetParent();
    item->AppendChild(Note("mine"));
    ASSERT_TRUE(item->StartSync(true)) << (shown.empty() ? "" : shown.front());
    item = WorkgroupIn(file);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Describe(item), "agenda,mine");
    EXPECT_EQ(MasterTree(), "agenda,mine");
    EXPECT_FALSE(item->HasLastAttemptFailed());
    EXPECT_EQ(item->GetMasterFileItem(), nullptr);
    EXPECT_EQ(file->GetParent()->GetChildCount(0), 1) << "the master file left the tree";
    EXPECT_FALSE(CMasterFileLock::IsHeld(master));

    // A second member edits the same note; both versions meet.
    CWorkgroupSyncBase* other = MakeMember("other.kvb");
    CCollectionData* otherFile = other->GetParent();
    ASSERT_TRUE(other->StartSync(true));
    other = WorkgroupIn(otherFile);
    EXPECT_EQ(Describe(other), "agenda,mine");
    Edit(Child(other, "mine"), "edited by the other");
    other->AppendChild(Note("theirs"));
    Child(other, "theirs")->MakeCurrent(false, false, 0);
    ASSERT_TRUE(other->StartSync(true));
    // The run replaced the Syncbase; the item that was current is current again in the new one.
    ASSERT_NE(CElementData::CurrentElement, nullptr);
    EXPECT_EQ(CElementData::CurrentElement->GetCaption(), "theirs");
    EXPECT_TRUE(CElementData::CurrentElement->IsBelow(WorkgroupIn(otherFile)));
    ASSERT_TRUE(WorkgroupIn(file)->StartSync(true));
    EXPECT_EQ(Describe(WorkgroupIn(file)), "agenda,mine=edited by the other,theirs");
    EXPECT_EQ(MasterTree(), Describe(WorkgroupIn(file)));
}

// The selector's collapse before a run: an item current inside the Syncbase gives way to it.
class CSelectorCollapse final : public IWorkgroupSyncUi
{
public:
    void Collapse(CWorkgroupSyncBase* item) override
    {
        CElementData* current = CElementData::CurrentElement;
        item->SetExpanded(false);
        if (current && current != item && current->IsBelow(item))
            item->MakeCurrent(false, false, 0);
    }
};

// After a run that replaced the Syncbase, the item that was current (a note inside, or the
// Syncbase itself) is current again in the new one, though the collapse had moved it.
TEST_F(WorkgroupSyncTest, TheCurrentItemIsCurrentAgainAfterTheCollapse)
{
    CSelectorCollapse collapse;
    CScopedHost<IWorkgroupSyncUi> ui(SyncHost().workgroupUi, &collapse);
    struct Case {
        const char* file;
        const char* current; // a note's caption, or null for the Syncbase
    };
    for (const Case& test : {Case{"inside.kvb", "mine"}, Case{"itself.kvb", nullptr}}) {
        SCOPED_TRACE(test.file);
        MakeMaster({"agenda"});
        CWorkgroupSyncBase* item = MakeMember(test.file);
        CCollectionData* file = item->GetParent();
        item->AppendChild(Note("mine"));
        item->SetExpanded(true);
        (test.current ? Child(item, test.current) : static_cast<CElementData*>(item))->MakeCurrent(false, false, 0);
        ASSERT_TRUE(item->StartSync(true)) << (shown.empty() ? "" : shown.front());
        CWorkgroupSyncBase* now = WorkgroupIn(file);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(Describe(now), "agenda,mine") << "the run brought the master's note";
        CElementData* current = CElementData::CurrentElement;
        ASSERT_NE(current, nullptr);
        if (test.current) {
            EXPECT_EQ(current->GetCaption(), test.current);
            EXPECT_TRUE(current->IsBelow(now));
        } else {
            EXPECT_EQ(current, now);
        }
    }
}

TEST_F(WorkgroupSyncTest, CounterpartCaptionIgnoresCaseAndAMissingOneFails)
{
    MakeMaster({"a"}, "TEAM");
    CWorkgroupSyncBase* item = MakeMember("member.kvb");
    CCollectionData* file = item->GetParent();
    ASSERT_TRUE(item->StartSync(true));
    EXPECT_EQ(Describe(WorkgroupIn(file)), "a");

    MakeMaster({"a"}, "Elsewhere");
    item = WorkgroupIn(file);
    EXPECT_FALSE(item->StartSync(false));
    ASSERT_FALSE(item->GetFailures().empty());
    EXPECT_EQ(item->GetFailures().back()->m_strMessage,
              "Error. SyncBase \"Team\" was not found in the specified master file: \"" + master + "\".");
    EXPECT_TRUE(item->HasLastAttemptFailed());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(file->GetParent()->GetChildCount(0), 1) << "the master was closed";
}

TEST_F(WorkgroupSyncTest, UnreadableMasterIsRecordedAndRetriedLater)
{
    {
        std::ofstream out(master, std::ios::binary);
        out << "not a data file";
    }
    CWorkgroupSyncBase* item = MakeMember("member.kvb");
    item->SetAutomatic(true);
    item->SetNextSync(WorkgroupNow() + -60.0);
    EXPECT_FALSE(item->StartSync(false));
    ASSERT_EQ(item->GetFailures().size(), 1u);
    EXPECT_EQ(item->GetFailures()[0]->m_strMessage, "The Master Syncbase file \"" + master + "\" could not be opened.");
    EXPECT_LT(WorkgroupNow(), item->GetNextSync()) << "no attempt on every tick";
    EXPECT_FALSE(CMasterFileLock::IsHeld(master));
    EXPECT_EQ(item->GetParent()->GetParent()->GetChildCount(0), 1);
}

// OK goes to the open master file, except while a paste (code 82) is inserting items.
TEST_F(WorkgroupSyncTest, MasterOpenElsewhereIsAskedEvenFromTheTimer)
{
    MakeMaster({"a"});
    CWorkgroupSyncBase* item = MakeMember("member.kvb");
    auto* open = new CFileData;
    open->SetPath(master);
    ASSERT_EQ(open->LoadWithProgress(OF_NO_CREATE), 0);
    root->AppendChild(open);
    const std::vector<BYTE> before = Bytes(master);
    const struct {
        int operation;
        bool goesToTheFile;
    } cases[] = {{0, true}, {83, true}, {82, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE("operation " + std::to_string(test.operation));
        shown.clear();
        item->MakeCurrent(false, false, 0);
        SetPendingUndoCode(test.operation);
        EXPECT_FALSE(item->StartSync(false));
        SetPendingUndoCode(0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind(master + "\n\nThe KVB file containing a Master Syncbase is open elsewhere", 0), 0u);
        EXPECT_EQ(CElementData::CurrentElement, test.goesToTheFile ? static_cast<CElementData*>(open) : item);
        EXPECT_EQ(item->GetFailures().back()->m_strMessage, shown[0]);
        EXPECT_EQ(Bytes(master), before);
        EXPECT_EQ(item->GetChildCount(0), 0) << "nothing synchronised";
        EXPECT_FALSE(CMasterFileLock::IsHeld(master));
    }
}

// An attempt runs under the wait cursor: its boxes and questions show with it, and it ends with
// the attempt, also when the attempt stops early.
TEST_F(WorkgroupSyncTest, AttemptsRunUnderTheWaitCursor)
{
    CRecordingBarScope status;
    std::vector<int> hourglassAtBox;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        hourglassAtBox.push_back(status.bar.hourglass);
        return Msg::IdCancel;
    };
    CWorkgroupSyncBase* item = MakeMember("member.kvb");
    const struct {
        const char* name;
        std::function<void()> prepare;
        bool interactive;
        bool result;
    } cases[] = {
        {"master missing", [] {}, true, false},
        {"Syncbase missing in the master", [this] { MakeMaster({"a"}, "Elsewhere"); }, true, false},
        {"master open elsewhere", [this] {
             auto* open = new CFileData;
             open->SetPath(master);
             ASSERT_EQ(open->LoadWithProgress(OF_NO_CREATE), 0);
             root->AppendChild(open);
         }, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        shown.clear();
        hourglassAtBox.clear();
        test.prepare();
        item->SetLastAttemptFailed(false);
        EXPECT_EQ(item->StartSync(test.interactive), test.result);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(hourglassAtBox, std::vector<int>{1}) << shown[0];
        EXPECT_EQ(status.bar.hourglass, 0) << "the wait cursor ended with the attempt";
    }
}

TEST_F(WorkgroupSyncTest, LockHeldByAnotherMemberWaitsForALaterAttempt)
{
    MakeMaster({"a"});
    CWorkgroupSyncBase* item = MakeMember("member.kvb");
    CCollectionData* file = item->GetParent();
    std::string heldBy, error;
    auto other = CMasterFileLock::Acquire(master, "desk-7", heldBy, error);
    ASSERT_TRUE(other) << error;
    item->SetAutomatic(true);
    EXPECT_FALSE(item->StartSync(false));
    ASSERT_EQ(item->GetFailures().size(), 1u);
    EXPECT_EQ(item->GetFailures()[0]->m_strMessage, "The Master Syncbase file \"" + master + "\" is used now by desk-7");
    EXPECT_FALSE(item->HasLastAttemptFailed()) << "a busy master is retried by the timer";
    EXPECT_EQ(item->GetChildCount(0), 0);
    other.reset();
    ASSERT_TRUE(item->StartSync(false));
    EXPECT_EQ(Describe(WorkgroupIn(file)), "a");
}

// A lock file planted by another member (a link, a second name of someone's file, a file of
// another user) stops the attempt and is left as it was, and so is what it points to. One this
// user left behind is replaced, and the holder removes its own when it lets go.
TEST_F(WorkgroupSyncTest, APlantedOrForeignLockFileIsRefusedUntouched)
{
    const std::string lock = CMasterFileLock::LockPathFor(master);
    const std::string victim = m_folder + "victim.kvb";
    const std::string precious = "precious bytes of another file";
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool synced;
    } cases[] = {
        {"symbolic link", [&] { ASSERT_EQ(::symlink(victim.c_str(), lock.c_str()), 0); }, false},
        {"dangling link", [&] { ASSERT_EQ(::symlink((m_folder + "new.kvb").c_str(), lock.c_str()), 0); }, false},
        {"hard link", [&] { ASSERT_EQ(::link(victim.c_str(), lock.c_str()), 0); }, false},
        {"another user's file",
         [&] {
             std::ofstream(lock) << precious;
             ASSERT_EQ(::chown(lock.c_str(), 4242, 4242), 0);
         },
         false},
        {"own file left behind", [&] { std::ofstream(lock) << "a-much-longer-name-of-a-member-that-died"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only root can give a file to another user.
        if (std::string(c.name) == "another user's file" && ::geteuid() != 0)
            continue;
        std::filesystem::remove(lock);
        std::filesystem::remove(m_folder + "new.kvb");
        MakeMaster({"a"});
        std::ofstream(victim, std::ios::binary | std::ios::trunc) << precious;
        CWorkgroupSyncBase* item = MakeMember(std::string("member-") + std::to_string(&c - cases) + ".kvb");
        CCollectionData* file = item->GetParent();
        c.plant();
        struct stat planted {};
        ASSERT_EQ(::lstat(lock.c_str(), &planted), 0);
        const std::vector<BYTE> masterBefore = Bytes(master);
        shown.clear();
        EXPECT_EQ(item->StartSync(true), c.synced);
        EXPECT_EQ(Bytes(victim), std::vector<BYTE>(precious.begin(), precious.end()));
        EXPECT_FALSE(std::filesystem::exists(m_folder + "new.kvb"));
        if (c.synced) {
            EXPECT_EQ(Describe(WorkgroupIn(file)), "a");
            struct stat after {};
            EXPECT_NE(::lstat(lock.c_str(), &after), 0) << "the holder removed its lock file";
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind("Can't lock the Master Syncbase file \"" + master + "\": the lock file \"" + lock, 0),
                  0u)
            << shown[0];
        EXPECT_EQ(Bytes(master), masterBefore);
        EXPECT_EQ(item->GetChildCount(0), 0);
        struct stat after {};
        ASSERT_EQ(::lstat(lock.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, planted.st_ino);
        EXPECT_EQ(after.st_mode, planted.st_mode);
        EXPECT_EQ(after.st_uid, planted.st_uid);
        EXPECT_EQ(after.st_size, planted.st_size);
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(Bytes(lock), std::vector<BYTE>(precious.begin(), precious.end()));
        }
        EXPECT_FALSE(CMasterFileLock::IsHeld(master));
    }
    std::filesystem::remove(lock);
}

// The master's name made a link by another user to a data file of this member's, one holding a
// Syncbase of the same caption: nothing is opened, merged or saved there.
TEST_F(WorkgroupSyncTest, AMasterThatAnotherUserMadeALinkIsNotOpened)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    MakeMaster({"theirs"});
    const std::string mine = m_folder + "mine.kvb";
    std::filesystem::rename(master, mine);
    ASSERT_EQ(::symlink(mine.c_str(), master.c_str()), 0);
    ASSERT_EQ(::lchown(master.c_str(), 4242, 4242), 0);
    const std::vector<BYTE> before = Bytes(mine);
    CWorkgroupSyncBase* item = MakeMember("member.kvb");
    item->AppendChild(Note("pushed"));
    shown.clear();
    EXPECT_FALSE(item->StartSync(true));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The Master Syncbase file \"" + master + "\" is a link that another user made: it is not opened.");
    EXPECT_EQ(Bytes(mine), before);
    EXPECT_EQ(Describe(item), "pushed");
    EXPECT_EQ(item->GetParent()->GetParent()->GetChildCount(0), 1) << "no master file was opened";

    // The member's own link is followed as before.
    ASSERT_EQ(::lchown(master.c_str(), ::geteuid(), ::getegid()), 0);
    ASSERT_TRUE(item->StartSync(true)) << (shown.size() > 1 ? shown.back() : "");
    EXPECT_NE(Bytes(mine), before);
    std::filesystem::remove(master);
}

TEST_F(WorkgroupSyncTest, TimerAttemptWithNothingToDoOnlyAdvancesTheSchedule)
{
    MakeMaster({"a"});
    CWorkgroupSyncBase* item = MakeMember("member.kvb");
    CCollectionData* file = item->GetParent();
    ASSERT_TRUE(item->StartSync(true));
    item = WorkgroupIn(file);
    const std::vector<BYTE> before = Bytes(master);
    const COleDateTime start = WorkgroupNow();
    item->SetAutomatic(true);
    item->SetInterval(1);
    item->SetUnit(CWorkgroupSyncBase::UnitHours);
    item->SetNextSync(start + -5.0);
    ASSERT_TRUE(item->StartSync(false));
    EXPECT_EQ(WorkgroupIn(file), item) << "no run replaced the item";
    EXPECT_NEAR((item->GetNextSync().GetDays() - start.GetDays()) * 24.0, 1.0, 0.01);
    EXPECT_EQ(Bytes(master), before);
    EXPECT_EQ(file->GetParent()->GetChildCount(0), 1);
}

// ---- Two member processes ----------------------------------------------------------------------

// One member's life in a child process: its own settings folder and root data file, loaded,
// edited and synchronised against the shared master a number of rounds; the file is closed
// without a save of its own, so that only the attempts' saves reach it.
[[noreturn]] void RunMember(const std::string& folder, const std::string& name, const std::string& /*master*/, int rounds,
                            int seed)
{
    ::setenv("XDG_CONFIG_HOME", (folder + name + "-settings").c_str(), 1);
    ::mkdir((folder + name + "-settings").c_str(), 0700);
    int code = 0;
    {
        CFileData file;
        file.SetPath(folder + name + ".kvb");
        if (file.LoadWithProgress(OF_NO_CREATE) != 0)
            ::_exit(10);
        std::mt19937 random{unsigned(seed)};
        // No rounds: one attempt without edits.
        const bool plain = rounds == 0;
        for (int round = 0; round < std::max(rounds, 1) && code == 0; ++round) {
            CWorkgroupSyncBase* item = nullptr;
            for (CElementData* child : file.GetChildArray())
                if (auto* wsb = dynamic_cast<CWorkgroupSyncBase*>(child))
                    item = wsb;
            if (!item) {
                code = 11;
                break;
            }
            // Every round: a new note of its own and an edit of a shared one.
            if (plain)
                goto attempt;
            {
            auto* note = new CDocData;
            note->SetCaption(name + "-" + std::to_string(round));
            note->SetText(note->GetCaption(), false);
            item->AppendChild(note);
            if (item->GetChildCount(0) > 1) {
                CElementData* shared = item->GetChild(int(random() % unsigned(item->GetChildCount(0))), 0);
                if (CDocData* doc = shared->AsDocument()) {
                    doc->SetText(doc->GetTextRef() + "+" + name, false);
                    doc->SetChanged(true, true);
                }
            }
            }
        attempt:
            // A busy master is tried again, as the timer would.
            bool done = false;
            for (int attempt = 0; attempt < 400 && !done; ++attempt) {
                const size_t failures = item->GetFailures().size();
                done = item->StartSync(false);
                if (!done && item->GetFailures().size() > failures &&
                    item->GetFailures().back()->m_strMessage.find("is used now by") == std::string::npos)
                    code = 12;
                if (!done && code == 0)
                    ::usleep(20000);
                for (CElementData* child : file.GetChildArray())
                    if (auto* wsb = dynamic_cast<CWorkgroupSyncBase*>(child))
                        item = wsb;
            }
            if (!done && code == 0)
                code = 13;
        }
        // No save here: what reaches the member's file is what the attempts saved.
        file.Close(false);
    }
    ::_exit(code);
}

class WorkgroupMembersTest : public WorkgroupSyncTest
{
protected:
    // The member's file with its Workgroup Syncbase, written and closed.
    void MakeMemberFile(const std::string& name)
    {
        CFileData file;
        ASSERT_EQ(file.CreateNew(true, m_folder + name + ".kvb"), 0);
        auto* item = new CWorkgroupSyncBase;
        item->SetCaption("Team");
        item->SetMasterPath(master);
        file.AppendChild(item);
        if (!item->GetSyncItem()) {
            ASSERT_EQ(1, item->CreateSyncBase());
        }
        ASSERT_EQ(file.Save(true), 0);
        ASSERT_TRUE(file.Close(false));
    }
    pid_t Start(const std::string& name, int rounds, int seed)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
            RunMember(m_folder, name, master, rounds, seed);
        return pid;
    }
    static int Wait(pid_t pid)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    // The member's Syncbase as it lies on disk.
    std::string MemberTree(const std::string& name)
    {
        CFileData file;
        file.SetPath(m_folder + name + ".kvb");
        if (file.LoadWithProgress(OF_NO_CREATE) != 0)
            return "<unreadable>";
        std::string out;
        if (CWorkgroupSyncBase* item = WorkgroupIn(&file))
            out = Describe(item);
        file.Close(false);
        return out;
    }
    static std::vector<std::string> Notes(const std::string& tree)
    {
        std::vector<std::string> out;
        std::stringstream in(tree);
        for (std::string part; std::getline(in, part, ',');)
            out.push_back(part.substr(0, part.find('=')));
        return out;
    }
    // A tree's notes with their texts, sorted. A run places the items that nobody moved in the
    // order of one side without touching their move counters, so a member that meets the master
    // with nothing to send or fetch keeps its own order of them.
    static std::vector<std::string> Entries(const std::string& tree)
    {
        std::vector<std::string> out;
        std::stringstream in(tree);
        for (std::string part; std::getline(in, part, ',');)
            out.push_back(part);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Whether a run between the member's Syncbase and the master's, both as they lie on disk,
    // would find anything to do.
    bool NeedsSyncWithMaster(const std::string& name)
    {
        CFileData mine;
        CFileData shared;
        mine.SetPath(m_folder + name + ".kvb");
        shared.SetPath(master);
        if (mine.LoadWithProgress(OF_NO_CREATE) != 0)
            return true;
        bool needs = true;
        if (shared.LoadWithProgress(OF_NO_CREATE) == 0) {
            CCollectionData* base = nullptr;
            for (CElementData* child : shared.GetChildArray())
                if (CCollectionData* t = child ? child->AsCollection() : nullptr; t && t->IsSyncbase())
                    base = t;
            if (CWorkgroupSyncBase* item = WorkgroupIn(&mine); item && base)
                needs = CSyncManager::NeedsSync(item, base);
            shared.Close(false);
        }
        mine.Close(false);
        return needs;
    }
    // Both members hold the master's notes with the master's texts, and nothing is left to
    // synchronise.
    void ExpectConverged()
    {
        const std::vector<std::string> masterEntries = Entries(MasterTree());
        for (const char* name : {"anna", "ben"}) {
            EXPECT_EQ(Entries(MemberTree(name)), masterEntries) << name;
            EXPECT_FALSE(NeedsSyncWithMaster(name)) << name;
        }
    }
};

TEST_F(WorkgroupMembersTest, TwoMembersConvergeWithEveryEdit)
{
    MakeMaster({"plan", "budget"});
    MakeMemberFile("anna");
    MakeMemberFile("ben");
    constexpr int kRounds = 6;
    const pid_t a = Start("anna", kRounds, 1);
    const pid_t b = Start("ben", kRounds, 2);
    ASSERT_EQ(Wait(a), 0);
    ASSERT_EQ(Wait(b), 0);
    // A last attempt each, in order, carries what the other sent after their last meeting.
    for (const char* name : {"anna", "ben", "anna"})
        ASSERT_EQ(Wait(Start(name, 0, 3)), 0) << name;
    ExpectConverged();
    const std::string masterTree = MasterTree();
    const std::vector<std::string> notes = Notes(masterTree);
    for (const char* name : {"anna", "ben"})
        for (int round = 0; round < kRounds; ++round) {
            const std::string caption = std::string(name) + "-" + std::to_string(round);
            EXPECT_NE(std::find(notes.begin(), notes.end(), caption), notes.end()) << caption << " in " << masterTree;
        }
    EXPECT_NE(std::find(notes.begin(), notes.end(), "plan"), notes.end());
    EXPECT_FALSE(CMasterFileLock::IsHeld(master));
}

} // namespace

namespace {

// Members killed at a random point of an attempt: both files still load, the lock is free, and
// the next attempt converges with every note that had reached a file.
TEST_F(WorkgroupMembersTest, KilledAttemptsLeaveFilesThatConverge)
{
    MakeMaster({"plan"});
    MakeMemberFile("anna");
    MakeMemberFile("ben");
    ASSERT_EQ(Wait(Start("ben", 1, 4)), 0);
    // One whole attempt's length bounds the delays.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start("anna", 1, 5)), 0);
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random{7};
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const std::vector<std::string> before = Notes(MemberTree("anna"));
        const pid_t pid = Start("anna", 1, 10 + round);
        ::usleep(useconds_t(random() % uint32_t(length.count() + 1)));
        ::kill(pid, SIGKILL);
        Wait(pid);
        EXPECT_FALSE(CMasterFileLock::IsHeld(master)) << "the dead member's lock is gone";
        ASSERT_NE(MasterTree(), "<unreadable>");
        const std::string anna = MemberTree("anna");
        ASSERT_NE(anna, "<unreadable>");
        const std::vector<std::string> after = Notes(anna);
        for (const std::string& note : before)
            EXPECT_NE(std::find(after.begin(), after.end(), note), after.end()) << note;
    }
    for (const char* name : {"anna", "ben", "anna"})
        ASSERT_EQ(Wait(Start(name, 0, 3)), 0) << name;
    ExpectConverged();
    const std::string masterTree = MasterTree();
    for (const char* note : {"plan", "anna-0", "ben-0"})
        EXPECT_NE(masterTree.find(note), std::string::npos) << note << " in " << masterTree;
}

} // namespace
