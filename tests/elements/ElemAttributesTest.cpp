// Attribute setters, toggles with their undo steps, and folder lists.

#include "ElemFixture.h"
#include "foundation/ColorPalette.h"

namespace {

// Adds nothing to ElementTest but gives the tests below their own suite name.
class AttributesTest : public ElementTest
{
};

TEST_F(AttributesTest, FolderListOperations)
{
    // Folder names are joined by 0x01 with none at the end, and whole names are compared:
    // "Workshop" does not count as "Work", nor "AB" as "A". The literals are split after \x01
    // because a following A, B or C would be read as another hex digit.
    struct Case {
        const char* start;
        const char* op; // "+" add, "-" remove, "~" toggle
        const char* name;
        const char* result;
    } cases[] = {
        {"", "+", "Work", "Work"},
        {"Work", "+", "Work", "Work"},
        {"Workshop", "+", "Work", "Workshop\x01Work"},
        {"A\x01" "B\x01" "C", "-", "B", "A\x01" "C"},
        {"A\x01" "B\x01" "C", "-", "C", "A\x01" "B"},
        {"A\x01" "B\x01" "C", "-", "A", "B\x01" "C"},
        {"A", "-", "A", ""},
        {"AB", "-", "A", "AB"},
        {"A\x01" "B", "~", "B", "A"},
        {"", "~", "B", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + c.op + c.name);
        TestNote e;
        e.SetFoldersRaw(c.start);
        // Cleared after the starting list is set, so the mark checked below can come only from the
        // operation itself.
        e.ClearModified();
        switch (c.op[0]) {
        case '+': e.AddToFolder(c.name); break;
        case '-': e.RemoveFromFolder(c.name); break;
        default: e.ToggleFolder(c.name, -1); break;
        }
        EXPECT_EQ(e.GetFolders(), c.result);
        // The item is marked exactly when the list differs afterwards; adding "Work" to "Work"
        // must leave it unmarked.
        EXPECT_EQ(e.IsModified(false), std::string(c.start) != c.result);
    }
}

TEST_F(AttributesTest, FolderQueriesAndForeignBin)
{
    TestTopic bin;
    bin.typeCode = ET_RECYCLE_BIN;
    TestNote* e = bin.Add(new TestNote);
    e->SetFoldersRaw("Home");
    EXPECT_FALSE(e->IsInFolder("Home")); // in a Recycle Bin other than the program's own
    // While the item lies in a foreign bin its folders are also closed to changes, so the list
    // stays "Home".
    e->AddToFolder("Work");
    EXPECT_EQ(e->GetFolders(), "Home");
    // The same bin now counts as the program's own, and the unchanged list becomes visible again.
    host.recycleBin = &bin;
    EXPECT_TRUE(e->IsInFolder("Home"));
    EXPECT_FALSE(e->IsInFolder("Hom"));

    e->SetFoldersRaw("A\x01" "B\x01" "C");
    // Several names go in one call, and the 0x01 after the last one is accepted.
    e->RemoveFromFolders("A\x01" "C\x01");
    EXPECT_EQ(e->GetFolders(), "B");
    // The text already holds "B", so of the item's two folders only "D" is appended. In this list
    // a separator follows each name, the last too.
    std::string unknown = "B\x01";
    e->SetFoldersRaw("B\x01" "D");
    e->CollectUnknownFolders(unknown);
    EXPECT_EQ(unknown, "B\x01" "D\x01");
}

TEST_F(AttributesTest, AFolderTestMarksTheItemUnlessAskedNotTo)
{
    TestTopic bin;
    bin.typeCode = ET_RECYCLE_BIN;
    TestNote* e = bin.Add(new TestNote);
    e->SetFoldersRaw("Home\x01" "Work");
    EXPECT_FALSE(e->IsInFolderNamed("Work")) << "a foreign Recycle Bin hides the folders";
    EXPECT_FALSE(e->IsFilterMarked());
    host.recycleBin = &bin;
    // The question has a side effect: a match sets the filter mark and the layout flag, and a
    // later miss clears both, unless the second argument is true.
    EXPECT_TRUE(e->IsInFolderNamed("Work"));
    EXPECT_TRUE(e->IsFilterMarked());
    EXPECT_TRUE(e->GetLayoutFlags() & LayoutFlag::LastFilterResult);
    EXPECT_FALSE(e->IsInFolderNamed("Wor", true));
    EXPECT_TRUE(e->IsFilterMarked()) << "the mark stays without marking";
    EXPECT_FALSE(e->IsInFolderNamed("Wor"));
    EXPECT_FALSE(e->IsFilterMarked());
    EXPECT_FALSE(e->GetLayoutFlags() & LayoutFlag::LastFilterResult);
}

TEST_F(AttributesTest, CaptionColourIndexRange)
{
    TestNote e;
    // An index of 18 is out of range and raises an assertion, which is switched off for this one
    // call. The value ends up as 16, while 17 is still accepted.
    AssertEnabled = false;
    e.SetCaptionColorIndex(18);
    AssertEnabled = true;
    EXPECT_EQ(e.GetCaptionColorIndex(), 16);
    e.SetCaptionColorIndex(17);
    EXPECT_EQ(e.GetCaptionColorIndex(), 17);
    e.SetCaptionColorIndex(16);
    EXPECT_EQ(e.GetCaptionColorIndex(), 16);
    host.filterMode = true;
    e.SetCaptionColorIndex(2);
    EXPECT_TRUE(e.GetLayoutFlag6());
}

TEST_F(AttributesTest, StyleSettersMarkOnlyOnChange)
{
    TestNote e;
    // The marks are cleared first, so the first check shows that setting italic to the value it
    // already has marks nothing.
    e.ClearModified();
    e.SetItalic(false);
    EXPECT_FALSE(e.IsModified(false));
    e.SetItalic(true);
    EXPECT_TRUE(e.IsItalic());
    EXPECT_TRUE(e.IsModified(false));
    // IsModified(true) leaves changes of form out, so italic shows only with false; a checkmark,
    // by contrast, counts in both.
    EXPECT_FALSE(e.IsModified(true)); // a change of form only
    EXPECT_EQ(e.SetVertScrollBar(true) & State::VertScrollBar, State::VertScrollBar);
}

TEST_F(AttributesTest, ToggleBoldRecordsUndoAndUserAction)
{
    TestNote e;
    EXPECT_TRUE(e.ToggleBold(true));
    EXPECT_TRUE(e.IsBold());
    // Must be fatal, because the lines below read the first undo step.
    ASSERT_EQ(host.undo.size(), 1u);
    EXPECT_EQ(host.undo[0].first, 122);
    EXPECT_EQ(host.undo[0].second, &e);
    EXPECT_NE(LogText().find("Set/unset Bold Attribute for Element"), std::string::npos);
}

TEST_F(AttributesTest, CheckmarkRespectsReadOnly)
{
    TestNote e;
    e.SetCheckmark(true);
    EXPECT_TRUE(e.HasAttr(Attr::CheckmarkShown));
    EXPECT_TRUE(e.IsModified(true));
    e.SetReadOnly(true);
    // On a read-only item the setter does nothing and the checkmark stays.
    e.SetCheckmark(false);
    EXPECT_TRUE(e.HasAttr(Attr::CheckmarkShown));
}

TEST_F(AttributesTest, BackgroundColourUsesPaletteOrKindColour)
{
    TestNote e;
    // With no colour chosen the item falls back to the colour of its kind.
    EXPECT_EQ(e.GetBackgroundColor(), e.GetCustomColor());
    e.SetBackgroundColor(4);
    EXPECT_EQ(e.GetBackgroundColorIndex(), 4);
    EXPECT_EQ(e.GetBackgroundColor(), GetStandardColor(4));
    // The item keeps the index and not the colour, so a change to palette entry 4 shows at once
    // without touching the item.
    SetPaletteColor(4, 0x00332211);
    EXPECT_EQ(e.GetBackgroundColor(), 0x00332211u);
    // The palette is shared beyond this note; without the reset later tests would see the changed
    // entry.
    ResetPaletteColors();
}

} // namespace
