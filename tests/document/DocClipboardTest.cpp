// Copying a note's selection to the clipboard and pasting into notes, through the process's own
// clipboard: the own text's leading commands, plain text with CR LF, pasting plain and own text
// (with the layout and font after the insertion kept), cut with undo, and damaged clipboard data.
#include "DocEditSupport.h"
#include "elements/ElementsHost.h"
#include "foundation/ClipFormats.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"
#include "topics/CollData.h"

namespace {

class ClipboardTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // A fresh process clipboard for each test.
        PlatformHost().clipboard.Install(&clipboard);
    }
    void TearDown() override
    {
        PlatformHost().clipboard.Uninstall();
        EditTest::TearDown();
    }
    std::string Clip(UINT format)
    {
        std::vector<BYTE> bytes;
        if (!PlatformHost().clipboard.Get().GetClipboardData(format, bytes))
            return "<none>";
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.back(), 0) << "formats end with a zero byte";
        return R(std::string(bytes.begin(), bytes.end() - 1));
    }
    void PutOnClipboard(UINT format, const std::string& text)
    {
        auto source = std::make_unique<COleDataSource>();
        std::vector<BYTE> bytes(text.begin(), text.end());
        bytes.push_back(0);
        source->CacheGlobalData(format, std::move(bytes));
        ASSERT_TRUE(COleDataSource::SetClipboard(std::move(source)));
    }

    IClipboardHost clipboard;
};

TEST_F(ClipboardTest, OwnTextCarriesTheFontAndLayoutInEffect)
{
    struct Case { const char* note; const char* own; const char* plain; };
    const Case cases[] = {
        // The middle of a bold line: the bold font first.
        {"{F---B:-}x~abc^y$", "{F---B:-}abc", "abc"},
        // Across a line end: the layout of the first selected line end, then the font at the start.
        {"{LC000000}{F---I:-}one ~two\rth^ree$", "{LC000000}{F---I:-}two\rth", "two\r\nth"},
        // A leading print command stays first.
        {"a\r~{P0}{LR000000}bc\rd^e$", "{P0}{LR000000}{F---:-}bc\rd", "bc\r\nd"},
        // A font command at the end is dropped; none in the note gives the default one.
        {"~ab{F---U:-}^cd$", "{F---:-}ab", "ab"},
        // Only commands before the first line end: nothing is put in front.
        {"~{F---B:-}\rab^$", "{F---B:-}\rab", "\r\nab"},
        // A lone LF of other programs' text becomes CR LF too.
        {"~a\nb^$", "{F---:-}a\nb", "a\r\nb"},
    };
    for (const Case& c : cases) {
        doc.Set(c.note);
        ASSERT_TRUE(doc.CopySelection()) << c.note;
        EXPECT_EQ(Clip(ClipFormats().formattedText), c.own) << c.note;
        EXPECT_EQ(Clip(CF_TEXT), c.plain) << c.note;
    }
}

TEST_F(ClipboardTest, CopyWithoutSelectionKeepsTheClipboard)
{
    PutOnClipboard(CF_TEXT, "kept");
    doc.Set("abc^$");
    EXPECT_FALSE(doc.CopySelection());
    EXPECT_EQ(doc.CutSelection(), 0);
    EXPECT_EQ(Clip(CF_TEXT), "kept");
}

TEST_F(ClipboardTest, PlainTextOfANoteCopiedAsAnItemHasItsCaption)
{
    doc.SetCaption("Title");
    doc.Set("{F---B:-}body\rline^$");
    COleDataSource source;
    ASSERT_TRUE(doc.RenderClipboardData(source, CF_TEXT));
    const std::vector<BYTE>* plain = source.GetData(CF_TEXT);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(plain->begin(), plain->end() - 1), "Title\r\n\r\nbody\r\nline");
    EXPECT_TRUE(source.HasFormat(ClipFormats().formattedText));
    // The note's own caret and selection are as they were.
    EXPECT_EQ(doc.Shown(), "{F---B:-}body\rline^$");
}

// A note's item dragged into a note: its caption as a bold heading, then its text; a topic
// brings its caption only.
TEST_F(ClipboardTest, ADroppedNoteComesWithItsCaptionAsAHeading)
{
    CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    TestDoc dragged;
    dragged.SetCaption("Plan");
    dragged.Set("one {F---I:-}two^$");
    COleDataSource item;
    ASSERT_TRUE(dragged.PutIntoDataSource(item));
    Start("ab^cd$");
    ASSERT_TRUE(doc.InsertDataObject(&item, 0, 1, false));
    EXPECT_EQ(doc.Text(), "a\r{F---B:-}Plan{F---:-}\r\r{F---:-}one {F---I:-}two{F---:-}bcd$");
    EXPECT_TRUE(RepairKeeps(doc.GetTextRef()));

    // Without text the caption alone.
    dragged.Set("^$");
    COleDataSource empty;
    ASSERT_TRUE(dragged.PutIntoDataSource(empty));
    Start("ab^$");
    ASSERT_TRUE(doc.InsertDataObject(&empty, 0, 2, false));
    EXPECT_EQ(doc.Text(), "abPlan$");

    // A topic comes as its summary; without a summary builder nothing is inserted.
    CCollectionData topic;
    topic.SetCaption("Topic");
    COleDataSource topicItem;
    ASSERT_TRUE(topic.PutIntoDataSource(topicItem));
    UINT format = 0;
    ASSERT_TRUE(doc.CanAcceptData(topicItem, &format));
    EXPECT_EQ(format, ClipFormats().element);
    Start("ab^$");
    EXPECT_FALSE(doc.InsertDataObject(&topicItem, 0, 1, false));
    EXPECT_EQ(doc.Text(), "ab$");
    SetThreadContext(nullptr);
}

// Rich text dropped or pasted from another program is read with its formatting; before the plain
// text it comes with, after the program's own text.
TEST_F(ClipboardTest, RichTextIsReadWithItsFormattingAfterTheOwnText)
{
    COleDataSource data;
    const std::string rtf = "{\\rtf1 {\\b x}y}";
    data.CacheGlobalData(RegisterClipboardFormat("Rich Text Format"), std::vector<BYTE>(rtf.begin(), rtf.end() + 1));
    data.CacheGlobalData(CF_TEXT, {'x', 'y', 0});
    UINT format = 0;
    ASSERT_TRUE(doc.CanAcceptData(data, &format));
    EXPECT_EQ(format, RegisterClipboardFormat("Rich Text Format"));
    Start("ab^cd$");
    ASSERT_TRUE(doc.InsertDataObject(&data, 0, 2, false));
    EXPECT_EQ(doc.Text(), "ab{F---B:-}x{F---:-}ycd$");

    COleDataSource both;
    both.CacheGlobalData(ClipFormats().formattedText, {'o', 'w', 'n', 0});
    both.CacheGlobalData(RegisterClipboardFormat("Rich Text Format"), std::vector<BYTE>(rtf.begin(), rtf.end() + 1));
    ASSERT_TRUE(doc.CanAcceptData(both, &format));
    EXPECT_EQ(format, ClipFormats().formattedText);

    // Damaged rich text inserts nothing and keeps the note.
    COleDataSource damaged;
    damaged.CacheGlobalData(RegisterClipboardFormat("Rich Text Format"), {'{', 'x', 0});
    Start("ab^$");
    EXPECT_FALSE(doc.InsertDataObject(&damaged, 0, 1, false));
    EXPECT_EQ(doc.Text(), "ab$");
}

// With rich text wanted as plain text, rich text comes as the plain text offered with it, and
// is refused without one; the program's own text stays its own.
TEST_F(ClipboardTest, RichTextAsPlainTextTakesTheOfferedPlainText)
{
    struct PlainTextHost : IElementHost
    {
        bool PasteRichTextAsPlainText() override { return true; }
    } host;
    IElementHost* previous = ElementsHost().application.Install(&host);
    const UINT rtf = RegisterClipboardFormat("Rich Text Format");
    struct Case
    {
        std::vector<UINT> offered;
        UINT chosen;        // 0: refused
        const char* after;  // the note after the drop
    } cases[] = {
        {{rtf, CF_TEXT}, CF_TEXT, "abxycd$"},
        {{rtf}, 0, "abcd$"},
        {{ClipFormats().formattedText, rtf, CF_TEXT}, ClipFormats().formattedText, "abowncd$"},
    };
    for (const Case& test : cases) {
        COleDataSource data;
        for (UINT offered : test.offered) {
            const std::string text = offered == rtf ? "{\\rtf1 {\\b x}y}" : offered == CF_TEXT ? "xy" : "own";
            data.CacheGlobalData(offered, std::vector<BYTE>(text.begin(), text.end() + 1));
        }
        UINT format = 12345;
        EXPECT_EQ(doc.CanAcceptData(data, &format), test.chosen != 0) << test.after;
        EXPECT_EQ(format, test.chosen) << test.after;
        Start("ab^cd$");
        EXPECT_EQ(doc.InsertDataObject(&data, 0, 2, false), test.chosen != 0) << test.after;
        EXPECT_EQ(doc.Text(), test.after);
    }
    ElementsHost().application.Install(previous);
}

TEST_F(ClipboardTest, PastingPlainTextCleansCommandBytesAndLineEnds)
{
    Start("ab^cd$");
    PutOnClipboard(CF_TEXT, std::string("x\r\ny\nz\x01" "F---B:-\x02w\x17q", 19));
    ASSERT_TRUE(doc.Paste(false));
    Snap();
    EXPECT_EQ(doc.Shown(), "abx\ry\rz F---B:- w q^cd$");
    EXPECT_TRUE(RepairKeeps(doc.GetTextRef()));
    EXPECT_EQ(UndoCount(), 1u) << "one undo step";
    ReplayUndoRedo();
}

TEST_F(ClipboardTest, PastingOwnTextKeepsTheFontAndLayoutAfterIt)
{
    struct Case { const char* note; const char* own; const char* after; };
    const Case cases[] = {
        // The pasted bold ends; the text after it goes on in the note's font.
        {"ab^cd$", "{F---B:-}XY", "ab{F---B:-}XY{F---:-}^cd$"},
        // In the middle of a paragraph the leading print and layout commands are dropped.
        {"ab^cd$", "{P0}{LC000000}{F---I:-}XY", "ab{F---I:-}XY{F---:-}^cd$"},
        // A layout in the text: the following paragraph keeps its own layout.
        {"{LR000000}one\r^two$", "{LC000000}{F---:-}x\ry\r", "{LR000000}one\r{LC000000}{F---:-}x\ry\r{LR000000}^two$"},
        // The selection is replaced.
        {"a~bbb^c$", "{F---:-}X", "a{F---:-}X^c$"},
    };
    for (const Case& c : cases) {
        Start(c.note);
        PutOnClipboard(ClipFormats().formattedText, D(c.own));
        ASSERT_TRUE(doc.Paste(false)) << c.note;
        Snap();
        EXPECT_EQ(doc.Shown(), c.after) << c.own;
        EXPECT_TRUE(RepairKeeps(doc.GetTextRef())) << c.own;
        ReplayUndoRedo();
    }
}

TEST_F(ClipboardTest, CopyThenPasteIntoAnotherNoteGivesTheSameFormatting)
{
    doc.Set("plain {F---B:-}~bold{F---:-} and^ more$");
    ASSERT_TRUE(doc.CopySelection());
    TestDoc other;
    other.Set("X^Y$");
    ASSERT_TRUE(other.Paste(false));
    EXPECT_EQ(other.Shown(), "X{F---B:-}bold{F---:-} and^Y$");
    TestDoc plain;
    plain.Set("X^Y$");
    ASSERT_TRUE(plain.Paste(true));
    EXPECT_EQ(plain.Shown(), "Xbold and^Y$");
}

TEST_F(ClipboardTest, CutCopiesAndDeletesInOneUndoStep)
{
    Start("one ~two^ three$");
    ASSERT_EQ(doc.CutSelection(), 1);
    Snap();
    EXPECT_EQ(doc.Shown(), "one ^ three$");
    EXPECT_EQ(Clip(CF_TEXT), "two");
    EXPECT_EQ(UndoCount(), 1u);
    ReplayUndoRedo();

    host.readOnly = true;
    doc.Set("one ~two^ three$");
    EXPECT_EQ(doc.CutSelection(), 0);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(doc.Text(), "one two three$");
}

TEST_F(ClipboardTest, DamagedOwnTextIsRepairedOrRefusedWithAMessage)
{
    struct Case { std::string clip; const char* after; };
    const Case cases[] = {
        // An unterminated command, a stray command end and an end marker inside.
        {D("{F---B:-}ok{F-") + "\x17" + D("}zz{Lbad"), nullptr},
        // An attachment command without attachments on the clipboard goes.
        {D("a{A07}b"), "xab^y$"},
        // Nothing but commands.
        {D("{F---B:-}"), "x{F---B:-}{F---:-}^y$"},
    };
    for (const Case& c : cases) {
        Start("x^y$");
        PutOnClipboard(ClipFormats().formattedText, c.clip);
        doc.Paste(false);
        EXPECT_TRUE(RepairKeeps(doc.GetTextRef())) << R(c.clip);
        EXPECT_EQ(doc.GetTextRef().back(), '\x17');
        EXPECT_EQ(std::count(doc.GetTextRef().begin(), doc.GetTextRef().end(), '\x17'), 1) << R(c.clip);
        if (c.after) {
            EXPECT_EQ(doc.Shown(), c.after) << R(c.clip);
        }
    }
    // Nothing a note reads: the message, and the note as it was.
    auto source = std::make_unique<COleDataSource>();
    source->CacheGlobalData(RegisterClipboardFormat("Some Other Format"), {1, 2, 3});
    ASSERT_TRUE(COleDataSource::SetClipboard(std::move(source)));
    host.questions.clear();
    Start("x^y$");
    EXPECT_FALSE(doc.Paste(false));
    EXPECT_EQ(doc.Shown(), "x^y$");
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find("Pasting from the clipboard failed."), std::string::npos);
}

// A dropped format that holds no byte at all inserts nothing.
TEST_F(ClipboardTest, ADropOfAnEmptyFormatInsertsNothing)
{
    for (UINT format : {CF_TEXT, ClipFormats().formattedText, RegisterClipboardFormat("Rich Text Format")}) {
        COleDataSource data;
        data.CacheGlobalData(format, {});
        doc.Set("x^y$");
        EXPECT_FALSE(doc.InsertDataObject(&data, format, 1, false)) << format;
        EXPECT_EQ(doc.Text(), "xy$");
    }
}

// Pastes hold a note to the size it takes: what would pass it is refused with the message once.
TEST_F(ClipboardTest, APasteThatWouldPassTheNoteSizeIsRefusedWithTheMessage)
{
    struct Case { size_t length; bool pasted; };
    const Case cases[] = {{kMaxNoteText - 3, true}, {kMaxNoteText - 2, false}};
    for (const Case& c : cases) {
        PutOnClipboard(CF_TEXT, std::string(c.length, 'a'));
        host.questions.clear();
        Start("xy^$");
        EXPECT_EQ(doc.Paste(false), c.pasted) << c.length;
        EXPECT_EQ(doc.GetTextRef().size(), c.pasted ? c.length + 3 : 3u);
        EXPECT_EQ(host.questions.size(), c.pasted ? 0u : 1u);
    }
}

TEST_F(ClipboardTest, PasteRefusesAReadOnlyNoteAndArmouredText)
{
    PutOnClipboard(CF_TEXT, "x");
    Start("a^b$");
    doc.SetReadOnly(true);
    EXPECT_FALSE(doc.Paste(false));
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(doc.Text(), "ab$");
    doc.SetReadOnly(false);

    // A pasted armoured block marks the note.
    PutOnClipboard(CF_TEXT, "-----BEGIN PGP MESSAGE-----\nabc\n-----END PGP MESSAGE-----\n");
    Start("^$");
    ASSERT_TRUE(doc.Paste(false));
    EXPECT_TRUE(doc.GetDocFlags() & DOCF_ARMOURED);
}

TEST_F(ClipboardTest, AppendAddsTheSelectionToTheClipboardText)
{
    PutOnClipboard(CF_TEXT, "first ");
    doc.Set("a ~second^ b$");
    ASSERT_TRUE(doc.Append());
    EXPECT_EQ(Clip(CF_TEXT), "first second");
}

} // namespace
