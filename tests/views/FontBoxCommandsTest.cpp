// The item toolbar's font and size boxes applied to the selected text of a note.
#include "views/FontBoxCommands.h"

#include <gtest/gtest.h>

#include "document/DocCmd.h"
#include "document/DocUndo.h"
#include "views/ViewTestSupport.h"

namespace {

// Feeds texts to the font and size boxes of a note and reads the result back from its formatting.
// SetUp selects "abc" of "abc$" and sets the global undo object on the note, and TearDown deletes
// that object before the base class cleans up.
class FontBoxCommands : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        note.Set("abc$");
        theDocUndoRedo = new doc_undo_redo(&note);
        note.SetAnchor(0);
        note.SetCaretRaw(3);
    }
    void TearDown() override
    {
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        DocTest::TearDown();
    }
    CFontCmd FontOfSelection()
    {
        CFontCmd font;
        // Reads inside the selection, not at its edges.
        note.GetFontOfRange(font, 1, 2);
        return font;
    }
    ViewNote note;
};

TEST_F(FontBoxCommands, ASizeFromTheBoxIsAppliedAndTextThatIsNoSizeChangesNothing)
{
    // An accepted text need not be the stored size: "2" is raised to 3, and "18pt" counts as 18.
    struct Case {
        const char* text;
        bool applied;
        int size;
    } const cases[] = {{"abc", false, 0}, {"", false, 0}, {"0", false, 0}, {"15", true, 15}, {"2", true, 3}, {"18pt", true, 18}};
    for (const Case& c : cases) {
        // The cases share one note, so a rejected text is compared with the state just before it.
        const std::string before = note.GetTextRef();
        EXPECT_EQ(ApplyFontBoxText(&note, ID_FONT_SIZE_BOX, c.text), c.applied) << c.text;
        if (!c.applied) {
            EXPECT_EQ(note.GetTextRef(), before) << c.text;
            continue;
        }
        EXPECT_EQ(FontCmdGetSize(FontOfSelection().GetText()), c.size) << c.text;
    }
}

TEST_F(FontBoxCommands, AFaceFromTheBoxIsAppliedAsOneUndoStep)
{
    EXPECT_FALSE(ApplyFontBoxText(&note, ID_FONT_NAME_BOX, ""));
    ASSERT_TRUE(ApplyFontBoxText(&note, ID_FONT_NAME_BOX, "Courier New"));
    EXPECT_EQ(FontCmdGetFaceName(FontOfSelection().GetText()), "Courier New");
    EXPECT_FALSE(ApplyFontBoxText(&note, 702, "Courier New")) << "not a box";
    EXPECT_FALSE(ApplyFontBoxText(nullptr, ID_FONT_NAME_BOX, "Arial"));
    // One Undo must reach the bare text, so the rejected calls above may not leave steps.
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(R(note.GetTextRef()), "abc$");
}

} // namespace
