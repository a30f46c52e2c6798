// The note item: construction, copies, its record in every format version, repair after
// loading, salvage of a damaged body, command operations, fonts and settings.
#include "document/DocData.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "document/DocAttachments.h"
#include "document/DocSettings.h"
#include "document/DocText.h"
#include "elements/ElemOptions.h"
#include "support/RecordingStatusBar.h"
#include "document/DocTestSupport.h"
#include "foundation/IniFile.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

// Attachments by number with or without data; the record is a count and the numbers.
class FakeList : public IDocAttachmentList
{
public:
    // Maps an attachment's number to whether it has data. A number that maps to false is still
    // contained in the list, which is how the tests make an empty attachment.
    std::map<int, bool> items;
    // File names are kept apart from items, and Serialize leaves them out. A number can thus have
    // a name without being in items.
    std::map<int, std::string> names;
    CDocData* owner = nullptr;

    int GetCount() const override { return static_cast<int>(items.size()); }
    bool Contains(int n) const override { return items.count(n) != 0; }
    bool HasData(int n) const override { return Contains(n) && items.at(n); }
    void Delete(int n) override { items.erase(n); }
    bool GetFileName(int n, std::string& name) const override
    {
        auto it = names.find(n);
        if (it == names.end())
            return false;
        name = it->second;
        return true;
    }
    bool IsModified(bool) const override { return false; }
    // The copy takes over the owner pointer too, so a cloned list still points to the source's
    // note until SetOwner is called on it. CopiesTakeTextFlagsAndAttachments checks that this call
    // is made.
    IDocAttachmentList* Clone() const override { return new FakeList(*this); }
    void SetOwner(CDocData* doc) override { owner = doc; }
    // Writes a 16-bit count, then one byte for the number and one for the data flag of each
    // attachment. Two attachments take 2 + 2 * 2 = 6 bytes, and AttachmentListGoesWithTheRecord
    // relies on that size to find the flags word in front of the list. A number must fit in one
    // byte to come back unchanged.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << static_cast<uint16_t>(items.size());
            for (auto& [n, data] : items)
                ar << static_cast<uint8_t>(n) << data;
            return;
        }
        uint16_t count = 0;
        ar >> count;
        for (uint16_t i = 0; i < count; ++i) {
            uint8_t n = 0;
            bool data = false;
            ar >> n >> data;
            items[n] = data;
        }
    }
};

class FakeAttachments : public IDocAttachmentHost
{
public:
    // The list is returned as a raw pointer, and this host keeps no record of it, so the caller
    // has to own it.
    IDocAttachmentList* NewAttachmentList(CDocData* owner) override
    {
        auto* list = new FakeList;
        list->owner = owner;
        return list;
    }
};

// A note whose fields the tests may set directly, and a form field kind.
class TestDoc : public CDocData
{
public:
    using CDocData::CDocData;
    // Writes the three fields as given, without adding an end marker or checking the positions.
    // The repair tests need this to set up damaged notes; other tests must put the '$' into the
    // text themselves. The default anchor of -1 means no selection.
    void SetRawText(const std::string& text, int32_t caret, int32_t anchor = -1)
    {
        m_strText = text;
        m_nCaret = caret;
        m_nAnchor = anchor;
    }
    // Takes ownership of the list and deletes the one held before. The list's owner field is left
    // as it was.
    void AdoptAttachments(IDocAttachmentList* list)
    {
        delete m_pAttachments;
        m_pAttachments = list;
    }
};

// Answers AsField with a non-null pointer to itself. There is no CFieldData behind that pointer,
// so code reached by these tests may compare it with null but must not read through it.
class TestField : public TestDoc
{
public:
    // Only the answer's presence counts for the record.
    CFieldData* AsField() override { return reinterpret_cast<CFieldData*>(this); }
};

class RecordingViewLink : public IDocViewLink
{
public:
    void ShowFontDisplay(const std::string& size, const std::string& face) override
    {
        shownSize = size;
        shownFace = face;
        // Counting the calls lets a test tell "no update came" from "the same values were shown
        // again".
        ++shows;
    }
    void ShowError(const std::string& text) override { error = text; }
    std::string shownSize, shownFace, error;
    int shows = 0;
};

class DocDataTest : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // The context is set before the two hosts are installed, and TearDown undoes the steps in
        // the opposite order, with the base class first here and last there.
        SetThreadContext(&m_context);
        DocumentHost().attachments.Install(&m_attachments);
        DocumentHost().viewLink.Install(&m_view);
    }
    void TearDown() override
    {
        DocumentHost().viewLink.Uninstall();
        DocumentHost().attachments.Uninstall();
        // Both versions are global. Setting them back here also covers a test that left its helper
        // through an exception, so the next test starts with the current write version, 93, which
        // is ']'.
        SetWriteVersion(93);
        SetReadVersion(-1);
        SetThreadContext(nullptr);
        DocTest::TearDown();
    }

    // Returns the complete record of a note as the given format version writes it. The version is
    // a character code, so ']' and 93 are the same version.
    static std::vector<BYTE> Write(CDocData& doc, int version)
    {
        SetWriteVersion(version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            doc.Serialize(ar);
            // The archive must be closed before Detach takes the buffer, since bytes still held in
            // the archive would be missing from the result.
            ar.Close();
        }
        SetWriteVersion(93);
        return file.Detach();
    }

    // Loads a record into a new note of type T. T matters because a form field reads its record
    // differently from a plain note. Exceptions from loading reach the caller, with the read
    // version set back to -1 first.
    template <class T = TestDoc>
    static std::unique_ptr<T> Read(const std::vector<BYTE>& bytes, int version)
    {
        auto doc = std::make_unique<T>();
        SetReadVersion(version);
        CMemFile file(bytes.data(), bytes.size());
        try {
            CArchive ar(&file, CArchive::load);
            doc->Serialize(ar);
            ar.Close();
        } catch (...) {
            SetReadVersion(-1);
            throw;
        }
        SetReadVersion(-1);
        return doc;
    }

    // Joins the last two bytes, low byte first: 0x9A, 0x03 gives 0x39A. This is the flags word as
    // long as no attachment list follows it. The record must have at least two bytes.
    static uint16_t TailWord(const std::vector<BYTE>& bytes)
    {
        return static_cast<uint16_t>(bytes[bytes.size() - 2] | (bytes[bytes.size() - 1] << 8));
    }

    CGlobalData m_context;
    RecordingViewLink m_view;
    FakeAttachments m_attachments;
};

// Work { A: "x", B: "y1\ry2" } as the Selector shows it, A first.
TEST_F(DocDataTest, TopicOfNotesExportsAsTextAndGoesToTheClipboardSo)
{
    RegisterDocumentModel();
    CCollectionData work;
    work.SetCaption("Work");
    auto* b = new TestDoc;
    b->SetCaption("B");
    b->SetRawText(D("{F12A:-}y1\r{P0}y{CH:shown|http://x.org}2$"), 0);
    auto* a = new TestDoc;
    a->SetCaption("A");
    a->SetRawText(D("x$"), 0);
    // B is appended before A, yet the expected texts have A first, so the export does not simply
    // follow the order of the AppendChild calls.
    work.AppendChild(b);
    work.AppendChild(a);

    struct Case {
        uint32_t flags;
        std::string text;
    };
    const std::string withCaptions = "Work\r\n\tA\r\n\t\tx\r\n\tB\r\n\t\ty1\r\n\t\tyshown2\r\n";
    // Flags 6 put out the captions and indent by one tab for each level. Flag 1 drops the captions
    // and ends each note with an empty line and a "--" line, also after the last note. With 0 the
    // texts follow each other directly. In each form '\r' becomes "\r\n", font and paragraph
    // commands vanish, and the link leaves its shown text, so "y{CH:shown|...}2" becomes
    // "yshown2".
    for (const Case& c : {Case{6, withCaptions},
                          Case{1, "x\r\n\r\n--\r\ny1\r\nyshown2\r\n\r\n--\r\n"},
                          Case{0, "x\r\ny1\r\nyshown2\r\n"}}) {
        std::string out;
        EXPECT_TRUE(work.ExportAsText(out, c.flags));
        EXPECT_EQ(out, c.text) << "flags " << c.flags;
    }
    std::string empty;
    TestDoc blank;
    blank.SetRawText(D("$"), 0);
    // A note without text is still a successful export, and it adds no line break of its own.
    EXPECT_TRUE(blank.ExportAsText(empty, 0));
    EXPECT_EQ(empty, "");

    COleDataSource source;
    ASSERT_TRUE(work.RenderClipboardData(source, CF_TEXT));
    const std::vector<BYTE>* text = source.GetData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    // The clipboard gets the same text as flags 6 plus a terminating null. The string is built
    // from the whole byte range, so a missing or a second null would fail the comparison.
    EXPECT_EQ(std::string(text->begin(), text->end()), withCaptions + '\0');
}

TEST_F(DocDataTest, NewNoteIsTheEndMarkerAlone)
{
    CDocData doc;
    // '$' in the readable texts is the end marker, byte 0x17. Even an empty note holds it, so its
    // text has length 1 and caret 0 stands in front of the marker.
    EXPECT_EQ(R(doc.GetBodyText()), "$");
    EXPECT_EQ(doc.GetCaret(), 0);
    EXPECT_EQ(doc.GetAnchor(), -1);
    EXPECT_EQ(doc.GetWrapMode(), DOC_WRAP_SCREEN);
    EXPECT_EQ(doc.GetDocFlags() & (DOCF_NUMERIC_ONLY | DOCF_CELL_EDITOR | DOCF_LISTED), 0u);
    EXPECT_EQ(doc.GetTypeCode(), ET_NOTE);
    EXPECT_EQ(doc.AsDocument(), &doc);
    EXPECT_EQ(doc.GetBackgroundColorIndex(), 16);
    EXPECT_EQ(doc.GetAttachments(), nullptr);
    EXPECT_FALSE(doc.IsModified(false));
}

TEST_F(DocDataTest, RecordRoundTripInEachVersion)
{
    // The versions are character codes and compare as numbers: '1' is 0x31, '@' is 0x40, 'A' is
    // 0x41 and ']' is 0x5D. The list takes in both sides of the borders tested in this file, such
    // as 'I' and 'J' for the caret's width.
    for (int version : {']', 'Z', 'S', 'R', 'P', 'J', 'I', 'A', '@', '1'}) {
        TestDoc doc;
        // Positions count the bytes of commands too. The font command takes 2 to 9, so 11 is the
        // place between c and d.
        doc.SetRawText(D("ab{F12A:-}cd$"), 11);
        doc.SetSupportTextForms(true);
        doc.SetWrapMode(DOC_WRAP_PRINTER);
        doc.SetTrackChanges(true);
        doc.SetListed(true);
        doc.SetVertScrollBar(true);
        const std::vector<BYTE> bytes = Write(doc, version);
        auto back = Read(bytes, version);
        SCOPED_TRACE(std::string("version ") + static_cast<char>(version));
        EXPECT_EQ(R(back->GetBodyText()), "ab{F12A:-}cd$");
        EXPECT_EQ(back->GetCaret(), 11);
        EXPECT_EQ(back->GetAnchor(), -1);
        EXPECT_TRUE(back->GetSupportTextForms());
        EXPECT_EQ(back->GetWrapMode(), DOC_WRAP_PRINTER);
        EXPECT_TRUE(back->GetTrackChanges());
        EXPECT_TRUE(back->HasVertScrollBar());
        // The listed bit is in the stored word for '@' and '1' as well, as the check below shows,
        // but reading those versions does not put the note on the list.
        EXPECT_EQ(back->IsListed(), version >= 'A');
        EXPECT_EQ(TailWord(bytes), 0x39A); // text forms, printer wrap, bit 4, scroll bar, listed, track
    }
}

TEST_F(DocDataTest, CaretWidthFollowsTheVersion)
{
    TestDoc doc;
    doc.SetRawText(D("ab$"), 1);
    // Tail: caret, the string (length 3, a, b, end marker), the flags word.
    const std::vector<BYTE> narrow = Write(doc, 'I');
    const std::vector<BYTE> wide = Write(doc, 'J');
    // The last two bytes are the flags word and are left out. Before it stand 2 + 1 + 3 = 6 bytes
    // for 'I' and 4 + 1 + 3 = 8 bytes for 'J'. The ranges hold because the note has no attachment
    // list, which would follow the flags.
    const std::vector<BYTE> narrowTail(narrow.end() - 8, narrow.end() - 2);
    const std::vector<BYTE> wideTail(wide.end() - 10, wide.end() - 2);
    EXPECT_EQ(narrowTail, (std::vector<BYTE>{1, 0, 3, 'a', 'b', 0x17}));
    EXPECT_EQ(wideTail, (std::vector<BYTE>{1, 0, 0, 0, 3, 'a', 'b', 0x17}));
}

TEST_F(DocDataTest, FormFieldsKeepTheirTextOnlyUpToR)
{
    TestField field;
    field.SetRawText(D("42$"), 1);
    TestDoc note;
    note.SetRawText(D("42$"), 1);
    const std::vector<BYTE> current = Write(field, ']');
    const std::vector<BYTE> old = Write(field, 'R');
    // Field and note have the same text and caret, so the difference in size is the string alone.
    // A field read back from the current version then shows the bare marker of a new note, while
    // version 'R' brings "42" back.
    EXPECT_EQ(Write(note, ']').size() - current.size(), 4u); // length byte, 4, 2, end marker
    EXPECT_EQ(R(Read<TestField>(current, ']')->GetBodyText()), "$");
    EXPECT_EQ(R(Read<TestField>(old, 'R')->GetBodyText()), "42$");
}

TEST_F(DocDataTest, BoundNoteIsReadWithoutTextOrRepair)
{
    TestDoc doc;
    // The text has an unknown command and the caret is not 0, so stored text or a stored caret
    // that got through would show up in the checks below.
    doc.SetRawText(D("ab{Zxy}$"), 3);
    doc.SetExternalFileRaw("/tmp/bound.txt", 0);
    doc.SetStateBits(State::ExternalInForce, true);
    const std::vector<BYTE> bytes = Write(doc, ']');
    auto back = Read(bytes, ']');
    EXPECT_TRUE(back->HasState(State::ExternalInForce));
    EXPECT_EQ(back->GetCaret(), 0);
    EXPECT_EQ(R(back->GetTextRef()), "$");
}

TEST_F(DocDataTest, StoredWrapModeZeroReadsAsScreen)
{
    TestDoc doc;
    doc.SetWrapMode(DOC_WRAP_PRINTER);
    std::vector<BYTE> bytes = Write(doc, ']');
    // The wrap mode takes bits 2 and 3 of the flags word, and the word's low byte comes first, at
    // size - 2. Clearing 0x0C there leaves mode 0, which has to read as screen wrap.
    bytes[bytes.size() - 2] &= static_cast<BYTE>(~0x0C);
    EXPECT_EQ(Read(bytes, ']')->GetWrapMode(), DOC_WRAP_SCREEN);
}

TEST_F(DocDataTest, AttachmentListGoesWithTheRecord)
{
    TestDoc doc;
    auto* list = new FakeList;
    list->items = {{1, true}, {2, false}};
    doc.AdoptAttachments(list);
    doc.SetRawText(D("x{A01}y{A02}z$"), 0);
    const std::vector<BYTE> bytes = Write(doc, ']');
    // Bit 0 of the flags word says that an attachment list follows. The list's six bytes are cut
    // off first so that TailWord finds the flags.
    EXPECT_EQ(TailWord(std::vector<BYTE>(bytes.begin(), bytes.end() - 6)) & 1, 1); // before the list
    auto back = Read(bytes, ']');
    ASSERT_NE(back->GetAttachments(), nullptr);
    // Loading drops attachment 2, which has no data, together with its command {A02}. Text and
    // list must agree afterwards, so both are checked.
    EXPECT_EQ(R(back->GetBodyText()), "x{A01}yz$");
    EXPECT_FALSE(back->GetAttachments()->Contains(2)); // empty attachments leave the list

    TestDoc empty;
    empty.AdoptAttachments(new FakeList);
    // An empty list is treated like no list: bit 0 stays clear and the flags word is again the end
    // of the record.
    EXPECT_EQ(TailWord(Write(empty, ']')) & 1, 0);

    DocumentHost().attachments.Uninstall();
    // The flags promise a list, but with the host gone nothing can create one to read it, so
    // loading fails instead of skipping the bytes.
    EXPECT_THROW(Read(bytes, ']'), CArchiveException);
}

TEST_F(DocDataTest, ListedNotesJoinAndLeaveTheList)
{
    TestDoc doc;
    doc.SetListed(true);
    const std::vector<BYTE> bytes = Write(doc, ']');
    // The written note leaves the list first, so that the one entry found below can come only from
    // the note being read. The inner block then ends that note's life, which must take it off the
    // list again.
    doc.SetListed(false);
    ASSERT_TRUE(theListedDocuments.empty());
    {
        auto back = Read(bytes, ']');
        ASSERT_EQ(theListedDocuments.size(), 1u);
        EXPECT_EQ(theListedDocuments[0], back.get());
        EXPECT_TRUE(back->IsListed());
    }
    EXPECT_TRUE(theListedDocuments.empty());
}

TEST_F(DocDataTest, LoadingRepairsDamagedTextAndPositions)
{
    // Positions before and after the repair. In the first case {Zxy} takes 2 to 6 and is removed:
    // caret 7 moves back by 5 to 2, and anchor 4, inside the command, goes to its start, 2.
    // Positions past the end stop at the end marker. An early marker becomes a blank. Negative
    // positions become 0, except an anchor of -1, which still means no selection.
    struct Case { const char* text; int caret; int anchor; const char* repaired; int caretAfter; int anchorAfter; };
    const Case cases[] = {
        {"ab{Zxy}c", 7, 4, "abc$", 2, 2},
        {"ab$", 500, 500, "ab$", 2, 2},
        {"ab$$", -4, -7, "ab $", 0, 0},
        {"", 0, -1, "$", 0, -1},
    };
    for (const Case& c : cases) {
        TestDoc doc;
        doc.SetRawText(D(c.text), c.caret, c.anchor);
        doc.RepairAfterLoad();
        EXPECT_EQ(R(doc.GetBodyText()), c.repaired) << c.text;
        EXPECT_EQ(doc.GetCaret(), c.caretAfter) << c.text;
        EXPECT_EQ(doc.GetAnchor(), c.anchorAfter) << c.text;
    }

    TestDoc stored;
    stored.SetRawText(D("ab{Zxy}c"), 7);
    // The same damage goes through a record here, which shows that loading runs the repair by
    // itself.
    auto back = Read(Write(stored, ']'), ']');
    EXPECT_EQ(R(back->GetBodyText()), "abc$");
    EXPECT_EQ(back->GetCaret(), 2);
}

TEST_F(DocDataTest, TruncatedRecordThrowsAtTheEndOfTheData)
{
    TestDoc doc;
    doc.SetRawText(D("abcdef$"), 0);
    std::vector<BYTE> bytes = Write(doc, ']');
    // The five bytes are the two of the flags word and the last three of the text. The length byte
    // still says 7 while 4 bytes are left.
    bytes.resize(bytes.size() - 5); // cut inside the text
    EXPECT_THROW(Read(bytes, ']'), CArchiveException);
}

// Runs ReadDamagedBody on bare body bytes, without the record fields that come before the text.
// The bytes are the string with its length, then the flags word, and either may be damaged or
// absent.
HRESULT ReadBody(TestDoc& doc, const std::vector<BYTE>& bytes, bool& incomplete, int version = ']')
{
    SetReadVersion(version);
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    const HRESULT result = doc.ReadDamagedBody(ar, incomplete);
    SetReadVersion(-1);
    return result;
}

TEST_F(DocDataTest, DamagedBodiesAreSalvaged)
{
    bool incomplete = false;
    TestDoc whole;
    // The length 5 counts the end marker. The flags 0x12, 0x00 make the word 0x0012, whose bit 1
    // is the support for text forms.
    EXPECT_EQ(ReadBody(whole, {5, 'a', 'b', 'c', 'd', 0x17, 0x12, 0x00}, incomplete), S_OK);
    EXPECT_FALSE(incomplete);
    EXPECT_EQ(R(whole.GetBodyText()), "abcd$");
    EXPECT_TRUE(whole.GetSupportTextForms());

    TestDoc cut;
    // The length says 5 but two bytes follow. The salvage then takes the length byte as text as
    // well, adds the missing marker and reports the body as incomplete.
    EXPECT_EQ(ReadBody(cut, {5, 'a', 'b'}, incomplete), S_OK);
    EXPECT_TRUE(incomplete);
    EXPECT_EQ(R(cut.GetBodyText()), "\x05" "ab$");

    TestDoc nulls;
    // The leading null goes away, while the one between x and y becomes a blank.
    EXPECT_EQ(ReadBody(nulls, {0, 'x', 0, 'y', 0x17}, incomplete), S_OK);
    EXPECT_EQ(R(nulls.GetBodyText()), "x y$");

    TestDoc longOne;
    // 0xFF announces a 16-bit length, low byte first: 0x2D, 0x01 is 0x012D = 301, the 300 letters
    // and the end marker.
    std::vector<BYTE> bytes = {0xFF, 0x2D, 0x01};
    bytes.insert(bytes.end(), 300, 'q');
    bytes.push_back(0x17);
    EXPECT_EQ(ReadBody(longOne, bytes, incomplete), S_OK);
    EXPECT_EQ(longOne.GetBodyText(), std::string(300, 'q') + "\x17");

    TestDoc old;
    // In this old version one more byte stands between the text and the flags. The word is then
    // 0x000E, and its bits 2 and 3 give wrap mode 3.
    EXPECT_EQ(ReadBody(old, {3, 'o', 'k', 0x17, 0x00, 0x0E, 0x00}, incomplete, ','), S_OK);
    EXPECT_EQ(R(old.GetBodyText()), "ok$");
    EXPECT_EQ(old.GetWrapMode(), 3);

    TestDoc damaged;
    // A command start without its end loses the start byte and keeps the letter after it as text.
    EXPECT_EQ(ReadBody(damaged, {'a', 1, 'F', 0x17}, incomplete), S_OK);
    EXPECT_EQ(R(damaged.GetBodyText()), "aF$");

    TestDoc nothing;
    // With no bytes, or nothing but a null and the marker, there is no text to save, and the
    // result is an error rather than an empty note.
    EXPECT_EQ(ReadBody(nothing, {}, incomplete), E_UNEXPECTED);
    EXPECT_EQ(ReadBody(nothing, {0, 0x17}, incomplete), E_UNEXPECTED);
}

TEST_F(DocDataTest, CopiesTakeTextFlagsAndAttachments)
{
    TestDoc source;
    source.SetRawText(D("ab{F12A:-}cd$"), 3, 5);
    source.SetSupportTextForms(true);
    source.SetTrackChanges(true);
    source.SetWrapMode(DOC_WRAP_PRINTER);
    source.SetDocFlags(source.GetDocFlags() | DOCF_CELL_EDITOR | DOCF_NUMERIC_ONLY);
    auto* list = new FakeList;
    list->items = {{1, true}};
    source.AdoptAttachments(list);

    CDocData copy(source);
    EXPECT_EQ(copy.GetBodyText(), source.GetBodyText());
    EXPECT_EQ(copy.GetCaret(), 3);
    // The selection stays behind, as does the cell editor flag below, while caret and numeric-only
    // flag are taken over.
    EXPECT_EQ(copy.GetAnchor(), -1);
    EXPECT_TRUE(copy.GetSupportTextForms());
    EXPECT_TRUE(copy.GetTrackChanges());
    EXPECT_EQ(copy.GetWrapMode(), DOC_WRAP_PRINTER);
    EXPECT_EQ(copy.GetDocFlags() & DOCF_CELL_EDITOR, 0u);
    EXPECT_NE(copy.GetDocFlags() & DOCF_NUMERIC_ONLY, 0u);
    ASSERT_NE(copy.GetAttachments(), nullptr);
    EXPECT_NE(copy.GetAttachments(), source.GetAttachments());
    // The clone must belong to the new note. Clone alone would leave the source's owner in it.
    EXPECT_EQ(static_cast<FakeList*>(copy.GetAttachments())->owner, &copy);

    source.SetListed(true);
    CDocData target;
    target.CopyAttributes(&source);
    EXPECT_EQ(target.GetBodyText(), source.GetBodyText());
    EXPECT_TRUE(target.IsListed());
    // The source and the target are both on the list now, so copying the attribute has to enter
    // the target itself and not just set its flag.
    EXPECT_EQ(theListedDocuments.size(), 2u);
    source.SetListed(false);
    target.SetListed(false);
}

TEST_F(DocDataTest, CommandOperationsOnANote)
{
    TestDoc doc;
    doc.SetRawText(D("ab{F12A:-}cd{A03}e$"), 17);
    EXPECT_TRUE(doc.IsCommandStart(2));
    EXPECT_EQ(doc.CommandLengthAt(12), 5);
    // The new command has 12 bytes and the old one 8, so the result is the growth, 4, and the
    // caret behind it moves from 17 to 21. Deleting the command returns its length, 12, and brings
    // the caret to 9. In both texts it stays in front of e.
    EXPECT_EQ(doc.ReplaceCommandAt(2, D("{F14A:Times}")), 4);
    EXPECT_EQ(doc.GetCaret(), 21);
    EXPECT_EQ(doc.DeleteCommandAt(2), 12);
    EXPECT_EQ(R(doc.GetBodyText()), "abcd{A03}e$");
    EXPECT_EQ(doc.GetCaret(), 9);
    EXPECT_TRUE(doc.IsModified(true));

    auto* list = new FakeList;
    list->names = {{3, "plan.pdf"}};
    doc.AdoptAttachments(list);
    doc.ReplaceAttachmentsByNames();
    // The name is put in angle brackets with a blank on each side, in place of the whole command.
    EXPECT_EQ(R(doc.GetBodyText()), "abcd <plan.pdf> e$");

    TestDoc other;
    other.SetRawText(D("{A01}x{A02}{A03}$"), 0);
    other.RemoveAttachmentCommands();
    EXPECT_EQ(R(other.GetBodyText()), "x$");

    TestDoc selected;
    // The link command takes 1 to 8, so caret 1 and anchor 9 enclose exactly that command.
    selected.SetRawText(D("a{CH:x|y}b$"), 1, 9);
    EXPECT_TRUE(selected.IsCommandSelected('C', 'H'));
    EXPECT_FALSE(selected.IsCommandSelected('C', 'R'));
}

TEST_F(DocDataTest, FontDisplayShowsNothingForMixedValues)
{
    TestDoc doc;
    // The selection from 13 to 27 covers b in size 12 and c in size 14, both in Times. The sizes
    // differ and show as an empty string, while the common face is shown.
    doc.SetRawText(D("a{F12A:Times}b{F14A:Times}c$"), 13, 27);
    doc.UpdateFontDisplay(true);
    EXPECT_EQ(m_view.shownSize, "");
    EXPECT_EQ(m_view.shownFace, "Times");
    EXPECT_EQ(theTypingFont.GetState(FA_SIZE), FS_MIXED);

    doc.SetAnchor(-1);
    theRedisplayRequested = false;
    doc.UpdateFontDisplay(false);
    // With false, the display is updated only when a redisplay has been requested. The count is
    // still 1 from the call above.
    EXPECT_EQ(m_view.shows, 1); // no request, no update
    theRedisplayRequested = true;
    doc.UpdateFontDisplay(false);
    EXPECT_EQ(m_view.shownSize, "12");
    EXPECT_EQ(m_view.shownFace, "Times");
}

TEST_F(DocDataTest, FixFontsAndCompactCommands)
{
    TestDoc doc;
    doc.SetRawText(D("ab$"), 2);
    CRecordingBarScope status;
    ASSERT_TRUE(doc.FixFonts());
    EXPECT_TRUE(status.bar.Showed("Fixing Fonts..."));
    // The text had no font at its start, so a complete font command is put there, and the caret
    // goes to 0.
    EXPECT_EQ(R(doc.GetBodyText()), "{F10-:Arial}ab$");
    EXPECT_EQ(doc.GetCaret(), 0);

    TestDoc big;
    // With its marker this text is 4 below the limit, too little for the 12 bytes of {F10-:Arial}.
    // FixFonts must refuse, report the error and leave the length as it was.
    big.SetRawText(std::string(kMaxDocumentLength - 5, 'x') + "\x17", 0);
    EXPECT_FALSE(big.FixFonts());
    EXPECT_EQ(m_view.error, "The document is too large...");
    EXPECT_EQ(big.GetBodyText().size(), kMaxDocumentLength - 4);

    TestDoc tidy;
    tidy.SetRawText(D("a{F12A:-}{F14A:-}b  \r$"), 18);
    tidy.CompactCommands();
    // The first of two neighbouring font commands has no text to act on and goes, as do the blanks
    // and the paragraph end before the marker. The caret, just behind b, moves from 18 to 10 with
    // the 8 bytes removed.
    EXPECT_EQ(R(tidy.GetBodyText()), "a{F14A:-}b$");
    EXPECT_EQ(tidy.GetCaret(), 10);
    EXPECT_TRUE(tidy.IsModified(false));
    EXPECT_TRUE(tidy.GetTakeCaretColumn());
}

TEST_F(DocDataTest, DocumentSettingsDefaultsAndRoundTrip)
{
    // mkdtemp writes the directory's name over the X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/kvdocXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/KV.INI";
    theDocSettings = CDocSettings();
    theDocSettings.dateMarker = "changed";
    {
        CSettingsIniFile missing(false, path.c_str());
        ExchangeDocumentSettings(missing);
    }
    EXPECT_EQ(theDocSettings.dateMarker, "changed"); // no section: nothing read

    {
        CSettingsIniFile out(true, path.c_str());
        theDocSettings.dateMarker = "@D";
        StampCount = 7;
        theDocSettings.pasteHtmlWithUrl = true;
        ExchangeDocumentSettings(out);
        ASSERT_TRUE(out.Save());
    }
    theDocSettings = CDocSettings();
    // StampCount is not part of theDocSettings, so resetting the structure does not touch it. With
    // both reset, the values checked below must come from the file.
    StampCount = 1;
    {
        CSettingsIniFile in(false, path.c_str());
        ExchangeDocumentSettings(in);
    }
    EXPECT_EQ(theDocSettings.dateMarker, "@D");
    EXPECT_EQ(StampCount, 7);
    StampCount = 1;
    EXPECT_TRUE(theDocSettings.pasteHtmlWithUrl);
    // A suffix that is a single blank must survive the file, where trimming would lose it.
    EXPECT_EQ(theDocSettings.dateSuffix, " ");
    EXPECT_EQ(theDocSettings.timeMarker, "@t");
    // The file goes first, because a directory can be removed only when it is empty.
    std::remove(path.c_str());
    std::remove(pattern);
}

} // namespace

namespace {

TEST_F(DocDataTest, RegisteredNotesComeFromTheElementFactory)
{
    // The factory makes a note only for a registered type, so this test registers the model itself
    // and does not depend on another test having run.
    RegisterDocumentModel();
    std::unique_ptr<CElementData> element(CreateElementOfType(ET_NOTE));
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->AsDocument(), nullptr);
    EXPECT_EQ(R(element->AsDocument()->GetBodyText()), "$");
}

} // namespace
