// Data dragged over a headless note view: the effect at each place, refused drags, the gray
// caret, scrolling at the bottom edge and the drop with its undo step.
#include <gtest/gtest.h>

#include "document/DocUndo.h"
#include "foundation/ClipFormats.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"
#include "topics/TopicFixture.h"
#include "views/ViewTestSupport.h"

namespace {

COleDataSource PlainText(const std::string& text)
{
    COleDataSource data;
    std::vector<BYTE> bytes(text.begin(), text.end());
    bytes.push_back(0);
    data.CacheGlobalData(CF_TEXT, std::move(bytes));
    return data;
}

class ViewDrop : public ViewTest
{
protected:
    void TearDown() override
    {
        CElementData::DraggedElement = nullptr;
        CElementData::DropHandledHere = false;
        CDocLayout::theDraggedSelectionNote = nullptr;
        theDictionaryDialogOpen = false;
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        ViewTest::TearDown();
    }
    // The client point over the left edge of column `column` of row `row`.
    static int X(int column) { return CDocLayout::SideMargin() + column * kCharWidth + 1; }
    static int Y(int row) { return row * kLineHeight + 5; }

    COleDataSource text = PlainText("XY");
};

TEST_F(ViewDrop, TheEffectDependsOnEditModeTheSelectionAndWhoDrags)
{
    struct Case
    {
        const char* what;
        bool editMode;
        int anchor, caret; // anchor -1: no selection
        int column;
        bool ownSelection;
        int effect;
    } cases[] = {
        {"out of edit mode", false, 2, 5, 8, false, kDropCopy},
        {"no selection", true, -1, 5, 8, true, kDropCopy},
        {"inside the selection", true, 2, 5, 3, true, kDropNone},
        {"at its start", true, 2, 5, 2, true, kDropNone},
        {"at its end", true, 2, 5, 5, true, kDropNone},
        {"own selection elsewhere", true, 2, 5, 8, true, kDropMove},
        {"own selection before it", true, 5, 2, 0, true, kDropMove},
        {"another origin's text", true, 2, 5, 8, false, kDropCopy},
    };
    for (const Case& c : cases) {
        Open("hello world$", 20);
        view.SetEditMode(c.editMode);
        note.SetAnchor(c.anchor);
        note.SetCaretRaw(c.caret);
        CDocLayout::theDraggedSelectionNote = c.ownSelection ? &note : nullptr;
        EXPECT_EQ(view.DragEnter(text, X(c.column), Y(0)), c.effect) << c.what;
        EXPECT_EQ(view.DragOver(X(c.column), Y(0)), c.effect) << c.what;
        view.DragLeave();
    }

    // The note's own item dragged from elsewhere: refused out of edit mode, no effect in it.
    Open("hello world$", 20);
    CElementData::DraggedElement = &note;
    EXPECT_EQ(view.DragEnter(text, X(3), Y(0)), kDropNone);
    EXPECT_FALSE(view.IsAcceptingDrop());
    view.SetEditMode(true);
    EXPECT_EQ(view.DragEnter(text, X(3), Y(0)), kDropNone);
    EXPECT_TRUE(view.IsAcceptingDrop());
}

TEST_F(ViewDrop, RefusedDragsShowNoCaretAndDropNothing)
{
    COleDataSource unknown;
    unknown.CacheGlobalData(RegisterClipboardFormat("Some Other Program's Format"), {1, 2, 3});
    struct Case
    {
        const char* what;
        bool readOnly, dictionaryOpen;
        const COleDataSource* data;
    } cases[] = {
        {"read-only note", true, false, &text},
        {"dictionary dialog open", false, true, &text},
        {"no format the note takes", false, false, &unknown},
    };
    for (const Case& c : cases) {
        Open("hello world$", 20);
        note.SetReadOnly(c.readOnly);
        theDictionaryDialogOpen = c.dictionaryOpen;
        EXPECT_EQ(view.DragEnter(*c.data, X(3), Y(0)), kDropNone) << c.what;
        EXPECT_FALSE(view.IsAcceptingDrop()) << c.what;
        EXPECT_EQ(view.DragOver(X(4), Y(0)), kDropNone) << c.what;
        EXPECT_EQ(view.GetDropCaret().right - view.GetDropCaret().left, 0) << c.what;
        EXPECT_FALSE(view.Drop(*c.data, X(3), Y(0))) << c.what;
        EXPECT_EQ(R(note.GetTextRef()), "hello world$") << c.what;
        note.SetReadOnly(false);
        theDictionaryDialogOpen = false;
    }
}

TEST_F(ViewDrop, TheGrayCaretStandsAtThePlaceUnderThePointerUntilTheDragLeaves)
{
    Open("hello\rworld$", 20);
    view.DragEnter(text, X(3), Y(0));
    RECT caret = view.GetDropCaret();
    EXPECT_EQ(caret.left, X(3) - 1);
    EXPECT_EQ(caret.top, 0);
    EXPECT_EQ(caret.right - caret.left, 4 / kCharWidth + 1); // four dialog units, plus one
    EXPECT_EQ(caret.bottom - caret.top, kLineHeight);

    view.DragOver(X(2), Y(1));
    caret = view.GetDropCaret();
    EXPECT_EQ(caret.left, X(2) - 1);
    EXPECT_EQ(caret.top, kLineHeight);
    // Beyond the line's end the caret stands at the line's end.
    view.DragOver(X(15), Y(1));
    EXPECT_EQ(view.GetDropCaret().left, X(5) - 1);

    view.DragLeave();
    EXPECT_FALSE(view.IsAcceptingDrop());
    EXPECT_EQ(view.GetDropCaret().right - view.GetDropCaret().left, 0);
    EXPECT_EQ(view.m_flags & DVF_CARET_SHOWN, 0u) << "the real caret comes back at the next update";
}

TEST_F(ViewDrop, RestingAtTheBottomEdgeScrollsALineATimeUntilTheEnd)
{
    Open("1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12$", 20, 5);
    ASSERT_EQ(view.m_lines.GetSize(), 12);
    view.DragEnter(text, X(0), Y(4));
    EXPECT_FALSE(view.DragScroll(kDragNoEdge, X(0), Y(4)));
    for (int top = 1; top <= 7; ++top) {
        EXPECT_TRUE(view.DragScroll(kDragEdgeBottom, X(0), Y(4)));
        EXPECT_EQ(view.m_topLine, top);
    }
    // The last page stays full: the top stays, the view only repaints.
    EXPECT_TRUE(view.DragScroll(kDragEdgeBottom, X(0), Y(4)));
    EXPECT_EQ(view.m_topLine, 7);
    // The gray caret follows the text under the resting pointer: line 12 now.
    EXPECT_EQ(view.GetDropCaret().top, 4 * kLineHeight);

    EXPECT_TRUE(view.DragScroll(kDragEdgeTop, X(0), Y(0)));
    EXPECT_EQ(view.m_topLine, 6);
    view.DragLeave();
    EXPECT_FALSE(view.DragScroll(kDragEdgeTop, X(0), Y(0)));
    EXPECT_EQ(view.m_topLine, 6);
}

TEST_F(ViewDrop, ADropInsertsCleanedTextAtThePointAsOneUndoStep)
{
    Open("hello world$", 20);
    theDocUndoRedo = new doc_undo_redo(&note);
    view.SetEditMode(true);
    note.SetCaretRaw(0);
    // Command bytes and the end marker of another program's text become blanks.
    const COleDataSource hostile = PlainText("a\x01" "F\x17" "b\r\nc");
    ASSERT_EQ(view.DragEnter(hostile, X(5), Y(0)), kDropCopy);
    ASSERT_TRUE(view.Drop(hostile, X(5), Y(0)));
    EXPECT_EQ(R(note.GetTextRef()), "helloa F b\rc world$");
    EXPECT_FALSE(view.IsAcceptingDrop());
    EXPECT_EQ(theDocUndoRedo->GetUndoList().operations.size(), 1u);
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(R(note.GetTextRef()), "hello world$");

    // An item dragged in is kept by its source.
    ViewNote other;
    CElementData::DraggedElement = &other;
    view.DragEnter(text, X(0), Y(0));
    EXPECT_TRUE(view.Drop(text, X(0), Y(0)));
    EXPECT_TRUE(CElementData::DropHandledHere);
    EXPECT_EQ(R(note.GetTextRef()), "XYhello world$");
}

// A note of a topic, for the program's undo.
class ViewDropInTopic : public ViewDrop
{
protected:
    void SetUp() override
    {
        ViewDrop::SetUp();
        SetThreadContext(&m_context);
        InstallElementHosts(&m_host);
        RegisterDocumentModel();
        root = new CCollectionData;
        m_host.root = root;
    }
    void TearDown() override
    {
        view.AttachElement(nullptr);
        ClearUndoList();
        ClearRedoList();
        delete root;
        RestoreElementHosts();
        SetThreadContext(nullptr);
        ViewDrop::TearDown();
    }
    CCollectionData* root = nullptr;

private:
    CTestTopicHost m_host;
    CGlobalData m_context;
};

// A note not being edited has no editor undo: the drop is one step of the program's undo, and a
// drop that inserts nothing leaves none.
TEST_F(ViewDropInTopic, ADropIntoANoteNotBeingEditedIsOneStepOfTheProgramsUndo)
{
    auto* target = new CDocData;
    target->InsertTextAt(0, "hello");
    root->AppendChild(target, false);
    ASSERT_EQ(root->GetChildCount(), 1);
    view.SetClientArea(20 * kCharWidth + 2 * CDocLayout::SideMargin(), 5 * kLineHeight);
    view.AttachElement(target);
    view.LayOutTo(-1);
    const auto textOf = [&] { return R(root->GetChildAt(0)->AsDocument()->GetTextRef()); };

    ASSERT_EQ(view.DragEnter(text, X(2), Y(0)), kDropCopy);
    ASSERT_TRUE(view.Drop(text, X(2), Y(0)));
    EXPECT_EQ(textOf(), "heXYllo$");
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(GetUndoStepName(), "Edit");
    view.AttachElement(nullptr);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(textOf(), "hello$");
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(textOf(), "heXYllo$");

    // A damaged item archive inserts nothing: no step is left behind.
    view.AttachElement(root->GetChildAt(0)->AsDocument());
    view.LayOutTo(-1);
    const int steps = GetUndoStepCount();
    COleDataSource damaged;
    damaged.CacheGlobalData(ClipFormats().element, {'K', 'V', 0, 7, 7});
    damaged.CacheGlobalData(ClipFormats().type, {1, 0, 0, 0});
    ASSERT_EQ(view.DragEnter(damaged, X(0), Y(0)), kDropCopy);
    EXPECT_FALSE(view.Drop(damaged, X(0), Y(0)));
    EXPECT_EQ(textOf(), "heXYllo$");
    EXPECT_EQ(GetUndoStepCount(), steps);
}

} // namespace
