// Drops into topics: the codes of points on a line, the refusals, moves and copies with their
// undo, level codes, the drop of a selection and a drag that ends in another program.
#include "TopicFixture.h"

#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"
#include "topics/ItemDrop.h"
#include "support/MarkerPixels.h"

namespace {

// root { Work { w1, w2, sub { s1 } } expanded, Home { h1 } collapsed }; lists are index order,
// the bottom line first.
class TopicDropTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        work = NewTopic("Work");
        w1 = NewLink("w1");
        w2 = NewLink("w2");
        sub = NewTopic("sub");
        s1 = NewLink("s1");
        work->AppendChild(w1);
        work->AppendChild(w2);
        sub->AppendChild(s1);
        work->AppendChild(sub);
        home = NewTopic("Home");
        h1 = NewLink("h1");
        home->AppendChild(h1);
        root->AppendChild(work);
        root->AppendChild(home);
        root->SetExpanded(true);
        work->SetExpanded(true);
    }

    CCollectionData *work = nullptr, *sub = nullptr, *home = nullptr;
    CElementData *w1 = nullptr, *w2 = nullptr, *s1 = nullptr, *h1 = nullptr;
};

using Lines = std::vector<std::string>;

// A move is recorded even when the caller set no undo code, and a copy leaves the original.
TEST_F(TopicDropTest, MovesAndCopiesAreOneUndoStepEach)
{
    BeginUndoStep();
    ASSERT_EQ(h1->AcceptDrop(w2, int(DropCode::After), DropEffect::Move), w2);
    EndUndoStep();
    EXPECT_EQ(Captions(home), (Lines{"w2", "h1"})) << "directly below h1";
    EXPECT_EQ(Captions(work), (Lines{"w1", "sub"}));

    BeginUndoStep();
    CElementData* copy = home->AcceptDrop(w1, int(DropCode::Into), DropEffect::Copy);
    EndUndoStep();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, w1);
    EXPECT_EQ(Captions(home), (Lines{"w2", "h1", "w1"})) << "into a topic: its topmost child";
    EXPECT_EQ(Captions(work), (Lines{"w1", "sub"}));

    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(home), (Lines{"w2", "h1"}));
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(home), (Lines{"h1"}));
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "sub"}));
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(Captions(home), (Lines{"w2", "h1"}));
}

TEST_F(TopicDropTest, ALevelCodeClimbsToTheTopicThatTakesTheItem)
{
    ASSERT_EQ(s1->AcceptDrop(h1, int(DropCode::Out) + 2, DropEffect::Move), h1);
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "h1", "sub"})) << "two levels out: below sub in Work";
    ASSERT_EQ(w1->AcceptDrop(s1, int(DropCode::Out) + 1, DropEffect::Move), s1);
    EXPECT_EQ(Captions(work), (Lines{"s1", "w1", "w2", "h1", "sub"})) << "one level: below w1";
    EXPECT_EQ(sub->GetChildCount(1), 0);
}

TEST_F(TopicDropTest, RefusalsNameTheirReason)
{
    home->SetExpanded(false);
    struct Case {
        CElementData* target;
        CElementData* dropped;
        int code;
        const char* reason;
    };
    const Case cases[] = {
        {work, work, 0, "to just after last child itself"},
        {sub, work, int(DropCode::Into), "Can't drag parent into a child"},
        {s1, work, int(DropCode::After), "Can't drag parent into a child"},
        {w1, h1, DropCode::Refused, "Item is incompatible"},
        {home, w1, int(DropCode::Into), ""},
        {h1, w1, int(DropCode::After), ""},
        {home, work, int(DropCode::IntoBottom), ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.target->GetCaption() + " <- " + test.dropped->GetCaption());
        EXPECT_EQ(test.target->GetDropRefusal(test.dropped, test.code), test.reason);
    }
    home->SetReadOnly(true);
    EXPECT_EQ(home->GetDropRefusal(w1, int(DropCode::Into)), "Read-Only");
    EXPECT_EQ(home->AcceptDrop(w1, int(DropCode::Into), DropEffect::Move), nullptr);
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "sub"})) << "a refused drop leaves the item";
}

// Three lines dropped below h1 keep their order there, as one undo step.
TEST_F(TopicDropTest, ADroppedSelectionKeepsItsOrderAsOneUndoStep)
{
    CElementData::CurrentElement = w2;
    const int steps = GetUndoStepCount();
    const std::vector<CElementData*> placed =
        DropSelection(h1, {sub, w2, w1}, int(DropCode::After), DropEffect::Move);
    EXPECT_EQ(placed, (std::vector<CElementData*>{sub, w2, w1}));
    EXPECT_EQ(Captions(home), (Lines{"w1", "w2", "sub", "h1"}));
    EXPECT_EQ(CElementData::CurrentElement, w2) << "the item current before stays current";
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "sub"}));
    EXPECT_EQ(Captions(home), (Lines{"h1"}));
}

TEST_F(TopicDropTest, APointOnALineNamesItsDropCode)
{
    home->SetExpanded(false);
    struct Case {
        CElementData* item;
        int x, y;
        int code;
    };
    // A line 16 high whose item is indented to 20 in steps of 10; the root starts at 0.
    const Case cases[] = {
        {w1, 30, 2, int(DropCode::Above)},
        {w1, 30, 12, int(DropCode::After)},
        {w1, 15, 12, int(DropCode::Out) + 1},
        {w1, 5, 12, int(DropCode::Out) + 2},
        {home, 60, 2, int(DropCode::Above)},
        {home, 60, 8, int(DropCode::Into)},
        {home, 60, 15, int(DropCode::After)},
        {work, 60, 4, int(DropCode::Above)},
        {work, 60, 12, int(DropCode::IntoExpanded)},
        {work, 22, 12, int(DropCode::After)},
        {root, 2, 12, DropCode::Refused},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.item->GetCaption() + " at " + std::to_string(test.x) + "," + std::to_string(test.y));
        CDropPoint drop;
        drop.point = POINT{test.x, test.y};
        drop.line = RECT{0, 0, 100, 16};
        drop.indentStep = 10;
        drop.indentX = test.item == root ? 0 : 20;
        drop.iconX = drop.indentX;
        EXPECT_EQ(test.item->GetDropPosition(drop), test.code);
    }
}

// Another program's drop target answers the drag; what a move there leaves behind.
class CDragAnswer : public IClipboardHost
{
public:
    int DoDragDrop(const COleDataSource& source, int allowed) override
    {
        offered = source.HasFormat(RegisterClipboardFormat("Korvane Element"));
        allowedEffects = allowed;
        running = GetRunningItemDragData() == &source;
        withInfo = info.ReadFrom(source);
        if (placedHere)
            CElementData::DropHandledHere = true;
        return answer;
    }
    int answer = DropEffect::Move;
    bool placedHere = false;
    bool offered = false;
    int allowedEffects = 0;
    bool running = false, withInfo = false;
    CDragInfo info;
};

TEST_F(TopicDropTest, AMoveIntoAnotherProgramTakesTheDraggedItemAway)
{
    CDragAnswer drag;
    IClipboardHost* previous = PlatformHost().clipboard.Install(&drag);
    CElementData::CurrentElement = w2;
    EXPECT_EQ(RunItemDrag(w1, DropEffect::Copy | DropEffect::Move), DropEffect::Move);
    EXPECT_TRUE(drag.offered);
    EXPECT_EQ(Captions(work), (Lines{"w2", "sub"})) << "w1 went, not the current w2";
    EXPECT_EQ(CElementData::DraggedElement, nullptr);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "sub"}));

    drag.placedHere = true;
    EXPECT_EQ(RunItemDrag(w1, DropEffect::Copy | DropEffect::Move), DropEffect::Move);
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "sub"})) << "a drop target here placed it itself";

    drag.placedHere = false;
    work->SetReadOnly(true);
    EXPECT_EQ(RunItemDrag(w1, DropEffect::Copy | DropEffect::Move), DropEffect::Copy);
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "sub"})) << "a read-only topic keeps the item";
    PlatformHost().clipboard.Install(previous);
}

// The drag data carries the dragged window's grab point and size for the drop targets of the
// program while the drag runs.
TEST_F(TopicDropTest, TheDragInfoTravelsWithTheDragData)
{
    CDragAnswer drag;
    drag.answer = DropEffect::Copy;
    IClipboardHost* previous = PlatformHost().clipboard.Install(&drag);
    CDragInfo sent;
    sent.offset = POINT{-7, 12};
    sent.size = SIZE{150, 90};
    RunItemDrag(w1, DropEffect::Copy, &sent);
    EXPECT_TRUE(drag.running);
    ASSERT_TRUE(drag.withInfo);
    EXPECT_EQ(drag.info.offset.x, -7);
    EXPECT_EQ(drag.info.offset.y, 12);
    EXPECT_EQ(drag.info.size.cx, 150);
    EXPECT_EQ(drag.info.size.cy, 90);
    EXPECT_EQ(GetRunningItemDragData(), nullptr) << "only while the drag runs";
    EXPECT_EQ(CRect(sent.RectAt(POINT{100, 50})), CRect(107, 38, 257, 128));

    RunItemDrag(w1, DropEffect::Copy);
    EXPECT_FALSE(drag.withInfo) << "none given, none sent";
    PlatformHost().clipboard.Install(previous);

    // A short or empty block is no drag info and leaves the record as it was.
    for (const std::vector<BYTE>& block : {std::vector<BYTE>(12, 1), std::vector<BYTE>(16, 0)}) {
        COleDataSource data;
        data.CacheGlobalData(ClipFormats().dragInfo, block);
        CDragInfo read = sent;
        EXPECT_FALSE(read.ReadFrom(data)) << block.size();
        EXPECT_EQ(read.size.cx, 150);
    }
}

// A drop with a placement puts the item's window at the rectangle: moved or copied into another
// topic, laid out as placed, one undo step recorded as a move (110) or a copy (83); moved within
// its own topic only the window moves.
TEST_F(TopicDropTest, APlacedDropGivesTheItemTheWindowRectangle)
{
    w1->RestoreFrame(); // new items fill their parent: a maximised one keeps no rectangle of its own
    w2->RestoreFrame();
    const int ux = h1->GetUnitX(), uy = h1->GetUnitY();
    CRect at(h1->GetFrameRect());
    at.OffsetRect(5 * ux, 3 * uy);
    ASSERT_EQ(DropDraggedItem(home, w1, int(DropCode::Into), DropEffect::Move, &at), w1);
    EXPECT_EQ(Captions(home), (Lines{"h1", "w1"}));
    EXPECT_EQ(CRect(w1->GetFrameRect()), at);
    EXPECT_TRUE(w1->GetLayoutFlags() & LayoutFlag::RectPlaced);
    ASSERT_NE(GetUndoListHead(), nullptr);
    EXPECT_EQ(GetUndoListHead()->code, 110);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "sub"}));

    CElementData* copy = DropDraggedItem(home, w2, int(DropCode::Into), DropEffect::Copy, &at);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, w2);
    EXPECT_EQ(Captions(home), (Lines{"h1", "w2"}));
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "sub"}));
    EXPECT_EQ(CRect(copy->GetFrameRect()), at);
    EXPECT_EQ(GetUndoListHead()->code, 83);

    CRect mine(w1->GetFrameRect());
    mine.OffsetRect(2 * ux, 4 * uy);
    auto records = [] {
        int n = 0;
        for (CUndo* u = GetUndoListHead(); u; u = u->next)
            ++n;
        return n;
    };
    const int steps = records();
    ASSERT_EQ(DropDraggedItem(work, w1, int(DropCode::Into), DropEffect::Move, &mine), w1);
    EXPECT_EQ(Captions(work), (Lines{"w1", "w2", "sub"})) << "the order stays";
    EXPECT_EQ(CRect(w1->GetFrameRect()), mine);
    EXPECT_EQ(records(), steps) << "a window moved in place is no undo step";
}

} // namespace

// The marker is a 16 x 2 bar on the line's bottom rows where the taking topic's children begin,
// in the first colour with code bit 28, and a second drawing takes it away.
TEST_F(TopicDropTest, TheDropMarkerIsABarWhereTheTakingTopicsChildrenBegin)
{
    CDropMarkerLine line;
    line.line = RECT{0, 0, 300, 18};
    line.indentStep = 20;
    struct Case {
        CElementData* item;
        int code;
        CElementData* topic;
        int x;
        COLORREF color;
    } const cases[] = {
        {w2, int(DropCode::After), work, 40, CMarkerPixels::kSecond},
        {s1, int(DropCode::After), sub, 60, CMarkerPixels::kSecond},
        {s1, int(DropCode::Out) + 2, root, 20, CMarkerPixels::kSecond},
        {sub, int(DropCode::Into), sub, 60, CMarkerPixels::kSecond},
        {w1, int(DropCode::After) | 0x10000000, work, 40, CMarkerPixels::kFirst},
    };
    for (const Case& c : cases) {
        CMarkerPixels pixels;
        DrawDropMarker(*c.item, pixels, line, c.code, c.topic);
        ASSERT_EQ(pixels.changed.size(), 32u) << c.item->GetCaption();
        for (const auto& [at, color] : pixels.changed) {
            EXPECT_TRUE(at.first >= c.x && at.first < c.x + 16 && at.second >= 16 && at.second < 18)
                << c.item->GetCaption() << " " << at.first << "," << at.second;
            EXPECT_EQ(color, c.color);
        }
        DrawDropMarker(*c.item, pixels, line, c.code, c.topic);
        EXPECT_TRUE(pixels.changed.empty()) << "drawn again it is gone";
    }
    CMarkerPixels none;
    DrawDropMarker(*w1, none, line, 0, work);
    EXPECT_TRUE(none.changed.empty()) << "code 0 draws nothing";
}
