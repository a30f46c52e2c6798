// Construction, copying and destruction of elements, the kind table and weak references.

#include "ElemFixture.h"

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "elements/ElemDataInternal.h"

namespace {

// Checks the life of an element from its default values through copying to its destruction, and
// the tables that keep track of it. Pointers to elements are validated by address and serial
// number in a table of live elements; a batch lets many new ones wait before they enter it. Weak
// references and static pointers are cleared when their element dies, and a dying child corrects
// the counts of its parents. The last tests look at the kind table and at making objects by class
// name.
class ElementObjectTest : public ElementTest
{
};

TEST_F(ElementObjectTest, FreshElementDefaults)
{
    CElementData e;
    EXPECT_EQ(e.GetCaption(), "");
    EXPECT_EQ(e.GetRect().left, 0);
    EXPECT_EQ(e.GetRect().right, 20);
    EXPECT_EQ(e.GetRect().bottom, 20);
    EXPECT_FALSE(e.HasSavedPos());
    // What the position reads as while none has been saved, so callers have to ask HasSavedPos
    // first.
    EXPECT_EQ(e.GetSavedPos().x, -22222);
    EXPECT_EQ(e.GetBackgroundColorIndex(), 16);
    EXPECT_EQ(e.GetCaptionColorIndex(), 16);
    EXPECT_EQ(e.GetCaptionPosition(), 1);
    EXPECT_TRUE(e.GetRetainEditState());
    EXPECT_TRUE(IsNullGuid(e.GetGuidRaw()));
    EXPECT_EQ(e.GetStampRaw(), 0u);
    EXPECT_EQ(e.GetIndexInParent(), -1);
    EXPECT_TRUE(IsLiveElement(&e));
    // State bits 15-20 and 26 set, the rest clear.
    EXPECT_EQ(e.GetStateWord(), 0x001F8000u | (1u << 26));
    EXPECT_EQ(e.GetLayoutFlags(), LayoutFlag::Maximized);
    EXPECT_EQ(e.GetExternalFileType(), EXTERNAL_FILE_NONE);
    EXPECT_EQ(e.GetSelectorFileId(), -1);
}

TEST_F(ElementObjectTest, CopyKeepsContentButNotIdentity)
{
    TestNote source;
    // Guid and stamp are made on the first request, as a fresh element has neither. Without these
    // two calls the copy would have nothing to lose and the test would prove nothing.
    source.GetUuid();
    source.GetStamp();
    source.SetCaption("Plan");
    source.SetRectRaw(RECT{1, 2, 3, 4});
    source.SetFoldersRaw("Work");
    source.SetLinkId(77);
    TestNote copy(source);
    EXPECT_TRUE(IsNullGuid(copy.GetGuidRaw()));
    EXPECT_EQ(copy.GetStampRaw(), 0u);
    EXPECT_EQ(copy.GetCaption(), "Plan");
    EXPECT_EQ(copy.GetRect().right, 3);
    // The copy takes over both times and is not dated as new.
    EXPECT_EQ(copy.GetModifiedTime(), source.GetModifiedTime());
    EXPECT_EQ(copy.GetCreatedTime(), source.GetCreatedTime());
    EXPECT_EQ(copy.GetLinkId(), 77u);
    EXPECT_EQ(copy.GetFolders(), "Work");
    EXPECT_EQ(copy.GetParentElement(), nullptr);

    // A clone-group member's copy keeps its own folder list.
    std::unique_ptr<CElementData> clone(source.CreateClone());
    TestNote copyOfClone(source);
    EXPECT_EQ(copyOfClone.GetFolders(), "");

    // A switch for the whole program, so it is on just while the snapshot is built. A snapshot has
    // to stand for the same element later and therefore keeps the stamp.
    SetTakingUndoSnapshot(true);
    TestNote snapshot(source);
    SetTakingUndoSnapshot(false);
    EXPECT_EQ(snapshot.GetStampRaw(), source.GetStampRaw());
}

TEST_F(ElementObjectTest, DestructionClearsEveryReference)
{
    auto* e = new TestNote;
    CElementRef ref(e);
    CElementRef other(e);
    // These are plain static pointers, which do not notice a deletion by themselves; the
    // destructor has to clear them.
    CElementData::DefaultTemplates[DEFTPL_NOTE] = e;
    CElementData::PreviousCurrentElement = e;
    EXPECT_EQ(ref.Get(), e);
    delete e;
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(other.Get(), nullptr);
    EXPECT_EQ(CElementData::DefaultTemplates[DEFTPL_NOTE], nullptr);
    EXPECT_EQ(CElementData::PreviousCurrentElement, nullptr);
    // The address is just looked up here. It must not be followed, since the element is gone.
    EXPECT_FALSE(IsLiveElement(e));
}

TEST_F(ElementObjectTest, LiveChecksStayRightThroughManyCreationsAndDeletions)
{
    // Counts are compared with this starting value, since the fixture may hold elements of its
    // own.
    const size_t before = GetLiveElementCount();
    std::vector<std::unique_ptr<TestNote>> notes;
    for (int i = 0; i < 5000; ++i)
        notes.push_back(std::make_unique<TestNote>());
    // A new element can get the address of a deleted one, so the address alone does not identify
    // it; the serial number does.
    std::vector<uint64_t> serials;
    for (const auto& note : notes)
        serials.push_back(note->GetSerial());
    // Destroyed in a scattered order, so that entries move inside the table.
    for (size_t i = 0; i < notes.size(); i += 3)
        notes[(i * 7919) % notes.size()].reset();
    // The step 7919 shares no factor with 5000, so the loop above hit 1667 different entries and
    // 3333 are left.
    size_t alive = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!notes[i])
            continue;
        ++alive;
        ASSERT_TRUE(IsLiveElement(notes[i].get(), serials[i])) << i;
        // The address is right but the serial is not, as for a pointer that outlived its element.
        ASSERT_FALSE(IsLiveElement(notes[i].get(), serials[i] + 1000000)) << i;
    }
    EXPECT_EQ(GetLiveElementCount(), before + alive);
    notes.clear();
    EXPECT_EQ(GetLiveElementCount(), before);
}

TEST_F(ElementObjectTest, ElementsMadeInABatchAreLiveFromTheStartForEveryThread)
{
    const size_t before = GetLiveElementCount();
    std::vector<std::unique_ptr<TestNote>> notes;
    std::vector<uint64_t> serials;
    // Starts a thread for one question and waits for it, so the answer comes from a thread that
    // did not open the batch.
    auto liveOnAnotherThread = [](const CElementData* element, uint64_t serial) {
        bool live = false;
        std::thread([&] { live = IsLiveElement(element, serial); }).join();
        return live;
    };
    {
        CLiveTableBatch batch;
        // Nested batches are allowed. This one ends first, in the same block, and must not disturb
        // the outer one.
        CLiveTableBatch inner; // a read inside a read
        for (int i = 0; i < 3000; ++i) {
            notes.push_back(std::make_unique<TestNote>());
            serials.push_back(notes.back()->GetSerial());
            ASSERT_TRUE(IsLiveElement(notes.back().get(), serials.back())) << i;
            ASSERT_FALSE(IsLiveElement(notes.back().get(), serials.back() + 1)) << i;
            // The newest and one a few before go again at once, as a replaced placeholder does.
            if (i % 10 == 9) {
                // The entries become null and are not erased, so that notes and serials keep the
                // same indexes.
                notes.back().reset();
                notes[notes.size() - 3].reset();
            }
            if (i % 500 == 0)
                ASSERT_TRUE(liveOnAnotherThread(notes.front().get(), serials.front()));
        }
        // The last pass emptied entries 2999 and 2997, so 2998 is the newest element still alive
        // and the likeliest to be waiting.
        ASSERT_TRUE(liveOnAnotherThread(notes[notes.size() - 2].get(), serials[notes.size() - 2]));
        // Entered again while it waits, and again once in the table: still one element.
        RegisterLiveElement(notes[notes.size() - 2].get());
        // The first element has been asked for by other threads; a second entry for it must not
        // raise the count.
        RegisterLiveElement(notes.front().get());
        size_t alive = 0;
        for (size_t i = 0; i < notes.size(); ++i)
            if (notes[i]) {
                ++alive;
                ASSERT_TRUE(IsLiveElement(notes[i].get(), serials[i])) << i;
            }
        // Of 3000 elements two in every ten are gone, so 2400 are counted, those still waiting
        // included.
        EXPECT_EQ(GetLiveElementCount(), before + alive);
    }
    // The same check once more after the batch has ended: closing it must neither lose nor double
    // an element.
    size_t alive = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!notes[i])
            continue;
        ++alive;
        ASSERT_TRUE(IsLiveElement(notes[i].get(), serials[i])) << i;
    }
    EXPECT_EQ(GetLiveElementCount(), before + alive);
    // Keeps the addresses of destroyed elements for the lookups below; they are compared and never
    // followed.
    std::vector<const CElementData*> gone;
    for (auto& note : notes)
        if (note) {
            gone.push_back(note.get());
            note.reset();
        }
    EXPECT_EQ(GetLiveElementCount(), before);
    for (const CElementData* element : gone)
        ASSERT_FALSE(IsLiveElement(element));
}

TEST_F(ElementObjectTest, WeakReferenceFollowsReassignment)
{
    TestNote a, b;
    CElementRef ref(&a);
    ref = &b;
    {
        TestNote c;
        CElementRef copy(ref);
        // A copied reference is a reference of its own: pointing it at c leaves the first one on
        // b, also after c is gone.
        copy = &c;
        EXPECT_EQ(copy.Get(), &c);
    }
    EXPECT_EQ(ref.Get(), &b);
    const size_t before = ElementReferenceRegistry.GetCount();
    {
        // A reference is entered in the registry when built and taken out when destroyed. One left
        // behind would have the registry write into dead memory later.
        CElementRef extra(&a);
        EXPECT_EQ(ElementReferenceRegistry.GetCount(), before + 1);
    }
    EXPECT_EQ(ElementReferenceRegistry.GetCount(), before);
}

TEST_F(ElementObjectTest, DestroyedChildUpdatesParentCounts)
{
    TestTopic root;
    TestTopic* topic = root.Add(new TestTopic);
    TestNote* marked = topic->Add(new TestNote);
    marked->SetFilterMarkRaw(true);
    EXPECT_EQ(topic->markedChildren, 1);
    TestTopic* locked = topic->Add(new TestTopic);
    // The locks lie two levels below root, yet root counts all 3: a lock is added to the count of
    // every topic above it.
    for (int i = 0; i < 3; ++i) locked->Add(new TestNote)->SetDeleteLock(true);
    EXPECT_EQ(root.GetDeleteLockCount(), 3);

    // Remove takes the note off the child list, and the parent is then set again by hand. The
    // destructor thus finds a parent to correct while the topic does not delete the note a second
    // time.
    topic->Remove(marked);
    marked->SetParentElement(topic); // destroyed while still naming its parent
    delete marked;
    EXPECT_EQ(topic->markedChildren, 0);

    topic->Remove(locked);
    locked->SetParentElement(topic);
    // Deleting the topic has to take its 3 locks off both levels above it.
    delete locked;
    EXPECT_EQ(topic->GetDeleteLockCount(), 0);
    EXPECT_EQ(root.GetDeleteLockCount(), 0);
}

TEST_F(ElementObjectTest, KindTableHasEveryTypeCode)
{
    int count = 0;
    const ElementKindInfo* table = GetElementKindTable(count);
    // A set, because several kinds may share a code, as the folder link and the file manager do
    // below.
    std::set<int> codes;
    for (int i = 0; i < count; ++i) codes.insert(table[i].typeCode);
    for (int code : {ET_NOTE, ET_TOPIC, ET_CALENDAR, ET_FILE, ET_FORM, ET_EMAIL, ET_SHORTCUT, ET_DATABASE,
                     ET_RECORD, ET_TEXT_FIELD, ET_NUMERIC_FIELD, ET_DATE_FIELD, ET_WEB_PAGE, ET_REPORT,
                     ET_DELIVERY, ET_EMAIL_FILTER, ET_IMAGE, ET_OLE_OBJECT, ET_FILE_LINK, ET_CURRENCY_FIELD,
                     ET_LIST_FIELD, ET_CHECKBOX_FIELD, ET_NEWSGROUP, ET_NEWS_ARTICLE, ET_ATTACHMENT,
                     ET_GROUP_DELIVERY, ET_TIME_FIELD, ET_RECYCLE_BIN, ET_HTML_FIELD, ET_DIVIDER,
                     ET_WORKGROUP_SYNCBASE, ET_EMAIL_GRID_HEADER, ET_IMAGE_TEXT, ET_COLUMN, ET_CALENDAR_TASK,
                     ET_CALENDAR_TOPIC, ET_DATA_SOURCE, ET_SORTING_BIN, ET_PALM_FILE})
        EXPECT_TRUE(codes.count(code)) << code;
    // Folder link and file manager answer the file link's code.
    EXPECT_EQ(FindElementKind("CFolderLinkData")->typeCode, ET_FILE_LINK);
    EXPECT_EQ(FindElementKind("CFileManagerData")->typeCode, ET_FILE_LINK);
    EXPECT_EQ(FindElementKind("CDatabaseODBC")->settingsType, 8);

    CElementData e;
    EXPECT_EQ(e.GetTypeName(), "Element");
    EXPECT_EQ(e.GetTypeCode(), 1);
    EXPECT_EQ(e.GetTypeGroup(), EG_ITEM);
    // The plain base class has no template of its own. Assertions are off for this one question
    // and on again right after, since the switch is global.
    AssertEnabled = false;
    EXPECT_EQ(e.GetDefaultTemplateIndex(), DEFTPL_NONE);
    AssertEnabled = true;
}

TEST_F(ElementObjectTest, ElementsRecreateByClassName)
{
    // The name is all that is given, as when a file is read. The object comes back as a CObject,
    // whose virtual destructor lets the pointer delete it correctly.
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CElementData"));
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->IsKindOf(KV_RUNTIME_CLASS(CElementData)));
}

} // namespace
