// Summaries of a small tree written into notes, the outline form and the stamp texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "topics/CollData.h"
#include "views/ItemSummary.h"

namespace {

// The literal is split because a hex escape takes in as many hex digits as follow: "\x01F" would
// be one character, as F is a hex digit.
const std::string kBold = std::string("\x01") + "F---B:-" + "\x02";
const std::string kNormal = std::string("\x01") + "F---:-" + "\x02";

// Builds the layout command expected before a line at this level, half a unit of indent for each
// level. Level 0 sets no indent but still yields a command text, so Layout(0) is needed in the
// expected strings too.
std::string Layout(int level)
{
    CLayoutCmd layout;
    if (level > 0)
        layout.SetLeftIndent(level * 0.5);
    return layout.GetText();
}

CDocData* Note(const std::string& caption, const std::string& body)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    note->InsertTextAt(0, body);
    return note;
}

// Projects (shown first to last: Alpha, an empty caption, Beta with Gamma).
class SummaryTree : public testing::Test
{
protected:
    // Children are shown from the last appended to the first, so Beta goes in first to appear
    // last. The model is registered before the first append because topics take notes only after
    // that.
    void SetUp() override
    {
        RegisterDocumentModel();
        m_root.SetCaption("Projects");
        auto* beta = new CCollectionData;
        beta->SetCaption("Beta");
        ASSERT_EQ(beta->AppendChild(Note("Gamma", "g1\r\ng2\r\n")), 0);
        ASSERT_EQ(m_root.AppendChild(beta), 0);
        ASSERT_EQ(m_root.AppendChild(Note("", "")), 0);
        ASSERT_EQ(m_root.AppendChild(Note("Alpha #key part", "one\r\n\r\ntwo #key\r\nthree\r\nfour #key\r\nfive")), 0);
        m_out = new CDocData;
        m_out->SetCaption("Summary");
        ASSERT_EQ(m_target.AppendChild(m_out), 0);
    }

    // The output note lives in a topic of its own, so the summary is not part of the tree it
    // describes and follow-on notes have a place to go.
    CCollectionData m_root;
    CCollectionData m_target;
    CDocData* m_out = nullptr;
};

TEST_F(SummaryTree, OutlineIndentsEveryLevelByFiveBlanks)
{
    std::string outline;
    WriteSummaryOutline(&m_root, outline, CSummarySettings{}, 0);
    EXPECT_EQ(outline, "* Projects\r"
                       "     Alpha #key part\r"
                       "     <empty>\r"
                       "     * Beta\r"
                       "          Gamma\r");
}

TEST_F(SummaryTree, CaptionsInBoldWithTheirBodyLines)
{
    CSummarySettings s;
    s.doBodyText = true;
    s.lineFrom = 2;
    s.lineThru = 3;
    CDocData* target = m_out;
    int counter = 1;
    EXPECT_EQ(WriteSummary(&m_root, target, s, 0, counter), 1);
    EXPECT_EQ(target, m_out);
    const std::string expected = Layout(0) + kBold + "Projects" + kNormal + "\r" +
                                 Layout(1) + kBold + "Alpha #key part" + kNormal + "\r" +
                                 Layout(1) + "two #key\r" + Layout(1) + "three\r" + // the empty line is dropped
                                 Layout(1) + kBold + kNormal + "\r" +
                                 Layout(1) + kBold + "Beta" + kNormal + "\r" +
                                 Layout(2) + kBold + "Gamma" + kNormal + "\r" + Layout(2) + "g2\r";
    // Only the beginning is compared, because the note's text goes on after the summary.
    EXPECT_EQ(m_out->GetTextRef().substr(0, expected.size()), expected);
}

TEST_F(SummaryTree, MarkerPicksCaptionsAndTheLinesAfterEachOccurrence)
{
    CSummarySettings s;
    s.doBodyText = true;
    s.byMarker = true;
    s.marker = "#key";
    s.includeMarker = false;
    s.lineFrom = 1;
    s.lineThru = 1;
    s.maxIndentLevel = 0;
    CDocData* target = m_out;
    int counter = 1;
    // Index 2 is Alpha: indexes follow the order of appending, not the order shown.
    WriteSummary(m_root.GetChildAt(2), target, s, 0, counter);
    const std::string expected = Layout(0) + kBold + " part" + kNormal + "\r" + // the part after the marker
                                 Layout(0) + "two \r" + Layout(0) + "four \r";
    EXPECT_EQ(m_out->GetTextRef().substr(0, expected.size()), expected);

    // A caption without the marker writes no caption line; its body is still searched.
    CDocData* other = Note("Plain", "x #KEY y\r\nz");
    ASSERT_EQ(m_root.AppendChild(other), 0);
    CDocData* second = new CDocData;
    ASSERT_EQ(m_target.AppendChild(second), 0);
    target = second;
    WriteSummary(other, target, s, 0, counter);
    // The marker matches whatever its case. Cutting #KEY from "x #KEY y" leaves both blanks, so "x
    // y" and its line end are the 5 characters compared.
    EXPECT_EQ(second->GetTextRef().substr(0, Layout(0).size() + 5), Layout(0) + "x  y\r");
}

// With captions off and a range of 3 to 2 nothing is left to write, so the note keeps its size.
TEST_F(SummaryTree, NoBodyLinesWhenTheRangeIsBackwards)
{
    CSummarySettings s;
    s.doCaptions = false;
    s.doBodyText = true;
    s.lineFrom = 3;
    s.lineThru = 2;
    CDocData* target = m_out;
    int counter = 1;
    const size_t before = m_out->GetTextRef().size();
    WriteSummary(&m_root, target, s, 0, counter);
    EXPECT_EQ(m_out->GetTextRef().size(), before);
}

TEST_F(SummaryTree, AFullNoteGoesOnInNumberedNotes)
{
    std::string body;
    for (int i = 0; i < 3000; ++i)
        body += std::string(49, 'a' + i % 26) + "\r\n"; // 150,000 characters
    CDocData* big = Note("Big", body);
    ASSERT_EQ(m_root.AppendChild(big), 0);
    CSummarySettings s;
    s.doCaptions = false;
    s.doBodyText = true;
    s.lineFrom = 1;
    s.lineThru = 3000;
    CDocData* target = m_out;
    int counter = 1;
    WriteSummary(big, target, s, 0, counter);
    // WriteSummary takes the target by reference and moves it to the note it continued in. That
    // note is named after the first one plus the counter, which then goes from 1 to 2.
    ASSERT_NE(target, m_out);
    EXPECT_EQ(target->GetCaption(), "Summary1");
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(m_target.GetChildCount(), 2);
    EXPECT_LE(m_out->GetTextRef().size(), kSummaryNoteRoom);
    // Every line went somewhere, whole.
    const auto count = [](const std::string& t) { return std::count(t.begin(), t.end(), '\r'); };
    // One line end for each of the 3000 lines shows that none was lost or written twice at the
    // change of notes.
    EXPECT_EQ(count(m_out->GetTextRef()) + count(target->GetTextRef()), 3000);
}

// Seconds are padded to two digits. A text without digits, such as "m", gets them at its end.
TEST(StampValues, SecondsGoBetweenTheMinutesAndASuffix)
{
    EXPECT_EQ(InsertSeconds("10:45pm", 7), "10:45:07pm");
    EXPECT_EQ(InsertSeconds("22:45", 59), "22:45:59");
    EXPECT_EQ(InsertSeconds("m", 1), "m:01");
    // Time 0 falls on a full minute, and a zone shift of whole minutes keeps the seconds at 00.
    // The hour and the date depend on the zone, so their values are not compared.
    const CStampValues values = MakeStampValues(nullptr, false, true, std::time_t(0));
    EXPECT_FALSE(values.date.empty());
    EXPECT_NE(values.time.find(":00"), std::string::npos);
}

} // namespace
