#include <gtest/gtest.h>

#include <string>

#include "DocTestSupport.h"
#include "document/DocData.h"
#include "document/DocSettings.h"
#include "elements/ElemData.h"
#include "elements/ElemOptions.h"
#include "foundation/Threads.h"

namespace {

class DocTemplateMarkersTest : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        m_settings = theDocSettings;
        m_count = StampCount;
        theDocSettings = CDocSettings();
        StampCount = 7;
    }
    void TearDown() override
    {
        theDocSettings = m_settings;
        StampCount = m_count;
        SetThreadContext(nullptr);
        DocTest::TearDown();
    }
    static CStampValues Values(CElementData* item = nullptr) { return {item, "12/16/2026", "10:15 AM"}; }

private:
    CGlobalData m_context;
    CDocSettings m_settings;
    int m_count = 0;
};

TEST_F(DocTemplateMarkersTest, MarkersInTheTextTakeTheirValuesOutsideCommands)
{
    struct Case {
        const char* text;
        const char* filled;
        int caret; // -1: after the last value
        int counted;
    } cases[] = {
        {"Met @d at @t.$", "Met 12/16/2026 at 10:15 AM.$", 26, 0},
        {"No. @k, again @K$", "No. 7, again 7$", 14, 1},
        {"{Fb@d}@D$", "{Fb@d}12/16/2026$", 16, 0},
        {"Dear ^,$", "Dear ,$", 5, 0},
        {"@t^ next$", "10:15 AM next$", 8, 0},
        {"To:@A$", "To: <Address here... > $", 23, 0},
        {"Plain text$", "Plain text$", 0, 0},
    };
    for (const Case& c : cases) {
        StampCount = 7;
        CDocData note;
        note.SetText(D(c.text), false);
        note.SetCaret(0);
        note.FillStampMarkers(Values());
        EXPECT_EQ(R(note.GetTextRef()), c.filled) << c.text;
        EXPECT_EQ(note.GetCaret(), c.caret) << c.text;
        EXPECT_EQ(StampCount, 7 + c.counted) << c.text;
    }
    EXPECT_EQ(FailedAssertions(), 0);
}

// A template that tracks changes still gets its values in place of the markers.
TEST_F(DocTemplateMarkersTest, ATrackingTemplateHasItsMarkersReplacedToo)
{
    CDocData note;
    note.SetText(D("On @d and @d$"), false);
    note.SetDocFlags(note.GetDocFlags() | DOCF_TRACK_CHANGES);
    ASSERT_TRUE(note.GetTrackChanges());
    note.FillStampMarkers(Values());
    EXPECT_EQ(R(note.GetTextRef()), "On 12/16/2026 and 12/16/2026$");
    EXPECT_EQ(FailedAssertions(), 0);
}

// The address is the first address block of the item the stamp values name.
TEST_F(DocTemplateMarkersTest, TheAddressMarkerTakesTheFirstAddressBlockOfTheSourceItem)
{
    CDocData contact;
    contact.SetText(D("John Smith\r12 Main Street\rSpringfield IL 62701\r\rCall on Monday.$"), false);
    CDocData letter;
    letter.SetText(D("To: @a\rHello$"), false);
    letter.FillStampMarkers(Values(&contact));
    EXPECT_EQ(R(letter.GetTextRef()), "To: John Smith\r12 Main Street\rSpringfield IL 62701\r\rHello$");

    CDocData other;
    other.SetText(D("Nothing like an address here.$"), false);
    letter.SetText(D("@A$"), false);
    letter.FillStampMarkers(Values(&other));
    EXPECT_EQ(R(letter.GetTextRef()), " <Address here... > $");
}

} // namespace
