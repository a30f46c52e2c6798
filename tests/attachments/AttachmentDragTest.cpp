// Attachments leaving by drag and drop as virtual files with private copies for other programs,
// virtual files coming into notes and topics, and the size of an embedded item in a note.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "attachments/AttachmentData.h"
#include "attachments/AttachmentFixture.h"
#include "attachments/OleAttachment.h"
#include "document/DocEditDoubles.h"
#include "foundation/ClipFormats.h"
#include "foundation/FontMetrics.h"
#include "elements/ElemTypes.h"
#include "foundation/UtilFiles.h"
#include "platform/DropFiles.h"
#include "platform/File.h"
#include "platform/PlatformHost.h"
#include "platform/TempFolder.h"
#include "selector/SelectionFiles.h"
#include "support/TestMessageHost.h"
#include "topics/TopicFixture.h"

namespace {

// The length is passed because a string built from the bare literal would end at the embedded
// zero. The count is 6 for "report", 1 for the zero, 5 for "bytes" and 2 for the line end, 14 in
// all.
const std::string kBytes("report\0bytes\r\n", 14);

// Puts four bytes together with the lowest first, whatever the byte order of the machine: 50 01 00
// 00 in hex gives 0x150, which is 336. The index is not checked, so the caller must know that at +
// 3 lies inside the block.
uint32_t WordAt(const std::vector<BYTE>& block, size_t at)
{
    // Each byte is widened to unsigned before its shift; a BYTE left alone would become a signed
    // int, and a high byte of 0x80 or more would be shifted into the sign bit.
    return uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
           uint32_t(block[at + 3]) << 24;
}

// The paths a source names in its URI list.
std::vector<std::string> UriListPaths(const COleDataSource& source)
{
    // SplitUriList fills both vectors, but web addresses are dropped here; the tests look just at
    // files.
    std::vector<std::string> paths, urls;
    // A source without the format gives a null pointer and so an empty result, which tests use to
    // show that no file was offered.
    if (const std::vector<BYTE>* list = source.GetData(RegisterClipboardFormat(kUriListFormatName)))
        SplitUriList(std::string(list->begin(), list->end()), paths, urls);
    return paths;
}

// The drop target of the drag: what it was offered, and the effect it answers.
class CRecordingDrag : public IClipboardHost
{
public:
    // Takes the place of a real drag and returns at once with the preset answer. The static values
    // of CCollectionData and CElementData are read here because they hold just for the length of
    // the drag; a test that looked after the call would find them reset.
    int DoDragDrop(const COleDataSource& source, int allowed) override
    {
        // A copy is kept, so a test can still read the offer when the source built for the drag is
        // gone.
        offered = source;
        allowedEffects = allowed;
        dragged = CElementData::DraggedElement;
        attachmentMark = CCollectionData::AttachmentDragInProgress;
        defaultEffect = CCollectionData::GetDefaultDropEffect();
        return answer;
    }
    COleDataSource offered;
    int allowedEffects = 0;
    // A test that needs another reply sets this before it starts the drag.
    int answer = DropEffect::Move;
    CElementData* dragged = nullptr;
    bool attachmentMark = false;
    int defaultEffect = 0;
};

// Sends drags to the recording target and private copies to a folder of the test. Much of what it
// sets up is global to the program, so TearDown has to undo it for the next test.
class AttachmentDrag : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        // The private folder lies below m_folder, and the first test checks that a copy's path
        // starts with it.
        m_temp = m_folder + "/private";
        SetPrivateTempFolder(m_temp);
        PlatformHost().clipboard.Install(&drag);
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture, so the host has to let go of it before the
        // fixture is destroyed.
        PlatformHost().clipboard.Uninstall();
        SetPrivateTempFolder("");
        // The undo record outlives a single test; assigning a new one drops what the test left in
        // it.
        UndoAttachmentOps() = CUndoAttachmentOps();
        DocumentHost().attachments.Uninstall();
        ElementsHost().selectorFiles.Uninstall();
        TopicTest::TearDown();
    }
    // Nothing is read from disk: the path supplies the name and the bytes come from the argument,
    // so paths such as /from/plan.odt need not exist.
    static std::unique_ptr<CFileAttachment> MakeFile(const std::string& path, const std::string& bytes)
    {
        auto file = std::make_unique<CFileAttachment>();
        file->SetFileName(path);
        file->SetBytes(bytes);
        return file;
    }
    // A note of the root holding the file as attachment 1.
    TestDoc* NoteWith(const std::string& path, const std::string& bytes)
    {
        auto* note = new TestDoc;
        root->AppendChild(note);
        auto* list = dynamic_cast<CAttachmentList*>(note->EnsureAttachments());
        // EXPECT is used because ASSERT leaves with a plain return, which does not compile in a
        // function that returns a pointer. Callers rely on the number 1 checked here.
        EXPECT_EQ(list->AddAttachment(MakeFile(path, bytes)), 1);
        return note;
    }

    CRecordingDrag drag;
    std::string m_temp;
};

// Follows one file through the three forms it is offered in: descriptor, contents and a copy on
// disk named by the URI list. All three have to agree on name and bytes.
TEST_F(AttachmentDrag, AFileGoesOutAsOneVirtualFileAndAPrivateCopy)
{
    auto file = MakeFile("/from/Quarterly report.pdf", kBytes);
    COleDataSource source;
    ASSERT_TRUE(file->RenderData(source));

    const std::vector<BYTE>* descriptor = source.GetData(RegisterClipboardFormat("FileGroupDescriptor"));
    ASSERT_NE(descriptor, nullptr);
    // The block is a count of 4 bytes and one entry of 332. Inside the entry the flags are at 0,
    // the two halves of the size at 64 and 68, and the name at 72 with room for 260 characters: 72
    // + 260 = 332, and 4 + 332 = 336.
    ASSERT_EQ(descriptor->size(), 336u);
    EXPECT_EQ(WordAt(*descriptor, 0), 1u);
    EXPECT_EQ(WordAt(*descriptor, 4), FD_FILESIZE);
    // The high half of the size comes first. For 14 bytes it is 0, and the low half that follows
    // is 14.
    EXPECT_EQ(WordAt(*descriptor, 4 + 64), 0u);
    EXPECT_EQ(WordAt(*descriptor, 4 + 68), kBytes.size());
    // The name field ends at a zero and holds the last part of the path, so the folder the file
    // came from is not given out.
    EXPECT_STREQ(reinterpret_cast<const char*>(descriptor->data() + 4 + 72), "Quarterly report.pdf");
    // The index 0 ties these contents to the first entry of the descriptor.
    const std::vector<BYTE>* contents = source.GetData(RegisterClipboardFormat("FileContents"), 0);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(std::string(contents->begin(), contents->end()), kBytes);

    const std::vector<std::string> paths = UriListPaths(source);
    ASSERT_EQ(paths.size(), 1u);
    // Searching backwards from position 0 can match just at the start, so a result of 0 means that
    // the path begins with the private folder.
    EXPECT_EQ(paths[0].rfind(GetPrivateTempFolder(), 0), 0u) << paths[0];
    EXPECT_EQ(GetFileNamePart(paths[0]), "Quarterly report.pdf");
    struct stat st {};
    // lstat describes a link itself rather than its target, so a link in place of a real copy
    // would fail the next check.
    ASSERT_EQ(lstat(paths[0].c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The mask removes the file type bits and leaves the permissions: reading and writing for the
    // owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string copied;
    ASSERT_EQ(ReadRegularFile(paths[0], copied, 1 << 20, false), 0);
    EXPECT_EQ(copied, kBytes);

    // Read back inside the program the data names the same file.
    std::vector<CVirtualFile> files;
    std::string cause;
    ASSERT_TRUE(ReadVirtualFiles(source, files, cause)) << cause;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "Quarterly report.pdf");
    EXPECT_EQ(files[0].bytes, kBytes);
}

TEST_F(AttachmentDrag, NothingGoesOutWithoutBytesAndTheBaseKindHasNoData)
{
    CFileAttachment empty;
    COleDataSource source;
    // A file attachment that was given no bytes refuses, and it does so without leaving a
    // half-filled source behind, as the next line checks.
    EXPECT_FALSE(empty.RenderData(source));
    EXPECT_TRUE(source.IsEmpty());
    COleAttachment object;
    EXPECT_FALSE(object.RenderData(source));
    // The recorder would have answered Move, so None shows that the drag was not passed on to it.
    EXPECT_EQ(object.DoDragDrop(DropEffect::Copy), DropEffect::None) << "nothing to drag";
    EXPECT_TRUE(UriListPaths(source).empty());
    CAttachment base;
    // The base kind throws, while a file or object without data just returns false.
    EXPECT_THROW(base.RenderData(source), std::logic_error);
}

TEST_F(AttachmentDrag, ANotesAttachmentDraggedIntoAnotherNoteArrivesFromOutside)
{
    TestDoc* from = NoteWith("/from/plan.odt", kBytes);
    COleDataSource source;
    ASSERT_TRUE(from->GetAttachments()->RenderData(1, source));
    // As an Attachment item holding the file, which the file goes with.
    ASSERT_TRUE(source.HasFormat(ClipFormats().element));
    int32_t type = 0;
    ASSERT_TRUE(ReadDataSourceInt(*source.GetData(ClipFormats().type), type));
    EXPECT_EQ(type, ET_ATTACHMENT);
    EXPECT_EQ(UriListPaths(source).size(), 1u);
    // Move is the recorder's default answer handed back to the caller. The mark is set while the
    // target runs and has to be cleared afterwards, or later drops would still be treated as an
    // attachment drag.
    EXPECT_EQ(from->GetAttachments()->DoDragDrop(1, source, DropEffect::Copy | DropEffect::Move), DropEffect::Move);
    EXPECT_TRUE(drag.attachmentMark);
    EXPECT_FALSE(CCollectionData::AttachmentDragInProgress);
    EXPECT_TRUE(drag.offered.HasFormat(RegisterClipboardFormat("FileContents")));

    auto* to = new TestDoc;
    root->AppendChild(to);
    // Inserts the recorder's copy of the offer, so what arrives is what the target was really
    // given.
    ASSERT_TRUE(to->InsertDataObject(&drag.offered, 0, -1, false));
    auto* list = dynamic_cast<CAttachmentList*>(to->GetAttachments());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    // The number is taken from the receiving list, since the number in the first note says nothing
    // about this one.
    CFileAttachment* arrived = list->FindFile(list->GetIds()[0]);
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->GetFileName(), "plan.odt");
    EXPECT_EQ(*arrived->GetBytes(), kBytes);
    // Holds although both notes belong to the same program: a file that comes in by a drop is
    // marked as from outside.
    EXPECT_TRUE(arrived->IsFromOutside());
    // The reference to the new attachment is put at the front of the note's text. Just five
    // characters are compared, so a longer command would fail here.
    EXPECT_EQ(to->GetTextRef().substr(0, 5), FormatAttachmentCommand(list->GetIds()[0]));
}

// Virtual files that cannot become attachments (a name that is no file name, a descriptor
// without files) are said to be unreadable, as files chosen from the disk are; the rest go in.
TEST_F(AttachmentDrag, VirtualFilesThatCannotBeReadIntoANoteAreSaidSo)
{
    const std::string none =
        "Could not open the requested file(s). Make sure they\nare not used by another program or person\nand try again.";
    const std::string some =
        "Some of the files could not be opened. Make sure\nthey are not used by another program or person\nand try again.";
    const UINT contents = RegisterClipboardFormat("FileContents");
    struct Case {
        const char* name;
        std::vector<CVirtualFile> files;
        bool inserted;
        std::vector<std::string> messages;
        int attachments;
    };
    // The message depends on how many files got in. With two files of which one fails, one
    // attachment is made and the milder text appears; with none left, the insertion itself reports
    // false.
    const std::vector<Case> cases = {
        {"every file read", {{"a.txt", "first"}}, true, {}, 1},
        {"one of two names no file", {{"a.txt", "first"}, {"C:", kBytes}}, true, {some}, 1},
        {"the only name no file", {{"C:", kBytes}}, false, {none}, 0},
        {"a descriptor of no files", {}, false, {none}, 0},
    };
    CTestMessageHost messages;
    std::vector<std::string> shown;
    // The handler writes into a vector outside the loop, which is why that vector is cleared
    // before each insertion.
    messages.showMessage = [&shown](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COleDataSource source;
        OfferVirtualFiles(source, c.files);
        // Four zero bytes are a descriptor whose count is 0, so the note finds the format but no
        // entry behind it.
        if (c.files.empty())
            source.CacheGlobalData(RegisterClipboardFormat("FileGroupDescriptor"), std::vector<BYTE>(4, 0));
        auto* note = new TestDoc;
        root->AppendChild(note);
        shown.clear();
        EXPECT_EQ(c.inserted, note->InsertDataObject(&source, contents, -1, false));
        // Comparing the whole list also catches a message shown twice, or one shown when every
        // file was read.
        EXPECT_EQ(c.messages, shown);
        // A note into which nothing went may have no list at all, which counts as 0.
        EXPECT_EQ(c.attachments, note->GetAttachments() ? note->GetAttachments()->GetCount() : 0);
    }

    // A picture under a name that is no file name.
    auto* note = new TestDoc;
    root->AppendChild(note);
    shown.clear();
    // The bytes are present, so it is the name alone that makes this fail.
    EXPECT_FALSE(note->InsertPictureFile("C:", kBytes, -1));
    EXPECT_EQ(std::vector<std::string>{none}, shown);
}

TEST_F(AttachmentDrag, AnEmbeddedItemGoesOutAsTheItemItself)
{
    auto* note = new TestDoc;
    root->AppendChild(note);
    auto* list = dynamic_cast<CAttachmentList*>(note->EnsureAttachments());
    auto embedded = std::make_unique<CElemAttachment>();
    auto* item = new TestDoc;
    item->SetCaption("Minutes");
    embedded->SetItem(item);
    // The pointer is empty after the move, so the attachment is reached by its number from here
    // on.
    const int number = list->AddAttachment(std::move(embedded));
    COleDataSource source;
    ASSERT_TRUE(list->RenderData(number, source));
    int32_t type = 0;
    ASSERT_TRUE(source.HasFormat(ClipFormats().type));
    ASSERT_TRUE(ReadDataSourceInt(*source.GetData(ClipFormats().type), type));
    // The type is that of the note inside, whereas a file attachment is offered as ET_ATTACHMENT.
    // A target therefore receives a note and not a wrapper around one.
    EXPECT_EQ(type, ET_NOTE);
    // The plain text offered is the caption of the embedded note.
    EXPECT_EQ(TextUpToZero(*source.GetData(CF_TEXT)), "Minutes");
    EXPECT_FALSE(source.HasFormat(RegisterClipboardFormat("FileGroupDescriptor"))) << "no file to offer";
}

TEST_F(AttachmentDrag, VirtualFilesPastedOnATopicBecomeAttachmentItemsFromOutside)
{
    COleDataSource source;
    OfferVirtualFiles(source, {{"a.txt", "first"}, {"b.bin", kBytes}});
    CCollectionData* topic = NewTopic("Inbox");
    root->AppendChild(topic);
    topic->CreateItemsFromData(source, -1, 0, 0, false);
    ASSERT_EQ(topic->GetChildCount(1), 2);
    std::vector<std::pair<std::string, std::string>> got;
    for (int i = 0; i < 2; ++i) {
        auto* item = dynamic_cast<CAttachmentData*>(topic->GetChild(i, 1));
        ASSERT_NE(item, nullptr);
        CSelectorFileAttachment* file = item->GetAttachment();
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->IsFromOutside()) << file->GetFileName();
        got.emplace_back(file->GetFileName(), *file->GetBytes());
    }
    // Sorting by name keeps the test from depending on the order in which the topic holds its new
    // items.
    std::sort(got.begin(), got.end());
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(got[0], (std::pair<std::string, std::string>{"a.txt", "first"}));
    EXPECT_EQ(got[1], (std::pair<std::string, std::string>{"b.bin", kBytes}));
}

TEST_F(AttachmentDrag, AnAttachmentItemDraggedAwayStaysWhateverTheDropDid)
{
    CCollectionData* topic = NewTopic("Files");
    root->AppendChild(topic);
    auto* item = new CAttachmentData;
    ASSERT_TRUE(item->AttachFileFromPath("/from/Notes.txt", kBytes.data(), kBytes.size()));
    topic->AppendChild(item);
    // Move is the hard case, since a source would normally remove what a target reports as moved.
    drag.answer = DropEffect::Move;
    EXPECT_EQ(RunItemDrag(item, DropEffect::Copy | DropEffect::Move), DropEffect::Move);
    EXPECT_EQ(item->GetParent(), topic) << "a move away leaves the item in place";
    // The dragged item is known to the target during the drag, and the pointer is null again once
    // RunItemDrag returns.
    EXPECT_EQ(drag.dragged, item);
    EXPECT_EQ(CElementData::DraggedElement, nullptr);
    EXPECT_TRUE(drag.offered.HasFormat(ClipFormats().element));
    const std::vector<std::string> paths = UriListPaths(drag.offered);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(GetFileNamePart(paths[0]), "Notes.txt");
    std::vector<CVirtualFile> files;
    std::string cause;
    ASSERT_TRUE(ReadVirtualFiles(drag.offered, files, cause)) << cause;
    EXPECT_EQ(files[0].bytes, kBytes);

    // Without a file there is nothing to drag.
    auto* bare = new CAttachmentData;
    topic->AppendChild(bare);
    // Cleared so that the check below cannot pass or fail on the value left by the first drag.
    drag.dragged = nullptr;
    // The preset answer is still Move, so None comes from the item having no file.
    EXPECT_EQ(RunItemDrag(bare, DropEffect::Copy | DropEffect::Move), DropEffect::None);
    EXPECT_EQ(drag.dragged, nullptr);
    EXPECT_EQ(bare->GetParent(), topic);
}

TEST_F(AttachmentDrag, FilesAnotherProgramDropsCountAsFromOutside)
{
    const std::string path = m_folder + "/dropped.sh";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the drop is read.
    std::ofstream(path) << "#!/bin/sh\n";
    COleDataSource source;
    // This format carries paths and not bytes, which is why the test needs a real file here.
    source.CacheGlobalData(CF_HDROP, MakeDropFilesBlock({path}));

    auto* note = new TestDoc;
    root->AppendChild(note);
    ASSERT_TRUE(note->InsertDataObject(&source, CF_HDROP, -1, false));
    auto* list = dynamic_cast<CAttachmentList*>(note->GetAttachments());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->FindFile(list->GetIds()[0])->IsFromOutside());

    // The Insert Attachment command's files are the user's own.
    ASSERT_EQ(note->InsertAttachmentFiles({path}, false), 1);
    EXPECT_FALSE(list->FindFile(list->GetIds()[1])->IsFromOutside());

    // The setting is global. It is put back straight after the call and before the next ASSERT,
    // which could leave the test early and let the setting reach other tests.
    SetDropAsAttachments(true);
    CElementData* made = root->CreateItemsFromData(source, -1, CF_HDROP, 0, true);
    SetDropAsAttachments(false);
    auto* item = dynamic_cast<CAttachmentData*>(made);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->GetAttachment()->IsFromOutside());
}

// Expected sizes are built from the same context that does the measuring, so they follow its font
// and not fixed numbers.
TEST_F(AttachmentDrag, AnEmbeddedItemMeasuresAsItsIconWithTheCaptionBelow)
{
    CFixedMetricsContext dc(96);
    LOGFONT font{};
    // A negative height asks for the height of the characters themselves, here 16; the line height
    // read below may differ from it.
    font.lfHeight = -16;
    dc.SelectFont(font);
    const int line = dc.ReadTextMetrics().tmHeight;

    CElemAttachment empty;
    EXPECT_EQ(empty.Measure(dc), (CAttachmentSize{32, 32}));

    struct Case { std::string caption; CAttachmentSize expected; };
    // The width is the larger of 32 and the text plus 4, and the height is 32 plus one line plus
    // 4. With a line of 20, for example, a caption gives 56. An empty caption adds neither a line
    // nor the margin.
    const Case cases[] = {
        {"", {32, 32}},
        {"Mail", {dc.TextExtent("Mail") + 4, 32 + line + 4}},
        {"A", {32, 32 + line + 4}}, // the icon is wider than the caption
    };
    for (const Case& c : cases) {
        CElemAttachment attachment;
        auto* note = new TestDoc;
        note->SetCaption(c.caption);
        attachment.SetItem(note);
        EXPECT_EQ(attachment.Measure(dc), c.expected) << c.caption;
        // Measure also stores its result, and GetSize has to return the same numbers without a
        // context.
        int32_t w = 0, h = 0;
        attachment.GetSize(w, h);
        EXPECT_EQ((CAttachmentSize{w, h}), c.expected) << "kept as the displayed size";
    }
    // A long caption wraps into four icon widths.
    CElemAttachment wide;
    auto* note = new TestDoc;
    note->SetCaption("Minutes of the meeting about the new building");
    wide.SetItem(note);
    const CAttachmentSize size = wide.Measure(dc);
    // The limit is 4 * 32 + 4 = 132. Bounds are checked instead of exact sizes because the place
    // of the line breaks depends on the text widths; the height proves that at least two lines
    // were used.
    EXPECT_LE(size.width, 4 * 32 + 4);
    EXPECT_GE(size.height, 32 + 2 * line + 4);
}

} // namespace

namespace {

// The virtual files of a source in descriptor order, as name and bytes.
std::vector<std::pair<std::string, std::string>> VirtualFilesOf(const COleDataSource& source)
{
    std::vector<CVirtualFile> files;
    std::string cause;
    EXPECT_TRUE(ReadVirtualFiles(source, files, cause)) << cause;
    std::vector<std::pair<std::string, std::string>> got;
    for (const CVirtualFile& file : files)
        got.emplace_back(file.name, file.bytes);
    return got;
}

// The file names of a source's URI list.
std::vector<std::string> UriListNames(const COleDataSource& source)
{
    std::vector<std::string> names;
    for (const std::string& path : UriListPaths(source))
        names.push_back(GetFileNamePart(path));
    return names;
}

} // namespace

TEST_F(AttachmentDrag, SeveralItemsCopiedCarryOneDescriptorWithAnEntryPerFile)
{
    CCollectionData* topic = NewTopic("Files");
    root->AppendChild(topic);
    auto* first = new CAttachmentData;
    ASSERT_TRUE(first->AttachFileFromPath("/from/a.txt", "alpha", 5));
    auto* note = new TestDoc;
    auto* bare = new CAttachmentData;
    auto* second = new CAttachmentData;
    ASSERT_TRUE(second->AttachFileFromPath("/from/b.bin", kBytes.data(), kBytes.size()));
    // The element type is spelled out because the pointers have different types, from which a
    // plain braced list could not be deduced.
    for (CElementData* item : std::vector<CElementData*>{first, note, bare, second})
        topic->AppendChild(item);
    EXPECT_FALSE(note->CanRenderAsFile());

    // The item without a file takes no index: the next file gets the one it left free.
    COleDataSource source;
    // Four items go in and two files are counted. The first gets index 0 and the second index 1,
    // not its position 3; a gap would leave a descriptor entry without matching contents.
    ASSERT_EQ(PutItemFilesOnDataSource(source, {first, note, bare, second}), 2);
    const std::vector<BYTE>* descriptor = source.GetData(RegisterClipboardFormat("FileGroupDescriptor"));
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(WordAt(*descriptor, 0), 2u);
    EXPECT_EQ(VirtualFilesOf(source),
              (std::vector<std::pair<std::string, std::string>>{{"a.txt", "alpha"}, {"b.bin", kBytes}}));
    EXPECT_EQ(UriListNames(source), (std::vector<std::string>{"a.txt", "b.bin"})) << "both copies for other programs";

    // Pasted on another topic they become Attachment items again.
    CCollectionData* other = NewTopic("Other");
    root->AppendChild(other);
    other->CreateItemsFromData(source, -1, 0, 0, false);
    EXPECT_EQ(other->GetChildCount(1), 2);

    COleDataSource none;
    // With no file among the items the source stays untouched, so a target is not offered an empty
    // descriptor.
    EXPECT_EQ(PutItemFilesOnDataSource(none, {note, bare}), 0);
    EXPECT_TRUE(none.IsEmpty()) << "no descriptor without a file";
}

TEST_F(AttachmentDrag, ACopiedNoteSelectionCarriesItsFilesOnlyWhenAsked)
{
    TestDoc* note = NoteWith("/from/one.txt", "first");
    auto* list = dynamic_cast<CAttachmentList*>(note->GetAttachments());
    // The embedded item sits between the two files on purpose, so that a wrong index for the
    // second file would show.
    auto embedded = std::make_unique<CElemAttachment>();
    embedded->SetItem(new TestDoc);
    ASSERT_EQ(list->AddAttachment(std::move(embedded)), 2);
    ASSERT_EQ(list->AddAttachment(MakeFile("/from/two.pdf", kBytes)), 3);
    const std::string text = FormatAttachmentCommand(1) + FormatAttachmentCommand(2) + FormatAttachmentCommand(3);

    for (const bool withFiles : {false, true}) {
        SCOPED_TRACE(withFiles);
        // Clone hands over a raw pointer that this one owns, and each pass starts from its own
        // copy of the list.
        std::unique_ptr<IDocAttachmentList> copied(list->Clone());
        COleDataSource source;
        ASSERT_TRUE(CacheDocTextOnDataSource(source, ClipFormats().formattedText, text, copied.get(), withFiles));
        // The program's own attachment format is present in both passes; the flag decides just
        // about the virtual files.
        EXPECT_TRUE(source.HasFormat(ClipFormats().attachments));
        EXPECT_EQ(source.HasFormat(RegisterClipboardFormat("FileGroupDescriptor")), withFiles);
        if (!withFiles)
            continue;
        // The embedded item is no file; the two files keep the list's order.
        EXPECT_EQ(WordAt(*source.GetData(RegisterClipboardFormat("FileGroupDescriptor")), 0), 2u);
        EXPECT_EQ(VirtualFilesOf(source),
                  (std::vector<std::pair<std::string, std::string>>{{"one.txt", "first"}, {"two.pdf", kBytes}}));
        EXPECT_TRUE(UriListNames(source).empty()) << "a text copy writes no private copies";
    }

    // Another format, or a list without files, carries no descriptor.
    COleDataSource plain;
    // The list has files and they are asked for, yet plain text has no place for attachments, so
    // the format decides.
    ASSERT_TRUE(CacheDocTextOnDataSource(plain, CF_TEXT, "text", list, true));
    EXPECT_FALSE(plain.HasFormat(RegisterClipboardFormat("FileGroupDescriptor")));
    CAttachmentList items;
    auto only = std::make_unique<CElemAttachment>();
    only->SetItem(new TestDoc);
    ASSERT_EQ(items.AddAttachment(std::move(only)), 1);
    COleDataSource noFiles;
    ASSERT_TRUE(CacheDocTextOnDataSource(noFiles, ClipFormats().formattedText, FormatAttachmentCommand(1), &items, true));
    // The embedded item still travels in the program's own format, although it yields no virtual
    // file.
    EXPECT_TRUE(noFiles.HasFormat(ClipFormats().attachments));
    EXPECT_FALSE(noFiles.HasFormat(RegisterClipboardFormat("FileGroupDescriptor")));
}

// The default effect is Link at rest and Move during a drag started in the program. It is checked
// before, during and after both kinds of drag.
TEST_F(AttachmentDrag, TopicsMoveWhatIsDraggedHereAndLinkOtherwise)
{
    EXPECT_EQ(CCollectionData::GetDefaultDropEffect(), DropEffect::Link);
    TestDoc* note = NoteWith("/from/plan.odt", kBytes);
    COleDataSource source;
    ASSERT_TRUE(note->GetAttachments()->RenderData(1, source));
    note->GetAttachments()->DoDragDrop(1, source, DropEffect::Copy | DropEffect::Move);
    EXPECT_EQ(drag.defaultEffect, DropEffect::Move) << "while an attachment is dragged";
    EXPECT_EQ(CCollectionData::GetDefaultDropEffect(), DropEffect::Link);

    drag.defaultEffect = 0;
    // With Copy as the answer and the recorded value reset, the Move seen below can come neither
    // from the target's reply nor from the earlier drag.
    drag.answer = DropEffect::Copy;
    RunItemDrag(note, DropEffect::Copy | DropEffect::Move);
    EXPECT_EQ(drag.defaultEffect, DropEffect::Move) << "while an item is dragged";
    EXPECT_EQ(CCollectionData::GetDefaultDropEffect(), DropEffect::Link);
}
