// The command lines of several selected kinds and the flags they set.

#include <gtest/gtest.h>

#include "elements/CustomContextMenu.h"
#include "selector/CustomMenuLines.h"

namespace {

constexpr unsigned kReadOnly = 126, kPinUp = 168, kEncrypt = 1160, kTodo = 1262;

// Gives -1 for an unknown name, so the names used below must match the menu's own.
int IndexOf(const CCustomContextMenu& menu, const char* name)
{
    for (int kind = 0; kind < menu.GetKindCount(); ++kind)
        if (menu.GetKind(kind).GetName() == name)
            return kind;
    return -1;
}

// The result points into the vector passed in and is valid only as long as that vector. It is null
// when the command has no line.
const CCustomMenuLine* LineOf(const std::vector<CCustomMenuLine>& lines, unsigned command)
{
    for (const CCustomMenuLine& line : lines)
        if (line.command == command)
            return &line;
    return nullptr;
}

TEST(CustomMenuLinesTest, SeveralKindsShowTheirCommonCommandsWithMixedStates)
{
    CCustomContextMenu menu;
    const int note = IndexOf(menu, "Note"), topic = IndexOf(menu, "Topic");
    // Hidden for topics only, so the two kinds disagree about this one command and its line must
    // become mixed.
    menu.GetKind(topic).SetCommandShown(kReadOnly, false);

    const auto noteOnly = BuildCustomMenuLines(menu, {note});
    ASSERT_EQ(noteOnly.size(), 14u);
    EXPECT_EQ(noteOnly.front().command, kTodo) << "the kind's command order";
    ASSERT_NE(LineOf(noteOnly, kEncrypt), nullptr);

    const auto both = BuildCustomMenuLines(menu, {note, topic});
    // Only commands that all selected kinds have get a line: the note's 14 lose Encrypt and
    // Decrypt.
    ASSERT_EQ(both.size(), 12u) << "Encrypt and Decrypt are notes' only";
    EXPECT_EQ(LineOf(both, kEncrypt), nullptr);
    // Mixed stands for shown in one kind and hidden in the other; where both agree, the line has
    // their common state.
    EXPECT_EQ(LineOf(both, kReadOnly)->state, CCustomMenuLine::Mixed);
    EXPECT_EQ(LineOf(both, kPinUp)->state, CCustomMenuLine::Shown);

    // A click on the mixed box shows the command in both kinds.
    EXPECT_EQ(ToggledState(CCustomMenuLine::Mixed), CCustomMenuLine::Shown);
    SetCommandShownInKinds(menu, {note, topic}, kReadOnly, true);
    // The lines are built afresh, since the earlier ones do not follow changes to the menu. The
    // temporary vector lives until the end of the statement, so the pointer into it is still good
    // here.
    EXPECT_EQ(LineOf(BuildCustomMenuLines(menu, {note, topic}), kReadOnly)->state, CCustomMenuLine::Shown);
    EXPECT_TRUE(menu.IsCommandShown(2, kReadOnly));
    // Toggling never leads back to mixed: mixed and hidden become shown, and shown becomes hidden.
    EXPECT_EQ(ToggledState(CCustomMenuLine::Shown), CCustomMenuLine::Hidden);
    EXPECT_EQ(ToggledState(CCustomMenuLine::Hidden), CCustomMenuLine::Shown);

    EXPECT_TRUE(BuildCustomMenuLines(menu, {}).empty()) << "no kind selected, no lines";
    const int divider = IndexOf(menu, "Divider");
    const auto withDivider = BuildCustomMenuLines(menu, {note, topic, divider});
    // A third kind narrows the common set further, from 12 lines to 6, and another command now
    // comes first.
    EXPECT_EQ(withDivider.size(), 6u);
    EXPECT_EQ(withDivider.front().command, 767u);
}

} // namespace
