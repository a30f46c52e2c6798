// Containers and the records of every attachment kind: ids, the container record, storage images,
// round trips in every format version, damaged records, the list of selector files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "attachments/Attachment.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "support/RecordBytes.h"

namespace {

// The version decides which fields go into the record, so one container gives different bytes for
// 'W' and for 'X'.
std::vector<BYTE> Write(CContainer& container, int version)
{
    return WriteRecordBytes(container, version);
}

// Reads into the given container, which keeps what was read when the record is damaged.
void Read(CContainer& container, const std::vector<BYTE>& bytes, int version)
{
    ReadRecordBytes(container, bytes, version);
}

// Objects that may keep sub-storages, of any class.
class CTestStgContainer : public CStgContainer
{
};

// Eight bytes of compound file signature, then the marker repeated up to 1536 bytes. resize fills
// only the added part, so the signature stays and different markers give images that can be told
// apart.
std::string CompoundImage(char marker)
{
    std::string image = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    image.resize(1536, marker);
    return image;
}

// Gives the test's thread a context and registers documents and attachments, which item
// attachments need because they hold whole notes.
class AttachmentKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        RegisterAttachments();
    }
    void TearDown() override
    {
        // The selector files and the holder topic are shared through free functions and outlive a
        // test's own objects. Both are emptied here, while the thread context is still set, so
        // that the next test can count from zero.
        ClearSelectorFiles();
        ReleaseHolderTopic();
        DocumentHost().attachments.Uninstall();
        SetThreadContext(nullptr);
    }
    CGlobalData m_context;
};

// Sets a field from each stage of the format, so the round trip can show from which version on
// each one is kept.
std::unique_ptr<CFileAttachment> FullFile()
{
    auto file = std::make_unique<CFileAttachment>();
    file->SetFileName("REPORT.TXT");
    // The length is given because the literal holds a zero byte, at which a plain conversion would
    // stop. Zero and 0xFF in the middle show that contents are kept by count and not as text.
    file->SetBytes(std::string("r\0e\xFFport", 8));
    file->SetSize(40, 30);
    file->SetPosition(12);
    file->SetThumbnail(true);
    file->SetContentId("part1@example");
    file->SetCustomSize(150, 0);
    return file;
}

// The attachment takes the new note over, and the note becomes a child of the holder topic. It
// leaves that topic when the attachment is deleted or its item released.
std::unique_ptr<CElemAttachment> ItemAttachment(const std::string& caption, const std::string& text)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    note->SetText(text, false);
    auto attachment = std::make_unique<CElemAttachment>();
    attachment->SetItem(note);
    attachment->SetSize(32, 48);
    return attachment;
}

} // namespace

TEST(ContainerIds, NextIdsCountUpReuseTheFreedOneAndPass99WithoutWrapping)
{
    CTestStgContainer container;
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        auto* object = new CContained(&container);
        ASSERT_TRUE(object->AssignId());
        ids.push_back(object->GetId());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
    // Remove only takes the object out and hands it back, so the caller deletes it. Its id is free
    // from then on, and NextId gives 3 rather than 6.
    delete container.Remove(3);
    EXPECT_EQ(container.NextId(), 3);

    // used lists the ids already taken, counter is where the search starts, next is the id
    // expected.
    struct Case { std::vector<int> used; int counter; int next; };
    const Case cases[] = {
        {{}, 1, 1},
        {{98, 99}, 98, 100},  // the search does not wrap to the free 20
        {{1, 2}, 120, 3},     // a counter above 99 starts again at 1
        {{5}, 5, 6},
    };
    for (const Case& c : cases) {
        CTestStgContainer ids2;
        for (int id : c.used) {
            auto* object = new CContained(&ids2);
            // A free id at the counter is taken as it stands, so setting the counter first gives
            // each object exactly the id the case lists.
            ids2.SetNextIdCounter(id);
            ASSERT_TRUE(object->AssignId());
        }
        // Set again after the objects took their ids, so the search starts where the case says.
        // With 98 and 99 taken and a start at 98, it passes both and ends at 100.
        ids2.SetNextIdCounter(c.counter);
        EXPECT_EQ(ids2.NextId(), c.next) << c.counter;
    }
    CTestStgContainer full;
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE((new CContained(&full))->AssignId());
    auto* hundredth = new CContained(&full);
    ASSERT_TRUE(hundredth->AssignId());
    EXPECT_EQ(hundredth->GetId(), 100);
    // Ids 1 to 100 are all taken, so the answer is 101 even when the search starts again at 1.
    EXPECT_EQ(full.NextId(), 101);
}

TEST(ContainerRecord, EmptyContainersShortClassTagsAndStorageNames)
{
    CGlobalData context;
    SetThreadContext(&context);
    CAttachmentList empty;
    // An empty list still writes a record, four zero bytes long.
    EXPECT_EQ(Write(empty, 93), (std::vector<BYTE>{0, 0, 0, 0}));

    CAttachmentList two;
    for (const char* name : {"a", "b"}) {
        auto file = std::make_unique<CFileAttachment>();
        file->SetFileName(name);
        file->SetBytes(name);
        two.AddAttachment(std::move(file));
    }
    const std::vector<BYTE> bytes = Write(two, 93);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("CFileAttachment"), text.rfind("CFileAttachment")) << "the class name is written once";
    // The second record starts with the short tag of the class the archive numbered 1.
    // (then its empty copy path and its id 2)
    EXPECT_NE(text.find(std::string("\x01\x80\x00\x02\x00\x00\x00", 7)), std::string::npos);

    CContained named;
    CTestStgContainer holder;
    holder.Add(&named);
    holder.SetNextIdCounter(12);
    ASSERT_TRUE(named.AssignId());
    // The storage name is built from the id: the counter at 12 gives id 12 and so "Item 12".
    EXPECT_EQ(named.GetStorageName(), "Item 12");
    // named is a local and was not made with new, so it leaves the holder before the holder's
    // destructor runs.
    holder.Remove(12);
    SetThreadContext(nullptr);
}

TEST(StorageImage, ACompoundFileImageComesBackByteForByteAndAnEmptyOneIsRefused)
{
    CGlobalData context;
    SetThreadContext(&context);
    CTestStgContainer container;
    auto* object = new CContainedInStg(&container);
    object->CreateStorage();
    ASSERT_NE(object->GetStorageIfAny(), nullptr);
    // No id was assigned by hand: creating the storage also gave the object its id, 1, from which
    // the name comes.
    EXPECT_EQ(object->GetStorageIfAny()->name, "Item 1");
    // The image is put in directly; the signature at its start is what lets the reader accept it.
    object->GetStorageIfAny()->image = CompoundImage('x');
    const std::vector<BYTE> bytes = Write(container, 93);

    CTestStgContainer back;
    Read(back, bytes, 93);
    ASSERT_EQ(back.GetObjectCount(), 1u);
    auto* read = dynamic_cast<CContainedInStg*>(back.Objects()[0]);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetStorageIfAny(), nullptr);
    EXPECT_EQ(read->GetStorageIfAny()->image, CompoundImage('x'));
    EXPECT_EQ(Write(back, 93), bytes);
    // Its sub-storage goes with the object, and with it the id.
    read->DestroyStorage();
    EXPECT_EQ(read->GetId(), -1);
    EXPECT_EQ(back.GetCompoundFile()->GetCount(), 0u);

    // Neither image starts with the signature. Both can be written, and it is the reader that
    // refuses them.
    for (const std::string& image : {std::string(), std::string("not a compound file")}) {
        object->GetStorageIfAny()->image = image;
        const std::vector<BYTE> bad = Write(container, 93);
        CTestStgContainer refused;
        EXPECT_THROW(Read(refused, bad, 93), CArchiveException) << image;
        // The object whose image was refused must not stay behind half read, and there was none
        // before it to keep.
        EXPECT_EQ(refused.GetObjectCount(), 0u);
    }
    SetThreadContext(nullptr);
}

// Every kind written and read back in each format version the readers know: the same fields
// and, written again, the same bytes.
TEST_F(AttachmentKinds, EveryKindRoundTripsInEveryVersionRead)
{
    CAttachmentList list;
    list.AddAttachment(FullFile());
    list.AddAttachment(ItemAttachment("Inner mail", "hello inside"));
    // Versions are plain numbers, most given as character codes: '5' is 53, 'X' is 88, and 93 is
    // the highest here. So the checks below can use >=. Each limit has a listed version on either
    // side: '5' and '6', 'A' and 'B', 'P' and 'R', 'W' and 'X'.
    for (int version : {int('5'), int('6'), int('A'), int('B'), int('J'), int('P'), int('R'), int('W'), int('X'), 93}) {
        const std::vector<BYTE> written = Write(list, version);
        CAttachmentList back;
        Read(back, written, version);
        ASSERT_EQ(back.GetCount(), 2) << version;
        const CFileAttachment* file = back.FindFile(1);
        ASSERT_NE(file, nullptr) << version;
        ASSERT_NE(file->GetBytes(), nullptr);
        EXPECT_EQ(*file->GetBytes(), std::string("r\0e\xFFport", 8)) << version;
        EXPECT_EQ(file->GetFileName(), "REPORT.TXT");
        // A name all in capitals is softened for display only; the stored name keeps its capitals.
        EXPECT_EQ(file->GetDisplayName(), "Report.txt");
        int32_t w = 0, h = 0;
        file->GetSize(w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(40, 30));
        EXPECT_EQ(file->GetPosition(), 12);
        // The size 40 x 30 comes back in every version, but the flags only from '6' on.
        EXPECT_EQ(file->GetFlags(), version >= '6' ? uint32_t(CAttachment::AF_SIZED | CAttachment::AF_THUMBNAIL) : 0u) << version;
        // In '6' and 'A' the thumbnail flag is already there while the picture form is not, so the
        // two must not be taken for one setting.
        EXPECT_EQ(file->IsShownAsImage(), version >= 'B') << version;
        EXPECT_EQ(file->GetContentId(), version >= 'R' ? "part1@example" : "") << version;
        int cw = 0, ch = 0;
        file->GetCustomSize(cw, ch);
        EXPECT_EQ(cw, version >= 'X' ? 150 : 0) << version;
        EXPECT_EQ(file->GetStoredSize(), 8);

        auto* item = dynamic_cast<CElemAttachment*>(back.FindAttachment(2));
        ASSERT_NE(item, nullptr) << version;
        ASSERT_NE(item->GetItem(), nullptr);
        EXPECT_EQ(item->GetItem()->GetCaption(), "Inner mail");
        ASSERT_NE(item->GetItem()->AsDocument(), nullptr);
        // An item that was read gets the same parent as one made in memory, the holder topic.
        EXPECT_EQ(item->GetItem()->GetParentElement(), &HolderTopic());
        EXPECT_TRUE(item->IsSameAs(*list.FindAttachment(2))) << version;
        item->GetSize(w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(32, 48));

        // Writing the result again catches any field the reader dropped or altered that has no
        // check of its own above.
        EXPECT_EQ(Write(back, version), written) << version;
    }
    // From 'X' the custom size 150 x 0 ends the file record as the pair 0x02, 150 (16 bits).
    CAttachmentList files;
    files.AddAttachment(FullFile());
    const std::vector<BYTE> x = Write(files, 'X');
    // 150 is 0x0096, stored low byte first as 96 00; the zero height adds no bytes after it.
    EXPECT_EQ(std::vector<BYTE>(x.end() - 3, x.end()), (std::vector<BYTE>{0x02, 0x96, 0x00}));
    const std::vector<BYTE> w = Write(files, 'W');
    EXPECT_NE(std::vector<BYTE>(w.end() - 3, w.end()), (std::vector<BYTE>{0x02, 0x96, 0x00}));
}

// Damaged records end the read with an archive error; what was read before stays.
TEST_F(AttachmentKinds, BadInputGivesTheReadErrorAndKeepsWhatWasRead)
{
    CAttachmentList list;
    auto first = std::make_unique<CFileAttachment>();
    first->SetFileName("first.bin");
    first->SetBytes("first");
    list.AddAttachment(std::move(first));
    auto second = std::make_unique<CFileAttachment>();
    second->SetFileName("second.bin");
    second->SetBytes("second");
    list.AddAttachment(std::move(second));
    list.AddAttachment(ItemAttachment("Item", "text"));
    const std::vector<BYTE> good = Write(list, 93);
    const std::string text(good.begin(), good.end());
    // Counts back from the first "second", which is the content, as the name comes later in the
    // record: 4 bytes of count, 4 of id, 1 for the empty path and 2 for the class tag.
    const size_t secondRecord = text.find("second") - 4 - 4 - 1 - 2; // tag, id, count, empty path
    ASSERT_LT(secondRecord, good.size());

    // Tries every possible cut, the empty input included. None may pass as a shorter but valid
    // record.
    for (size_t n = 0; n < good.size(); ++n) {
        CAttachmentList back;
        std::vector<BYTE> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_THROW(Read(back, cut, 93), CArchiveException) << n;
        // Beyond the second record's two-byte tag the first record has certainly been read whole.
        // For earlier cuts only the error is expected.
        if (n > secondRecord + 2) {
            EXPECT_GE(back.GetCount(), 1) << n; // the first attachment was read whole
        }
    }
    // A content count of 0xFFFFFFFF: the error, and the first attachment kept with its bytes.
    std::vector<BYTE> huge = good;
    const size_t count = text.find("second") - 4;
    // The count now promises 4294967295 bytes where only a few follow. The second attachment must
    // fail as a whole, leaving just the first in the list.
    for (size_t i = 0; i < 4; ++i)
        huge[count + i] = 0xFF;
    CAttachmentList back;
    EXPECT_THROW(Read(back, huge, 93), CArchiveException);
    ASSERT_EQ(back.GetCount(), 1);
    ASSERT_NE(back.FindFile(1), nullptr);
    EXPECT_EQ(*back.FindFile(1)->GetBytes(), "first");
}

TEST_F(AttachmentKinds, ItemAttachmentsCopyTheirItemAndLeaveTheHolderWithIt)
{
    CAttachmentList list;
    list.AddAttachment(ItemAttachment("Mail", "body"));
    auto* original = dynamic_cast<CElemAttachment*>(list.FindAttachment(1));
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->GetDescription(), "Mail");
    CAttachmentList copies;
    // Copies the same attachment twice. The result is the number in the new list, so at least 1
    // means success.
    ASSERT_GE(copies.CopyAttachmentFrom(list, 1), 1);
    ASSERT_GE(copies.CopyAttachmentFrom(list, 1), 1);
    auto* a = dynamic_cast<CElemAttachment*>(copies.FindAttachment(1));
    auto* b = dynamic_cast<CElemAttachment*>(copies.FindAttachment(2));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->GetItem(), b->GetItem());
    EXPECT_NE(a->GetItem(), original->GetItem());
    // Each copy brings its own note: the original and the two copies make three children of the
    // one holder topic.
    EXPECT_EQ(HolderTopic().GetChildCount(), 3);
    // Only the first copy's note is changed. The second still equals the original, so the copies
    // share no text.
    a->GetItem()->AsDocument()->SetText("changed", false);
    EXPECT_FALSE(a->IsSameAs(*original));
    EXPECT_TRUE(b->IsSameAs(*original));
    // Takes the item out of both the attachment and the holder, from 3 children to 2, and leaves
    // the caller to delete it.
    CElementData* released = b->ReleaseItem();
    EXPECT_EQ(HolderTopic().GetChildCount(), 2);
    delete released;
    copies.Delete(1);
    // Deleting a whole attachment takes its item along, so only the original's note remains.
    EXPECT_EQ(HolderTopic().GetChildCount(), 1);
}

TEST_F(AttachmentKinds, FileContentsCompareWhole)
{
    // The stored size is set apart from the bytes, so that it can agree while the contents differ,
    // and the other way round.
    auto make = [](const std::string& bytes, int32_t stored) {
        auto file = std::make_unique<CFileAttachment>();
        file->SetBytes(bytes);
        file->SetStoredSize(stored);
        return file;
    };
    // Both state a size of 3 and share the first three bytes. Comparing only that many would
    // wrongly call them equal.
    EXPECT_FALSE(make("abc", 3)->IsSameAs(*make("abcde", 3))) << "a longer file beginning alike differs";
    EXPECT_TRUE(make("abc", 3)->IsSameAs(*make("abc", 3)));
    // Equal bytes are not enough either: a different stored size makes the files differ.
    EXPECT_FALSE(make("abc", 3)->IsSameAs(*make("abc", 4)));
}

TEST_F(AttachmentKinds, SelectorFilesTakeIdsPast99AndNeverLimitTheList)
{
    std::vector<int> ids;
    // Goes well past 99 to show that ids run on without a gap. File i gets id i + 1, so id 110
    // holds the text "109".
    for (int i = 0; i < 120; ++i) {
        auto file = std::make_unique<CSelectorFileAttachment>();
        file->SetFileName("f" + std::to_string(i) + ".txt");
        file->SetBytes(std::to_string(i));
        ids.push_back(AddSelectorFile(std::move(file)));
    }
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids[99], 100);
    EXPECT_EQ(ids.back(), 120);
    ASSERT_NE(FindSelectorFile(110), nullptr);
    EXPECT_EQ(*FindSelectorFile(110)->GetBytes(), "109");
    // These files belong to no document, so code that uses them must accept a null owner.
    EXPECT_EQ(FindSelectorFile(110)->GetOwner(), nullptr);
    DeleteSelectorFile(110);
    EXPECT_EQ(FindSelectorFile(110), nullptr);
    EXPECT_EQ(SelectorFiles().GetCount(), 119);
    ClearSelectorFiles();
    EXPECT_EQ(SelectorFiles().GetCount(), 0);
}

// The extension alone decides, in capitals or not; the files have no contents here. A name without
// an extension, like "archive", is none of these kinds.
TEST(FileAttachmentKinds, TheFileNameTellsWhatTheFileIs)
{
    struct Case { const char* name; bool image, text, dataFile, link; int importKind; };
    const Case cases[] = {
        {"photo.JPG", true, false, false, false, 22}, {"notes.txt", false, true, false, false, 0},
        {"Work.KVB", false, false, true, false, 0},   {"app.lnk", false, false, false, true, 0},
        {"letter.rtf", false, false, false, false, 1}, {"old.Doc", false, false, false, false, 1},
        {"archive", false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        CFileAttachment file;
        file.SetFileName(c.name);
        EXPECT_EQ(file.IsImage(), c.image) << c.name;
        EXPECT_EQ(file.IsTextFile(), c.text) << c.name;
        EXPECT_EQ(file.IsDataFile(), c.dataFile) << c.name;
        EXPECT_EQ(file.IsShellLink(), c.link) << c.name;
        EXPECT_EQ(file.GetImportKind(), c.importKind) << c.name;
    }
    // Control characters and those not allowed in file names are dropped, not replaced, so 19
    // characters shrink to the nine letters.
    EXPECT_EQ(MakeValidFileName(std::string("a\x01<b>:c|d?e*f\"g/h\\i", 19)), "abcdefghi");
    CFileAttachment text;
    text.SetBytes(std::string("line\0rest", 9));
    std::string read;
    text.ReadAsText(read);
    // Reading as text stops at the first zero byte: of the nine bytes only "line" comes back.
    EXPECT_EQ(read, "line");
}

// Undo hands attachments from one list to another: a sub-storage goes along with its image.
TEST(AttachmentLists, TakingAllOverKeepsNumbersAndSubStorages)
{
    CGlobalData context;
    SetThreadContext(&context);
    CAttachmentList from;
    auto* stored = new CAttachment;
    from.Add(stored);
    stored->CreateStorage();
    ASSERT_NE(stored->GetStorageIfAny(), nullptr);
    stored->GetStorageIfAny()->image = CompoundImage('s');
    const int id = stored->GetId();
    auto file = std::make_unique<CFileAttachment>();
    file->SetBytes("bytes");
    const int fileId = from.AddAttachment(std::move(file));

    CAttachmentList into;
    // Moves the objects rather than copying them, which is why the first list is empty afterwards.
    EXPECT_TRUE(into.TakeOverAll(from, true));
    EXPECT_EQ(from.GetCount(), 0);
    ASSERT_EQ(into.GetCount(), 2);
    // The numbers must survive the move, since a note's text names its attachments by number.
    CAttachment* moved = into.FindAttachment(id);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved->GetStorageIfAny(), nullptr);
    EXPECT_EQ(moved->GetStorageIfAny()->image, CompoundImage('s'));
    // The name still fits the id, so the sub-storage can be found under it in the new list as
    // well.
    EXPECT_EQ(moved->GetStorageIfAny()->name, "Item " + std::to_string(id));
    EXPECT_EQ(*into.FindFile(fileId)->GetBytes(), "bytes");
    SetThreadContext(nullptr);
}

// Opening an item attachment shows its item in a view of its own, read-only with its owner.
TEST_F(AttachmentKinds, OpeningAnItemAttachmentShowsItsItemReadOnlyWithItsOwner)
{
    // Records which element was to be shown and returns null, so no real view is made.
    struct Views : IElementViewHost
    {
        CElementView* CreateView(CElementData* element) override
        {
            shown.push_back(element);
            return nullptr;
        }
        std::vector<CElementData*> shown;
    } views;
    // views is a local, so the host before it is kept and put back at the end of the test.
    IElementViewHost* previous = ElementsHost().views.Install(&views);
    CDocData owner;
    auto* list = dynamic_cast<CAttachmentList*>(owner.EnsureAttachments());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->AddAttachment(ItemAttachment("Mail", "body")), 1);
    auto* attachment = dynamic_cast<CElemAttachment*>(list->FindAttachment(1));
    // Set before Open, because opening is when the item takes on its owner's read-only state.
    owner.SetReadOnly(true);
    attachment->Open();
    ASSERT_EQ(views.shown.size(), 1u);
    EXPECT_EQ(views.shown[0], attachment->GetItem());
    EXPECT_TRUE(attachment->GetItem()->IsReadOnlyQuick());
    EXPECT_TRUE(attachment->GetItem()->HasState(State::AttachmentContent));
    owner.SetReadOnly(false);
    ElementsHost().views.Install(previous);
}

// An embedded note with an attachment of its own: each list reads back only its own attachments.
TEST_F(AttachmentKinds, AttachmentsInsideAnEmbeddedItemStayInTheirOwnList)
{
    auto* inner = new CDocData;
    inner->SetCaption("Inner");
    auto* innerList = dynamic_cast<CAttachmentList*>(inner->EnsureAttachments());
    ASSERT_NE(innerList, nullptr);
    auto file = std::make_unique<CFileAttachment>();
    file->SetFileName("inner.bin");
    file->SetBytes("inner bytes");
    const int number = innerList->AddAttachment(std::move(file));
    // The inner text refers to the attachment by number, so the nested list must come back with
    // that same number and not one counted on from the outer list.
    inner->InsertTextAt(0, FormatAttachmentCommand(number));
    auto embedded = std::make_unique<CElemAttachment>();
    embedded->SetItem(inner);

    CAttachmentList outer;
    outer.AddAttachment(std::move(embedded));
    const std::vector<BYTE> bytes = Write(outer, 93);
    CAttachmentList back;
    Read(back, bytes, 93);
    ASSERT_EQ(back.GetCount(), 1);
    auto* read = dynamic_cast<CElemAttachment*>(back.FindAttachment(1));
    ASSERT_TRUE(read && read->GetItem() && read->GetItem()->AsDocument());
    auto* readInner = dynamic_cast<CAttachmentList*>(read->GetItem()->AsDocument()->GetAttachments());
    ASSERT_NE(readInner, nullptr);
    // Outer and inner list each hold one attachment: nothing has slipped from one into the other,
    // even though the inner record lies inside the outer one.
    ASSERT_EQ(readInner->GetCount(), 1);
    EXPECT_EQ(*readInner->FindFile(number)->GetBytes(), "inner bytes");
    EXPECT_EQ(Write(back, 93), bytes);
}

// The receive and news threads read item attachments out of received data while the
// user-interface thread makes and deletes its own: both change the holder's children.
TEST_F(AttachmentKinds, ItemAttachmentsMadeAndDeletedOnTwoThreadsLeaveTheHolderWhole)
{
    CTestUiLoop loop;
    constexpr int kRounds = 300;
    // Each round removes items from the holder in both ways: kept takes its note along when it is
    // destroyed, while other gives its note up first and the loop deletes it.
    auto churn = [](const char* caption) {
        for (int i = 0; i < kRounds; ++i) {
            std::unique_ptr<CElemAttachment> kept = ItemAttachment(caption, "body");
            std::unique_ptr<CElemAttachment> other = ItemAttachment(caption, "other");
            delete other->ReleaseItem();
        }
    };
    std::thread worker([&] {
        // The context is set per thread, so the worker needs its own. It is set before the first
        // note is made and cleared before the object goes out of scope.
        CGlobalData context;
        SetThreadContext(&context);
        churn("worker");
        SetThreadContext(nullptr);
    });
    // Runs while the worker does the same. The join has to come before the count, as only then are
    // all changes to the holder done.
    churn("ui");
    worker.join();
    // Every note made was also removed, so a child left over would mean that the two threads had
    // damaged the holder's list.
    EXPECT_EQ(HolderTopic().GetChildCount(), 0);
}
