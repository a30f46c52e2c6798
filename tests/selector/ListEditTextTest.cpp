/*
 * Checks the text conversions behind in-place list editing: line ends between the stored and the
 * edit form, word deletion and case change. The editing helpers change a CEditTextState in place,
 * text and selection together, and return whether anything changed.
 */
#include <gtest/gtest.h>

#include "selector/ListEditText.h"

TEST(ListEditTextTest, MultiLineTextKeepsItsHardLineEndsAcrossAnEdit)
{
    // Joined from parts because a hex escape would take the following "b" or "c" as another digit.
    const std::string line = std::string("a") + '\x0D' + "b" + '\x0A' + "c";
    EXPECT_EQ(ListEditText::ToEdit(line), "a\nbc") << "wrap marks leave, hard ends become line breaks";
    EXPECT_EQ(ListEditText::FromEdit("a\nb"), std::string("a") + '\x0D' + "b");
    // A CR LF pair becomes one hard end, not two, and a lone CR counts as well.
    EXPECT_EQ(ListEditText::FromEdit("a\r\nb\rc"), std::string("a\x0D") + "b\x0D" + "c");
    EXPECT_EQ(ListEditText::FromEdit(ListEditText::ToEdit("x\x0Dy")), "x\x0Dy");
}

TEST(ListEditTextTest, DeleteWordTakesTheWordAndTheBlanksAfterItButNotTheLineEnd)
{
    struct Case {
        const char* text;
        size_t start, end;
        const char* after;
        size_t caret;
        bool changed;
    };
    const Case cases[] = {
        {"one two three", 4, 4, "one three", 4, true},
        {"one two\rnext", 4, 4, "one \rnext", 4, true},    // the line end after the word stays
        {"one \rnext", 4, 4, "one next", 4, true},         // a line end at the caret goes
        {"one two", 7, 7, "one two", 7, false},            // at the end nothing
        {"one two three", 2, 9, "onhree", 2, true},       // a selection is deleted
        {"one two three", 9, 2, "onhree", 2, true},
    };
    // The last two cases hold the same selection with its ends swapped; bytes 2 to 8 go either way
    // and the caret lands on the lower end.
    for (const Case& c : cases) {
        CEditTextState state{c.text, c.start, c.end};
        EXPECT_EQ(ListEditText::DeleteWord(state), c.changed) << c.text << " " << c.start;
        EXPECT_EQ(state.text, c.after) << c.text << " " << c.start;
        EXPECT_EQ(state.selStart, c.caret);
        EXPECT_EQ(state.selEnd, c.caret);
    }
}

TEST(ListEditTextTest, CaseChangeOfTheSelectionOrTheCharacterAfterTheCaret)
{
    CEditTextState state{"abc def", 1, 5};
    EXPECT_TRUE(ListEditText::ChangeCase(state, true));
    EXPECT_EQ(state.text, "aBC Def");
    EXPECT_EQ(state.selStart, 1u);
    EXPECT_EQ(state.selEnd, 5u) << "the selection stays";

    state = {"ABC", 1, 1};
    EXPECT_TRUE(ListEditText::ChangeCase(state, false));
    EXPECT_EQ(state.text, "AbC");
    EXPECT_EQ(state.selStart, 2u) << "the caret moves past the character";
    // With the caret at the end there is no character to change.
    state = {"ABC", 3, 3};
    EXPECT_FALSE(ListEditText::ChangeCase(state, false));
    EXPECT_EQ(state.text, "ABC");
}
