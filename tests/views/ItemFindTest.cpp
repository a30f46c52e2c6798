// Find and Find Next of the item views over a small tree: captions before texts, display order,
// search barriers, Escape and the status texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocData.h"
#include "document/DocFind.h"
#include "elements/ElementsHost.h"
#include "elements/SearchKey.h"
#include "foundation/Threads.h"
#include "support/ElementHosts.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemFind.h"
#include "views/ViewsHost.h"

namespace {

// Runs CItemFind over small trees and checks where it stops. The fixture installs this host for
// the root and CFindWindows for the options, Escape and caption hits; a text hit shows in the
// current element and the note's caret instead. CItemFind keeps its place between calls in
// m_nPass: after a caption hit it is 1, so the next run looks at the same item's text. Tests set
// it to 2 to go on behind the item, or to 0 to begin again.
class CFindTreeHost : public IElementHost
{
public:
    CTestRootFile root;
};

// The caption editor and the window state the walk asks of.
class CFindWindows final : public ICaptionSpellEditor, public IItemFindHost
{
public:
    // Records the hit and reports success, so a test can tell a caption hit from a text hit by
    // whether shown has grown.
    bool ShowWord(CElementData* item, int column, int32_t start, int32_t length) override
    {
        shown.push_back({item, column, start, length});
        return true;
    }
    void GetFindOptions(bool& c, bool& t, bool& barriers) override
    {
        c = captions, t = texts, barriers = ignoreBarriers;
    }
    bool AreItemViewsActive() override { return viewsActive; }
    // Counts its calls, so a test can check how often the walk asks as well as what it does with
    // the answer.
    bool IsEscapePending() override
    {
        ++escapePolls;
        return escape;
    }
    struct CShown
    {
        CElementData* item;
        int column;
        int32_t start, length;
    };
    std::vector<CShown> shown;
    bool captions = true, texts = true, ignoreBarriers = false, viewsActive = false, escape = false;
    int escapePolls = 0;
};

class ItemFind : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallElementHosts(&host);
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        CCollectionData::ClearSpecialTopics();
        root = new CCollectionData;
        root->SetCaption("Root");
        host.root = root;
        ViewsHost().captionSpelling.Install(&windows);
        ViewsHost().itemFind.Install(&windows);
        // The search key is global. It is saved here and put back in TearDown, so a test may set
        // any key.
        savedKey = g_findKey;
        find = CItemFind{};
    }
    void TearDown() override
    {
        g_findKey = savedKey;
        ViewsHost().captionSpelling.Uninstall();
        ViewsHost().itemFind.Uninstall();
        // The undo lists and the current element are global, so they are emptied while the tree
        // still exists. The root is deleted next, and the element hosts and the thread context
        // stay in place until that is done.
        ClearUndoList();
        ClearRedoList();
        CElementData::CurrentElement = nullptr;
        delete root;
        CCollectionData::ClearSpecialTopics();
        RestoreElementHosts();
        SetThreadContext(nullptr);
    }
    // Children show last-added first, as the selector lists them.
    CDocData* Note(CCollectionData* parent, const std::string& caption, const std::string& text = "")
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        if (!text.empty()) note->SetText(text, false);
        parent->AppendChild(note);
        note->SetStateBits(State::InSelector, true);
        return note;
    }
    CCollectionData* Topic(CCollectionData* parent, const std::string& caption)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        parent->AppendChild(topic);
        topic->SetStateBits(State::InSelector, true);
        return topic;
    }
    // Makes the starting item current first, as the walk would find it in use. A hit moves
    // CurrentElement on, so tests read the result from there.
    FindResult Find(CElementData* from)
    {
        CElementData::CurrentElement = from;
        return find.Run(from);
    }

    CFindTreeHost host;
    CGlobalData m_context;
    CCollectionData* root = nullptr;
    CFindWindows windows;
    CSearchKey savedKey;
    CItemFind find;
};

TEST_F(ItemFind, CaptionBeforeTextInDisplayOrder)
{
    g_findKey.SetKey("key");
    // Added from the bottom up: the note created last is displayed first, so the walk goes top,
    // middle, last.
    CDocData* last = Note(root, "has key", "no");
    CDocData* middle = Note(root, "plain", "the key inside");
    CDocData* top = Note(root, "start", "nothing");
    ASSERT_EQ(Find(top), FindResult::Found);
    EXPECT_EQ(CElementData::CurrentElement, middle) << "the text of the second item comes first";
    EXPECT_TRUE(windows.shown.empty());

    // Counts the caption and text of middle as done, so the walk moves on to the next item.
    find.m_nPass = 2;
    ASSERT_EQ(Find(middle), FindResult::Found);
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(windows.shown[0].item, last);
    // "has " is four characters long, so "key" begins at 4.
    EXPECT_EQ(windows.shown[0].start, 4);
    EXPECT_EQ(windows.shown[0].length, 3);
    EXPECT_EQ(find.m_nPass, 1) << "the caption's text is next";
}

TEST_F(ItemFind, OneItemShowsItsCaptionHitThenItsTextHit)
{
    g_findKey.SetKey("key");
    CDocData* other = Note(root, "key too");
    CDocData* item = Note(root, "a key", "text key");
    ASSERT_EQ(Find(item), FindResult::Found);
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(windows.shown[0].item, item);
    ASSERT_EQ(Find(item), FindResult::Found);
    EXPECT_EQ(windows.shown.size(), 1u) << "the text's hit, not a caption";
    // The caret is placed at the start of the hit: "text " takes offsets 0 to 4.
    EXPECT_EQ(item->GetCaret(), 5);
    find.m_nPass = 2;
    ASSERT_EQ(Find(item), FindResult::Found);
    ASSERT_EQ(windows.shown.size(), 2u);
    EXPECT_EQ(windows.shown[1].item, other);
}

TEST_F(ItemFind, AnotherCurrentItemStartsAtItsCaption)
{
    g_findKey.SetKey("key");
    CDocData* second = Note(root, "key second");
    CDocData* first = Note(root, "key first");
    ASSERT_EQ(Find(first), FindResult::Found);
    // This 1 belongs to first. Applied to second, it would skip the caption and miss the hit.
    ASSERT_EQ(find.m_nPass, 1);
    // The user moves to the other item: its caption is looked at, not skipped.
    ASSERT_EQ(Find(second), FindResult::Found);
    ASSERT_EQ(windows.shown.size(), 2u);
    EXPECT_EQ(windows.shown[1].item, second);
}

TEST_F(ItemFind, CaptionColumnsAreCountedByTabs)
{
    g_findKey.SetKey("key");
    CDocData* item = Note(root, "one\ttwo key");
    ASSERT_EQ(Find(item), FindResult::Found);
    ASSERT_EQ(windows.shown.size(), 1u);
    // The hit is in the part after the tab, column 1. Its start counts from that column, so it is
    // 4 as in "two key", not 8 as in the whole caption.
    EXPECT_EQ(windows.shown[0].column, 1);
    EXPECT_EQ(windows.shown[0].start, 4);
}

TEST_F(ItemFind, LookInOptionsChooseCaptionsOrTexts)
{
    g_findKey.SetKey("key");
    Note(root, "other", "key in text");
    CDocData* captioned = Note(root, "key caption");
    CDocData* top = Note(root, "start");
    // The item with the matching caption is displayed before the one with the matching text, so
    // with captions off the walk has to pass over it.
    windows.captions = false;
    ASSERT_EQ(Find(top), FindResult::Found);
    EXPECT_TRUE(windows.shown.empty());
    EXPECT_NE(CElementData::CurrentElement, captioned);
    windows.captions = true;
    windows.texts = false;
    // The run before ended on a hit; 0 makes this one start afresh.
    find.m_nPass = 0;
    ASSERT_EQ(Find(top), FindResult::Found);
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(windows.shown[0].item, captioned);
}

TEST_F(ItemFind, BarriersStopTheWalkUnlessIgnored)
{
    g_findKey.SetKey("key");
    CCollectionData* fenced = Topic(root, "fenced");
    Note(fenced, "key inside");
    // Adds the barrier to the attributes already set instead of replacing them.
    fenced->SetAttributesRaw(fenced->GetAttributes() | Attr::SearchBarrier);
    CDocData* top = Note(root, "start");
    // The only match lies behind the barrier, so the walk goes around the topic and finds nothing.
    EXPECT_EQ(Find(top), FindResult::NotFound);
    windows.ignoreBarriers = true;
    find.m_nPass = 0;
    EXPECT_EQ(Find(top), FindResult::Found);
}

TEST_F(ItemFind, AWalkStartedInsideABarrierTopicStaysThere)
{
    g_findKey.SetKey("key");
    Note(root, "key outside");
    CCollectionData* fenced = Topic(root, "fenced");
    fenced->SetAttributesRaw(fenced->GetAttributes() | Attr::SearchBarrier);
    CDocData* inside = Note(fenced, "start");
    // The barrier works from inside as well: the match in the root is not reached.
    EXPECT_EQ(Find(inside), FindResult::NotFound);
    EXPECT_TRUE(windows.shown.empty());
}

TEST_F(ItemFind, EscapeIsPolledEverySixteenItems)
{
    g_findKey.SetKey("absent");
    for (int i = 0; i < 40; ++i) Note(root, "n" + std::to_string(i));
    // The child with the highest index is displayed first, so the walk has all 40 notes before it.
    CElementData* top = root->GetChild(root->GetChildCount(1) - 1, 1);
    EXPECT_EQ(Find(top), FindResult::NotFound);
    // 40 items hold two full groups of sixteen, hence two polls.
    EXPECT_EQ(windows.escapePolls, 2);
    windows.escape = true;
    windows.escapePolls = 0;
    EXPECT_EQ(Find(top), FindResult::Aborted);
    // With Escape pending, the first poll ends the walk, so there is no second.
    EXPECT_EQ(windows.escapePolls, 1);
    EXPECT_TRUE(find.m_bAborted);
}

TEST_F(ItemFind, StatusTexts)
{
    EXPECT_STREQ(FindStatusText(FindResult::Aborted, false), "Find aborted.");
    EXPECT_STREQ(FindStatusText(FindResult::NotFound, false), "Not found.");
    // The flag selects between the two texts for Found: true reports that the search passed the
    // end, false gives an empty text.
    EXPECT_STREQ(FindStatusText(FindResult::Found, true), "Passed the end of text. Press F3 to continue.");
    EXPECT_STREQ(FindStatusText(FindResult::Found, false), "");
}

} // namespace
