/*
 * Checks the text helpers: escaping, replacing, searching, character classes, comparison, line and
 * word editing, and a record sort. Most cases are tables of single-byte text, so letters above
 * 0x7F appear as hex escapes. Helpers that take a cursor or a string by reference change it in
 * place, and the tests therefore look at both the return value and the changed argument.
 */
#include "foundation/UtilText.h"

#include <cstring>

#include "HelperFixture.h"

namespace {

TEST(UtilTextTest, EscapeFormEncodesEveryClassOfByte)
{
    // Mode 1 writes bytes 1 and 2 as \b and \e, mode 0 as hex. In mode 1 a bare "?" stands for
    // byte 0x1F, which is why a real question mark has to become "\?" to survive the way back. The
    // text is a std::string with a given length because one row contains a zero byte.
    struct Case {
        std::string text;
        int mode;
        const char* escaped;
    } cases[] = {
        {"a\tb\nc\rd", 1, "a\\tb\\nc\\rd"},
        {"back\\slash", 1, "back\\\\slash"},
        {"why?", 1, "why\\?"},
        {"\x1f", 1, "?"},
        {"\x01\x02", 1, "\\b\\e"},
        {"\x01\x02", 0, "\\x01\\x02"},
        {std::string("\x00\x1b", 2), 1, "\\x00\\x1B"},
        {"\xe9t\xe9", 1, "\xe9t\xe9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeFormattedText(c.text, c.mode), c.escaped);
        EXPECT_EQ(UnescapeFormattedText(c.escaped, c.mode), c.text) << c.escaped;
    }
    // The room is never exceeded and an escape is never cut in half.
    EXPECT_EQ(EscapeFormattedText("ab\tc", 1, 3), "ab");
    std::string wrapped = "x?";
    WrapEscapedValue(wrapped);
    EXPECT_EQ(wrapped, "<x\\?>");
    UnwrapEscapedValue(wrapped);
    EXPECT_EQ(wrapped, "x?");
}

TEST(UtilTextTest, ReplaceAll)
{
    std::string text = "aAa";
    EXPECT_EQ(ReplaceAll(text, "a", "bb", true), 2);
    EXPECT_EQ(text, "bbAbb");
    text = "aAa";
    EXPECT_EQ(ReplaceAll(text, "a", "bb", false), 3);
    EXPECT_EQ(text, "bbbbbb");
    // Scanning goes on behind each replacement. Starting over on the result would shrink "aaaa" to
    // a single "a" with a count of 3.
    text = "aaaa";
    EXPECT_EQ(ReplaceAll(text, "aa", "a", true), 2);
    EXPECT_EQ(text, "aa");
    std::string empty;
    EXPECT_EQ(ReplaceAll(empty, "a", "b", true), 0);
    EXPECT_EQ(ReplaceAll(text, "", "b", true), -1);
}

class UtilTextSearchTest : public ScratchFolderTest
{
};

TEST_F(UtilTextSearchTest, SearchesSkipCase)
{
    const char* text = "Hello World";
    EXPECT_EQ(FindNoCase("WORLD", text), text + 6);
    EXPECT_EQ(FindNoCase("", text), text);
    // An empty pattern matches at the start of a text, but an empty text has no match at all.
    EXPECT_EQ(FindNoCase("", ""), nullptr);
    EXPECT_EQ(FindNoCase("x", nullptr), nullptr);
    // Bytes from \x01 to \x02 form a command that the search steps over. The first takes up 1 to
    // 11, so "ab" begins at 12 and continues behind the second command. The literal is split so
    // that the hex escapes do not absorb F10, the "a" or C1.
    const char* note = "x\x01" "F10:Arial\x02" "a\x01" "C1\x02" "B";
    EXPECT_EQ(FindNoCaseSkipCommands("ab", note), note + 12);
    EXPECT_EQ(FindNoCaseSkipCommands("", note), note);
    EXPECT_EQ(FindNoCaseSkipCommands("zz", note), nullptr);
    EXPECT_EQ(FindNoCaseSkipCommands("ab", "a\x01unterminated"), nullptr);
    // The result is the index of the letter behind the single "&"; the doubled "&&" at 5 is passed
    // over as a pair.
    EXPECT_EQ(FindMnemonic("Save &&As &File"), 11);
    EXPECT_EQ(FindMnemonic("&&Only"), -1);
    EXPECT_TRUE(HasKnownTopLevelDomain("example.COM"));
    EXPECT_FALSE(HasKnownTopLevelDomain(".com"));
    EXPECT_FALSE(HasKnownTopLevelDomain("example.fr"));
}

TEST(UtilTextTest, PrefixWithoutCase)
{
    // An offset equal to the length is valid and matches an empty prefix; one beyond it matches
    // nothing. Case is ignored for ASCII letters, while 0xC4 and 0xE4 stay different.
    struct Case {
        std::string_view text;
        std::size_t at;
        std::string_view prefix;
        bool starts;
    } cases[] = {
        {"MailTo:a@b", 0, "mailto:", true},
        {"mailto", 0, "mailto:", false},
        {"x<DL>", 1, "<dl>", true},
        {"x<DL>", 2, "<dl>", false},
        {"ab", 2, "", true},
        {"ab", 3, "", false},
        {"\xc4x", 0, "\xe4", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartsWithNoCase(c.text, c.at, c.prefix), c.starts) << c.text << " at " << c.at;
    EXPECT_TRUE(StartsWithNoCase("FILE://x", "file://"));
}

TEST(UtilTextTest, BlankClasses)
{
    struct Case {
        char c;
        bool lineBreaks, spaceOrTab, noBreakSpace;
    } cases[] = {
        {' ', true, true, true},     {'\t', true, true, true},  {'\r', true, false, false},
        {'\n', true, false, false}, {'\xa0', false, false, true}, {'x', false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBlankOrLineBreak(c.c), c.lineBreaks) << int(c.c);
        EXPECT_EQ(IsSpaceOrTab(c.c), c.spaceOrTab) << int(c.c);
        EXPECT_EQ(IsBlankOrNoBreakSpace(c.c), c.noBreakSpace) << int(c.c);
    }
}

TEST(UtilTextTest, SpaceClassesOfWordScansPagesAndTheCLibrary)
{
    // The vertical tab is the row that separates IsHtmlSpace from IsAsciiSpace.
    struct Case {
        char c;
        bool spaceOrNoBreak, html, ascii;
    } cases[] = {
        {' ', true, true, true},     {'\t', false, true, true},    {'\r', false, true, true},  {'\n', false, true, true},
        {'\f', false, true, true},   {'\v', false, false, true},   {'\xa0', true, false, false}, {'x', false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSpaceOrNoBreakSpace(c.c), c.spaceOrNoBreak) << int(c.c);
        EXPECT_EQ(IsHtmlSpace(c.c), c.html) << int(c.c);
        EXPECT_EQ(IsAsciiSpace(c.c), c.ascii) << int(c.c);
    }
}

// Capitals of the Western and Cyrillic code pages, ordered as unsigned bytes.
TEST(UtilTextTest, TextsComparedThroughCapitals)
{
    // The order is exactly -1, 0 or 1, so the swapped call can be checked by negating it. 0xF7 and
    // 0xD7 lie 32 apart like a small letter and its capital, but must not be folded.
    struct Case {
        std::string_view a, b;
        int order;
    } cases[] = {
        {"Caption", "CAPTION", 0},
        {"\xe4pfel", "\xc4PFEL", 0},  // Western a umlaut
        {"\xe0", "\xc0", 0},          // Cyrillic a
        {"ab", "abc", -1},
        {"_", "a", 1},                // '_' lies above the capital 'A'
        {"z", "\xe4", -1},
        {"\xf7", "\xd7", 1},          // the division sign is no letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareByUpperChar(c.a, c.b), c.order) << c.a << " | " << c.b;
        EXPECT_EQ(CompareByUpperChar(c.b, c.a), -c.order) << c.a << " | " << c.b;
        EXPECT_EQ(EqualsByUpperChar(c.a, c.b), c.order == 0) << c.a << " | " << c.b;
    }
}

TEST(UtilTextTest, ScanningAndEditing)
{
    const char* cursor = " \t\r\nx";
    SkipSpaces(cursor);
    EXPECT_EQ(*cursor, 'x');
    const char* token = "key=value";
    std::string out;
    ReadToken(token, '=', out);
    EXPECT_EQ(out, "key");
    EXPECT_EQ(*token, '=');
    EXPECT_EQ(FindNthCharIndex(',', "a,b,c", 2), 3);
    EXPECT_EQ(FindNthCharIndex(',', "a,b,c", 3), -1);
    // Unlike FindNthCharIndex, asking for more than there are yields the end of the text, here
    // index 3, and not a failure value.
    const char* list = "a,b";
    EXPECT_EQ(FindNthChar(',', list, 5), list + 3);
    EXPECT_EQ(FindNthChar(',', list, 0), nullptr);
    EXPECT_EQ(CountWords("  one two\tthree  "), 3);
    EXPECT_TRUE(GetNthWord(out, "one  two three", 2));
    EXPECT_EQ(out, "two");
    EXPECT_FALSE(GetNthWord(out, "one", 2));
    EXPECT_EQ(GetLineAround("first\rsecond line\rthird", out, 10, true), 6);
    EXPECT_EQ(out, "second line\r");
    std::string text = "\r\n\r\r\nA\r\n\rB";
    CollapseLineBreaks(text);
    EXPECT_EQ(text, "\rA\rB");
    // A \r and a \n each become a full pair, so the existing "\r\n" at the end turns into two
    // breaks.
    text = "a\rb\r\n";
    ToCRLF(text);
    EXPECT_EQ(text, "a\r\nb\r\n\r\n");
    text = "  \x01 a b\x7f ";
    TrimBlanksAndControls(text);
    EXPECT_EQ(text, "a b");
    text = "  a  ";
    TrimBlanks(text);
    EXPECT_EQ(text, "a");
    text = "ab";
    CenterTextWithBlanks(text, 10, 2);
    EXPECT_EQ(text, "   ab");
    text = "a\tb\rc";
    EscapeTabsAndReturns(text, true);
    EXPECT_EQ(text, "a\\tb\\rc");
    // The way back also accepts a capital letter after the backslash.
    text = "a\\Tb\\rc";
    EscapeTabsAndReturns(text, false);
    EXPECT_EQ(text, "a\tb\rc");
}

TEST(UtilTextTest, AddressBlockIsTheFirstParagraphThatLooksLikeOne)
{
    // The one-line greeting is passed over. Leading blanks are removed from the chosen lines, and
    // each ends in \r. Three lines alone are not enough, as the refused text below shows.
    std::string text = "Dear friend\r\rJohn Smith\r  12 Long Street\r  Springfield 12345\r\rRegards";
    std::string block;
    ASSERT_TRUE(ExtractAddressBlock(text, block));
    EXPECT_EQ(block, "John Smith\r12 Long Street\rSpringfield 12345\r");
    EXPECT_FALSE(ExtractAddressBlock("short\rlines\rhere", block));
}

TEST(UtilTextTest, MergeSortIsStableBothWays)
{
    struct Record {
        int key;
        char tag;
    };
    auto compare = [](const void* a, const void* b) {
        return static_cast<const Record*>(a)->key - static_cast<const Record*>(b)->key;
    };
    Record up[] = {{2, 'a'}, {1, 'b'}, {2, 'c'}};
    MergeSortRecords(up, 3, sizeof(Record), compare, true);
    EXPECT_EQ(std::string({up[0].tag, up[1].tag, up[2].tag}), "bac");
    Record down[] = {{2, 'a'}, {1, 'b'}, {2, 'c'}};
    MergeSortRecords(down, 3, sizeof(Record), compare, false);
    // Equal keys keep their input order when descending too: a stays before c. Reversing an
    // ascending result would give "cab".
    EXPECT_EQ(std::string({down[0].tag, down[1].tag, down[2].tag}), "acb");
}

// The accepted ids are not one range: 106 lies between two of them and is refused.
TEST(UtilTextTest, MultiSelectionCommands)
{
    EXPECT_TRUE(IsMultiSelectionCommand(104));
    EXPECT_TRUE(IsMultiSelectionCommand(57635));
    EXPECT_FALSE(IsMultiSelectionCommand(106));
}

} // namespace
