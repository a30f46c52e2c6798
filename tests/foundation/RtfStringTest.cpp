/*
 * Checks the string helpers for text with embedded commands, which start with \x01 and a letter
 * and end with \x02, and for lists separated by \x01. Most helpers change the string passed in, so
 * the tests often reuse one variable and each step depends on the value left before it. Stripping
 * comment commands also asks a host for display text, and the last test sends a string through an
 * archive and back.
 */
#include "foundation/RtfString.h"

#include "HelperFixture.h"
#include "foundation/DocumentTextHost.h"
#include "foundation/FoundationHost.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "support/ScopedHost.h"

namespace {

// The literal is split because a hex escape takes in every hex digit that follows, and F, 1 and 0
// are such digits.
const std::string kFont = "\x01" "F10J:Arial\x02";
const std::string kAttach = "\x01" "A12\x02";

TEST(RtfStringTest, StrippingCommands)
{
    std::string text = "\x17";
    // False although the text changes: the lone \x17 is removed but does not count as a command.
    EXPECT_FALSE(StripCommandRuns(text));
    EXPECT_EQ(text, "");
    // A command without its closing \x02 runs to the end of the text.
    text = "ab\x01" "Fxx";
    EXPECT_TRUE(StripCommandRuns(text));
    EXPECT_EQ(text, "ab");

    text = "visible\r" + kFont + "\x17";
    TrimTrailingFormatting(text);
    EXPECT_EQ(text, "visible");
    // Trimming stops at the attachment command; only the font command and \x17 behind it go.
    text = "x" + kAttach + kFont + "\x17";
    TrimTrailingFormatting(text);
    EXPECT_EQ(text, "x" + kAttach);

    text = "a\rb\t\xe9" + kFont + "c\x17";
    EXPECT_EQ(MakePlainText(text), "a b\t\xe9" "c");
    text = "\x01\x02\x03\x17\xe9";
    BlankControlCharacters(text);
    EXPECT_EQ(text, "    \xe9");

    text = "a" + kFont + "b" + kAttach;
    EXPECT_TRUE(RemoveFontCommands(text));
    EXPECT_EQ(text, "ab" + kAttach);
    EXPECT_EQ(ReplaceFontCommands(kFont + "t", "12A:Courier"), "\x01" "F12A:Courier\x02" "t");
    EXPECT_EQ(GetFirstFontCommand("x" + kFont, false), kFont);
    EXPECT_EQ(GetFirstFontCommand("x" + kFont, true), "");
}

TEST(RtfStringTest, StripFormattingUsesCommentDisplayText)
{
    struct CLinkText : IDocumentTextHost {
        std::string CommentDisplayText(const std::string&) override { return "LINK TEXT"; }
    } host;
    std::string text = "see " + std::string("\x01" "C1link\x02") + kFont + ".\x17";
    {
        // The host is a local of this test, so the shared pointer may refer to it only within this
        // block.
        CScopedHost scope(FoundationHost().documentText, &host);
        EXPECT_TRUE(StripFormatting(text));
        EXPECT_EQ(text, "see LINK TEXT.");
    }
    text = "a\x01" "C\x02\rb";
    StripFormattingToLine(text);
    EXPECT_EQ(text, "a b");
}

TEST(RtfStringTest, FormulaAndWebAddress)
{
    EXPECT_TRUE(IsFormulaText("="));
    EXPECT_TRUE(IsFormulaText("=A1"));
    EXPECT_FALSE(IsFormulaText("==x"));
    EXPECT_FALSE(IsFormulaText(""));
    EXPECT_TRUE(IsWebAddress("www.example.com"));
    EXPECT_TRUE(IsWebAddress("HTTP://a.b.c"));
    EXPECT_FALSE(IsWebAddress("http://localhost"));
    EXPECT_FALSE(IsWebAddress("example.com.org"));
}

TEST(RtfStringTest, ListStrings)
{
    const std::string sep(1, '\x01');
    std::string list = "one" + sep + "three";
    AddListEntry(list, "two", 1);
    EXPECT_EQ(list, "one" + sep + "two" + sep + "three");
    // An index past the end appends.
    AddListEntry(list, "four", 5);
    EXPECT_EQ(list, "one" + sep + "two" + sep + "three" + sep + "four");
    // An entry already in the list is not added again.
    AddListEntry(list, "two", -1);
    EXPECT_EQ(list, "one" + sep + "two" + sep + "three" + sep + "four");
    AddListEntry(list, "zero", 0);
    EXPECT_TRUE(HasListEntry(list, "zero"));
    EXPECT_FALSE(HasListEntry(list, "thre"));

    list = "a" + sep + "b";
    RemoveListEntry(list, "b");
    EXPECT_EQ(list, "a");
    RemoveListEntry(list, "a");
    EXPECT_EQ(list, "");
    list = "abc" + sep + "b";
    // Entries are compared whole, so "bc" does not match inside "abc".
    RemoveListEntry(list, "bc");
    EXPECT_EQ(list, "abc" + sep + "b");

    list = "x" + sep + "xy" + sep + "x";
    RenameListEntry(list, "x", "z");
    EXPECT_EQ(list, "z" + sep + "xy" + sep + "z");
    // The second b and the empty entry between the two separators are both dropped.
    EXPECT_EQ(MergeLists("a" + sep + "b", "b" + sep + sep + "c"), "a" + sep + "b" + sep + "c");
    EXPECT_EQ(MergeLists("", "q"), "q");
}

TEST(RtfStringTest, MergeFields)
{
    std::string text = "Hello {@1}!\x17";
    // The value loses its \x17, and a font command is put between it and the text that follows.
    SubstituteMergeFields(text, "@1", "Ann\x17");
    EXPECT_EQ(text, "Hello Ann" + std::string("\x01" "F---:-\x02") + "!\x17");

    text = "first\r{@1}\rlast\x17";
    // A blank value alone on its line takes the line with it, including one \r.
    SubstituteMergeFields(text, "@1", " \x17");
    EXPECT_EQ(text, "first\rlast\x17");

    // The spaces inside the braces set the width: five here, so "Al" is padded with three. An
    // empty value leaves just the spaces.
    text = "[{Name     }]";
    SubstituteMergeFields(text, "{Name", "Al");
    EXPECT_EQ(text, "[Al   " + std::string("\x01" "F---:-\x02") + "]");
    text = "[{Name   }]";
    SubstituteMergeFields(text, "{Name", "");
    EXPECT_EQ(text, "[   ]");
    text = "{Nameless";
    SubstituteMergeFields(text, "{Name", "x");
    EXPECT_EQ(text, "{Nameless");
}

TEST(RtfStringTest, LongStringsPassTheArchive)
{
    CMemFile file;
    // 70000 characters are more than a 16-bit length can hold.
    std::string longText(70000, 'k');
    {
        CArchive out(&file, CArchive::store);
        ExchangeLongString(out, longText);
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    std::string back;
    ExchangeLongString(in, back);
    EXPECT_EQ(back, longText);
}

} // namespace
