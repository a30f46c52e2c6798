// The divider and the e-mail grid header: their records in every version, the divider's rules and
// conversions, the header's columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "attachments/DividerData.h"
#include "attachments/GridHeader.h"
#include "document/DocData.h"
#include "foundation/DisplayLine.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "support/ElementHosts.h"
#include "topics/ElementFactory.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"
#include "support/RecordBytes.h"

namespace {

// Write() and TearDown() set the write version back to this value, so a test that writes an old
// version does not affect what follows.
constexpr int kCurrent = 93;

// One object serves as element host and as undo host. Its root refers to the tree of the running
// test without owning it; the fixture deletes the tree and then clears the reference.
class CKindsHost : public IElementHost, public CTopicsUndoHost
{
public:
    CTestRootFile root;
};

class SmallKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        InstallElementHosts(&m_host);
        // The three registrations let ReadElement create notes, dividers and grid headers from the
        // types stored in a record.
        RegisterDocumentModel();
        RegisterDividers();
        RegisterGridHeaders();
        root = new CCollectionData;
        m_host.root = root;
        topic = new CCollectionData;
        topic->SetCaption("Mail");
        // The tree owns topic from here on, so TearDown deletes root alone.
        root->InsertChild(0, topic);
    }
    void TearDown() override
    {
        // The undo and redo lists and the current element can refer to elements of the tree, so
        // they are cleared before it is deleted.
        ClearUndoList();
        ClearRedoList();
        CElementData::CurrentElement = nullptr;
        delete root;
        m_host.root = nullptr;
        RestoreElementHosts();
        DocumentHost().attachments.Uninstall();
        SetWriteVersion(kCurrent);
        SetReadVersion(-1);
        // Comes last because the version setters before it work on the context.
        SetThreadContext(nullptr);
    }

    // Gives the element's own record without the type in front of it, unlike Write() below. That
    // is how a test can see that a divider has no record of its own before 'U'.
    static std::vector<BYTE> WriteRecord(CElementData& item, int version)
    {
        return WriteRecordBytes(item, version);
    }
    static std::vector<BYTE> Write(CElementData* element, int version)
    {
        SetWriteVersion(version);
        CMemFile file;
        {
            // The archive lives in an inner block and is closed there, so its buffer is in the
            // file before Detach takes the bytes.
            CKorvaneArchive ar(&file, CArchive::store);
            WriteElement(ar, element, version);
            ar.Close();
        }
        SetWriteVersion(kCurrent);
        return file.Detach();
    }
    // The caller owns the result. A record that cannot be read gives null instead of an exception,
    // and the read version goes back to -1 in both cases.
    static CElementData* Read(const std::vector<BYTE>& bytes, int version)
    {
        SetReadVersion(version);
        CMemFile file(bytes.data(), bytes.size());
        CElementData* element = nullptr;
        {
            CKorvaneArchive ar(&file, CArchive::load);
            try {
                element = ReadElement(ar, version);
            } catch (const CException&) {
                element = nullptr;
            }
        }
        SetReadVersion(-1);
        return element;
    }

    CGlobalData m_context;
    CKindsHost m_host;
    CCollectionData* root = nullptr;
    CCollectionData* topic = nullptr;
};

TEST_F(SmallKindsTest, RecordsOfEveryVersionReadBack)
{
    struct Case {
        int version;
        bool dividerRecord;
    } const cases[] = {{'L', false}, {'T', false}, {'U', true}, {'X', true}, {kCurrent, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CDividerData divider;
        divider.SetCaption("Done");
        CElementData plain;
        plain.SetCaption("Done");
        const std::vector<BYTE> record = WriteRecord(divider, c.version);
        if (c.dividerRecord) {
            const std::vector<BYTE> element = WriteRecord(plain, c.version);
            // From 'U' on a divider's record is that of a plain element with the same caption plus
            // four zero bytes.
            ASSERT_EQ(record.size(), element.size() + 4);
            EXPECT_EQ(std::vector<BYTE>(record.end() - 4, record.end()), std::vector<BYTE>(4, 0));
        } else {
            EXPECT_TRUE(record.empty()) << "no divider record before 'U'";
        }
        std::unique_ptr<CElementData> back(Read(Write(&divider, c.version), c.version));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetTypeCode(), ET_DIVIDER);
        // Before 'U' the type is all that is stored, so the divider comes back as a divider but
        // without its caption.
        EXPECT_EQ(back->GetCaption(), c.dividerRecord ? "Done" : "");

        CGridHeaderData header("+Subject|-Cc|+Time", 31);
        const std::vector<BYTE> bytes = Write(&header, c.version);
        std::unique_ptr<CElementData> readHeader(Read(bytes, c.version));
        auto* h = dynamic_cast<CGridHeaderData*>(readHeader.get());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->GetColumns(), "+Subject|-Cc|+Time");
        EXPECT_EQ(h->GetMaxColumnWidth(), 31);
        // The caption is derived from the columns: entries with + are joined by tabs and -Cc is
        // left out.
        EXPECT_EQ(h->GetCaption(), "Subject\tTime");
        EXPECT_EQ(Write(h, c.version), bytes);
    }
}

TEST_F(SmallKindsTest, ADamagedHeaderRecordGivesTheReadError)
{
    CGridHeaderData header(kDefaultGridColumns, 25);
    std::vector<BYTE> bytes = Write(&header, kCurrent);
    bytes.resize(bytes.size() - 2); // inside the width
    std::unique_ptr<CElementData> back(Read(bytes, kCurrent));
    // Read() turns the archive's exception into null, so this shows that a header with half a
    // width is refused as a whole.
    EXPECT_EQ(back, nullptr);
}

TEST_F(SmallKindsTest, DividerRulesShareTheFreeWidth)
{
    // left and right are the expected widths of the two rules. With two marks the sum is 300 - 20
    // - 30 - 10 - 10 - 34 - 10 = 186, so 93 for each.
    struct Case {
        int width, caption, icons, left, right;
    } const cases[] = {
        {300, 0, 0, 140, 140},  // no caption, no status mark: one gap before the first rule
        {300, 30, 0, 115, 115}, // "Done": 300 - 20 - 30 - 10 - 10
        {300, 31, 0, 114, 115}, // the odd pixel goes right
        {300, 30, 2, 93, 93},   // two marks: 34 pixels and a third gap
        {40, 100, 0, 0, 0},     // no room: no rules
    };
    for (const Case& c : cases) {
        // Starting at -1 makes an output that was never set visible, since 0 is a valid result.
        int left = -1, right = -1;
        CDividerData::SplitRules(c.width, c.caption, c.icons, left, right);
        EXPECT_EQ(left, c.left) << c.width << " " << c.caption << " " << c.icons;
        EXPECT_EQ(right, c.right) << c.width << " " << c.caption << " " << c.icons;
    }
}

TEST_F(SmallKindsTest, DividerLineHoldsTwoRulesAroundTheCaption)
{
    auto* divider = new CDividerData;
    divider->SetCaption("Done");
    topic->InsertChild(0, divider);
    const std::string line = divider->BuildDividerLine(300, 255);
    std::vector<int> rules;
    std::string text;
    CDisplayLineReader reader(line);
    for (CDisplayLinePiece piece; reader.Next(piece);) {
        // Rules are drawn as colour boxes, with the width at byte 4 of the parameters and the
        // height at byte 8. Other commands in the line are passed over, so they may change without
        // breaking this test.
        if (piece.kind == CDisplayLinePiece::Command && piece.code == DLC_COLOR_BOX) {
            rules.push_back(piece.Int32Param(4));
            EXPECT_EQ(piece.Int32Param(8), 1) << "a rule one pixel high";
        }
        if (piece.kind == CDisplayLinePiece::Text)
            text += piece.text;
    }
    // The default measure is 8 pixels a byte: 300 - 20 - 32 - 20 = 228.
    EXPECT_EQ(rules, (std::vector<int>{114, 114}));
    EXPECT_EQ(text, "Done");
}

TEST_F(SmallKindsTest, DividerChangesIntoANoteOrATopicInItsPlace)
{
    for (int target : {ET_NOTE, ET_TOPIC}) {
        SCOPED_TRACE(target);
        auto* above = new CCollectionData;
        topic->InsertChild(0, above);
        auto* divider = new CDividerData;
        // Inserted at 0, it pushes above to position 1. The new element must take over position 0
        // and leave above where it is.
        topic->InsertChild(0, divider);
        // Read before the change, because the divider is no longer in the tree afterwards.
        const uint32_t stamp = divider->GetStamp();
        EXPECT_TRUE(divider->CanChangeInto(target));
        EXPECT_FALSE(divider->CanChangeInto(ET_FILE));
        ASSERT_EQ(divider->ChangeInto(target, 0), 1);
        CElementData* made = topic->GetChildAt(0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTypeCode(), target);
        EXPECT_EQ(made->GetStamp(), stamp);
        // The divider has no caption, so a row of 30 dashes takes its place: inside the text for a
        // note, as the caption for a topic.
        if (target == ET_NOTE)
            EXPECT_NE(static_cast<CDocData*>(made)->GetTextRef().find(std::string(30, '-')), std::string::npos);
        else
            EXPECT_EQ(made->GetCaption(), std::string(30, '-'));
        EXPECT_EQ(topic->GetChildAt(1), above);
        ASSERT_TRUE(DoUndo());
        EXPECT_EQ(topic->GetChildAt(0)->GetTypeCode(), ET_DIVIDER) << "the divider comes back";
        // Empties the topic and then the undo list, so the second target starts from the same
        // state as the first.
        topic->DeleteAllChildren();
        ClearUndoList();
    }
}

TEST_F(SmallKindsTest, HeaderCaptionNamesTheShownColumns)
{
    EXPECT_EQ(GridCaptionOf(kDefaultGridColumns), "Subject\tFrom\tTo\tTime\tSent");
    // Hidden columns leave no trace in the caption, not even a tab, so with none shown it is
    // empty, just as for an empty column text.
    EXPECT_EQ(GridCaptionOf("-Subject|-From"), "");
    EXPECT_EQ(GridCaptionOf(""), "");

    for (const char* caption : {"a\tb\tc", "one", "x\ty"}) {
        auto* mail = new CCollectionData;
        mail->SetCaption(caption);
        topic->InsertChild(0, mail);
    }
    CGridHeaderData* header = EnsureGridHeader(*topic);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetColumns(), kDefaultGridColumns);
    // Five named columns and three without a name, which appear in the caption text below as "<
    // >".
    EXPECT_EQ(header->CountVisibleColumns(), 5 + 3);
    std::string shown;
    header->GetCaptionText(shown, -1, false);
    EXPECT_EQ(shown, "Subject\tFrom\tTo\tTime\tSent\t< >\t< >\t< >");
    EXPECT_FALSE(header->CanUseRecycleBin());
}

TEST_F(SmallKindsTest, HidingAColumnChangesOnlyItsOwnEntry)
{
    // "Reply To" contains "To", so hiding the second column must work on whole entries and not on
    // the first place where the name is found.
    CGridHeaderData header("+Reply To|+To|+Time", 25);
    ASSERT_EQ(header.GetCaption(), "Reply To\tTo\tTime");
    EXPECT_TRUE(header.HideColumn(1));
    EXPECT_EQ(header.GetColumns(), "+Reply To|-To|+Time");
    EXPECT_EQ(header.GetCaption(), "Reply To\tTime");
    // An index beyond the last column is refused with false.
    EXPECT_FALSE(header.HideColumn(5));
}

TEST_F(SmallKindsTest, DeletedHeaderLeavesItsColumnsWithTheTopic)
{
    // These are the topic's own copies of the columns and the width. A header created later starts
    // from them and not from the defaults.
    topic->SetGridHeaderCopies("+From|-To|+Sent", 12);
    CGridHeaderData* header = EnsureGridHeader(*topic);
    ASSERT_NE(header, nullptr);
    header->HideColumn(0);
    // Writes the header's present columns back to the topic before the header goes, so -From
    // survives. The old pointer must not be used after this; the test fetches a new header below.
    RemoveGridHeader(*topic);
    EXPECT_EQ(FindGridHeader(*topic), nullptr);
    EXPECT_EQ(topic->GetGridHeaderText(), "-From|-To|+Sent");
    header = EnsureGridHeader(*topic);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetColumns(), "-From|-To|+Sent");
    EXPECT_EQ(header->GetMaxColumnWidth(), 12);
}

TEST_F(SmallKindsTest, GridChoiceSwitchesTheHeaderAndKeepsTheColumns)
{
    // Entries are separated by | and start with + for shown or - for hidden; the rest is the name,
    // which may contain blanks. Joining the parsed entries gives the same text again.
    const std::vector<CGridColumn> parsed = ParseGridColumns("+Reply To|-To|+Time");
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0].name, "Reply To");
    EXPECT_FALSE(parsed[1].shown);
    EXPECT_EQ(JoinGridColumns(parsed), "+Reply To|-To|+Time");
    EXPECT_TRUE(ParseGridColumns("").empty());

    // A topic without a header and without stored columns answers with the defaults.
    CGridChoice choice = GetGridChoice(*topic);
    EXPECT_FALSE(choice.showAsGrid);
    EXPECT_EQ(choice.columns, GetDefaultGridColumns());
    EXPECT_EQ(choice.maxWidth, GetDefaultMaxColumnLen());

    // Reordered and one hidden, as the dialog answers.
    choice = {true, "+Time|-Subject|+From", 9};
    ApplyGridChoice(*topic, choice);
    CGridHeaderData* header = FindGridHeader(*topic);
    ASSERT_NE(header, nullptr);
    // Follows the order of the entries, not that of the default columns, and skips the hidden
    // Subject.
    EXPECT_EQ(header->GetCaption(), "Time\tFrom");
    EXPECT_EQ(header->GetMaxColumnWidth(), 9);

    // The header's own change is what the dialog starts with next time.
    header->HideColumn(0);
    // While a header exists, the choice comes from its present columns and not from what was
    // applied earlier.
    choice = GetGridChoice(*topic);
    EXPECT_TRUE(choice.showAsGrid);
    EXPECT_EQ(choice.columns, "-Time|-Subject|+From");

    choice.showAsGrid = false;
    // Switching the grid off removes the header but leaves its columns with the topic, so
    // switching it on again would restore them.
    ApplyGridChoice(*topic, choice);
    EXPECT_EQ(FindGridHeader(*topic), nullptr);
    EXPECT_EQ(GetGridChoice(*topic).columns, "-Time|-Subject|+From");
}

} // namespace
