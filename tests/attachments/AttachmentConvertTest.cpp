// The Attachment item changed into other kinds and previewed as an item of its file's contents,
// each with its undo step; its file written where the user chooses; a changed temporary copy
// marking it modified; files dropped with move.
#include "topics/TopicFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/AttachmentsHost.h"
#include "attachments/TempFiles.h"
#include "commands/FileCommands.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ContextMenu.h"
#include "foundation/CommandIds.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "platform/TempFolder.h"
#include "selector/RtfWriter.h"
#include "support/PrivateDataHome.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"

namespace {

namespace fs = std::filesystem;

// One short RTF paragraph for the preview tests. The bold word splits the line into separate runs,
// so the tests look for "Hello " and "world" apart and never for the whole sentence.
const char kRtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b bold\\b0  world\\par}";

// Reads in binary mode, so line ends come back as they were written. A file that cannot be opened
// gives an empty string, and the caller's comparison then fails instead of this helper.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays the user at the save dialog. Each question is recorded, also one that is then cancelled;
// an empty answer stands for Cancel.
class CChooser : public IAttachmentItemDialogs
{
public:
    bool ChooseSaveFile(const std::string& title, const std::string& filter, std::string& path) override
    {
        // On entry path holds the proposed name, so it has to be recorded before the answer
        // overwrites it.
        asked.push_back({title, filter, path});
        if (answer.empty())
            return false;
        path = answer;
        return true;
    }
    struct Question {
        std::string title, filter, proposed;
    };
    std::vector<Question> asked;
    std::string answer;
};

// A loader of data files that opens nothing on disk: it notes the path and returns a new item
// carrying only that path. It keeps no pointer to the item, so the caller owns it.
class CDataFileMaker : public ITopicDataFiles
{
public:
    CElementData* LoadDataFileItem(const std::string& path) override
    {
        loaded.push_back(path);
        auto* file = new CFileData;
        file->SetPath(path);
        return file;
    }
    std::vector<std::string> loaded;
};

// The tree of these tests is a root with two topics and the item under test between them, at index
// 1. A conversion replaces the object at that index, so the tests look there again after each step
// and compare caption, stamp and neighbours.
class AttachmentConvertTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        // Message boxes are collected and answered with OK at once, so a test can check both that
        // a failure was reported and that nothing else was.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        // "below" gets index 0 and "above" index 1. An item inserted at 1 therefore lands between
        // them, and a conversion that put its result elsewhere would show in the order of the
        // captions.
        root->AppendChild(NewTopic("below"));
        root->AppendChild(NewTopic("above"));
    }
    void TearDown() override
    {
        // The undo records keep items that were taken out of the tree, so they are emptied while
        // the tree and the installed hosts still exist.
        ClearUndoList();
        ClearRedoList();
        delete root;
        root = nullptr;
        // The host has its own pointer to the root, which would dangle once the tree is deleted.
        host.root = nullptr;
        // Items take their files out of the program's list when they are deleted, so the hosts are
        // uninstalled after the undo records and the tree are gone.
        ElementsHost().selectorFiles.Uninstall();
        DocumentHost().attachments.Uninstall();
        TopicTest::TearDown();
    }
    // An Attachment item with the file between the two topics.
    CAttachmentData* Insert(const std::string& name, const std::string& bytes, const std::string& caption = "File")
    {
        auto* item = new CAttachmentData;
        item->SetCaption(caption);
        // The folder need not exist: the bytes are handed over from memory and the path supplies
        // the file's name.
        EXPECT_TRUE(item->AttachFileFromPath("/from/" + name, bytes.data(), bytes.size()));
        EXPECT_EQ(root->InsertChild(1, item, false), 0);
        // Remembered because a change of kind has to carry the stamp over to the new item. A
        // second Insert overwrites it, so it belongs to the latest item.
        stamp = item->GetStamp();
        return item;
    }
    // Looks the item up afresh each time, as a pointer taken before a conversion or an undo may no
    // longer be the one in the tree.
    CElementData* AtPlace() { return root->GetChild(1, 1); }
    std::vector<std::string> RootCaptions() { return Captions(root); }

    CTestMessageHost messages;
    std::vector<std::string> shown;
    CChooser chooser;
    // Declared after chooser because it holds its address: members are destroyed in reverse order,
    // so the chooser outlives its installation.
    CScopedHost<IAttachmentItemDialogs> installedChooser{AttachmentsHost().itemDialogs, &chooser};
    uint32_t stamp = 0;
};

} // namespace

// A text file's contents become the note's text, with CR LF turned into LF and the end marker \x17
// added: "one\r\ntwo\nthree\r\n" gives "one\ntwo\nthree\n\x17". Another file is attached to the
// note unchanged, and the text only refers to it.
TEST_F(AttachmentConvertTest, IntoANoteOfTheTextOrHoldingTheFileAndUndoneBack)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string text; // the note's text before its end marker; empty: the file's marker
    } const cases[] = {
        {"Notes.TXT", "one\r\ntwo\nthree\r\n", "one\ntwo\nthree\n"},
        {"empty.txt", "", ""},
        {"Plan.pdf", "%PDF-1.4 \x01\x02 bytes", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAttachmentData* item = Insert(c.name, c.bytes);
        ASSERT_TRUE(item->CanChangeInto(ET_NOTE));
        // Zero would mean that nothing was converted. The note is then fetched from the tree,
        // since the return value is not used as a pointer.
        EXPECT_NE(item->ChangeInto(ET_NOTE, 0), 0);
        CDocData* note = AtPlace()->AsDocument();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->GetCaption(), "File");
        EXPECT_EQ(note->GetStamp(), stamp);
        EXPECT_EQ(RootCaptions(), (std::vector<std::string>{"below", "File", "above"}));
        const std::string& text = note->GetTextRef();
        IDocAttachmentList* list = note->GetAttachments();
        // The name decides the branch, not the text field, which is empty for two cases.
        // "empty.txt" must give a note with just the end marker, whereas "Plan.pdf" must give one
        // with an attachment.
        if (IsTextFileName(c.name)) {
            EXPECT_EQ(text, c.text + "\x17");
            // A note without attachments may have no list at all or an empty one; both are
            // accepted.
            EXPECT_TRUE(!list || list->GetCount() == 0);
        } else {
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetCount(), 1);
            const int number = list->GetIds().front();
            // The note's text refers to the file by its number in the list, so the command is
            // built from the number actually given and not from a fixed one.
            EXPECT_NE(text.find(FormatAttachmentCommand(number)), std::string::npos);
            std::string name;
            EXPECT_TRUE(list->GetFileName(number, name));
            EXPECT_EQ(name, c.name);
            // The concrete list class is needed to reach the file object and compare its bytes,
            // among them the control bytes \x01 and \x02.
            auto* file = dynamic_cast<CAttachmentList*>(list)->FindFile(number);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(*file->GetBytes(), c.bytes);
        }

        ASSERT_TRUE(DoUndo());
        CAttachmentData* back = AtPlace()->AsAttachment();
        // Compares pointers, not contents: undo has to put the very same object back, so that
        // pointers held by older undo records stay valid.
        ASSERT_EQ(back, item) << "the undo record kept the item";
        ASSERT_NE(back->GetAttachment(), nullptr);
        EXPECT_EQ(*back->GetAttachment()->GetBytes(), c.bytes);
        // Each round starts with the two topics alone and without undo records; otherwise index 1
        // or a later undo would belong to the previous case.
        root->RemoveChild(back, true);
        ClearUndoList();
        ClearRedoList();
    }
}

// The answer depends on the file's name as well as the kind asked for. ET_FILE and 49 are refused
// for "a.txt" but allowed for the .kvb names, where the case of the letters does not matter.
TEST_F(AttachmentConvertTest, WhatTheItemMayBecome)
{
    struct Case {
        const char* name;
        int kind;
        bool allowed;
    } const cases[] = {
        {"a.txt", ET_TOPIC, false},   {"a.txt", ET_DATABASE, false}, {"a.txt", 48, false},
        {"a.txt", ET_NOTE, true},     {"a.txt", ET_FILE, false},     {"Base.KVB", ET_FILE, true},
        {"Base.kvb", 49, true},       {"a.txt", 49, false},
        // No image item can be made yet: a picture does not become one.
        {"photo.jpe", ET_IMAGE, false}, {"a.txt", ET_IMAGE, false},
    };
    for (const Case& c : cases) {
        CAttachmentData* item = Insert(c.name, "x");
        EXPECT_EQ(item->CanChangeInto(c.kind), c.allowed) << c.name << " into " << c.kind;
        bool answered = false;
        // Export is refused for each of these names, also where a change of kind is allowed.
        EXPECT_FALSE(item->IsOperationAllowed({Op::Export, nullptr, 0}, &answered));
        root->RemoveChild(item, true);
    }
    CAttachmentData* item = Insert("photo.png", "x");
    const int undo = GetUndoRecordCount();
    // Calls the conversion directly, without asking CanChangeInto first, to show that it refuses
    // by itself: it returns 0, keeps the item in place and adds no undo record.
    EXPECT_EQ(item->ConvertToImage(), 0);
    EXPECT_EQ(AtPlace(), item);
    EXPECT_EQ(GetUndoRecordCount(), undo);
}

// Both obstacles are checked inside the conversions themselves. A refusal must come before any
// side effect, so neither an undo record nor a question to the user may result.
TEST_F(AttachmentConvertTest, ReadOnlyItemsAndItemsWithoutFileStayAsTheyAre)
{
    CAttachmentData* item = Insert("a.txt", "text");
    item->SetReadOnly(true);
    EXPECT_EQ(item->ConvertToNote(), 0);
    EXPECT_EQ(item->PreviewAsItem(), nullptr);
    EXPECT_EQ(item->ConvertToFile(false), 0);
    EXPECT_EQ(AtPlace(), item);
    // Writable again, so that the refusals that follow can only come from the file being gone.
    item->SetReadOnly(false);
    item->ReleaseSelectorFile();
    EXPECT_EQ(item->ConvertToNote(), 0);
    EXPECT_EQ(item->CanPreviewAttachment(), 0);
    EXPECT_EQ(AtPlace(), item);
    EXPECT_EQ(GetUndoRecordCount(), 0);
    // ConvertToFile normally asks for a place to save. That it did not ask shows the read-only
    // check comes before the dialog.
    EXPECT_TRUE(chooser.asked.empty());
}

TEST_F(AttachmentConvertTest, PreviewOfAnRtfFileIsANoteAndTurnsBackIntoTheItem)
{
    struct Case {
        const char* name;
        int kind;
    } const kinds[] = {{"a.rtf", ET_NOTE}, {"a.DOC", ET_NOTE}, {"a.png", 0}, {"a.txt", 0}, {"a.pdf", 0}};
    // Each file holds just "x", so the answer rests on the name alone. Whether the contents can
    // really be shown is found out only when PreviewAttachment reads them.
    for (const Case& c : kinds) {
        CAttachmentData* item = Insert(c.name, "x");
        EXPECT_EQ(item->CanPreviewAttachment(), c.kind) << c.name;
        root->RemoveChild(item, true);
    }

    CAttachmentData* item = Insert("Letter.rtf", kRtf, "Letter");
    CElementData* preview = item->PreviewAttachment();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(AtPlace(), preview);
    // The preview also takes over as the current element, so that the program does not go on
    // pointing at the item it replaced.
    EXPECT_EQ(CElementData::CurrentElement, preview);
    CDocData* note = preview->AsDocument();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetCaption(), "Letter");
    EXPECT_EQ(note->GetStamp(), stamp);
    EXPECT_NE(note->GetBodyText().find("Hello "), std::string::npos);
    EXPECT_NE(note->GetBodyText().find("world"), std::string::npos);
    EXPECT_EQ(GetUndoStepName(), "Preview the attachment contents");
    // The preview keeps the file and offers to become the item again.
    ASSERT_TRUE(note->HasSelectorFile());
    // The value returned is the kind the item would become: ET_NOTE on the way out, ET_ATTACHMENT
    // on the way back, and 0 where there is no preview.
    EXPECT_EQ(note->CanPreviewAttachment(), ET_ATTACHMENT);

    // The same call works in both directions; on a preview note it makes the Attachment item
    // again.
    CElementData* again = note->PreviewAttachment();
    ASSERT_NE(again, nullptr);
    CAttachmentData* back = again->AsAttachment();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(AtPlace(), back);
    EXPECT_EQ(back->GetCaption(), "Letter");
    EXPECT_EQ(back->GetStamp(), stamp);
    ASSERT_NE(back->GetAttachment(), nullptr);
    // The file travelled with the note untouched. RTF written anew from the note's text would
    // hardly match the source byte for byte.
    EXPECT_EQ(*back->GetAttachment()->GetBytes(), kRtf);
    EXPECT_EQ(back->GetAttachment()->GetFileName(), "Letter.rtf");

    // Both steps undo: the preview note, then the first item.
    ASSERT_TRUE(DoUndo());
    EXPECT_NE(AtPlace()->AsDocument(), nullptr);
    ASSERT_TRUE(DoUndo());
    // After two undos the first item itself is back, not a copy of it.
    EXPECT_EQ(AtPlace(), item);
    EXPECT_EQ(RootCaptions(), (std::vector<std::string>{"below", "Letter", "above"}));
}

// CanPreviewAttachment goes by the name and would accept ".doc", but these bytes are not RTF and
// this test installs no converter. PreviewAttachment then returns null before it has touched the
// tree or the undo list.
TEST_F(AttachmentConvertTest, AFileThatIsNoRtfMakesNoPreview)
{
    // The length is given explicitly: four leading bytes and the five characters of " word" make
    // 9.
    CAttachmentData* item = Insert("Old.doc", std::string("\xD0\xCF\x11\xE0 word", 9));
    EXPECT_EQ(item->PreviewAttachment(), nullptr);
    EXPECT_EQ(AtPlace(), item);
    EXPECT_EQ(GetUndoRecordCount(), 0);
    EXPECT_EQ(RootCaptions(), (std::vector<std::string>{"below", "File", "above"}));
}

// A Word document that holds no RTF previews through the converter: its bytes go in, the RTF
// that comes back is the note; a refusal leaves the item.
TEST_F(AttachmentConvertTest, AWordDocumentPreviewsThroughTheConverter)
{
    // Refuses until answer is set, so one object serves both the refusal and the success.
    struct CConverter final : IDocumentConverter {
        bool WordDocumentAsRtf(const std::string& bytes, std::string& rtf) override
        {
            // Recorded before the answer is looked at, so a refused request counts too: one entry
            // after the first preview, two after the second.
            given.push_back(bytes);
            if (!answer)
                return false;
            rtf = kRtf;
            return true;
        }
        std::vector<std::string> given;
        bool answer = false;
    } converter;
    // The converter found here is kept, to be put back at the end of the test.
    IDocumentConverter* previous = AttachmentsHost().documentConverter.Install(&converter);
    const std::string word("\xD0\xCF\x11\xE0 word", 9);
    CAttachmentData* item = Insert("Old.doc", word);
    EXPECT_EQ(item->PreviewAttachment(), nullptr);
    EXPECT_EQ(AtPlace(), item);
    EXPECT_EQ(converter.given, std::vector<std::string>{word});

    converter.answer = true;
    CElementData* preview = item->PreviewAttachment();
    ASSERT_NE(preview, nullptr);
    CDocData* note = preview->AsDocument();
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note->GetBodyText().find("Hello "), std::string::npos);
    EXPECT_EQ(converter.given.size(), 2u);
    // An RTF file named ".doc" needs no converter.
    CAttachmentData* rtf = Insert("Rich.doc", kRtf, "Rich");
    ASSERT_NE(rtf->PreviewAttachment(), nullptr);
    EXPECT_EQ(converter.given.size(), 2u);
    // The converter lives on this function's stack, so the host has to give up its address before
    // the function returns.
    AttachmentsHost().documentConverter.Install(previous);
}

TEST_F(AttachmentConvertTest, SavingAsAsksWhereAndAddsTheExtension)
{
    const fs::path folder = fs::path(m_folder) / "out";
    fs::create_directories(folder);
    CAttachmentData* item = Insert("Base.kvb", "base bytes", "Accounts");
    std::string path;
    // The answer is still empty, so the dialog counts as cancelled. The question is recorded all
    // the same, which lets its title, filter and proposed name be checked here.
    EXPECT_FALSE(item->SaveAttachmentAs(path, true)) << "cancelled";
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].title, "Save Attachment \"Accounts\" As");
    EXPECT_EQ(chooser.asked[0].filter, "Korvane Bases (*.kvb)|*.kvb||");
    EXPECT_EQ(chooser.asked[0].proposed, "Base.kvb");

    // Typed without an extension: the file is called "Base.kvb", so "copy" is saved as "copy.kvb".
    chooser.answer = (folder / "copy").string();
    EXPECT_TRUE(item->OnSaveFileAs());
    EXPECT_EQ(ReadFile(folder / "copy.kvb"), "base bytes");

    // With an empty caption the title drops the quotation marks but keeps both spaces around the
    // gap. A file that is no data file gets the general filter.
    CAttachmentData* plain = Insert("x.txt", "t", "");
    // Only the recorded question matters here. The earlier answer is still set, so this call saves
    // as well, under the same typed name.
    plain->OnSaveFileAs();
    EXPECT_EQ(chooser.asked.back().title, "Save Attachment  As");
    EXPECT_EQ(chooser.asked.back().filter, "All Files (*.*)|*.*||");

    // Saving does not create the folders leading to the chosen name, so the write fails. The
    // result is false and the user is told.
    chooser.answer = (folder / "missing" / "deeper" / "x.txt").string();
    EXPECT_FALSE(plain->OnSaveFileAs());
    EXPECT_EQ(shown.back(), kAttachmentNotSavedMessage);
}

TEST_F(AttachmentConvertTest, IntoADataFileSavedWhereTheUserChose)
{
    RegisterDataFileKinds();
    CDataFileMaker maker;
    CScopedHost<ITopicDataFiles> installed{TopicsHost().dataFiles, &maker};
    const fs::path target = fs::path(m_folder) / "Accounts";
    chooser.answer = target.string();
    CAttachmentData* item = Insert("Base.kvb", "base bytes");
    ASSERT_TRUE(item->CanChangeInto(49));
    // The steps run in this order: ask for a path, write the bytes there with the extension added,
    // have the data file loaded from that path, and put the loaded item in the old one's place.
    // The last message shown is printed if this fails.
    EXPECT_NE(item->ChangeInto(49, 0), 0) << (shown.empty() ? "" : shown.back());
    EXPECT_EQ(ReadFile(target.string() + ".kvb"), "base bytes");
    // Loaded once, and by the completed name "Accounts.kvb" rather than the name typed, which does
    // not exist on disk.
    ASSERT_EQ(maker.loaded, std::vector<std::string>{target.string() + ".kvb"});
    CFileData* file = AtPlace()->AsFile();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsShared());
    EXPECT_EQ(file->GetStamp(), stamp);
    EXPECT_EQ(GetUndoStepName(), "Change into File");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(AtPlace(), item);

    // Cancelled: nothing changes.
    chooser.answer.clear();
    EXPECT_EQ(item->ConvertToFile(false), 0);
    EXPECT_EQ(AtPlace(), item);
}

TEST_F(AttachmentConvertTest, TheFilesEntriesComeFirstInTheRightClickMenu)
{
    // The bytes are no picture, yet the image command is expected, so the menu goes by the file's
    // name and does not read its contents.
    CAttachmentData* picture = Insert("photo.png", "not decoded");
    CKorvaneMenu menu;
    ASSERT_TRUE(picture->BuildContextMenu(&menu));
    const std::vector<int> commands = menu.Commands();
    // Guards the slice of three commands below, which would run past the end of a shorter list.
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 3),
              (std::vector<int>{ID_OPEN_ATTACHMENT, ID_FILE_SAVE_AS, ID_VIEW_AS_IMAGE}));
    EXPECT_EQ(menu.Entries()[3].type, CKorvaneMenu::CEntry::Separator);
    EXPECT_TRUE(menu.HasCommand(61669)) << "Preview the attachment contents";
}

// CR LF in the file becomes one \line in the RTF. The space after it ends the control word and is
// not part of the text.
TEST_F(AttachmentConvertTest, TheSelectorsRtfExportWritesAnAttachmentItemsText)
{
    CAttachmentData* text = Insert("minutes.txt", "First point\r\nSecond point");
    const fs::path out = fs::path(m_folder) / "out.rtf";
    ASSERT_TRUE(ExportRtf(text, out.string()));
    const std::string rtf = ReadFile(out);
    EXPECT_NE(rtf.find("First point\\line Second point"), std::string::npos) << rtf;
}

// Fills notes that stand outside any tree, as an export needs. The text is converted as for a real
// change of kind, "x\r\ny" to "x\ny\x17"; without a file the call returns false.
TEST_F(AttachmentConvertTest, FillingANoteAsTheSelectorsExportDoes)
{
    CAttachmentData* text = Insert("a.txt", "x\r\ny");
    CDocData note;
    ASSERT_TRUE(text->FillNoteFromAttachment(&note));
    EXPECT_EQ(note.GetTextRef(), "x\ny\x17");
    CAttachmentData* none = Insert("b.txt", "");
    none->ReleaseSelectorFile();
    CDocData empty;
    EXPECT_FALSE(none->FillNoteFromAttachment(&empty));
}

class AttachmentTempCopyTest : public AttachmentConvertTest
{
protected:
    void SetUp() override
    {
        AttachmentConvertTest::SetUp();
        // Set before any copy is made, so that the temporary copies land in this test's own
        // folder.
        SetPrivateTempFolder((fs::path(m_folder) / "private").string());
        InstallTemporaryCopyCheck();
    }
    void TearDown() override
    {
        SetPrivateTempFolder("");
        AttachmentConvertTest::TearDown();
    }
};

// The item has no notice of what another program does to the temporary copy; it finds out when
// IsModified is asked. One round overwrites the copy, the other deletes it.
TEST_F(AttachmentTempCopyTest, AChangedOrMissingTemporaryCopyMarksTheItemModified)
{
    for (const bool remove : {false, true}) {
        CAttachmentData* item = Insert("Report.txt", "first");
        CSelectorFileAttachment* file = item->GetAttachment();
        ASSERT_TRUE(file->MakeTempCopy());
        // Inserting the item is a change in itself. Item and root are both cleared, so that a
        // later "modified" can come only from the temporary copy.
        item->ClearModified();
        root->ClearModified(true);
        EXPECT_FALSE(item->IsModified(false));
        const std::string copy = file->GetTempCopyPath();
        if (remove)
            fs::remove(copy);
        else
            std::ofstream(copy, std::ios::binary | std::ios::trunc) << "edited elsewhere";
        EXPECT_TRUE(item->IsModified(false)) << (remove ? "gone" : "changed");
        EXPECT_TRUE(item->IsModified(true));
        EXPECT_TRUE(root->IsModified(false)) << "the data file is dirty";
        // The write-back of a save takes the copy's bytes, or forgets a copy that is gone.
        file->WriteBackIfChanged();
        // Clearing comes after the write-back. While the copy still differs from the bytes held,
        // the item would report itself modified again.
        item->ClearModified();
        EXPECT_FALSE(item->IsModified(false)) << (remove ? "gone" : "changed");
        // A deleted copy must not cost the user the contents: the item keeps the bytes it had
        // before.
        EXPECT_EQ(*file->GetBytes(), remove ? "first" : "edited elsewhere");
        root->RemoveChild(item, true);
    }
}

TEST_F(AttachmentConvertTest, AMovedFileStaysUnlessTheItemHoldsItsBytes)
{
    const fs::path dropped = fs::path(m_folder) / "dropped.txt";
    std::ofstream(dropped, std::ios::binary) << "dropped bytes";
    const fs::path link = fs::path(m_folder) / "link.txt";
    fs::create_symlink(dropped, link);

    // This constructor reads the file from disk, so the item now holds the 13 bytes "dropped
    // bytes".
    auto* item = new CAttachmentData(dropped.string().c_str());
    ASSERT_NE(item->GetAttachment(), nullptr);
    root->InsertChild(1, item, false);
    // A file changed since it was taken in, and a link, stay where they are.
    std::ofstream(dropped, std::ios::binary | std::ios::app) << " and more";
    // The item holds 13 bytes and the file now has 22. Removing the file would lose " and more",
    // so the call refuses.
    EXPECT_FALSE(item->ReleaseMovedFile(dropped.string()));
    EXPECT_FALSE(item->ReleaseMovedFile(link.string()));
    EXPECT_TRUE(fs::exists(dropped));
    EXPECT_TRUE(fs::is_symlink(link));
    auto* empty = new CAttachmentData;
    root->InsertChild(1, empty, false);
    // An item without a file holds none of the bytes, so the dropped file is their only place and
    // has to stay.
    EXPECT_FALSE(empty->ReleaseMovedFile(dropped.string()));
    EXPECT_EQ(ReadFile(dropped), "dropped bytes and more");
}

TEST_F(AttachmentConvertTest, FilesDroppedAsAttachmentsAndMovedGoToTheTrashOnlyOnceHeld)
{
    // The desktop's trash of this test program, never the user's.
    const fs::path home = fs::path(m_folder) / "home";
    fs::create_directories(home);
    const fs::path copied = home / "copied.txt", moved = home / "moved.txt";
    std::ofstream(copied, std::ios::binary) << "copied bytes";
    std::ofstream(moved, std::ios::binary) << "moved bytes";

    // Builds what a file manager puts on the clipboard: the list of paths, and beside it the
    // preferred effect as a 4-byte value. PasteFiles learns only from that second format whether
    // the files are copied or moved.
    auto drop = [&](const fs::path& path, int32_t effect) {
        COleDataSource data;
        data.CacheGlobalData(CF_HDROP, MakeDropFilesBlock({path.string()}));
        std::vector<BYTE> value(4);
        std::memcpy(value.data(), &effect, 4);
        data.CacheGlobalData(RegisterClipboardFormat("Preferred DropEffect"), value);
        return root->PasteFiles(data, 1, true);
    };
    CElementData* copy = drop(copied, DropEffect::Copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(fs::exists(copied));
    CElementData* move = drop(moved, DropEffect::Move);
    ASSERT_NE(move, nullptr);
    ASSERT_NE(move->AsAttachment()->GetAttachment(), nullptr);
    // The bytes must be in the item before the source leaves its folder, hence this check goes
    // with the one that the source is gone.
    EXPECT_EQ(*move->AsAttachment()->GetAttachment()->GetBytes(), "moved bytes");
    EXPECT_FALSE(fs::exists(moved)) << "the moved file left its place";
    bool inTrash = false;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(PrivateDataHome()) / "Trash"))
        inTrash = inTrash || (entry.path().filename() == "moved.txt" && ReadFile(entry.path()) == "moved bytes");
    EXPECT_TRUE(inTrash) << "into the trash, not deleted";
}

TEST_F(AttachmentConvertTest, OpeningAFileOfAKindNoItemShowsMakesAnAttachmentItem)
{
    const fs::path path = fs::path(m_folder) / "Figures.xyz";
    std::ofstream(path, std::ios::binary) << "figures";
    COpenChoice choice;
    choice.paths = {path.string()};
    OpenChosenFiles(root, choice, false);
    CAttachmentData* item = nullptr;
    // Stops at the first Attachment item wherever it was inserted, so the test does not rely on a
    // position.
    for (int i = 0; i < root->GetChildCount(1) && !item; ++i)
        item = root->GetChild(i, 1)->AsAttachment();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetAttachment(), nullptr);
    EXPECT_EQ(item->GetAttachment()->GetFileName(), "Figures.xyz");
    EXPECT_EQ(*item->GetAttachment()->GetBytes(), "figures");
    EXPECT_TRUE(shown.empty());

    // One that cannot be read is reported and makes none.
    choice.paths = {(fs::path(m_folder) / "missing.xyz").string()};
    const int children = root->GetChildCount(1);
    OpenChosenFiles(root, choice, false);
    EXPECT_EQ(root->GetChildCount(1), children);
    // No message was shown for the first file, so the one entry belongs to the missing file.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("cannot be shown as an item"), std::string::npos);
}
