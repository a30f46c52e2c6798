// Ticklers, bookmarks, checkmarks and the visitors of whole-subtree commands over small trees.

#include "topics/TopicFixture.h"

#include "elements/ElemTickler.h"
#include "foundation/Threads.h"
#include "email/EMailData.h"
#include "topics/ElementKinds.h"

namespace {

// Records tasks and counts beeps in place of acting on them, so a test can read afterwards what
// was asked for. There is no main calendar unless a test switches it on.
class CMarksHost : public CTestTopicHost, public IElementCalendarHost
{
public:
    bool HasMainCalendar() override { return calendar; }
    void AddTicklerTask(CElementData* item, const std::string& text, CTime due, uint32_t linkId) override
    {
        tasks.push_back({item, text, due, linkId});
    }
    void Beep() override { ++beeps; }

    struct Task {
        CElementData* item;
        std::string text;
        CTime due;
        uint32_t linkId;
    };
    bool calendar = false;
    std::vector<Task> tasks;
    int beeps = 0;
};

int Visit(CElementData* e, void* context, int)
{
    // The walk takes a plain function and an untyped context, so the member pointer and its
    // argument travel together as a pair. The visitor's true becomes 1 and lets the walk go on;
    // false becomes 0 and can stop it.
    auto* call = static_cast<std::pair<bool (CElementData::*)(void*), void*>*>(context);
    return (e->*(call->first))(call->second) ? 1 : 0;
}

class TopicMarksTest : public TopicTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the root it provides is handed to the host and filled
        // below.
        TopicTest::SetUp();
        InstallElementHosts(&marks);
        marks.root = root;
        // The options are shared by the whole program, so they are saved here and put back in
        // TearDown; otherwise a test's switches would carry over into the next one.
        savedOptions = GetTicklerOptions();
        // a (with a1, a2), b, c from the top of the root's list
        a = NewTopic("a");
        // Appending puts a child on top, so the tree is built from the bottom line up: c, b, a,
        // and a2 before a1.
        root->AppendChild(NewTopic("c"));
        root->AppendChild(NewTopic("b"));
        root->AppendChild(a);
        a->AppendChild(NewTopic("a2"));
        a->AppendChild(NewTopic("a1"));
        a->SetExpanded(true);
        root->SetExpanded(true);
    }
    void TearDown() override
    {
        GetTicklerOptions() = savedOptions;
        // Cleared before the base class tears down, so the host keeps no pointer to a root that
        // may be gone.
        marks.root = nullptr;
        TopicTest::TearDown();
    }
    CElementData* Find(const std::string& caption) const
    {
        // Depth first, with the root itself included. The captions used here are unique, so the
        // order of the search doesn't matter, and calling it again after a move still finds the
        // item.
        std::vector<CElementData*> stack{root};
        while (!stack.empty()) {
            CElementData* e = stack.back();
            stack.pop_back();
            if (e->GetCaption() == caption) return e;
            for (int i = 0; i < e->GetChildCount(); ++i)
                stack.push_back(e->GetChildAt(i));
        }
        return nullptr;
    }
    // The topic's children from the top line down.
    static std::vector<std::string> TopDown(CElementData* topic)
    {
        std::vector<std::string> out;
        // The top line has the highest index, so the loop counts down.
        for (int i = topic->GetChildCount() - 1; i >= 0; --i)
            out.push_back(topic->GetChildAt(i)->GetCaption());
        return out;
    }
    CElementData* Walk(bool (CElementData::*visitor)(void*), void* arg, int flags = FEC_RECURSIVE | FEC_STOP)
    {
        // The pair lives on the stack, which is enough because the walk is over before this
        // returns. The result is the item the walk stopped at, or null when it ran to the end.
        std::pair<bool (CElementData::*)(void*), void*> call{visitor, arg};
        return root->ForEachChild(1, &Visit, &call, flags | FEC_CHILDREN | FEC_COLLAPSED_TOO);
    }

    CMarksHost marks;
    CTicklerOptions savedOptions;
    CCollectionData* a = nullptr;
};

std::vector<BYTE> WriteTickler(const CElemTickler& tickler, int version)
{
    // The write version is a shared setting that Serialize depends on, so it is set before and put
    // back to 93 afterwards. The archive has a block of its own so that it is finished before the
    // file gives up its bytes.
    SetWriteVersion(version);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const_cast<CElemTickler&>(tickler).Serialize(ar);
        ar.Close();
    }
    SetWriteVersion(93);
    return file.Detach();
}

CElemTickler ReadTickler(const std::vector<BYTE>& bytes, int version)
{
    SetReadVersion(version);
    CMemFile file(bytes.data(), bytes.size());
    CElemTickler tickler;
    {
        CArchive ar(&file, CArchive::load);
        tickler.Serialize(ar);
    }
    SetReadVersion(-1);
    return tickler;
}

} // namespace

TEST_F(TopicMarksTest, TicklerRecordKeepsItsTimeByFormat)
{
    const CTime afternoon(2026, 5, 17, 17, 30, 0);
    // Version 'L' keeps only the day, so 17:30 comes back as midnight of the same date; from 'M'
    // on the time of day survives. A due time that was never set must come back unset in either
    // format.
    struct Case {
        int version;
        CTime due;
        CTime back;
    } cases[] = {
        {'L', afternoon, CTime(2026, 5, 17, 0, 0, 0)},
        {'M', afternoon, afternoon},
        {93, afternoon, afternoon},
        {'L', CTime(), CTime()},
        {93, CTime(), CTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CElemTickler tickler;
        tickler.due = c.due;
        tickler.moveToTop = 0;
        tickler.reserved = 7;
        tickler.secondDate = CCalDate(2, 3, 2027);
        const std::vector<BYTE> bytes = WriteTickler(tickler, c.version);
        // The size is the same for every version, as GetArchiveSize knows nothing of the version
        // in use.
        ASSERT_EQ(bytes.size(), size_t(CElemTickler::GetArchiveSize()));
        const CElemTickler back = ReadTickler(bytes, c.version);
        EXPECT_EQ(back.due, c.back);
        EXPECT_EQ(back.moveToTop, 0);
        EXPECT_EQ(back.reserved, 7);
        EXPECT_EQ(back.secondDate, CCalDate(2, 3, 2027));
    }
    CElemTickler one, other;
    other.moveToTop = 0;
    EXPECT_FALSE(one.IsSameAs(other));
    other.CopyFrom(one);
    EXPECT_TRUE(one.IsSameAs(other));
}

TEST_F(TopicMarksTest, SetTicklerTimeMakesOrKeepsTheRecord)
{
    CElementData* b = Find("b");
    // Both marks are set beforehand so that the test can see the new tickler clear them.
    b->SetTodo(true);
    b->SetAttributesRaw(b->GetAttributes() | Attr::Bit29);
    // The option is taken into moveToTop when the tickler is made. Switching it on further down
    // must therefore leave this tickler at 0.
    GetTicklerOptions().moveWhenDue = false;
    const CTime due(1900000000);
    ASSERT_TRUE(b->SetTicklerTime(&due));
    CTime got;
    ASSERT_TRUE(b->GetTicklerTime(got));
    EXPECT_EQ(got, due);
    EXPECT_EQ(static_cast<CElemTickler*>(b->GetTickler())->moveToTop, 0);
    EXPECT_FALSE(b->HasAttr(Attr::Todo | Attr::Bit29));

    // An existing tickler keeps its other fields.
    GetTicklerOptions().moveWhenDue = true;
    const CTime later(1900001000);
    b->SetTicklerTime(&later);
    EXPECT_EQ(static_cast<CElemTickler*>(b->GetTickler())->moveToTop, 0);
    b->GetTicklerTime(got);
    EXPECT_EQ(got, later);

    // Copies carry the tickler; removing it leaves none.
    std::unique_ptr<CElementData> copy(b->Clone());
    ASSERT_TRUE(copy->GetTicklerTime(got));
    EXPECT_EQ(got, later);
    b->SetTicklerTime(nullptr);
    EXPECT_FALSE(b->GetTicklerTime(got));
    EXPECT_EQ(b->GetTickler(), nullptr);
}

TEST_F(TopicMarksTest, CalendarTaskOnlyForAWritableItem)
{
    marks.calendar = true;
    GetTicklerOptions().calendarTask = true;
    CElementData* b = Find("b");
    const CTime due(1900000000);
    b->SetTicklerTime(&due);
    ASSERT_EQ(marks.tasks.size(), 1u);
    EXPECT_EQ(marks.tasks[0].item, b);
    EXPECT_EQ(marks.tasks[0].text, "b");
    EXPECT_EQ(marks.tasks[0].due, due);
    // The item had no link before. Making the task gives it an id that isn't zero, and the task
    // and the item must carry the same one, or the task could not lead back to its item.
    EXPECT_NE(marks.tasks[0].linkId, 0u);
    EXPECT_EQ(b->GetLinkId(), marks.tasks[0].linkId);
    EXPECT_TRUE(b->HasAttr(Attr::Linked));

    CElementData* c = Find("c");
    // Being read-only doesn't stop the tickler itself: it is set, but no second task is made and a
    // beep tells the user.
    c->SetReadOnly(true);
    c->SetTicklerTime(&due);
    CTime got;
    EXPECT_TRUE(c->GetTicklerTime(got));
    EXPECT_EQ(marks.tasks.size(), 1u);
    EXPECT_EQ(marks.beeps, 1);
}

TEST_F(TopicMarksTest, DueTicklersMarkToDoAndMoveToTheTopLine)
{
    struct Case {
        const char* item;
        bool move;
        std::vector<std::string> rootAfter;
    } cases[] = {
        {"a1", true, {"a1", "a", "b", "c"}},
        {"c", true, {"c", "a", "b"}},
        {"b", false, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // A fired tickler changes the tree, so each case starts from a fresh one. The framework
        // has already run SetUp once and will run TearDown once more at the end, so the calls stay
        // in pairs.
        TearDown();
        SetUp();
        CElementData* item = Find(c.item);
        CElemTickler tickler;
        tickler.due = CTime(1000000);
        tickler.moveToTop = c.move;
        item->SetTickler(&tickler);

        // One second before the due time nothing may happen; at exactly the due time, below, the
        // tickler fires.
        CTime early(999999);
        Walk(&CElementData::FireTicklerVisitor, &early);
        EXPECT_NE(item->GetTickler(), nullptr);
        EXPECT_EQ(TopDown(root), (std::vector<std::string>{"a", "b", "c"}));

        CTime now(1000000);
        // The item loses its tickler and becomes to do in every case, and only the move depends on
        // moveToTop. When a1 moves it leaves its parent a and lands on the root's top line, not on
        // the top line of a.
        Walk(&CElementData::FireTicklerVisitor, &now);
        EXPECT_EQ(item->GetTickler(), nullptr);
        EXPECT_TRUE(item->HasAttr(Attr::Todo));
        EXPECT_EQ(TopDown(root), c.rootAfter);
    }
}

TEST_F(TopicMarksTest, MoveToTicklerItemsMakesTheTopicOnceAndSortsByDueDate)
{
    CElementData* late = Find("a1");
    CElementData* early = Find("b");
    const CTime lateDue(2000000), earlyDue(1000000);
    late->SetTicklerTime(&lateDue);
    early->SetTicklerTime(&earlyDue);

    // The first move creates the shared topic under the root; the second one, for the other item,
    // must find it and use it again.
    ASSERT_TRUE(late->MoveToTicklerItems());
    CCollectionData* topic = CCollectionData::g_pTicklerItems;
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetCaption(), "Tickler Items");
    EXPECT_EQ(topic->GetParent(), root);
    EXPECT_EQ(topic->GetTopicFlags() & 0xFFu, 0xCAu);
    ASSERT_TRUE(early->MoveToTicklerItems());
    // From the top down the later date comes first: a1 is due at 2000000, b at 1000000, so the
    // earliest item has index 0.
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"a1", "b"}));
    EXPECT_EQ(TopDown(a), (std::vector<std::string>{"a2"}));

    // An item already in the topic is refused and must not be entered twice.
    EXPECT_FALSE(early->MoveToTicklerItems());
    EXPECT_EQ(topic->GetChildCount(), 2);
}

TEST_F(TopicMarksTest, TicklerItemsMovesOnSettingWhenSwitchedOn)
{
    GetTicklerOptions().moveWhenSet = true;
    const CTime due(2000000);
    // Setting the time is enough here; the test never calls MoveToTicklerItems itself.
    Find("a2")->SetTicklerTime(&due);
    ASSERT_NE(CCollectionData::g_pTicklerItems, nullptr);
    EXPECT_EQ(TopDown(CCollectionData::g_pTicklerItems), (std::vector<std::string>{"a2"}));
}

TEST_F(TopicMarksTest, TextStyleVisitorReadsTheOnBit)
{
    struct Case {
        int command;
        uint32_t attr;
    } cases[] = {{702, Attr::Bold}, {698, Attr::Italic}, {699, Attr::Strikeout}, {701, Attr::Underline}};
    CElementData* b = Find("b");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The bit 0x8000 says on, and the rest is the command: 702 alone takes bold away, 702 with
        // the bit sets it. The visitor gets a pointer, so the value needs a variable.
        int on = c.command | 0x8000;
        b->ApplyTextStyleVisitor(&on);
        EXPECT_TRUE(b->HasAttr(c.attr));
        int off = c.command;
        b->ApplyTextStyleVisitor(&off);
        EXPECT_FALSE(b->HasAttr(c.attr));
    }
}

TEST_F(TopicMarksTest, WalksStopAtTheFirstToDoAndTheNextUnreadMail)
{
    // The visitor answers true for items that are not to do, so the walk runs to its end and
    // returns null. Once a2 and c are marked, it stops at a2, which comes first in walk order.
    EXPECT_EQ(Walk(&CElementData::IsNotTodo, nullptr), nullptr);
    Find("a2")->SetTodo(true);
    Find("c")->SetTodo(true);
    EXPECT_EQ(Walk(&CElementData::IsNotTodo, nullptr), Find("a2"));


    // E-mails are not made into trees yet: the visitor asked item by item in walk order.
    CEMailData first, second;
    first.SetTodo(true);
    second.SetTodo(true);
    CElementData* after = nullptr;
    EXPECT_TRUE(Find("c")->FindUnreadAfter(&after)); // to do, but not a message
    EXPECT_FALSE(first.FindUnreadAfter(&after));
    // The search resumes behind the given message: on reaching it the visitor clears the pointer
    // and goes on, so the next message to do, second, is the one that stops it.
    after = &first;
    EXPECT_TRUE(first.FindUnreadAfter(&after));
    EXPECT_EQ(after, nullptr);
    EXPECT_FALSE(second.FindUnreadAfter(&after));
}

TEST_F(TopicMarksTest, BookmarkToggleUndoesAndIsFoundFromTheCurrentItem)
{
    CElementData* b = Find("b");
    CElementData* a2 = Find("a2");
    b->ToggleBookmark();
    a2->ToggleBookmark();
    EXPECT_TRUE(b->HasAttr(Attr::Bookmark));
    // Each toggle is an undo step of its own, so this takes back only the one on a2, and b keeps
    // its bookmark.
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(a2->HasAttr(Attr::Bookmark));
    a2->ToggleBookmark();

    // From a1 the next bookmark in walk order is a2, then b; past the last one the search
    // starts again at the top. Backwards it goes up, and from the first one round to the last.
    Find("a1")->MakeCurrent(false, false, 0);
    EXPECT_EQ(CElementData::CurrentElement->FindBookmarks(true), a2);
    // Finding a bookmark also makes it the current item, so repeated searches move on from there.
    EXPECT_EQ(CElementData::CurrentElement, a2);
    EXPECT_EQ(a2->FindBookmarks(true), b);
    EXPECT_EQ(b->FindBookmarks(true), a2);
    EXPECT_EQ(b->FindBookmarks(false), a2);
    EXPECT_EQ(a2->FindBookmarks(false), b);
    EXPECT_EQ(Find("c")->FindBookmarks(false), b);
    // Starting again at the other end is silent; the beep is kept for a search that finds nothing
    // at all.
    EXPECT_EQ(marks.beeps, 0);

    b->ToggleBookmark();
    a2->ToggleBookmark();
    EXPECT_EQ(Find("c")->FindBookmarks(true), nullptr);
    EXPECT_EQ(marks.beeps, 1);
}

TEST_F(TopicMarksTest, CheckmarkTicksOnlyAShownWritableBox)
{
    CElementData* b = Find("b");
    // Without a shown box nothing can be ticked, and the answer is false.
    EXPECT_FALSE(b->ToggleCheckmarkTicked());
    b->SetCheckmark(true);
    // The result is the state after the call, not whether something changed: true when ticked,
    // then false when the tick is taken away.
    EXPECT_TRUE(b->ToggleCheckmarkTicked());
    EXPECT_FALSE(b->ToggleCheckmarkTicked());
    // Ticked once more, so that the read-only call below has a tick to keep; it answers true
    // because the state stays as it was.
    b->ToggleCheckmarkTicked();
    b->SetReadOnly(true);
    EXPECT_TRUE(b->ToggleCheckmarkTicked());
    b->SetReadOnly(false);
    // Showing the box again starts it off empty, although the tick was still set.
    b->SetCheckmark(true);
    EXPECT_FALSE(b->HasAttr(Attr::CheckmarkChecked));
}
