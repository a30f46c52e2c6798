// The e-mail window's arithmetic: which window fills which slot, and where the header fields and
// the body go (last slot at the top, captions right-aligned to one column, the body last).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "email/ui/EMailViewLayout.h"

using namespace email_view;

namespace {

CChildInfo Field(const std::string& caption) { return CChildInfo{caption, true, false, true}; }

struct SlotCase {
    const char* name;
    std::vector<CChildInfo> children;
    std::vector<int> slots;
    int body;
};

using Boxes = std::vector<std::optional<CFieldBox>>;

CFieldBox Header(int captionWidth, bool list = false, int currentHeight = 0, int extra = 0)
{
    CFieldBox box;
    box.captionWidth = captionWidth;
    box.listField = list;
    box.currentHeight = currentHeight;
    box.extraWidth = extra;
    return box;
}

CFieldBox Body()
{
    CFieldBox box;
    box.body = true;
    box.captionWidth = 500; // never counts for the column
    return box;
}

} // namespace

TEST(EMailViewSlots, TheBodyGoesToSlotZeroAndHiddenTopicOrForeignChildrenGetNone)
{
    CChildInfo hidden = Field("Bcc");
    hidden.shown = false;
    CChildInfo topic = Field("To");
    topic.topic = true;
    CChildInfo attachment = Field("picture.png");
    attachment.headerField = false;
    const SlotCase cases[] = {
        {"body first", {Field("Message"), Field("Time"), Field("Subject"), Field("To")}, {0, 1, 2, 3}, 0},
        // The window that was in slot 0 moves to the body's slot.
        {"body last", {Field("Time"), Field("Subject"), Field("To"), Field("Message")}, {3, 1, 2, 0}, 3},
        {"body in the middle, any case", {Field("From"), Field("MESSAGE"), Field("To")}, {1, 0, 2}, 1},
        {"no body", {Field("Subject"), Field("Messages"), Field("To")}, {0, 1, 2}, -1},
        {"hidden, topic and extra item", {Field("Message"), hidden, topic, attachment, Field("Cc")}, {0, -1, -1, -1, 4}, 0},
        // A body after a child without a slot leaves that child's empty slot where the body was.
        {"body after an empty slot 0", {attachment, Field("Subject"), Field("Message")}, {2, 1, -1}, 2},
        {"nothing", {}, {}, -1},
    };
    for (const SlotCase& c : cases) {
        const CSlots slots = CollectSlots(c.children);
        EXPECT_EQ(slots.child, c.slots) << c.name;
        EXPECT_EQ(slots.bodyChild, c.body) << c.name;
    }
}

TEST(EMailViewPlacement, HeadersStackFromTheLastSlotWithOneCaptionColumnAndTheBodyFillsTheRest)
{
    const CRect client(0, 0, 600, 400);
    const int textHeight = 13; // a row of 19
    // Slots: 0 body, 1 "Time" (30 wide), 2 "Subject" (50, the widest), 3 "To" (15).
    const Boxes boxes{Body(), Header(30), Header(50), Header(15)};
    const std::vector<CPlacement> places = PlaceSlots(boxes, client, textHeight);
    ASSERT_EQ(places.size(), 4u);

    struct Expected {
        size_t slot;
        CRect rect;
    };
    const Expected expected[] = {
        {3, CRect(75, 10, 590, 29)},  // the last slot at the top, indented by 50 - 15
        {2, CRect(40, 33, 590, 52)},  // 4 pixels below
        {1, CRect(60, 56, 590, 75)},
        {0, CRect(9, 79, 590, 400)},  // the body: from 9 to the right margin, down to the bottom
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(places[e.slot].placed) << e.slot;
        EXPECT_EQ(places[e.slot].rect, e.rect) << "slot " << e.slot << ": " << places[e.slot].rect.left << ","
                                              << places[e.slot].rect.top << "," << places[e.slot].rect.right << ","
                                              << places[e.slot].rect.bottom;
    }
    // Each header's content starts where its caption ends: one column for all.
    for (size_t k = 1; k < boxes.size(); ++k)
        EXPECT_EQ(places[k].rect.left + boxes[k]->captionWidth, 90) << k;
}

TEST(EMailViewPlacement, ListsTallFieldsGapsAndAMissingBody)
{
    const CRect client(0, 0, 500, 300);
    // Slot 5 a list field with the form's grip allowance (+4 high, 6 wider), slot 4 a text field
    // with the same allowance (not wider), slot 3 a field already 40 high (kept), slot 2 nothing
    // (no gap), slot 1 a plain list field, no body.
    const Boxes boxes{std::nullopt, Header(20, true), std::nullopt, Header(20, false, 40), Header(20, false, 0, 6),
                      Header(20, true, 0, 6)};
    const std::vector<CPlacement> places = PlaceSlots(boxes, client, 13);
    EXPECT_FALSE(places[0].placed);
    EXPECT_FALSE(places[2].placed);
    EXPECT_EQ(places[5].rect, CRect(40, 10, 496, 33)) << "19 + 4 for the list, the allowance wider";
    EXPECT_EQ(places[4].rect, CRect(40, 37, 490, 56)) << "a text field stays at the right margin";
    EXPECT_EQ(places[3].rect, CRect(40, 60, 490, 100)) << "a taller field keeps its height";
    EXPECT_EQ(places[1].rect, CRect(40, 104, 490, 127));
    EXPECT_LT(places[1].rect.bottom, client.bottom) << "without a body the rest stays empty";
}

TEST(EMailViewPlacement, TheBodyFollowsTheWindowHeightAndTheColumnIgnoresTheBodyCaption)
{
    const Boxes boxes{Body(), Header(44), Header(12)};
    EXPECT_EQ(CaptionColumnWidth(boxes), 44);
    for (LONG height : {120L, 480L, 1000L}) {
        const std::vector<CPlacement> places = PlaceSlots(boxes, CRect(0, 0, 300, height), 10);
        EXPECT_EQ(places[0].rect.top, 10 + 2 * (16 + 4)) << height;
        EXPECT_EQ(places[0].rect.bottom, height) << height;
        EXPECT_EQ(places[2].rect.left, 40 + 44 - 12) << height;
    }
}
