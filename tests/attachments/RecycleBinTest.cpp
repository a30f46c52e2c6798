// The Recycle Bin: its record in every version, deletions into a bin and their undo, restoring to
// the former place, expiry by a fake clock, the list of the delete confirmation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "attachments/RecycleBin.h"
#include "elements/ElemOptions.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "support/ElementHosts.h"
#include "support/TestMessageHost.h"
#include "topics/ElementFactory.h"
#include "topics/ElementKinds.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"

namespace {

// The version that the helpers and TearDown put back after writing in another one. Older versions
// are given as letters, and their character codes are what is compared: 'J' is 74 and so lies
// below 93.
constexpr int kCurrent = 93;
constexpr uint32_t kDay = 86400;

// One object serves both host interfaces, so SetUp has a single pointer to install.
class CBinTestHost : public IElementHost, public CTopicsUndoHost
{
public:
    CTestRootFile root;
};

// Time stands still until a test changes now, which lets expiry be checked to the exact second.
class CFakeClock : public IElementSources
{
public:
    uint32_t CurrentSeconds() override { return now; }
    uint32_t now = 1'700'000'000;
};

// Reports as selected exactly the elements a test has listed, compared by pointer.
class CSelectionHost : public ITopicSelector
{
public:
    bool IsSelectedInSelector(CElementData* item) override
    {
        return std::find(selected.begin(), selected.end(), item) != selected.end();
    }
    std::vector<CElementData*> selected;
};

// Records what would go into the combo box. lines and bins grow together, so the same index means
// the same entry in both. A test lowers room to make the list refuse lines.
class CComboLines : public IRecycleBinCombo
{
public:
    // Returns the index of the new line, or -1 when there is no room, and then stores nothing.
    int AddLine(const std::string& text, CRecycleBin* bin) override
    {
        if (int(lines.size()) >= room)
            return -1;
        lines.push_back(text);
        bins.push_back(bin);
        return int(lines.size()) - 1;
    }
    void Select(int index) override { selection = index; }
    int GetCount() const override { return int(lines.size()); }
    std::vector<std::string> lines;
    std::vector<CRecycleBin*> bins;
    int selection = -1;
    int room = 100;
};

// Builds a small tree under "Overview" with fake clock, selection and message box. Much of the
// state behind it is global (hosts, options, versions, the current bin, the undo lists), so
// TearDown has to put all of it back or the next test would inherit it.
class RecycleBinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        InstallElementHosts(&m_host);
        InstallRecycleBinConcern();
        ElementsHost().sources.Install(&m_clock);
        TopicsHost().selector.Install(&m_selection);
        FoundationHost().messages.Install(&m_messages);
        RegisterRecycleBins();
        // Options and days are reset here as well as in TearDown, so a test starts from the
        // defaults whatever ran before. With 0 days nothing expires.
        SetElementOptions(ElementOptions());
        SetAutoDeleteDays(0);
        root = new CCollectionData;
        root->SetCaption("Overview");
        m_host.root = root;
    }
    void TearDown() override
    {
        // The undo and redo lists refer to elements of this tree, so they are emptied while those
        // elements still exist.
        ClearUndoList();
        ClearRedoList();
        CElementData::CurrentElement = nullptr;
        // The holding bin is not a child of the root, so deleting the root would not free it; it
        // has to be released separately.
        ReleaseRecycleBin();
        delete root;
        m_host.root = nullptr;
        // Bins are registered while they live. An entry left at this point means that a bin was
        // leaked or did not sign off.
        EXPECT_TRUE(GetRecycleBins().empty()) << "every bin unregistered";
        EXPECT_EQ(GetCurrentRecycleBin(), nullptr);
        SetAutoDeleteDays(0);
        SetElementOptions(ElementOptions());
        FoundationHost().messages.Uninstall();
        TopicsHost().selector.Uninstall();
        ElementsHost().sources.Uninstall();
        RestoreElementHosts();
        SetWriteVersion(kCurrent);
        SetReadVersion(-1);
        SetThreadContext(nullptr);
    }

    // Appends a new element of the given type and returns it; the tree owns it from then on.
    // Results from INSERT_NO_SELECTOR_ROOM upwards count as inserted, so the check doesn't insist
    // on an index of 0 or more.
    template <class T = CCollectionData>
    T* Add(CCollectionData* parent, const std::string& caption)
    {
        T* e = new T;
        e->SetCaption(caption);
        EXPECT_GE(parent->InsertChild(parent->GetChildCount(2), e), INSERT_NO_SELECTOR_ROOM) << caption;
        return e;
    }
    // Any kind of item will do: topics need no other folder.
    CElementData* AddNote(CCollectionData* parent, const std::string& caption) { return Add(parent, caption); }
    // The item deleted as the user does it with "Send to Recycle Bin" ticked.
    void DeleteIntoBin(CElementData* item)
    {
        // The current options are copied and one field is changed, so other settings made by a
        // test survive.
        ElementOptions options = GetElementOptions();
        options.sendToRecycleBin = true;
        SetElementOptions(options);
        ASSERT_EQ(item->GetParent()->DeleteChildWithConfirm(item, true), 1);
    }

    // Stores an element together with its type, in the format of the given version, so that Read
    // can create it again. The write version is global and goes back to kCurrent afterwards. The
    // archive is closed inside the inner scope, before the file gives up its bytes.
    static std::vector<BYTE> Write(CElementData* element, int version)
    {
        SetWriteVersion(version);
        CMemFile file;
        {
            CKorvaneArchive ar(&file, CArchive::store);
            WriteElement(ar, element, version);
            ar.Close();
        }
        SetWriteVersion(kCurrent);
        return file.Detach();
    }
    // The bin's own record, or only the topic's part of it.
    static std::vector<BYTE> WriteRecord(CRecycleBin& bin, int version, bool topicPart)
    {
        // The scope object puts the previous write version back on return.
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            // The qualified call bypasses the override in the bin and stores just what a plain
            // topic would. Comparing the two sizes shows how many bytes the bin adds.
            if (topicPart)
                bin.CCollectionData::Serialize(ar);
            else
                bin.Serialize(ar);
            ar.Close();
        }
        return file.Detach();
    }
    // Loads one element, which the caller then owns. An archive exception is turned into the
    // damaged flag and a null result, so the read version is set back to -1 on that path too.
    static CElementData* Read(const std::vector<BYTE>& bytes, int version, bool* damaged = nullptr)
    {
        SetReadVersion(version);
        CMemFile file(bytes.data(), bytes.size());
        CElementData* element = nullptr;
        bool failed = false;
        {
            CKorvaneArchive ar(&file, CArchive::load);
            try {
                element = ReadElement(ar, version);
            } catch (const CException&) {
                failed = true;
            }
        }
        if (damaged)
            *damaged = failed;
        SetReadVersion(-1);
        return element;
    }

    CGlobalData m_context;
    CBinTestHost m_host;
    CFakeClock m_clock;
    CSelectionHost m_selection;
    CTestMessageHost m_messages;
    CCollectionData* root = nullptr;
};

TEST_F(RecycleBinTest, RecordCarriesTheCurrentFlagFromVersionJ)
{
    // flagBytes is what a version adds for the bin: nothing in 'I', one byte from 'J' on. A
    // current bin written as 'J' is thus one byte longer than its topic part and ends in 1; one
    // that isn't current ends in 0.
    struct Case {
        int version;
        bool current;
        size_t flagBytes;
    } const cases[] = {{'I', true, 0}, {'J', true, 1}, {'J', false, 1}, {'U', true, 1}, {kCurrent, true, 1}, {kCurrent, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto* bin = Add<CRecycleBin>(root, "Bin");
        AddNote(bin, "gone");
        SetCurrentRecycleBin(c.current ? bin : nullptr);
        const std::vector<BYTE> record = WriteRecord(*bin, c.version, false);
        EXPECT_EQ(record.size(), WriteRecord(*bin, c.version, true).size() + c.flagBytes);
        if (c.flagBytes) {
            EXPECT_EQ(record.back(), c.current ? 1 : 0);
        }
        const std::vector<BYTE> bytes = Write(bin, c.version);

        // True destroys the bin and doesn't just detach it. That also clears the current bin, so a
        // current bin found after reading can only have been set by the record.
        root->RemoveChild(bin, true);
        ASSERT_EQ(GetCurrentRecycleBin(), nullptr) << "a destroyed bin is no longer current";
        std::unique_ptr<CElementData> back(Read(bytes, c.version));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->AsRecycleBin(), nullptr);
        EXPECT_EQ(back->GetCaption(), "Bin");
        ASSERT_EQ(back->GetChildCount(), 1);
        EXPECT_EQ(back->GetChildAt(0)->GetCaption(), "gone");
        // In version 'I' the bin was current when written, but the record can't say so; after
        // reading there is no current bin.
        EXPECT_EQ(GetCurrentRecycleBin(), c.current && c.flagBytes ? back.get() : nullptr);
        // Done while the bin read back is still current, because the flag is taken from that state
        // at the time of writing. Clearing it first would change the last byte.
        EXPECT_EQ(Write(back.get(), c.version), bytes) << "written again unchanged";
        SetCurrentRecycleBin(nullptr);
    }
}

TEST_F(RecycleBinTest, RecordWithoutItsFlagByteIsDamaged)
{
    auto* bin = Add<CRecycleBin>(root, "Bin");
    std::vector<BYTE> bytes = Write(bin, 'J');
    // The flag is the last thing in a bin's record, so cutting the final byte makes the record end
    // too early.
    bytes.pop_back();
    bool damaged = false;
    std::unique_ptr<CElementData> back(Read(bytes, 'J', &damaged));
    // Either outcome is accepted, an exception or no element; what must not happen is a bin that
    // looks intact.
    EXPECT_TRUE(damaged || back == nullptr);
}

TEST_F(RecycleBinTest, BinsAreNamedByTheirCountAndTheHoldingBinStaysOutside)
{
    // The argument asks for the bin to be created when there is none. It knows the root as its
    // parent, but the root doesn't list it, so walking the tree will not find it.
    CRecycleBin* holding = GetRecycleBin(true);
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->GetParentElement(), root);
    EXPECT_EQ(root->IndexOfChild(holding), -1) << "never a child of Overview";
    EXPECT_EQ(GetRecycleBin(true), holding);

    CRecycleBin* first = CreateRecycleBin(true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCaption(), "Recycle Bin");
    EXPECT_EQ(first->GetParentElement(), root);
    EXPECT_EQ(CreateRecycleBin(true), first) << "the current one is kept";

    auto* topic = Add(root, "Projects");
    auto* second = new CRecycleBin;
    // The number comes from counting bins: one regular bin exists, so this one is number 2. The
    // holding bin exists too but isn't counted, or the name would end in 3.
    second->SetDefaultCaption();
    EXPECT_EQ(second->GetCaption(), "Recycle Bin 2");
    topic->InsertChild(0, second);
    EXPECT_EQ(FindRecycleBinByStamp(second->GetStamp()), second);
    // Neither the holding bin nor a stamp of 0 may be found, so a failed lookup always gives null.
    EXPECT_EQ(FindRecycleBinByStamp(holding->GetStamp()), nullptr);
    EXPECT_EQ(FindRecycleBinByStamp(0), nullptr);

    {
        // While this object lives no bin is offered, not even the current one that exists already.
        // The block ends its effect before the checks that follow.
        CRecycleBinBypass bypass;
        EXPECT_EQ(CreateRecycleBin(true), nullptr);
        EXPECT_FALSE(CanUseRecycleBin(nullptr));
    }
    EXPECT_TRUE(CanUseRecycleBin(topic));
    CElementData* inside = AddNote(second, "deleted");
    EXPECT_FALSE(CanUseRecycleBin(inside)) << "deleting inside a bin is for good";
    CElementData* parked = AddNote(holding, "parked");
    EXPECT_TRUE(CanUseRecycleBin(parked)) << "the holding bin is no Recycle Bin";
}

TEST_F(RecycleBinTest, DeletionGoesIntoTheBinAndUndoPutsItBack)
{
    CRecycleBin* bin = CreateRecycleBin(true);
    auto* topic = Add(root, "Projects");
    AddNote(topic, "a");
    CElementData* note = AddNote(topic, "b");
    AddNote(topic, "c");
    note->SetTodo(true);
    const uint32_t stamp = note->GetStamp();

    // Moves the clock on, so that the time stored with the deletion can't be confused with the
    // time the note was made.
    m_clock.now += 5;
    DeleteIntoBin(note);
    ASSERT_EQ(note->GetParentElement(), bin);
    EXPECT_EQ(topic->GetChildCount(), 2);
    EXPECT_FALSE(note->HasAttr(Attr::Todo)) << "a deleted item is no longer to do";
    EXPECT_EQ(uint32_t(note->GetMovedToBinTime().GetTime()), m_clock.now);
    const CElementData::CRecycleInfo* info = note->GetRecycleInfo();
    ASSERT_NE(info, nullptr);
    // One entry for each level above the item, starting with the direct parent: first "Projects",
    // then the root. The position is the index before removal, 1 for "b" between "a" and "c".
    ASSERT_EQ(info->size(), 2u);
    EXPECT_EQ((*info)[0].position, 1);
    EXPECT_EQ((*info)[0].parentStamp, topic->GetStamp());
    EXPECT_EQ((*info)[0].caption, "Projects");

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(note->GetParentElement(), topic);
    EXPECT_EQ(topic->IndexOfChild(note), 1);
    // The note comes back as the same object with its old stamp, so references by stamp stay
    // valid. The record of its former place is dropped, as it is no longer in a bin.
    EXPECT_EQ(note->GetStamp(), stamp);
    EXPECT_EQ(note->GetRecycleInfo(), nullptr);

    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(note->GetParentElement(), bin) << "redo moves it back into the bin";
}

TEST_F(RecycleBinTest, ARefusingBinLeavesTheItemWhereItWas)
{
    CRecycleBin* bin = CreateRecycleBin(true);
    auto* topic = Add(root, "Projects");
    AddNote(topic, "a");
    CElementData* note = AddNote(topic, "b");
    AddNote(topic, "c");
    // The bin is full.
    for (int i = 0; i < kMaxTopicChildren; ++i)
        bin->InsertChild(0, new CCollectionData, false, 0, 0);
    ASSERT_EQ(bin->GetChildCount(), kMaxTopicChildren);
    // A refused move must leave the item in its place at index 1 and not detached from both
    // topics.
    EXPECT_FALSE(bin->AddDeletedItem(note));
    EXPECT_EQ(note->GetParentElement(), topic);
    EXPECT_EQ(topic->IndexOfChild(note), 1);

    // The deletion took it out already: it goes back.
    topic->RemoveChild(note, false);
    // Here the item has no parent any more, so the old parent and index are passed along; they are
    // what lets the function put it back when the bin refuses.
    TakeIntoRecycleBin(bin, note, topic, 1);
    EXPECT_EQ(note->GetParentElement(), topic);
    EXPECT_EQ(topic->IndexOfChild(note), 1);
    EXPECT_EQ(note->GetRecycleInfo(), nullptr);
}

TEST_F(RecycleBinTest, RestoreFindsTheFormerPlaceOrRebuildsIt)
{
    CRecycleBin* bin = CreateRecycleBin(true);
    auto* grand = Add(root, "Work");
    auto* parent = Add(grand, "Projects");
    AddNote(parent, "a");
    CElementData* note = AddNote(parent, "b");
    AddNote(parent, "c");

    // The parent is still there: the recorded index.
    ASSERT_TRUE(bin->AddDeletedItem(note));
    // Forgets an answer remembered from an earlier restore, so that it can't influence this one.
    ClearRestoreYesToAll();
    EXPECT_EQ(RestoreFromRecycleBin(bin, note, false), 1);
    EXPECT_EQ(note->GetParentElement(), parent);
    EXPECT_EQ(parent->IndexOfChild(note), 1);
    EXPECT_EQ(note->GetRecycleInfo(), nullptr);

    // Parent and grandparent deleted for good: two "[Restored] " topics with the old stamps.
    const uint32_t parentStamp = parent->GetStamp();
    const uint32_t grandStamp = grand->GetStamp();
    const int grandIndex = root->IndexOfChild(grand);
    ASSERT_TRUE(bin->AddDeletedItem(note));
    root->RemoveChild(grand, true);
    EXPECT_EQ(RestoreFromRecycleBin(bin, note, false), 1);
    CCollectionData* inner = note->GetParent();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetCaption(), "[Restored] Projects");
    EXPECT_EQ(inner->GetStamp(), parentStamp);
    // The recorded index was 1, but the rebuilt topic is empty, so the note ends up at 0.
    EXPECT_EQ(inner->IndexOfChild(note), 0);
    CCollectionData* outer = inner->GetParent();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetCaption(), "[Restored] Work");
    EXPECT_EQ(outer->GetStamp(), grandStamp);
    EXPECT_EQ(outer->GetParentElement(), root);
    // The rebuilt outer topic takes the index its original had under the root, not the end of the
    // list.
    EXPECT_EQ(root->IndexOfChild(outer), grandIndex);

    // No recycle information: the end of Overview.
    CElementData* loose = AddNote(bin, "loose");
    ASSERT_EQ(loose->GetRecycleInfo(), nullptr);
    EXPECT_EQ(RestoreFromRecycleBin(bin, loose, false), 1);
    EXPECT_EQ(loose->GetParentElement(), root);
    EXPECT_EQ(root->IndexOfChild(loose), root->GetChildCount() - 1);

    // The item has just left the bin. The result 2 tells this refusal apart from 1, which means
    // restored.
    EXPECT_EQ(RestoreFromRecycleBin(bin, loose, false), 2) << "only items inside the bin";
}

TEST_F(RecycleBinTest, ItemsExpireAfterTheDaysAndOneSecond)
{
    CRecycleBin* bin = CreateRecycleBin(true);
    auto* topic = Add(root, "Projects");
    CElementData* old = AddNote(topic, "old");
    CElementData* edge = AddNote(topic, "edge");
    auto* folder = Add(topic, "folder");
    CElementData* locked = AddNote(folder, "locked");
    locked->SetDeleteLock(true);
    // All ages are measured from here: "old" is deleted at this second, "edge" and "folder" one
    // second later.
    const uint32_t start = m_clock.now;
    ASSERT_TRUE(bin->AddDeletedItem(old));
    m_clock.now = start + 1;
    ASSERT_TRUE(bin->AddDeletedItem(edge));
    ASSERT_TRUE(bin->AddDeletedItem(folder));

    // Thirty days are 2,592,000 seconds. At this time "old" is 2,592,001 seconds in the bin and
    // "edge" exactly 2,592,000. The limit itself is not yet expired; one second more is.
    m_clock.now = start + 30 * kDay + 1;
    CRecycleBin::PurgeExpired();
    EXPECT_EQ(bin->GetChildCount(), 3) << "AutoDeleteItems 0 keeps everything";

    SetAutoDeleteDays(30);
    EXPECT_TRUE(IsRecycleBinItemExpired(old));
    EXPECT_FALSE(IsRecycleBinItemExpired(edge)) << "exactly 30 days";
    CRecycleBin::PurgeExpired();
    // "old" was at index 0, so "edge" has moved up into its place.
    EXPECT_EQ(bin->IndexOfChild(edge), 0);
    EXPECT_EQ(bin->IndexOfChild(folder), 1) << "a delete-locked item keeps its topic";
    EXPECT_EQ(bin->GetChildCount(), 2);
    CElementData* parked = AddNote(GetRecycleBin(true), "parked");
    // Gives the item a deletion time without going through a bin's own insertion, so that its age
    // would qualify it for purging and its survival is due to the bin it is in.
    parked->OnMovedToRecycleBin();
    m_clock.now += 100 * kDay;
    CRecycleBin::PurgeExpired();
    // False looks the holding bin up without creating one.
    EXPECT_EQ(parked->GetParentElement(), GetRecycleBin(false)) << "the holding bin is not purged";
}

TEST_F(RecycleBinTest, DeleteConfirmationListsUsableBinsByTheirPath)
{
    CComboLines none;
    // With no usable bin the list still gets one line, which carries a null bin: that is how the
    // caller learns that a bin has to be created. It is selected at once.
    EXPECT_TRUE(FillRecycleBinCombo(none, nullptr));
    EXPECT_EQ(none.lines, std::vector<std::string>{"Create new Recycle Bin under Overview"});
    EXPECT_EQ(none.bins, std::vector<CRecycleBin*>{nullptr});
    EXPECT_EQ(none.selection, 0);

    // The holding bin and the read-only one exist during the following checks, to show that
    // neither is listed.
    GetRecycleBin(true);
    auto* first = Add<CRecycleBin>(root, "Recycle Bin");
    auto* projects = Add(root, "Projects");
    auto* second = Add<CRecycleBin>(projects, "Old");
    auto* locked = Add<CRecycleBin>(root, "Locked");
    locked->SetReadOnly(true);
    SetCurrentRecycleBin(second);

    CComboLines all;
    EXPECT_TRUE(FillRecycleBinCombo(all, nullptr));
    EXPECT_EQ(all.lines, (std::vector<std::string>{"Overview | Recycle Bin", "Overview | Projects | Old"}));
    EXPECT_EQ(all.bins, (std::vector<CRecycleBin*>{first, second}));
    EXPECT_EQ(all.selection, 1) << "the current bin";

    CComboLines excluded;
    // Leaves out bins inside the given topic, since they would go away with it. The current bin is
    // among them, so the selection falls back to the first line.
    FillRecycleBinCombo(excluded, projects);
    EXPECT_EQ(excluded.bins, std::vector<CRecycleBin*>{first});
    EXPECT_EQ(excluded.selection, 0);

    // The same bin is left out when its topic is selected and not passed as an argument, because
    // deleting a selection takes in every topic in it.
    m_selection.selected = {projects};
    CComboLines selected;
    FillRecycleBinCombo(selected, nullptr);
    EXPECT_EQ(selected.bins, std::vector<CRecycleBin*>{first}) << "a bin inside the topics being deleted";

    CComboLines full;
    // The very first line is refused, and a line that could not be added must make the whole fill
    // report failure.
    full.room = 0;
    EXPECT_FALSE(FillRecycleBinCombo(full, nullptr));
}

} // namespace
