// Topic permissions, Recycle Bin clean-up, the subtree housekeeping of topics and deleting with
// confirmation.

#include <set>

#include "topics/TopicFixture.h"
#include "elements/ElemOptions.h"
#include "foundation/FoundationHost.h"
#include "database/DatabaseData.h"
#include "email/EMailData.h"
#include "topics/ElementKinds.h"
#include "topics/TopicStandIns.h"
#include "support/ElementOptionsSetter.h"

namespace {

// Checks which operations topics allow, how expired and locked items are treated, and what
// deleting does once the user has been asked. One host object takes the roles of topic host,
// message box and Recycle Bin, recording questions and moves and answering with values set by the
// test. The fixture installs it before each test and registers creators for extra element kinds,
// then clears both so that nothing carries over. Whether a deleted item goes into a bin depends on
// globalBin, which is null until a test sets it.
class RulesTopicHost : public CTestTopicHost, public IMessageHost, public IElementRecycleBinHost
{
public:
    CElementData* GetRecycleBin() override { return globalBin; }
    CAnswer Ask(const CQuestion& question) override
    {
        // Questions with a negative style go to the base class and are not recorded, so messages
        // holds only those answered here.
        if (question.style < 0)
            return IMessageHost::Ask(question);
        messages.push_back(question.text);
        return {messageAnswer, false};
    }
    int ShowDeleteDialog(CDeleteDialogRequest& request) override
    {
        // Recorded before answering, so a cancelled question counts as well; tests that ask twice
        // find the second text at index 1.
        questions.push_back(request.text);
        return deleteAnswer;
    }
    bool CanUseRecycleBin(CElementData*) override { return globalBin != nullptr; }
    bool IsAutoRecycleBinOn() override { return true; }
    CElementData* CreateRecycleBin(bool) override { return globalBin; }
    bool IsRecycleBinItemExpired(CElementData* e) override { return expired.count(e) != 0; }
    void TakeIntoRecycleBin(CElementData* bin, CElementData* item, CElementData* parent, int index) override
    {
        // The former parent and index are kept for the test, then the item is really put into the
        // bin so that it has a place in the tree.
        takenIn.push_back({item, parent, index});
        bin->AsCollection()->InsertChild(0, item);
    }

    struct TakeIn {
        CElementData* item;
        CElementData* parent;
        int index;
    };
    // Not owned here: tests point it to a bin that they have added below the root.
    CElementData* globalBin = nullptr;
    std::vector<std::string> messages;
    int messageAnswer = Msg::IdOk;
    std::vector<std::string> questions;
    int deleteAnswer = Msg::IdYes;
    std::set<CElementData*> expired;
    std::vector<TakeIn> takenIn;
};

class TopicRulesTest : public TopicTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the next line copies the root that it creates.
        TopicTest::SetUp();
        rules.root = root;
        InstallElementHosts(&rules);
        FoundationHost().messages.Install(&rules);
        SetElementOptions(ElementOptions());
        // Kinds of later subsystems, creatable for these tests only.
        RegisterElementCreator(ET_RECYCLE_BIN, [] { return static_cast<CElementData*>(new CStandInRecycleBin); });
        RegisterElementCreator(ET_WORKGROUP_SYNCBASE, [] { return static_cast<CElementData*>(new CStandInWorkgroupSyncbase); });
        RegisterElementCreator(ET_DELIVERY, [] { return static_cast<CElementData*>(new CStandInDelivery); });
        RegisterElementCreator(ET_DATABASE, [] { return static_cast<CElementData*>(new CDatabaseData); });
        RegisterElementCreator(ET_FOLDER_LINK, [] { return static_cast<CElementData*>(new CTestFolderLink); });
    }
    void TearDown() override
    {
        // Must list the same codes as SetUp registers, or a creator would stay in place for tests
        // of other fixtures.
        for (int code : {ET_RECYCLE_BIN, ET_WORKGROUP_SYNCBASE, ET_DELIVERY, ET_DATABASE, ET_FOLDER_LINK})
            RegisterElementCreator(code, nullptr);
        SetElementOptions(ElementOptions());
        // The slots are static and hold plain pointers, so they are cleared before the tree with
        // the template elements is torn down. The reference is needed to write to the slot itself
        // and not to a copy.
        for (CElementData*& slot : CElementData::DefaultTemplates) slot = nullptr;
        FoundationHost().messages.Uninstall();
        TopicTest::TearDown();
    }
    template <class T = CCollectionData>
    T* Add(CCollectionData* parent, const std::string& caption)
    {
        T* e = new T;
        e->SetCaption(caption);
        // Inserting at the child count gives the new element the highest index. Lists from
        // Captions therefore read in the order of adding, first element at index 0.
        EXPECT_EQ(parent->InsertChild(parent->GetChildCount(), e), INSERT_OK) << caption;
        return e;
    }
    static bool Allowed(CElementData* e, int kind, int arg = 0, bool* answered = nullptr)
    {
        bool flag = false;
        // Passes no element along; tests for operations on a certain child call IsOperationAllowed
        // directly. The flag starts as false, so a true in answered was set by the call.
        bool result = e->IsOperationAllowed({kind, nullptr, arg}, &flag);
        if (answered) *answered = flag;
        return result;
    }
    RulesTopicHost rules;
};

// ---- Permissions -----------------------------------------------------------------------------

TEST_F(TopicRulesTest, LockSlotAutoSortAndCollapsedTopicsRefuse)
{
    CCollectionData* topic = Add(root, "Topic");
    CElementData* child = Add<CFileLinkData>(topic, "line");
    EXPECT_TRUE(topic->IsOperationAllowed({Op::ChildChangeType, child, 0}, nullptr));
    EXPECT_TRUE(Allowed(topic, Op::HoldChildType, ET_NOTE));
    EXPECT_FALSE(Allowed(topic, Op::HoldChildType, ET_TEXT_FIELD));
    // While the topic holds the lock slot it refuses even the note type it accepted just before,
    // and the answered flag shows that it settled the question itself.
    topic->SetStateBits(State::HoldsLockSlot, true);
    EXPECT_FALSE(topic->IsOperationAllowed({Op::ChildChangeType, child, 0}, nullptr));
    bool answered = false;
    EXPECT_FALSE(Allowed(topic, Op::HoldChildType, ET_NOTE, &answered));
    EXPECT_TRUE(answered);
    topic->SetStateBits(State::HoldsLockSlot, false);

    EXPECT_FALSE(Allowed(topic, Op::MaximizedFrame)); // collapsed
    // With nested windows a collapsed topic may be maximized too. The option is switched off again
    // below, so that expanding is the only reason for the last yes.
    SetElementOption(&ElementOptions::nestWindows, true);
    EXPECT_TRUE(Allowed(topic, Op::MaximizedFrame));
    SetElementOption(&ElementOptions::nestWindows, false);
    topic->SetExpanded(true);
    EXPECT_TRUE(Allowed(topic, Op::MaximizedFrame));

    EXPECT_TRUE(topic->IsOperationAllowed({Op::MoveCheck2, child, 0}, nullptr));
    // In an automatically sorted topic the order belongs to the sorting, so moving a child by hand
    // is refused from the topic's side and the child's.
    topic->SetTopicFlag(CCollectionData::TF_AUTO_SORT, true);
    EXPECT_FALSE(topic->IsOperationAllowed({Op::MoveCheck2, child, 0}, nullptr));
    EXPECT_FALSE(child->CanReorderInParent());
}

TEST_F(TopicRulesTest, ChangeIntoByTargetForTopics)
{
    CCollectionData* topic = Add(root, "Topic");
    auto* syncbase = Add<CStandInWorkgroupSyncbase>(root, "Sync");
    EXPECT_FALSE(Allowed(topic, Op::ChangeInto, ET_TOPIC)); // collapsed plain topic
    EXPECT_TRUE(Allowed(syncbase, Op::ChangeInto, ET_TOPIC)); // collapsed Syncbase
    topic->SetExpanded(true);
    EXPECT_TRUE(Allowed(topic, Op::ChangeInto, ET_TOPIC));

    // Asked while the topic is still empty, since the web page is refused as soon as there is a
    // child; the email does not mind one.
    EXPECT_TRUE(Allowed(topic, Op::ChangeInto, ET_WEB_PAGE));
    Add<CFileLinkData>(topic, "line");
    EXPECT_FALSE(Allowed(topic, Op::ChangeInto, ET_WEB_PAGE)); // not empty
    EXPECT_TRUE(Allowed(topic, Op::ChangeInto, ET_EMAIL));
    EXPECT_FALSE(Allowed(Add<CStandInDelivery>(root, "d"), Op::ChangeInto, ET_EMAIL));
    EXPECT_TRUE(Allowed(topic, Op::ChangeInto, 58));
    EXPECT_FALSE(Allowed(syncbase, Op::ChangeInto, 58));

    auto* folder = Add<CTestFolderLink>(root, "Folder");
    CCollectionData* inside = Add(folder, "Inside");
    // Expanded so that the collapsed state cannot be the reason for the refusal; what is left is
    // its place inside a folder link.
    inside->SetExpanded(true);
    EXPECT_FALSE(Allowed(inside, Op::ChangeInto, ET_NOTE));
}

TEST_F(TopicRulesTest, SplitAndOpenFile)
{
    CCollectionData* topic = Add(root, "Topic");
    EXPECT_TRUE(Allowed(topic, Op::Split));
    Add<CFileLinkData>(topic, "line");
    // The same topic could be split while it was empty, so the child alone makes the difference.
    EXPECT_FALSE(Allowed(topic, Op::Split)); // has children
    EXPECT_FALSE(Allowed(topic, Op::OpenFile)); // collapsed
    topic->SetExpanded(true);
    EXPECT_TRUE(Allowed(topic, Op::OpenFile));
    // The topic stays expanded, so the refusal to open a file now comes from read-only alone.
    topic->SetReadOnly(true);
    EXPECT_FALSE(Allowed(topic, Op::OpenFile));
    EXPECT_FALSE(Allowed(topic, Op::PasteCheck));
}

// ---- Clean-up and housekeeping -------------------------------------------------------------

TEST_F(TopicRulesTest, ExpiredItemsGoDeleteLockedOnesStay)
{
    auto* bin = Add<CStandInRecycleBin>(root, "Recycle Bin");
    rules.globalBin = bin;
    CElementData* keep1 = Add<CFileLinkData>(bin, "keep1");
    CElementData* old1 = Add<CFileLinkData>(bin, "old1");
    CCollectionData* folder = Add(bin, "folder");
    CElementData* old2 = Add<CFileLinkData>(folder, "old2");
    CElementData* keep2 = Add<CFileLinkData>(folder, "keep2");
    CElementData* locked = Add<CFileLinkData>(bin, "locked");
    locked->SetDeleteLock(true);
    CCollectionData* lockedTopic = Add(bin, "locked topic");
    CElementData* lockedInside = Add<CFileLinkData>(lockedTopic, "locked inside");
    lockedInside->SetDeleteLock(true);
    CElementData* old3 = Add<CFileLinkData>(lockedTopic, "old3");
    // Leaves out the plain folder, to show that the search goes into topics that have not expired
    // themselves: old2 must go while the folder stays.
    rules.expired = {old1, old2, locked, lockedTopic, lockedInside, old3};
    ASSERT_TRUE(lockedTopic->HasDeleteLocks());

    // The expired topic has no lock of its own but holds a locked item, so it must stay; its
    // unlocked child old3 still goes. Removing the topic whole would take the locked item with it.
    EXPECT_TRUE(bin->RemoveInvalidChildren());
    EXPECT_EQ(Captions(bin), (std::vector<std::string>{"keep1", "folder", "locked", "locked topic"}));
    EXPECT_EQ(Captions(folder), std::vector<std::string>{"keep2"});
    EXPECT_EQ(Captions(lockedTopic), std::vector<std::string>{"locked inside"});
    (void)keep1;
    (void)keep2;
    // The set holds plain pointers, some of them to items just removed. With nothing expired, the
    // second run must answer false.
    rules.expired.clear();
    EXPECT_FALSE(bin->RemoveInvalidChildren());
}

TEST_F(TopicRulesTest, MovingIntoTheBinCollapsesAndStampsTheSubtree)
{
    auto* bin = Add<CStandInRecycleBin>(root, "Recycle Bin");
    CCollectionData* topic = Add(bin, "Topic");
    topic->SetExpanded(true);
    CElementData* child = Add<CFileLinkData>(topic, "line");
    child->SetTodo(true);
    // Called on the topic alone, yet the child gets its time stamp and loses its to-do mark, so
    // the call has to reach the whole subtree.
    topic->OnMovedToRecycleBin();
    EXPECT_FALSE(topic->IsExpanded());
    EXPECT_NE(child->GetMovedToBinTime().GetTime(), 0u);
    EXPECT_FALSE(child->HasAttr(Attr::Todo));

    // Both elements get recycle info, so that freeing it through the topic can be seen to clear
    // the child's as well.
    child->MakeRecycleInfo(nullptr, -1);
    topic->MakeRecycleInfo(nullptr, -1);
    topic->FreeRecycleInfo();
    EXPECT_EQ(topic->GetRecycleInfo(), nullptr);
    EXPECT_EQ(child->GetRecycleInfo(), nullptr);
}

TEST_F(TopicRulesTest, LocksMarksAndUnwritablePlaces)
{
    CCollectionData* topic = Add(root, "Topic");
    CElementData* a = Add<CFileLinkData>(topic, "a");
    a->SetDeleteLock(true);
    topic->SetDeleteLock(true);
    // The count covers the whole subtree: the topic and its child make 2, and clearing through the
    // topic brings it to 0.
    EXPECT_EQ(root->GetDeleteLockCount(), 2);
    topic->ClearDeleteLock();
    EXPECT_EQ(root->GetDeleteLockCount(), 0);
    EXPECT_FALSE(a->HasAttr(Attr::DeleteLocked));

    topic->MarkAttachmentContent(true);
    EXPECT_TRUE(a->HasState(State::AttachmentContent));

    CElementData* clone = a->CreateClone();
    CCollectionData* other = Add(root, "Other");
    other->InsertChild(0, clone);
    // The clone itself is under "Other"; the topic matches because it holds a, from the same clone
    // group. It is then marked and expanded for the filter, so that the match can be seen.
    EXPECT_TRUE(topic->MarkIfCloneOf(clone));
    EXPECT_TRUE(topic->IsFilterMarked());
    EXPECT_NE(topic->GetDisplayState() & CCollectionData::DS_EXPANDED_FILTER, 0u);

    EXPECT_EQ(root->FindUnwritablePlace(), root); // the root has no parent
    EXPECT_EQ(topic->FindUnwritablePlace(), nullptr);
    CCollectionData* inner = Add(topic, "Inner");
    CElementData* leaf = Add<CFileLinkData>(inner, "leaf");
    inner->SetReadOnly(true);
    // The result is the element that stands in a read-only parent, here leaf, and not the
    // read-only topic inner. The root fits the same rule, having no parent to be written to.
    EXPECT_EQ(topic->FindUnwritablePlace(), leaf);
}

TEST_F(TopicRulesTest, MirrorMakesClonesInSourceOrder)
{
    CCollectionData* source = Add(root, "Source");
    Add<CFileLinkData>(source, "first");
    Add<CFileLinkData>(source, "second");
    CCollectionData* mirror = Add(root, "Mirror");
    // An earlier child that has to disappear, as the mirror ends up with the source's captions and
    // nothing else.
    Add<CFileLinkData>(mirror, "old");
    mirror->MirrorClonesOf(source);
    EXPECT_EQ(Captions(mirror), Captions(source));
    EXPECT_TRUE(mirror->GetChild(0, 1)->IsSameCloneGroup(source->GetChild(0, 1)));
    Add<CDatabaseData>(root, "Db")->MirrorClonesOf(source); // databases keep their records
}

// ---- Deleting with confirmation ---------------------------------------------------------

TEST_F(TopicRulesTest, DeletingATemplateAsksAgain)
{
    CCollectionData* topic = Add(root, "Topic");
    CElementData* model = Add<CFileLinkData>(topic, "Model");
    CElementData::DefaultTemplates[DEFTPL_DIVIDER] = model;
    // The delete dialog would still answer Yes, so the extra message for templates is the only
    // thing that can stop this call.
    rules.messageAnswer = Msg::IdCancel;
    EXPECT_EQ(model->DeleteWithConfirm(false), 0);
    ASSERT_EQ(rules.messages.size(), 1u);
    EXPECT_EQ(rules.messages[0], "Confirm deleting a Template.");
    EXPECT_EQ(topic->GetChildCount(), 1);

    rules.messageAnswer = Msg::IdOk;
    EXPECT_EQ(model->DeleteWithConfirm(false), 1);
    EXPECT_EQ(topic->GetChildCount(), 0);
    EXPECT_EQ(GetUndoRecordCount(), 1); // kept by its undo record
    EXPECT_TRUE(DoUndo());
    EXPECT_EQ(Captions(topic), std::vector<std::string>{"Model"});
}

TEST_F(TopicRulesTest, ExpandedTopicDeletesItsShownChildrenExceptDeleteLockedOnes)
{
    CCollectionData* topic = Add(root, "Projects");
    CElementData* shown = Add<CFileLinkData>(topic, "shown");
    Add<CFileLinkData>(topic, "hidden");
    CCollectionData* holder = Add(topic, "holder");
    CElementData* locked = Add<CFileLinkData>(holder, "locked");
    locked->SetDeleteLock(true);
    CElementData* lockedItem = Add<CFileLinkData>(topic, "locked item");
    lockedItem->SetDeleteLock(true);
    // The casts are needed because a braced list in a range-based for must have elements of one
    // type, and topic and holder are pointers to the derived class. "hidden" gets no mark, so the
    // filter leaves it out.
    for (CElementData* e : {static_cast<CElementData*>(topic), shown, static_cast<CElementData*>(holder), lockedItem})
        e->SetFilterMarkRaw(true);
    rules.filterMode = true;
    topic->SetDisplayState(CCollectionData::DS_EXPANDED_FILTER);

    rules.deleteAnswer = Msg::IdCancel;
    EXPECT_EQ(topic->DeleteWithConfirm(false), 0);
    EXPECT_EQ(topic->GetChildCount(), 4);
    rules.deleteAnswer = Msg::IdOk; // "&Yes" of this question answers 1
    EXPECT_EQ(topic->DeleteWithConfirm(false), 1);
    ASSERT_EQ(rules.questions.size(), 2u);
    EXPECT_EQ(rules.questions[1], "Delete filtered items in this " + topic->GetTypeName() + "?");
    // Only "shown" goes: "hidden" is not marked, "holder" contains a locked item and "locked item"
    // is locked itself. The call still answers 1 with some marked items left.
    EXPECT_EQ(Captions(topic), (std::vector<std::string>{"hidden", "holder", "locked item"}));
    EXPECT_EQ(Captions(holder), std::vector<std::string>{"locked"});
    EXPECT_NE(topic->GetDisplayState() & CCollectionData::DS_EXPANDED_FILTER, 0u); // expanded again

    // Collapsed, the topic is deleted as an item: refused while it holds a delete-locked item.
    topic->SetDisplayState(0);
    EXPECT_EQ(topic->DeleteWithConfirm(true), 0);
    // Index 0 shows that the refused topic is still in its place under the root.
    EXPECT_EQ(root->IndexOf(topic), 0);
}

TEST_F(TopicRulesTest, ForeignBinDeletesPermanently)
{
    auto* global = Add<CStandInRecycleBin>(root, "Recycle Bin");
    rules.globalBin = global;
    SetElementOption(&ElementOptions::recycleBinIsReadOnly, true);
    auto* foreign = Add<CStandInRecycleBin>(root, "Other Bin");
    CCollectionData* topic = Add(foreign, "Old");
    Add<CFileLinkData>(topic, "a");
    topic->SetExpanded(true);
    SetElementOption(&ElementOptions::recycleBinIsReadOnly, false); // the topic itself must be writable to ask
    rules.deleteAnswer = Msg::IdOk;
    // The bin in the host is a different one, so the topic's child is destroyed instead of moved:
    // no bin takes it in and no undo record keeps it. The topic itself stays because it is
    // expanded and only its content is deleted.
    EXPECT_EQ(topic->DeleteWithConfirm(false), 1);
    EXPECT_EQ(rules.questions[0],
              "Delete items in this " + topic->GetTypeName() + " permanently?\nWarning: this operation cannot be undone!");
    EXPECT_EQ(topic->GetChildCount(), 0);
    EXPECT_TRUE(rules.takenIn.empty());
    EXPECT_EQ(GetUndoRecordCount(), 0);
    EXPECT_EQ(global->GetChildCount(), 0);
}

TEST_F(TopicRulesTest, DeletedItemGoesToTheRecycleBinAtItsFormerPlace)
{
    auto* bin = Add<CStandInRecycleBin>(root, "Recycle Bin");
    rules.globalBin = bin;
    CCollectionData* topic = Add(root, "Topic");
    Add<CFileLinkData>(topic, "first");
    CElementData* item = Add<CFileLinkData>(topic, "second");
    EXPECT_EQ(item->DeleteWithConfirm(true), 1);
    ASSERT_EQ(rules.takenIn.size(), 1u);
    EXPECT_EQ(rules.takenIn[0].item, item);
    EXPECT_EQ(rules.takenIn[0].parent, topic);
    // The host is told the place in the former parent, 1 because "first" is at 0. In the bin the
    // item is at index 0, where the host inserted it.
    EXPECT_EQ(rules.takenIn[0].index, 1);
    EXPECT_EQ(bin->GetChild(0, 1), item);
    EXPECT_EQ(GetUndoRecordCount(), 1);
}

TEST_F(TopicRulesTest, SuspendedUndoDestroysTheItem)
{
    CCollectionData* topic = Add(root, "Topic");
    // The reference turns null when its element is destroyed, which lets the test ask about the
    // item after the deletion without touching freed memory.
    CElementRef item(Add<CFileLinkData>(topic, "gone"));
    {
        // The braces limit the suspension to this one deletion. With neither an undo record nor a
        // bin to keep the item, it is destroyed at once.
        CUndoSuspender suspend;
        EXPECT_EQ(item->DeleteWithConfirm(true), 1);
    }
    EXPECT_EQ(item.Get(), nullptr);
    EXPECT_EQ(GetUndoRecordCount(), 0);

    CElementData* kept = Add<CFileLinkData>(topic, "kept");
    rules.deleteAnswer = Msg::IdCancel;
    EXPECT_EQ(kept->DeleteWithConfirm(false), 0);
    EXPECT_EQ(topic->GetChildCount(), 1);
    topic->SetReadOnly(true);
    // The answer is back to Yes, so the refusal must come from the read-only parent and not from
    // the dialog.
    rules.deleteAnswer = Msg::IdYes;
    EXPECT_EQ(kept->DeleteWithConfirm(false), 0); // the parent is read-only
    EXPECT_EQ(topic->GetChildCount(), 1);
}

} // namespace
