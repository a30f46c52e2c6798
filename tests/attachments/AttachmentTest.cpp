/*
 * Exercises note attachments from their five-character text commands through their numbers and
 * binary records to files on disk. The helpers below build a list, turn it into record bytes and
 * read it back, so a test can compare contents, patch single bytes or cut the record short. Record
 * tests work on a bare CAttachmentList and need a thread context that carries the archive version.
 * Note tests drive a document instead and check its text together with its list, because a command
 * such as {A01} and attachment 1 have to stay in step through insert, paste, undo and merge.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "datafiles/FileData.h"
#include "attachments/AttachmentFixture.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/Archive.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "platform/PlatformHost.h"
#include "topics/CollData.h"
#include "platform/File.h"
#include "support/RecordBytes.h"

namespace {

// The record begins at byte 0 with the attachment count. The fixed offsets used for patching in
// the tests below rely on that.
std::vector<BYTE> WriteList(CAttachmentList& list, int version)
{
    return WriteRecordBytes(list, version);
}

// Reading may throw CArchiveException, which the damage tests expect. The unique_ptr then frees
// the half-read list.
std::unique_ptr<CAttachmentList> ReadList(const std::vector<BYTE>& bytes, int version)
{
    auto list = std::make_unique<CAttachmentList>();
    ReadRecordBytes(*list, bytes, version);
    return list;
}

// The result is handed to AddAttachment, which takes ownership and picks the number. The name
// passes through SetFileName, so folder parts do not survive in it.
std::unique_ptr<CFileAttachment> MakeAttachment(const std::string& name, const std::string& bytes)
{
    auto attachment = std::make_unique<CFileAttachment>();
    attachment->SetFileName(name);
    attachment->SetBytes(bytes);
    return attachment;
}

std::string Bytes(const CAttachmentList& list, int number)
{
    const CFileAttachment* item = list.FindFile(number);
    const std::string* bytes = item ? item->GetBytes() : nullptr;
    return bytes ? *bytes : std::string("<none>");
}

// A private folder removed with its files.
struct TempFolder
{
    std::string path;
    TempFolder()
    {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/kv-attach-XXXXXX";
        path = mkdtemp(pattern);
        // The closing slash lets the tests form a file path as path + name.
        path += '/';
    }
    ~TempFolder() { DeleteFolderTree(path); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::string ignored;
        FILE* f = fopen((path + name).c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return path + name;
    }
    // "<missing>" stands for a file that cannot be read, so a test can also assert that something
    // was not written.
    std::string Read(const std::string& name) const
    {
        std::string bytes;
        return ReadWholeFile(path + name, bytes) == 0 ? bytes : "<missing>";
    }
};

// Adds nothing to its base; TEST_F needs a class of this name to form the suite.
class AttachmentTest : public NoteAttachmentTest
{
};

} // namespace

TEST(AttachmentCommand, FormatAndParse)
{
    EXPECT_EQ(R(FormatAttachmentCommand(7)), "{A07}");
    EXPECT_EQ(R(FormatAttachmentCommand(99)), "{A99}");
    // The Y behind the five places proves that the writer stores exactly five characters and adds
    // no terminator.
    char buffer[] = "xxxxxY";
    EXPECT_EQ(WriteAttachmentCommand(buffer, 42), 5);
    EXPECT_EQ(R(buffer), "{A42}Y");
    struct Case { const char* readable; int number; };
    // Zero means "no attachment command here". That works because numbers start at 1, so {A00} is
    // turned down as well. "{A1" checks that the parser stays within the length it is given.
    for (const Case& c : {Case{"{A07}", 7}, Case{"{A5x}", 0}, Case{"{B07}", 0}, Case{"{A1", 0}, Case{"{A00}", 0}}) {
        const std::string text = D(c.readable);
        EXPECT_EQ(ParseAttachmentCommand(text.data(), text.size()), c.number) << c.readable;
    }
}

TEST(AttachmentNames, OnlyTheLastPartOfANameIsUsedAndDotNamesAreRefused)
{
    // Slash and backslash both count as separators, whatever the platform. When the last part is
    // "." or "..", the result is empty and the caller must find a name of its own, as saving does
    // further down with "attachment".
    struct Case { const char* name; const char* safe; };
    for (const Case& c : {Case{"Report.txt", "Report.txt"}, Case{"../../etc/passwd", "passwd"},
                          Case{"..\\..\\boot.ini", "boot.ini"}, Case{"/abs/path.doc", "path.doc"},
                          Case{"..", ""}, Case{".", ""}, Case{"sub/..", ""}, Case{"a\\.", ""}, Case{"", ""}})
        EXPECT_EQ(SafeAttachmentFileName(c.name), c.safe) << c.name;
}

TEST(AttachmentNames, CapitalNamesShowWithOneCapital)
{
    CFileAttachment a;
    a.SetFileName("/x/REPORT.TXT");
    EXPECT_EQ(a.GetFileName(), "REPORT.TXT");
    // The name has no small letter, so all but its first letter is lowered for display; the stored
    // name keeps its capitals. "Report.TXT" already mixes cases and is shown as it is.
    EXPECT_EQ(a.GetDisplayName(), "Report.txt");
    a.SetFileName("Report.TXT");
    EXPECT_EQ(a.GetDisplayName(), "Report.TXT");
}

TEST(AttachmentNumbers, HandedOutUpwardsThenTheLowestFreeAndNeverAbove99)
{
    CAttachmentList list;
    for (int i = 1; i <= 99; ++i)
        ASSERT_EQ(list.AddAttachment(MakeAttachment("f", "x")), i);
    // A full list answers with a number above 99 instead of throwing, so callers must test the
    // result before they write a command for it.
    EXPECT_GT(list.AddAttachment(MakeAttachment("g", "y")), 99);
    EXPECT_EQ(list.GetCount(), 99); // the 100th is not kept
    // Deleted in the order 40, 7 but given back as 7, 40: the lowest gap wins, not the latest one
    // freed.
    list.Delete(40);
    list.Delete(7);
    EXPECT_EQ(list.AddAttachment(MakeAttachment("h", "z")), 7); // a freed number comes back first
    EXPECT_EQ(list.AddAttachment(MakeAttachment("i", "z")), 40);
    EXPECT_GT(list.AddAttachment(MakeAttachment("j", "z")), 99);

    CAttachmentList wrap;
    for (int i = 1; i <= 99; ++i)
        wrap.AddAttachment(MakeAttachment("f", "x"));
    // Here the top number is free too. Numbering goes upwards first, so 99 is handed out before
    // the lower gaps 3 and 5.
    for (int i : {3, 5, 99})
        wrap.Delete(i);
    EXPECT_EQ(wrap.AddAttachment(MakeAttachment("a", "a")), 99);
    EXPECT_EQ(wrap.AddAttachment(MakeAttachment("b", "b")), 3); // after 99 from 1 on
    EXPECT_EQ(wrap.AddAttachment(MakeAttachment("c", "c")), 5);
}

// Archives take their versions from the thread's context.
class AttachmentRecord : public ::testing::Test
{
protected:
    void SetUp() override { SetThreadContext(&m_context); }
    // m_context is a member of the fixture and dies with it, so the thread must not keep pointing
    // at it.
    void TearDown() override { SetThreadContext(nullptr); }
    CGlobalData m_context;
};

TEST_F(AttachmentRecord, LayoutOfAFileAttachmentInTheList)
{
    CAttachmentList list;
    list.AddAttachment(MakeAttachment("a.txt", "abc"));
    const std::vector<BYTE> bytes = WriteList(list, 93);
    // Count 1 in four bytes, then the new-class tag 0xFFFF, schema 0 and the name length 15, as
    // MFC archives write an object of a class not met before. With the 15 letters of the name this
    // makes 25 bytes, the base of the offsets in later tests.
    std::vector<BYTE> expected = {1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 15, 0};
    for (char c : std::string("CFileAttachment"))
        expected.push_back(static_cast<BYTE>(c));
    const std::vector<BYTE> fields = {
        0,                                  // no copy path
        1, 0, 0, 0,                         // id
        3, 0, 0, 0, 'a', 'b', 'c',          // content
        20, 0, 0, 0, 20, 0, 0, 0,           // size
        0xFF, 0xFF, 0xFF, 0xFF,             // position
        1, 0, 0, 0,                         // sized
        5, 'a', '.', 't', 'x', 't', 5, 'a', '.', 't', 'x', 't',
        0, 0, 0, 0,                         // file flags
        0, 0, 0, 0,                         // reserved block
    };
    expected.insert(expected.end(), fields.begin(), fields.end());
    // Must hold before the next line, which builds a range of expected.size() bytes from the start
    // of the record.
    ASSERT_GT(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(bytes.back(), 0); // the empty content identifier ends it

    std::unique_ptr<CAttachmentList> back = ReadList(bytes, 93);
    ASSERT_EQ(back->GetCount(), 1);
    EXPECT_EQ(Bytes(*back, 1), "abc");
    EXPECT_EQ(back->FindFile(1)->GetDisplayName(), "a.txt");
    // Writing the list that was read must give the same bytes, which shows that no field was
    // dropped on the way in.
    EXPECT_EQ(WriteList(*back, 93), bytes);
}

TEST_F(AttachmentRecord, FieldsOfOlderVersionsAndTheCustomSize)
{
    CAttachmentList list;
    list.AddAttachment(MakeAttachment("p.png", "PNG"));
    // Each version writes and reads its own fields (no copy path before 'P', no flags word
    // before '6', no related topic before 'J', no content identifier before 'R').
    for (int version : {int('A'), int('5'), int('6'), int('B'), int('J'), int('O'), int('P'), int('R'), int('W'), int('X'), 93}) {
        // Comparing the second writing with the first also catches a field that is read in a
        // version but not kept, which the check of the content alone would miss.
        const std::vector<BYTE> written = WriteList(list, version);
        std::unique_ptr<CAttachmentList> back = ReadList(written, version);
        ASSERT_EQ(back->GetCount(), 1) << version;
        EXPECT_EQ(Bytes(*back, 1), "PNG") << version;
        EXPECT_EQ(WriteList(*back, version), written) << version;
    }

    // A record of 'X' with a custom size of 150 x 0: file-flags bit 5, then the pair.
    std::vector<BYTE> custom = WriteList(list, 'X');
    // Class header 25, empty copy path 1, id 4, content 4 + 3, size 8, position 4, sized 4 and
    // twice the name with its length byte, 1 + 5 each: offset 65. The assertion on the next line
    // guards this sum against a changed layout.
    constexpr size_t kFileFlags = 25 + 1 + 4 + 7 + 8 + 4 + 4 + 6 + 6;
    ASSERT_EQ(custom[kFileFlags], 0);
    custom[kFileFlags] = 0x20;
    // The pair goes behind the last byte of the record, so no earlier offset moves.
    for (BYTE b : {0x02, 150, 0})
        custom.push_back(b);
    std::unique_ptr<CAttachmentList> sized = ReadList(custom, 'X');
    EXPECT_EQ(WriteList(*sized, 'X'), custom);
    // Version 'W' leaves out the flag bit together with the pair. A bit written without its pair
    // would make a reader expect bytes that are not there.
    EXPECT_EQ(WriteList(*sized, 'W'), WriteList(list, 'W')); // 'W' has no pair

    // Before 'B' the whole word is the attach method, and the picture flag is not read.
    std::vector<BYTE> old = WriteList(list, 'A');
    // Offset 60, five bytes less than in 'X': the copy path byte is absent, and so is one
    // four-byte word.
    const size_t oldFlags = 25 + 4 + 7 + 8 + 4 + 6 + 6;
    // The value has to come back whole when the record is written again, although none of its bits
    // may make the attachment count as an image.
    old[oldFlags] = 0x13;
    std::unique_ptr<CAttachmentList> method = ReadList(old, 'A');
    EXPECT_FALSE(method->FindFile(1)->IsShownAsImage());
    EXPECT_EQ(WriteList(*method, 'A'), old);
}

TEST_F(AttachmentRecord, DamagedListsAreRefusedOrRenumbered)
{
    CAttachmentList list;
    list.AddAttachment(MakeAttachment("a", "1"));
    list.AddAttachment(MakeAttachment("b", "22"));
    const std::vector<BYTE> good = WriteList(list, 93);
    // Cut anywhere: an archive error, never a crash or a huge allocation.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<BYTE> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_THROW(ReadList(cut, 93), CArchiveException) << n;
    }
    // A content length beyond the record.
    std::vector<BYTE> huge = good;
    // Byte 33 is the top byte of the little-endian content length and turns 1 into 0x7F000001,
    // about two billion. The length has to be checked against the record before memory is taken
    // for it; a std::bad_alloc would fail this test too.
    huge[25 + 1 + 4 + 3] = 0x7F;
    EXPECT_THROW(ReadList(huge, 93), CArchiveException);
    // Another kind of attachment is not readable here.
    std::vector<BYTE> ole = good;
    const std::string name = "COleAttachment\x01";
    // The new name has 14 letters where the old one had 15. They cover bytes 10 to 23, and byte
    // 24, the last letter of the old name, is erased below so that the fields follow directly. The
    // \x01 at the end of the literal is not copied.
    ole[8] = 14;
    std::copy(name.begin(), name.end() - 1, ole.begin() + 10);
    ole.erase(ole.begin() + 24);
    EXPECT_THROW(ReadList(ole, 93), CArchiveException);
}

TEST_F(AttachmentRecord, CopyingTheAttachmentsATextNames)
{
    // source lists the numbers that exist before the call; copies and left are the counts in the
    // new list and in the source afterwards.
    struct Case { const char* text; std::vector<int> source; bool deleteOriginals; const char* result; int copies; int left; };
    // Copies are numbered in the order of their commands, and a command that occurs twice gets two
    // copies, so {A05}x{A05} becomes {A01}x{A02}. Commands that name no attachment, are malformed
    // or are cut off by the end of the text disappear from it.
    const Case cases[] = {
        {"ab{A03}cd", {3}, false, "ab{A01}cd", 1, 1},
        {"ab{A03}cd", {}, false, "abcd", 0, 0},
        {"{A05}x{A05}", {5}, false, "{A01}x{A02}", 2, 1},
        {"{A05}x{A05}", {5}, true, "{A01}x{A02}", 2, 0}, // the original leaves after both copies
        {"{A01}{A02}", {1, 2}, true, "{A01}{A02}", 2, 0},
        {"{A0x}y", {1}, false, "y", 0, 1},
        {"z{A01", {1}, false, "z", 0, 1},
    };
    for (const Case& c : cases) {
        CAttachmentList source;
        // The list chooses the numbers itself, so an attachment 3 on its own is made by filling 1
        // to 5 and then deleting those the case does not name.
        for (int i = 1; i <= 5; ++i) {
            source.AddAttachment(MakeAttachment("n" + std::to_string(i), "#" + std::to_string(i)));
        }
        for (int i = 1; i <= 5; ++i)
            if (std::find(c.source.begin(), c.source.end(), i) == c.source.end())
                source.Delete(i);
        std::string text = D(c.text);
        // The call creates the list and passes ownership to the caller, even when nothing was
        // copied: the case with result "abcd" still gets a list with count 0.
        IDocAttachmentList* destination = nullptr;
        ASSERT_TRUE(CopyAttachmentsInText(destination, text, &source, c.deleteOriginals)) << c.text;
        std::unique_ptr<IDocAttachmentList> owned(destination);
        EXPECT_EQ(R(text), c.result) << c.text;
        EXPECT_EQ(destination->GetCount(), c.copies) << c.text;
        EXPECT_EQ(source.GetCount(), c.left) << c.text;
    }
    CAttachmentList source;
    source.AddAttachment(MakeAttachment("k", "kept"));
    std::string text = D("{A01}");
    IDocAttachmentList* destination = nullptr;
    CopyAttachmentsInText(destination, text, &source, false);
    std::unique_ptr<IDocAttachmentList> owned(destination);
    EXPECT_EQ(Bytes(*dynamic_cast<CAttachmentList*>(destination), 1), "kept");
}

TEST_F(AttachmentTest, ANoteRecordWithAttachmentsReadsBackWithTheirBytes)
{
    doc.Set("a^$");
    // The explicit length 3 is needed because the content starts with a zero byte, where a plain
    // literal would end.
    List().AddAttachment(MakeAttachment("one.bin", std::string("\0\x01\xFF", 3)));
    doc.InsertTextAt(D("{A01}"), 1, false);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        // The archive has to be closed before Detach takes the memory, or bytes still in its
        // buffer would be lacking.
        ar.Close();
    }
    const std::vector<BYTE> bytes = file.Detach();
    TestDoc back;
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.Text(), "a{A01}$");
    auto* list = dynamic_cast<CAttachmentList*>(back.GetAttachments());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Bytes(*list, 1), std::string("\0\x01\xFF", 3));
}

TEST_F(AttachmentTest, InsertingFilesWithTheirMessagesAndUndo)
{
    TempFolder folder;
    const std::string a = folder.Write("a.txt", "alpha");
    const std::string b = folder.Write("B.PNG", "beta");
    Start("x^y$");
    // The result counts the files that were attached. The missing one in the middle is skipped
    // without stopping the rest, and it uses up no number.
    EXPECT_EQ(doc.InsertAttachmentFiles({a, folder.path + "missing", b}, true), 2);
    Snap();
    EXPECT_EQ(doc.Text(), "x{A01}{A02}y$");
    ASSERT_EQ(host.questions.size(), 1u);
    // rfind with position 0 is a test for a beginning, so the message may go on after this
    // sentence.
    EXPECT_EQ(host.questions[0].rfind("Some of the files could not be opened.", 0), 0u);
    EXPECT_TRUE(List().FindFile(2)->IsShownAsImage());
    EXPECT_EQ(List().FindFile(2)->GetDisplayName(), "B.png");
    // Undo takes the attachments out with their commands; redo brings copies back.
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.Text(), "xy$");
    // Once the last attachment is gone the note has no list at all, so callers have to expect null
    // here and not an empty list.
    EXPECT_EQ(doc.GetAttachments(), nullptr);
    ASSERT_TRUE(theDocUndoRedo->Redo());
    // Redo need not give back the old numbers, so they are taken from the text: x, two commands of
    // five characters at 1 and 6, then y and the end mark, 13 in all.
    const std::string& t = doc.GetTextRef();
    ASSERT_EQ(t.size(), 13u);
    EXPECT_EQ(Bytes(List(), ParseAttachmentCommand(t.data() + 1, 5)), "alpha");
    EXPECT_EQ(Bytes(List(), ParseAttachmentCommand(t.data() + 6, 5)), "beta");

    host.questions.clear();
    EXPECT_EQ(doc.InsertAttachmentFiles({folder.path + "none"}, false), 0);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].rfind("Could not open the requested file(s).", 0), 0u);
}

TEST_F(AttachmentTest, ANoteHoldsAtMost99Attachments)
{
    TempFolder folder;
    const std::string f = folder.Write("f", "f");
    Start("^$");
    // 98 attachments leave exactly one free number.
    for (int i = 0; i < 98; ++i)
        List().AddAttachment(MakeAttachment("f", "f"));
    std::string commands;
    for (int i = 1; i <= 98; ++i)
        commands += FormatAttachmentCommand(i);
    doc.InsertTextAt(commands, 0, false);
    host.questions.clear();

    // Three from a list, room for one: one command, the message twice.
    CAttachmentList three;
    for (const char* n : {"p", "q", "r"})
        three.AddAttachment(MakeAttachment(n, n));
    // p takes number 99, while q and r are refused with a message each. The result counts what
    // went in, not what was offered.
    EXPECT_EQ(doc.InsertAttachments(three, -1), 1);
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(List().GetCount(), 99);
    EXPECT_EQ(Bytes(List(), 99), "p");

    host.questions.clear();
    // Unlike the insertion from a list above, this one stops at the first refusal, so two files
    // give one message.
    EXPECT_EQ(doc.InsertAttachmentFiles({f, f}, false), 0);
    EXPECT_EQ(host.questions.size(), 1u); // the rest of the files are not tried
    EXPECT_EQ(host.questions[0].rfind("The total number of Attachments in this Note exceeds 99.", 0), 0u);
    EXPECT_EQ(List().GetCount(), 99);
}

TEST_F(AttachmentTest, SaveAllWritesBaseNamesInsideTheFolderAndAsksBeforeReplacing)
{
    // The target is a subfolder of the temporary folder, so a name that climbs out with "../"
    // would land where the test can see it and where it is cleaned up.
    TempFolder outside;
    const std::string target = outside.path + "into/";
    ASSERT_EQ(CreateFolderPath(target), 0);
    Start("^$");
    for (auto [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"plain.txt", "1"}, {"../escape.txt", "2"}, {"..\\win.txt", "3"}, {"..", "4"}, {"keep.txt", "5"}})
    {
        auto attachment = MakeAttachment("x", bytes);
        attachment->SetFileName(name);
        List().AddAttachment(std::move(attachment));
    }
    // This file exists before the first round, so saving has to ask about it.
    outside.Write("into/keep.txt", "old");

    // "No" skips that one file and goes on; the call still reports success.
    host.answer = Msg::IdNo;
    // Passed without its closing slash here and with it in the later rounds; both forms must reach
    // the same folder.
    EXPECT_TRUE(doc.SaveAllAttachments(target.substr(0, target.size() - 1)));
    EXPECT_EQ(outside.Read("into/plain.txt"), "1");
    EXPECT_EQ(outside.Read("into/escape.txt"), "2");
    EXPECT_EQ(outside.Read("into/win.txt"), "3");
    EXPECT_EQ(outside.Read("escape.txt"), "<missing>");
    EXPECT_EQ(outside.Read("into/keep.txt"), "old");
    EXPECT_EQ(outside.Read("into/attachment"), "4") << "a name that would leave the folder got one of its own";
    ASSERT_EQ(host.questions.size(), 1u); // keep.txt asked about
    EXPECT_EQ(host.questions[0], "File " + target + "keep.txt already exists.\nDo you want to overwrite it?");

    host.questions.clear();
    // The files of the first round exist by now, so "yes" replaces them, and keep.txt finally gets
    // its new content.
    host.answer = Msg::IdYes;
    EXPECT_TRUE(doc.SaveAllAttachments(target));
    EXPECT_EQ(outside.Read("into/keep.txt"), "5");

    host.questions.clear();
    // "Cancel" ends the whole run and is the one answer here that gives false.
    host.answer = Msg::IdCancel;
    EXPECT_FALSE(doc.SaveAllAttachments(target));
    ASSERT_EQ(host.questions.size(), 1u); // the first file that exists ends it
    EXPECT_NE(host.questions[0].find("plain.txt"), std::string::npos);
}

TEST_F(AttachmentTest, DeletingAllAttachmentsTakesTheirCommandsOut)
{
    Start("a^b$");
    List().AddAttachment(MakeAttachment("1", "1"));
    List().AddAttachment(MakeAttachment("2", "2"));
    // The commands stand in the reverse order of the attachments with text between them, so
    // removal has to work by command and not by position. "a{A02}x{A01}b" leaves "axb".
    doc.InsertTextAt(D("{A02}x{A01}"), 1, false);
    doc.DeleteAllAttachments();
    EXPECT_EQ(doc.Text(), "axb$");
    EXPECT_EQ(doc.GetAttachments(), nullptr);
    EXPECT_TRUE(doc.IsModified(false));
}

TEST_F(AttachmentTest, CopiedAttachmentsPasteWithTheirBytesAndRespectTheLimit)
{
    IClipboardHost clipboard;
    PlatformHost().clipboard.Install(&clipboard);
    // Text with an attachment, and one selected attachment alone.
    Start("a~b^c$");
    List().AddAttachment(MakeAttachment("pic.png", "PNG"));
    doc.InsertTextAt(D("{A01}"), 1, false);
    // The text is now a{A01}bc. Positions 0 to 7 take in a, the five characters of the command and
    // b.
    doc.SetAnchor(0);
    doc.SetCaret(7);
    ASSERT_TRUE(doc.CopySelection());
    TestDoc other;
    other.Set("X^Y$");
    ASSERT_TRUE(other.Paste(false));
    EXPECT_EQ(other.Text(), "X{F---:-}a{A01}bY$");
    auto* pasted = dynamic_cast<CAttachmentList*>(other.GetAttachments());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(Bytes(*pasted, 1), "PNG");

    // Positions 1 to 6 cover the command and nothing else, which is what counts as a selected
    // attachment. Pasted alone, it brings no {F---:-} in front, unlike the text above.
    doc.SetAnchor(1);
    doc.SetCaret(6);
    ASSERT_TRUE(doc.IsAttachmentSelected());
    ASSERT_TRUE(doc.CopySelection());
    TestDoc alone;
    alone.Set("^$");
    ASSERT_TRUE(alone.Paste(false));
    EXPECT_EQ(alone.Text(), "{A01}$");
    EXPECT_EQ(Bytes(*dynamic_cast<CAttachmentList*>(alone.GetAttachments()), 1), "PNG");

    // A full note refuses it with the message and keeps its text.
    TestDoc full;
    full.Set("^$");
    // Kept across the paste to show that the refused attachment left this list at 99.
    auto* fullList = dynamic_cast<CAttachmentList*>(full.EnsureAttachments());
    std::string commands;
    for (int i = 1; i <= 99; ++i) {
        fullList->AddAttachment(MakeAttachment("f", "f"));
        commands += FormatAttachmentCommand(i);
    }
    full.SetRaw(commands + "\x17", 0);
    // The paste goes in at position 0, so the old text must follow unchanged after the pasted
    // part.
    const std::string before = full.GetTextRef();
    doc.SetAnchor(0);
    doc.SetCaret(7);
    ASSERT_TRUE(doc.CopySelection());
    host.questions.clear();
    full.Paste(false);
    EXPECT_EQ(fullList->GetCount(), 99);
    ASSERT_FALSE(host.questions.empty());
    EXPECT_EQ(host.questions[0].rfind("The total number of Attachments in this Note exceeds 99.", 0), 0u);
    // The text goes in without the attachment's command.
    EXPECT_EQ(R(full.GetTextRef()), "{F---:-}ab" + R(before));
    // The clipboard host is a local of this test and has to be taken out before it goes away.
    PlatformHost().clipboard.Uninstall();
}

TEST_F(AttachmentTest, DroppedAndCopiedFilesBecomeAttachmentsWhereTheyLand)
{
    TempFolder folder;
    const std::string a = folder.Write("a.txt", "alpha");
    const std::string b = folder.Write("b.txt", "beta");
    COleDataSource dropped;
    dropped.CacheGlobalData(CF_HDROP, MakeDropFilesBlock({a, b}));
    dropped.CacheGlobalData(CF_TEXT, {'a', 0}); // the paths as text come after the files
    Start("x^yz$");
    UINT format = 0;
    ASSERT_TRUE(doc.CanAcceptData(dropped, &format));
    EXPECT_EQ(format, CF_HDROP);
    // The files land at the given position 2, behind the y, and not at the caret, which stands at
    // 1.
    ASSERT_TRUE(doc.InsertDataObject(&dropped, 0, 2, false));
    EXPECT_EQ(doc.Text(), "xy{A01}{A02}z$");
    EXPECT_EQ(Bytes(List(), 2), "beta");
    EXPECT_EQ(folder.Read("a.txt"), "alpha") << "dropped files are copied, never moved";

    // A damaged block is refused and changes nothing.
    std::vector<BYTE> damaged = MakeDropFilesBlock({a});
    // A drop block starts with the offset of its file list. 0xF0 makes that 240, beyond the end of
    // a block with one short path.
    damaged[0] = 0xF0;
    COleDataSource bad;
    bad.CacheGlobalData(CF_HDROP, damaged);
    const std::string before = doc.Text();
    EXPECT_FALSE(doc.InsertDataObject(&bad, 0, 1, false));
    EXPECT_EQ(doc.Text(), before);

    // Files copied to the clipboard paste at the caret, before their paths as text.
    IClipboardHost clipboard;
    PlatformHost().clipboard.Install(&clipboard);
    auto copied = std::make_unique<COleDataSource>();
    // The text is cached before the files here, the other way round from the drop above, so the
    // files must win by preference and not by order.
    copied->CacheGlobalData(CF_TEXT, {'a', 0});
    copied->CacheGlobalData(CF_HDROP, MakeDropFilesBlock({b}));
    ASSERT_TRUE(COleDataSource::SetClipboard(std::move(copied)));
    EXPECT_TRUE(CanPasteFromClipboard());
    Start("p^q$");
    ASSERT_TRUE(doc.Paste(false));
    EXPECT_EQ(doc.Text(), "p{A03}q$"); // numbered after the two dropped before
    EXPECT_EQ(Bytes(List(), 3), "beta");
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.Text(), "pq$");
    PlatformHost().clipboard.Uninstall();
}

TEST_F(AttachmentRecord, ACopyInTheAttachmentFolderIsReadByItsNameOnly)
{
    TempFolder root;
    ASSERT_EQ(CreateFolderPath(root.path + "Notes_kvb_files/"), 0);
    // Two files of the same name with different content show which of them was read.
    root.Write("secret.txt", "outside");
    root.Write("Notes_kvb_files/secret.txt", "inside");
    CFileData file;
    // The attachment folder follows from the path of the note's file: Notes.kvb has
    // Notes_kvb_files beside it. That is why the note gets a parent and the lists get the note.
    file.SetPath(root.path + "Notes.kvb");
    CDocData note;
    note.SetParentElement(&file);

    CAttachmentList plain;
    plain.AddAttachment(MakeAttachment("secret.txt", "x"));
    const std::vector<BYTE> written = WriteList(plain, 93);
    // The same record with a copy path in place of its content.
    auto withCopyPath = [&](const std::string& path) {
        std::vector<BYTE> bytes(written.begin(), written.begin() + 25);
        bytes.push_back(static_cast<BYTE>(path.size()));
        bytes.insert(bytes.end(), path.begin(), path.end());
        bytes.insert(bytes.end(), written.begin() + 26, written.begin() + 30); // the id
        bytes.insert(bytes.end(), written.begin() + 35, written.end());      // after the content
        return bytes;
    };
    struct Case { std::string copyPath; const char* bytes; };
    // Whatever folders a path names, its last part is looked up in the attachment folder, so
    // "../secret.txt" gives "inside" and not "outside". A name that is not there, or a last part
    // "..", leaves the attachment without bytes.
    for (const Case& c : {Case{"C:\\Old\\Notes_kvb_files\\secret.txt", "inside"}, Case{"../secret.txt", "inside"},
                          Case{"..\\..\\secret.txt", "inside"}, Case{"/etc/missing-name", "<none>"},
                          Case{"Notes_kvb_files/..", "<none>"}}) {
        const std::vector<BYTE> bytes = withCopyPath(c.copyPath);
        CThreadContextScope scope(GetReadVersion, SetReadVersion, 93);
        CAttachmentList list(&note);
        CMemFile memory(bytes.data(), bytes.size());
        CArchive ar(&memory, CArchive::load);
        list.Serialize(ar);
        ASSERT_EQ(list.GetCount(), 1) << c.copyPath;
        // True even where the bytes cannot be had, so it does not promise that GetBytes succeeds.
        EXPECT_TRUE(list.HasData(1));
        EXPECT_EQ(Bytes(list, 1), c.bytes) << c.copyPath;
        // Written again it still refers to its copy, unless its bytes were read.
        if (std::string(c.bytes) == "<none>") {
            EXPECT_EQ(WriteList(list, 93), bytes) << c.copyPath;
        }
    }
    note.SetParentElement(nullptr);
}

TEST_F(AttachmentRecord, CopiesAreRegularFilesInTheFolderItself)
{
    TempFolder root;
    const std::string folder = root.path + "Notes_kvb_files";
    const std::string outside = root.Write("outside.txt", "outside");
    CFileData file;
    file.SetPath(root.path + "Notes.kvb");
    CDocData note;
    note.SetParentElement(&file);
    auto readBack = [&](const std::vector<BYTE>& bytes) {
        CThreadContextScope scope(GetReadVersion, SetReadVersion, 93);
        auto list = std::make_unique<CAttachmentList>(&note);
        CMemFile memory(bytes.data(), bytes.size());
        CArchive ar(&memory, CArchive::load);
        list->Serialize(ar);
        return list;
    };
    CAttachmentList kept(&note);
    kept.AddAttachment(MakeAttachment("a.txt", "inside"));
    // Moves the content into a file in the attachment folder, which does not exist yet and is
    // created on the way.
    ASSERT_TRUE(kept.FindFile(1)->ReleaseDiskCopy());
    const std::string copy = kept.FindFile(1)->GetFolderCopyPath();
    ASSERT_EQ(copy, folder + "/a.txt");
    // From here on the record refers to the copy and does not carry the bytes. Otherwise the
    // replacements below would still read "inside".
    const std::vector<BYTE> record = WriteList(kept, 93);
    EXPECT_EQ(Bytes(*readBack(record), 1), "inside");

    // Whatever stands at the copy's name in its place is neither read, opened nor waited for.
    const std::function<int()> replacements[] = {
        [&] { return symlink(outside.c_str(), copy.c_str()); },
        [&] { return mkfifo(copy.c_str(), 0600); },
        [&] { return symlink("/dev/zero", copy.c_str()); },
    };
    for (const auto& replace : replacements) {
        // Removes the entry itself and not what a link points to, so outside.txt stays. The name
        // has to be free, because symlink and mkfifo fail on one that exists.
        std::filesystem::remove(copy);
        ASSERT_EQ(replace(), 0);
        auto list = readBack(record);
        EXPECT_EQ(Bytes(*list, 1), "<none>");
        EXPECT_EQ(list->FindFile(1)->GetFolderCopyPath(), "");
    }

    // A linked folder is no attachment folder: nothing is read from or written into its target.
    ASSERT_EQ(CreateFolderPath(root.path + "elsewhere/"), 0);
    root.Write("elsewhere/a.txt", "elsewhere");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(symlink((root.path + "elsewhere").c_str(), folder.c_str()), 0);
    EXPECT_EQ(Bytes(*readBack(record), 1), "<none>");
    CAttachmentList fresh(&note);
    fresh.AddAttachment(MakeAttachment("b.txt", "new"));
    // The refusal is reported as false, and the attachment must not have been written through the
    // link.
    EXPECT_FALSE(fresh.FindFile(1)->ReleaseDiskCopy());
    EXPECT_EQ(root.Read("elsewhere/b.txt"), "<missing>");
    note.SetParentElement(nullptr);
}

TEST(AttachmentFiles, OnlyRegularFilesAreTakenAndTheirSizeIsCheckedFirst)
{
    TempFolder root;
    const std::string pipe = root.path + "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A pipe without a writer would block a plain open, /dev/zero can be read without end, and the
    // last case is a folder. LoadData has to tell them apart from the regular file before it
    // reads.
    const struct {
        std::string path;
        bool taken;
    } cases[] = {{root.Write("a.txt", "abc"), true}, {pipe, false}, {"/dev/zero", false}, {root.path, false}};
    for (const auto& c : cases) {
        CFileAttachment attachment;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(attachment.LoadData(c.path), c.taken) << c.path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
    }
}

TEST_F(AttachmentTest, AnotherNotesTextComesWithCopiesOfItsAttachments)
{
    TestDoc source;
    source.Set("see ^$");
    auto* list = dynamic_cast<CAttachmentList*>(source.EnsureAttachments());
    list->AddAttachment(MakeAttachment("a", "first"));
    list->AddAttachment(MakeAttachment("b", "second"));
    source.SetRaw(D("see {A02} and {A01}$"), 0);

    Start("mine^$");
    List().AddAttachment(MakeAttachment("own", "own"));
    doc.SetRaw(D("mine{A01}$"), 0);
    // Commands are renumbered in the order they stand in the added text: {A02} comes first and
    // becomes 2, the first free number after the note's own, and {A01} becomes 3. The bytes move
    // with them, so 2 holds "second".
    ASSERT_TRUE(doc.AppendDocument(source));
    EXPECT_EQ(doc.Text(), "mine{A01}\rsee {A02} and {A03}$");
    EXPECT_EQ(Bytes(List(), 1), "own");
    EXPECT_EQ(Bytes(List(), 2), "second");
    EXPECT_EQ(Bytes(List(), 3), "first");
    EXPECT_EQ(list->GetCount(), 2); // the other note keeps its own

    TestDoc empty;
    empty.Set("^$");
    // With no attachments of its own the note starts at 1, so the same text gets other numbers
    // than in the append above.
    ASSERT_TRUE(empty.InsertDocument(source, 0));
    EXPECT_EQ(empty.Text(), "see {A01} and {A02}$");
}

TEST_F(AttachmentTest, JoiningNotesCopiesTheOtherNotesAttachments)
{
    CCollectionData topic;
    doc.SetParentElement(&topic);
    TestDoc other;
    other.SetCaption("B");
    auto* theirs = dynamic_cast<CAttachmentList*>(other.EnsureAttachments());
    theirs->AddAttachment(MakeAttachment("t", "theirs"));
    other.SetRaw(D("x{A01}y$"), 0);
    Start("a^$");
    List().AddAttachment(MakeAttachment("m", "mine"));
    doc.SetRaw(D("a{A01}$"), 0);
    ASSERT_TRUE(doc.MergeFrom(&other));
    // What joining puts between the two texts is left open; just the beginning and the renumbered
    // command of the other note are checked.
    const std::string text = doc.Text();
    EXPECT_EQ(text.rfind("a{A01}\r", 0), 0u) << text;
    EXPECT_NE(text.find("x{A02}y$"), std::string::npos) << text;
    EXPECT_EQ(Bytes(List(), 2), "theirs");
    EXPECT_EQ(theirs->GetCount(), 1);
    // doc belongs to the fixture and outlives this body, while topic is a local, so the link has
    // to be cut here.
    doc.SetParentElement(nullptr);
}
