// Command objects and the text routines on commands.
#include "document/DocCmd.h"

#include <cstring>

#include "document/DocNumbering.h"
#include "document/DocTestSupport.h"
#include "document/DocTextHost.h"
#include "foundation/FontUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/RtfString.h"
#include "foundation/LogFont.h"

namespace {

// The fixture pins the process-wide default font, colours and markup colours, because the commands
// compare against them: a '-' in a font command stands for the default, and a value equal to the
// default is written back as '-'. With other defaults many of the expected texts below would
// change.
class CommandTest : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        m_savedFont = theDefaultFont;
        m_savedColor = theDefaultTextColor;
        m_savedBackground = theDefaultBackground;
        std::strcpy(theDefaultFont.lfFaceName, "Arial");
        // The size follows from 13 * 72 / 96 = 9.75, rounded to 10, which is the size a command
        // with -- reports.
        theDefaultFont.lfHeight = -13; // 10 points at 96 pixels per inch
        theDefaultTextColor = RGB(0, 0, 0);
        theDefaultBackground = RGB(255, 255, 255);
        // The letter Y now stands for palette entry 9 and Z for entry 8. Setting both before each
        // test also undoes the other pair that the colour letter test chooses.
        SetMarkupColorIndexes(9, 8);
    }
    void TearDown() override
    {
        theDefaultFont = m_savedFont;
        theDefaultTextColor = m_savedColor;
        theDefaultBackground = m_savedBackground;
        DocTest::TearDown();
    }

private:
    LOGFONT m_savedFont{};
    COLORREF m_savedColor = 0;
    COLORREF m_savedBackground = 0;
};

// ---- base class and text routines ------------------------------------------------------

TEST_F(CommandTest, BaseCommandStateAndKindFollowTheText)
{
    struct Case { const char* text; int state; char kind; };
    // State 1 needs a start byte first, an end byte last and no other start byte or end marker
    // between them. An unknown letter, as in {Q}, or no letter at all still gives a valid base
    // command, but its kind is 0.
    const Case cases[] = {
        {"", 0, 0},           {"{", 0, 0},          {"{}", 1, 0},       {"{Q}", 1, 0},
        {"{F---:-}", 1, 'F'}, {"{A01}", 1, 'A'},    {"F---:-}", 0, 0},  {"{F---:-", 0, 0},
        {"{C{H:x}", 0, 0},    {"{L$}", 0, 0},
    };
    for (const Case& c : cases) {
        CDocCmd cmd;
        cmd.SetText(D(c.text));
        EXPECT_EQ(cmd.GetCommandState(), c.state) << c.text;
        EXPECT_EQ(cmd.GetKind(), c.kind) << c.text;
        EXPECT_EQ(cmd.IsValid(), c.state == 1) << c.text;
    }
}

TEST_F(CommandTest, SetStateTakesOnlyZeroOneOrTwo)
{
    CDocCmd cmd(D("{P1}"));
    cmd.SetState(2);
    // State 2 marks a command that stands for a whole range. A value outside 0 to 2 is ignored, so
    // 7 leaves the 2 in place.
    EXPECT_TRUE(cmd.IsCombined());
    cmd.SetState(7);
    EXPECT_EQ(cmd.GetCommandState(), 2);
    cmd.SetState(0);
    EXPECT_EQ(cmd.GetCommandState(), 0);
}

TEST_F(CommandTest, FindCommandsStayInsideTheText)
{
    // The font commands start at 2 and 16 and the print command at 12. The one at 16 has no end
    // byte and is found all the same: a search looks at the start byte and the letter only, so
    // callers can't take a hit for a complete command.
    const std::string text = D("ab{F---:-}cd{P1}{F");
    EXPECT_EQ(FindCommand(text, 'F'), 2);
    EXPECT_EQ(FindCommand(text, 'P'), 12);
    EXPECT_EQ(FindCommand(text, 'L'), -1);
    EXPECT_TRUE(IsCommandAt(text, 16, 'F'));
    EXPECT_FALSE(IsCommandAt(text, 17, 'F'));
    EXPECT_FALSE(IsCommandAt(text, -1, 'F'));
    EXPECT_FALSE(IsCommandAt(text, 100, 'F'));

    struct Range { int from; int to; int found; };
    // Both ends of a range count, and it is the start byte that must lie inside: 3 to 15 just
    // misses the command at 16. An end of -1 means the end of the text and one past the text is
    // cut to it, while a negative start, a start past the text or a reversed range finds nothing.
    const Range ranges[] = {
        {2, 2, 2}, {3, 3, -1}, {3, -1, 16}, {3, 15, -1}, {10, 5, -1}, {-1, 5, -1}, {0, 500, 2},
        {17, -1, -1}, {40, -1, -1},
    };
    for (const Range& r : ranges)
        EXPECT_EQ(FindCommandInRange(text, r.from, 'F', r.to), r.found) << r.from << ".." << r.to;
}

TEST_F(CommandTest, RemoveCommandAtNeedsAClosingByte)
{
    struct Case { const char* text; int pos; bool removed; const char* result; };
    // The position must be that of the start byte; 3 lies inside the command and removes nothing.
    // Without an end byte the text stays whole, unlike in RemoveAllCommands, which cuts there.
    const Case cases[] = {
        {"ab{F---:-}cd$", 2, true, "abcd$"},
        {"ab{C", 2, false, "ab{C"},
        {"ab{F---:-}cd$", 3, false, "ab{F---:-}cd$"},
        {"ab", 9, false, "ab"},
        {"", 0, false, ""},
    };
    for (const Case& c : cases) {
        std::string text = D(c.text);
        EXPECT_EQ(RemoveCommandAt(text, c.pos), c.removed) << c.text;
        EXPECT_EQ(R(text), c.result);
    }
}

TEST_F(CommandTest, RemoveAllCommandsCutsAtAnUnclosedCommand)
{
    struct Case { const char* text; bool removed; const char* result; };
    // An unclosed command takes everything after it along, even the end marker: ab{Czz$ becomes
    // ab. A caller that needs the marker has to put it back. The result tells only whether
    // something was removed.
    const Case cases[] = {
        {"a{F10A:-}b{CH:x|y}c$", true, "abc$"},
        {"ab{Czz$", true, "ab"},
        {"plain$", false, "plain$"},
        {"{}x", true, "x"},
    };
    for (const Case& c : cases) {
        std::string text = D(c.text);
        EXPECT_EQ(RemoveAllCommands(text), c.removed) << c.text;
        EXPECT_EQ(R(text), c.result);
    }
}

TEST_F(CommandTest, CommandLengthByKind)
{
    struct Case { const char* text; int length; };
    // Attachment commands have a fixed length of 5, as their two inner bytes may look like end
    // bytes. A font command is searched for its end only after the three places for size and
    // colour, so {F}-}:-xx}y} ends at its tenth byte. An unclosed command of a known kind reaches
    // to the end of the text, and an unknown kind gives -1.
    const Case cases[] = {
        {"{A01}xyz", 5},      {"{A}}}}}}", 5},     {"{P1}xyz", 4},       {"{PE", 3},
        {"{F---:-}rest}", 8}, {"{F}-}:-xx}y}", 10}, {"{F---:-", 7},      {"{F-", 3},
        {"{CH:a|b}c}", 8},    {"{LL000000}}", 10}, {"{LL00", 5},         {"{Q}", -1},
        {"{", -1},            {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLength(D(c.text)), c.length) << c.text;
}

// ---- font commands -----------------------------------------------------------------------

TEST_F(CommandTest, FontCommandValidation)
{
    struct Case { std::string text; bool valid; };
    // A font command has at least eight bytes: two places for the size, one for the colour,
    // optional attributes, a colon and the face. The byte 0xD3 fails because it is 0xC0 + 19, and
    // the character set table has no row 19. The free function and the class must agree on each
    // text.
    const Case cases[] = {
        {D("{F---:-}"), true},
        {D("{F--:-}"), false},            // seven characters
        {D("{F1-A:-}"), false},           // digit and dash
        {D("{F-1A:-}"), false},
        {D("{F12J:Arial}"), true},
        {D("{F12Q:Arial}"), false},       // no such colour
        {D("{F12YBIUXSsap:Arial}"), true},
        {D("{F12-BT:Arial}"), false},     // no such attribute
        {D("{F12-B") + "\xC5" + D(":Arial}"), true},
        {D("{F12-B") + "\xD3" + D(":Arial}"), false},
        {D("{F12-BArial}"), false},       // no ':'
        {D("{F12-:-xyz}"), true},
        {D("{F12-:}"), false},          // seven characters
        {D("{F12-B:}"), true},          // an empty face is the default face
        {D("{F12-:Ar|ial}"), false},
        {D("{F12-:Ar$ial}"), false},
        {D("{F12-:Ar\rial}"), false},    // a control byte in the face
        {D("{G12-:Arial}"), false},
        {D("{F12-:Arial"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidFontCommand(c.text), c.valid) << R(c.text);
        EXPECT_EQ(CFontCmd(c.text).IsValid(), c.valid) << R(c.text);
    }
}

TEST_F(CommandTest, FontTextFunctionsReadAndWriteTheFields)
{
    std::string text = D("{F---:-xyz}");
    EXPECT_EQ(FontCmdGetFaceName(text), "Arial"); // '-' first: the default face
    EXPECT_EQ(FontCmdGetSize(text), 10);
    EXPECT_EQ(FontCmdGetColor(text), theDefaultTextColor);

    // This setter writes 112 as 12, its last two digits, whereas SetAttribute further down stops
    // at 99.
    FontCmdSetSize(text, 112, false);
    FontCmdSetColorLetter(text, 'x', false); // clamped into A..P
    FontCmdSetFaceName(text, "Courier New");
    EXPECT_EQ(R(text), "{F12P:Courier New}");
    FontCmdToggleAttribute(text, 'B');
    FontCmdSetAttribute(text, 'I', true);
    // A command holds one background letter at most, so d takes the place of c. The letters count
    // from a, which makes d palette entry 3.
    FontCmdSetBackground(text, 'c', false);
    FontCmdSetBackground(text, 'd', false);
    EXPECT_EQ(R(text), "{F12PBId:Courier New}");
    EXPECT_EQ(FontCmdGetBackgroundLetter(text), 'd');
    EXPECT_EQ(BackColorFromLetter('d'), RGB(128, 128, 0));
    EXPECT_EQ(BackColorFromLetter(0), theDefaultBackground);
    FontCmdToggleAttribute(text, 'B');
    // Size 0 passed with true is written as --, and an empty face name as '-'. The letter Z is
    // kept as it is, not clamped like x, since it is one of the two markup colours.
    FontCmdSetSize(text, 0, true);
    FontCmdSetColorLetter(text, 'Z', false);
    FontCmdSetFaceName(text, "");
    EXPECT_EQ(R(text), "{F--ZId:-}");
    EXPECT_EQ(FontCmdFindAttribute(text, 'I'), 'I');
    EXPECT_EQ(FontCmdFindAttribute(text, 'U'), 0);
}

// A command with an empty face needs an attribute to reach its eight bytes; taking the last
// one away writes the default face instead.
TEST_F(CommandTest, RemovingTheLastAttributeKeepsTheCommandValid)
{
    struct Case { const char* before; void (*change)(std::string&); const char* after; };
    const Case cases[] = {
        {"{F---B:}", [](std::string& t) { FontCmdToggleAttribute(t, 'B'); }, "{F---:-}"},
        {"{F---B:}", [](std::string& t) { FontCmdSetAttribute(t, 'B', false); }, "{F---:-}"},
        {"{F---a:}", [](std::string& t) { FontCmdSetBackground(t, 0, true); }, "{F---:-}"},
        {"{F---\xC1:}", [](std::string& t) { FontCmdSetCharset(t, DEFAULT_CHARSET); }, "{F---:-}"},
        {"{F---BI:}", [](std::string& t) { FontCmdToggleAttribute(t, 'B'); }, "{F---I:}"},
    };
    for (const Case& c : cases) {
        std::string text = D(c.before);
        c.change(text);
        EXPECT_EQ(R(text), c.after) << c.before;
        EXPECT_TRUE(IsValidFontCommand(text)) << c.before;
    }
    // The same rule has to hold through the class: taking back the deleted mark removes both the
    // colour Z and the attribute X and would leave seven bytes.
    CFontCmd font(D("{F--ZX:}"));
    font.ApplyChange(FC_TOGGLE_DELETED, font, 0, std::string());
    EXPECT_EQ(R(font.GetText()), "{F---:-}");
    font.SetText(D("{F---U:}"));
    font.ResetAttributes(kFontAttributeMask[FA_UNDERLINE]);
    EXPECT_EQ(R(font.GetText()), "{F---:-}");
    EXPECT_EQ(FailedAssertions(), 0);
}

TEST_F(CommandTest, CharacterSetCodes)
{
    std::string text = D("{F10A:Arial}");
    // No code in the command means character set 1. Setting 1 therefore removes the code, and so
    // does a set the table doesn't know.
    EXPECT_EQ(FontCmdGetCharset(text), 1);
    FontCmdSetCharset(text, 204);
    // The code is 0xC0 plus the row in the table, so 0xCA says that set 204 is in row 10.
    EXPECT_EQ(FontCmdGetCharsetCode(text), 0xCA);
    EXPECT_EQ(FontCmdGetCharset(text), 204);
    FontCmdSetCharset(text, 2);
    EXPECT_EQ(FontCmdGetCharsetCode(text), 0xCC); // the old code went
    FontCmdSetCharset(text, 1);
    EXPECT_EQ(FontCmdGetCharsetCode(text), 0);
    FontCmdSetCharset(text, 99); // not in the table
    EXPECT_EQ(R(text), "{F10A:Arial}");

    for (int row = 0; row < kCharsetCodeCount; ++row) {
        const int set = CharsetOfRow(row);
        EXPECT_EQ(CharsetCodeFromCharset(set), 0xC0 + row);
        EXPECT_EQ(CharsetFromCode(static_cast<unsigned char>(0xC0 + row)), set);
    }
    EXPECT_EQ(CharsetOfRow(19), -1);
}

TEST_F(CommandTest, ColourLetters)
{
    // Palette letters count from A, so J is 9 in either case. The '-' gives 16, one past the
    // sixteen palette entries, and stands for the default colour.
    EXPECT_EQ(FontColorIndexFromLetter('J'), 9);
    EXPECT_EQ(FontColorIndexFromLetter('j'), 9);
    EXPECT_EQ(FontColorIndexFromLetter('-'), 16);
    EXPECT_EQ(FontColorIndexFromLetter('Y'), 9);
    EXPECT_EQ(FontColorIndexFromLetter('Z'), 8);
    EXPECT_EQ(FontColorIndexFromLetter('#'), 0);
    EXPECT_EQ(FontColorFromLetter('Q'), RGB(0, 0, 0));
    EXPECT_EQ(FontColorFromLetter('M'), RGB(0, 0, 255));
    // An index of 16 ties a markup colour to the default text colour, so Y follows the change on
    // the next line.
    SetMarkupColorIndexes(16, 3);
    theDefaultTextColor = RGB(1, 2, 3);
    EXPECT_EQ(FontColorFromLetter('Y'), RGB(1, 2, 3));
    EXPECT_EQ(FontColorFromLetter('Z'), RGB(128, 128, 0));
    EXPECT_EQ(ColorLetterFromColor(RGB(255, 0, 0)), 'J');
    // A colour that equals the default text colour is written as '-', even though the palette
    // doesn't hold it.
    EXPECT_EQ(ColorLetterFromColor(RGB(1, 2, 3)), '-');
}

TEST_F(CommandTest, FontStatesFollowTheText)
{
    CFontCmd def;
    EXPECT_TRUE(def.IsValid());
    EXPECT_EQ(def.GetText(), kDefaultFontCommand);

    CFontCmd set(D("{F12JBa") + "\xCA" + D(":Times}"));
    CFontCmd plain(D("{F---:-}"));
    // Bold to subscript are plain switches: they count as set even when their letter is absent,
    // because off is a value too. Size, colour, face, character set and background can be left to
    // the default, and in {F---:-} they are.
    for (int i = 0; i < FA_COUNT; ++i) {
        EXPECT_EQ(set.GetState(i), FS_SET) << i;
        const bool onOff = i >= FA_BOLD && i <= FA_SUBSCRIPT;
        EXPECT_EQ(plain.GetState(i), onOff ? FS_SET : FS_DEFAULT) << i;
    }
    // The command is shorter than eight bytes, so no attribute is read from it and the states stay
    // not computed.
    CFontCmd broken(D("{F1:-}"));
    EXPECT_EQ(broken.GetCommandState(), 0);
    EXPECT_EQ(broken.GetState(FA_SIZE), FS_NOT_COMPUTED);
    EXPECT_EQ(set.GetState(11), 0);
    EXPECT_EQ(FailedAssertions(), 1);
}

TEST_F(CommandTest, SetAttributeWritesDefaultsAsDefaults)
{
    CFontCmd cmd(D("{F14JB:Times}"));
    // Each value is compared with the default before it is written. 10 points is the height of -13
    // pixels, palette entry 0 is the same black as the default text, and arial matches Arial
    // regardless of case, so all three become '-' and only the B is left.
    cmd.SetAttribute(FA_SIZE, 10L); // the default font's height
    cmd.SetAttribute(FA_COLOR, 0L); // palette black is the default text colour
    cmd.SetAttribute(FA_FACE, std::string("arial"));
    EXPECT_EQ(R(cmd.GetText()), "{F---B:-}");
    EXPECT_EQ(cmd.GetState(FA_SIZE), FS_DEFAULT);
    EXPECT_EQ(cmd.GetState(FA_FACE), FS_DEFAULT);

    // Numbers may come as text with a leading blank. Colour 12 counts from A to M, and character
    // set 161 is in row 6, hence the 0xC6.
    cmd.SetAttribute(FA_SIZE, std::string(" 18"));
    cmd.SetAttribute(FA_COLOR, 12L);
    cmd.SetAttribute(FA_BOLD, 0L);
    cmd.SetAttribute(FA_UNDERLINE, 1L);
    cmd.SetAttribute(FA_CHARSET, 161L);
    cmd.SetAttribute(FA_FACE, std::string("Courier"));
    EXPECT_EQ(R(cmd.GetText()), "{F18MU\xC6:Courier}");
    cmd.SetAttribute(FA_SIZE, 250L); // two digits hold at most 99 points
    cmd.SetAttribute(FA_COLOR, 16L);
    EXPECT_EQ(R(cmd.GetText()), "{F99-U\xC6:Courier}");
    // Mixed is a state only and has no form in the text, so a caller that copies just the text
    // loses it.
    cmd.SetAttributeMixed(FA_BOLD);
    EXPECT_EQ(cmd.GetState(FA_BOLD), FS_MIXED);
}

TEST_F(CommandTest, ResetAttributesBySelection)
{
    CFontCmd cmd(D("{F14JBIa:Times}"));
    // The three bits take away the size 14, the bold and the background a; the colour, the italic
    // and the face keep their values.
    cmd.ResetAttributes(0x001 | 0x008 | 0x400);
    EXPECT_EQ(R(cmd.GetText()), "{F--JI:Times}");
    EXPECT_EQ(cmd.GetState(FA_SIZE), FS_DEFAULT);
    EXPECT_EQ(cmd.GetState(FA_COLOR), FS_SET);
    cmd.ResetAttributes(kAllFontAttributes);
    EXPECT_EQ(cmd.GetText(), kDefaultFontCommand);
    // A reset command reset again ends as the first reset did, whatever its states were meanwhile.
    auto look = [](const CFontCmd& font) {
        std::vector<int32_t> seen = {font.GetCommandState(), font.GetKind()};
        for (int i = 0; i < FA_COUNT; ++i)
            seen.push_back(font.GetState(i));
        return seen;
    };
    const std::vector<int32_t> reset = look(cmd);
    cmd.SetState(2);
    cmd.SetAttributeMixed(FA_BOLD);
    ASSERT_EQ(cmd.GetText(), kDefaultFontCommand);
    // Makes sure the states really were disturbed while the text stayed the default one. A reset
    // that returned early because of an unchanged text would fail the comparison below.
    ASSERT_NE(look(cmd), reset);
    cmd.ResetAttributes(kAllFontAttributes);
    EXPECT_EQ(cmd.GetText(), kDefaultFontCommand);
    EXPECT_EQ(look(cmd), reset);

    // An invalid command can't be reset in part, so any mask turns it into the complete default
    // command, valid again.
    CFontCmd broken(D("{Fxx}"));
    broken.ResetAttributes(0x002);
    EXPECT_EQ(broken.GetText(), kDefaultFontCommand);
    EXPECT_EQ(broken.GetCommandState(), 1);
}

TEST_F(CommandTest, CombiningMarksDifferingAttributesMixed)
{
    CFontCmd range(D("{F12JB:Arial}"));
    range.SetState(2);
    range.CombineWith(CFontCmd(D("{F14JBI:Arial}")));
    EXPECT_EQ(range.GetState(FA_SIZE), FS_MIXED);
    EXPECT_EQ(range.GetState(FA_ITALIC), FS_MIXED);
    EXPECT_EQ(range.GetState(FA_COLOR), FS_SET);
    EXPECT_EQ(range.GetState(FA_BOLD), FS_SET);
    EXPECT_EQ(range.GetState(FA_FACE), FS_SET);
    // A mixed attribute stays mixed even against an equal text.
    range.CombineWith(CFontCmd(D("{F12JB:Arial}")));
    EXPECT_EQ(range.GetState(FA_SIZE), FS_MIXED);
    // Default and explicit values of the same face differ in state.
    range.CombineWith(CFontCmd(D("{F12JB:-}")));
    EXPECT_EQ(range.GetState(FA_FACE), FS_MIXED);

    EXPECT_TRUE(range.IsCommandChecked(702));
    EXPECT_FALSE(range.IsCommandChecked(698));
    // The ids for the text colour move with the colour index: 12329 and 12337 lie 9 and 17 above
    // 12320, and GetColorIndex gives 9 for J and 17 for a mixed colour. 12336 lies 16 above it,
    // the index of the default colour.
    EXPECT_TRUE(range.IsCommandChecked(12329));
    EXPECT_FALSE(range.IsCommandChecked(12336));
    EXPECT_TRUE(range.IsCommandChecked(12400));
    EXPECT_FALSE(range.IsCommandChecked(12384));
    EXPECT_FALSE(range.IsCommandChecked(57000));
    EXPECT_EQ(range.GetColorIndex(), 9);
    range.SetAttributeMixed(FA_COLOR);
    EXPECT_TRUE(range.IsCommandChecked(12337));
    EXPECT_FALSE(range.IsCommandChecked(12329));
    EXPECT_EQ(range.GetColorIndex(), 17);
    EXPECT_EQ(CFontCmd().GetColorIndex(), 16);
}

TEST_F(CommandTest, TakeDeterminedFromCopiesOnlyDeterminedAttributes)
{
    CFontCmd range(D("{F12JBc:Arial}"));
    range.SetAttributeMixed(FA_SIZE);
    range.SetAttributeMixed(FA_FACE);
    CFontCmd target(D("{F20ABI:Times}"));
    // Size and face are mixed in the range, so the target keeps its 20 and Times. The italic is
    // determined as off in the range, so the target loses its I, while J, B and c are taken over.
    target.TakeDeterminedFrom(range);
    EXPECT_EQ(R(target.GetText()), "{F20JBc:Times}");

    // A default command is determined in each attribute, so taking from it clears the target
    // completely.
    CFontCmd defaults;
    target.TakeDeterminedFrom(defaults);
    EXPECT_EQ(R(target.GetText()), "{F---:-}");
    EXPECT_EQ(target.GetState(FA_SIZE), FS_DEFAULT);
}

TEST_F(CommandTest, ApplyChangeActsOnTheSelectionAsAWhole)
{
    // The range commands stand for what the whole selection has in common. ApplyChange changes one
    // command at a time but asks the range whether a switch goes on or off, so that all parts of a
    // selection end alike.
    CFontCmd partlyBold(D("{F---B:-}"));
    partlyBold.SetState(2);
    partlyBold.CombineWith(CFontCmd(D("{F---:-}")));
    CFontCmd allBold(D("{F---B:-}"));
    CFontCmd allJ(D("{F--J:-}"));
    CFontCmd mixedColour(D("{F--J:-}"));
    mixedColour.SetAttributeMixed(FA_COLOR);
    const CFontCmd none;

    struct Case { const char* before; uint32_t change; const CFontCmd* range; int step; const char* after; };
    // Bold goes off only when the whole range is bold; with a partly bold range {F---B:-} stays
    // bold. A colour chosen again goes back to the default by the same rule. The background goes
    // by the command's own letter: c asked for where c stands is removed although the range has
    // none. A step of 2 from 98 would pass 99 and is dropped, while 24 is taken as the size
    // itself, not added to 12.
    const Case cases[] = {
        {"{F---:-}", FC_BOLD, &partlyBold, 0, "{F---B:-}"},
        {"{F---B:-}", FC_BOLD, &partlyBold, 0, "{F---B:-}"},
        {"{F---B:-}", FC_BOLD, &allBold, 0, "{F---:-}"},
        {"{F--J:-}", FC_COLOR | FontChangePaletteIndex(9), &allJ, 0, "{F---:-}"},
        {"{F--J:-}", FC_COLOR | FontChangePaletteIndex(9), &mixedColour, 0, "{F--J:-}"},
        {"{F--A:-}", FC_COLOR | FontChangePaletteIndex(9), &none, 0, "{F--J:-}"},
        {"{F--Ab:-}", FC_BACKGROUND | FontChangePaletteIndex(2), &none, 0, "{F--Ac:-}"},
        {"{F--Ac:-}", FC_BACKGROUND | FontChangePaletteIndex(2), &allJ, 0, "{F--A:-}"},
        {"{F--AX:-}", FC_MARK_INSERTED, &none, 0, "{F--Y:-}"},
        {"{F--A:-}", FC_TOGGLE_DELETED, &none, 0, "{F--ZX:-}"},
        {"{F--ZX:-}", FC_TOGGLE_DELETED, &none, 0, "{F---:-}"},
        {"{F---s:-}", FC_SUPERSCRIPT, &none, 0, "{F---S:-}"},
        {"{F---S:-}", FC_SUBSCRIPT, &none, 0, "{F---s:-}"},
        {"{F98-:-}", FC_SIZE, &none, 2, "{F98-:-}"},
        {"{F04-:-}", FC_SIZE, &none, -1, "{F03-:-}"},
        {"{F---:-}", FC_SIZE, &none, 1, "{F11-:-}"},
        {"{F12-:-}", FC_SIZE, &none, 24, "{F24-:-}"},
        {"{F12-:-}", FC_FACE, &none, 0, "{F12-:Times}"},
        {"{F12-:-}", FC_CHARSET | FontChangeCharsetRow(10), &none, 0, "{F12-\xCA:-}"},
        {"{F12-\xCA:-}", FC_CHARSET | FontChangeCharsetRow(25), &none, 0, "{F12-:-}"},
        {"{F12JBIa:X}", FC_RESET | FC_SIZE | FC_BOLD, &none, 0, "{F--JIa:X}"},
        {"{F12-:-}", FC_BOLD | FC_ITALIC | FC_FACE, &none, 0, "{F12-BI:Times}"},
    };
    for (const Case& c : cases) {
        CFontCmd cmd(D(c.before));
        cmd.ApplyChange(c.change, *c.range, c.step, "Times");
        EXPECT_EQ(R(cmd.GetText()), c.after) << c.before << " change " << std::hex << c.change;
    }
}

TEST_F(CommandTest, LogicalFontConversions)
{
    LOGFONT font;
    FontCmdToLogFont(D("{F12JBUa:Courier New}"), font);
    // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels; the minus sign marks a
    // character height, as Windows has it.
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_STREQ(font.lfFaceName, "Courier New");
    EXPECT_EQ(font.lfCharSet, 1);

    FontCmdToLogFont(D("{F---\xCC:-}"), font);
    EXPECT_EQ(font.lfHeight, theDefaultFont.lfHeight);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfCharSet, 2);

    // A face longer than a logical font holds is cut.
    FontCmdToLogFont(D("{F10-:") + std::string(40, 'x') + D("}"), font);
    // The face field has 32 bytes including the closing zero, so 31 of the 40 characters fit.
    EXPECT_EQ(std::strlen(font.lfFaceName), 31u);

    LOGFONT in{};
    // The way back gives 24 * 72 / 96 = 18 points, and a weight of 600 already counts as bold. A
    // logical font has no text colour, so that place is '-'.
    in.lfHeight = -24;
    in.lfWeight = 600;
    in.lfItalic = 1;
    in.lfStrikeOut = 1;
    std::strcpy(in.lfFaceName, "Times");
    std::string text;
    FontCmdFromLogFont(text, in);
    EXPECT_EQ(R(text), "{F18-BIX:Times}");
}

// ---- layout commands ---------------------------------------------------------------------

TEST_F(CommandTest, LayoutCommandValidation)
{
    struct Case { const char* text; bool valid; };
    // After the alignment letter L, C or R come the left and right indent with three digits each,
    // then perhaps a signed first line indent of three digits, then tab stops of three digits and
    // a fill character. {LL000000+050100} fails because its tab stop 100 has no fill character.
    const Case cases[] = {
        {"{LL000000}", true},          {"{LC125050+050}", true},  {"{LR000000-125100.}", true},
        {"{LL000000100 200.}", true},  {"{LL00000}", false},      {"{LX000000}", false},
        {"{LL0a0000}", false},         {"{LL000000+05}", false},  {"{LL000000100}", false},
        {"{LL000000100 20}", false},   {"{LL000000a00 }", false}, {"{LL000000+050100}", false},
        {"{PL000000}", false},         {"{LL000000+000}", true},  {"{LL000000100{}", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLayoutCmd(D(c.text)).IsValid(), c.valid) << c.text;

    CLayoutCmd cmd(D("{LL000000100 }"));
    EXPECT_TRUE(cmd.IsValid());
    // Validity depends on the states as well as on the text, which is unchanged here.
    cmd.SetState(LA_TABS, 99); // stored, but makes the command invalid
    EXPECT_FALSE(cmd.IsValid());
}

TEST_F(CommandTest, LayoutIndents)
{
    CLayoutCmd cmd;
    EXPECT_EQ(cmd.GetLength(), 10);
    // Indents are kept in hundredths, so 0.50 becomes +050 and adds four bytes to the ten. An
    // indent of zero removes the field again instead of writing +000.
    cmd.SetFirstLineIndentText("0.50");
    EXPECT_EQ(R(cmd.GetText()), "{LL000000+050}");
    EXPECT_EQ(cmd.GetLength(), 14);
    EXPECT_TRUE(cmd.IsValid());
    cmd.SetFirstLineIndentText("-0.25");
    EXPECT_EQ(cmd.GetFirstLineIndentText(), "-0.25");
    EXPECT_DOUBLE_EQ(cmd.GetFirstLineIndent(), -0.25);
    cmd.SetFirstLineIndentText("+0.25");
    EXPECT_EQ(cmd.GetFirstLineIndentText(), "0.25");
    cmd.SetFirstLineIndentText("0.00");
    EXPECT_EQ(R(cmd.GetText()), "{LL000000}");
    // Three digits end at 9.99, so values beyond are limited: -20 becomes -9.99, and below 1.25 +
    // 20 becomes 9.99. The left and right indents have no sign, which turns -3 into 0.
    cmd.SetFirstLineIndent(-20);
    EXPECT_EQ(R(cmd.GetText()), "{LL000000-999}");

    cmd.SetLeftIndent(1.25);
    cmd.SetRightIndent(-3);
    EXPECT_EQ(cmd.GetIndentText(true), "1.25");
    EXPECT_EQ(cmd.GetIndentText(false), "0.00");
    cmd.AddToLeftIndent(20);
    EXPECT_DOUBLE_EQ(cmd.GetLeftIndent(), 9.99);
    // The left indent was 999 before; the digits 0 and 7 replace the first two and the old 9
    // remains in third place. The bad character counts as the one failed assertion.
    cmd.SetLeftIndentText("0.x7");
    EXPECT_EQ(cmd.GetIndentText(true), "0.79"); // the x is skipped, the last digit kept
    EXPECT_EQ(FailedAssertions(), 1);

    cmd.SetCentered();
    EXPECT_TRUE(cmd.IsCentered());
    EXPECT_FALSE(cmd.IsLeftAligned());
}

TEST_F(CommandTest, TabStopsRoundTripExactly)
{
    CLayoutCmd source(D("{LL000000+025115.229 999-}"));
    ASSERT_TRUE(source.IsValid());
    CTabArray tabs;
    ASSERT_EQ(source.GetTabs(tabs), 3);
    EXPECT_DOUBLE_EQ(tabs[0].position, 1.15);
    EXPECT_EQ(tabs[0].fill, '.');
    EXPECT_EQ(tabs[2].fill, '-');

    CLayoutCmd target;
    target.SetTabs(tabs);
    // Writing has to round: 1.15 * 100 is slightly below 115 in a double, and cutting it off would
    // move the stop to 114. The first line indent of the source doesn't come along, since only the
    // tab stops are handed over.
    EXPECT_EQ(R(target.GetText()), "{LL000000115.229 999-}");

    // Three digits can't hold 10.0, and positions of zero or less are no tab stops, so these three
    // are left out and the earlier three remain.
    tabs.push_back({10.0, ' '});
    tabs.push_back({0.0, ' '});
    tabs.push_back({-1.0, ' '});
    target.SetTabs(tabs);
    EXPECT_EQ(target.GetTabs(tabs), 3);
}

TEST_F(CommandTest, NormalizeFirstLineIndent)
{
    // A first line at 0.50 - 0.75 = -0.25 would start left of the margin. With true the left
    // indent grows to 0.75 to make room; with false the first line indent is cut to -0.50.
    CLayoutCmd moved(D("{LL050000-075}"));
    moved.NormalizeFirstLineIndent(true);
    EXPECT_EQ(moved.GetIndentText(true), "0.75");
    EXPECT_EQ(moved.GetFirstLineIndentText(), "-0.75");

    CLayoutCmd cut(D("{LL050000-075}"));
    cut.NormalizeFirstLineIndent(false);
    EXPECT_EQ(cut.GetIndentText(true), "0.50");
    EXPECT_EQ(cut.GetFirstLineIndentText(), "-0.50");

    // Here 1.00 - 0.75 leaves 0.25, so nothing has to change.
    CLayoutCmd fine(D("{LL100000-075}"));
    fine.NormalizeFirstLineIndent(true);
    EXPECT_EQ(R(fine.GetText()), "{LL100000-075}");
}

TEST_F(CommandTest, CombinedLayoutAndTheParagraphDialog)
{
    CLayoutCmd range(D("{LL050000100.}"));
    range.SetState(2);
    range.CombineWith(CLayoutCmd(D("{LC050010100.}")));
    EXPECT_TRUE(range.IsMixed(LA_ALIGNMENT));
    EXPECT_FALSE(range.IsMixed(LA_LEFT));
    EXPECT_TRUE(range.IsMixed(LA_RIGHT));
    EXPECT_FALSE(range.IsMixed(LA_TABS));

    int alignment = 0;
    std::string left, right, first;
    // With false the command fills the dialog's values: a mixed alignment is shown as -1 and a
    // mixed indent as an empty text.
    range.ExchangeWithParagraphDialog(alignment, left, right, first, false);
    EXPECT_EQ(alignment, -1);
    EXPECT_EQ(left, "0.50");
    EXPECT_EQ(right, "");
    EXPECT_EQ(first, "0.00");

    alignment = 2;
    right = "1.00";
    // An empty field means leave as it is. It is read back as mixed, which keeps
    // TakeDeterminedFrom below from touching the left indent.
    left.clear();
    range.ExchangeWithParagraphDialog(alignment, left, right, first, true);
    EXPECT_TRUE(range.IsRightAligned());
    EXPECT_TRUE(range.IsMixed(LA_LEFT));

    CLayoutCmd target(D("{LC200300+010}"));
    target.TakeDeterminedFrom(range);
    // The target keeps its own left indent of 200 and takes the rest: right alignment, right
    // indent 100 and the tab stop. The range's zero first line indent is determined too, so the
    // +010 goes.
    EXPECT_EQ(R(target.GetText()), "{LR200100100.}");
}

// ---- print, comment and numbering commands ----------------------------------------------

TEST_F(CommandTest, PrintCommands)
{
    struct Case { const char* text; bool valid; };
    const Case cases[] = {{"{P0}", true}, {"{P1}", true}, {"{PE}", true}, {"{P2}", false},
                          {"{P1x}", false}, {"{P}", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CPrintCmd(D(c.text)).IsValid(), c.valid) << c.text;
    EXPECT_EQ(R(CPrintCmd().GetText()), "{P1}");
}

TEST_F(CommandTest, CommentFields)
{
    // With -1 the constructor finds the end of the command itself and leaves out the text after
    // it.
    CCommentCmd link(D("{CH:shown|http://x.org}tail"), -1);
    EXPECT_EQ(R(link.GetText()), "{CH:shown|http://x.org}");
    EXPECT_EQ(link.GetKind(), 'H');
    EXPECT_EQ(link.GetField(0), "shown");
    EXPECT_EQ(link.GetField(1), "http://x.org");
    EXPECT_EQ(link.GetField(3), "");
    // Field 2 doesn't exist yet, so it is added empty to bring the value into place 3; fields are
    // known by their position alone.
    link.SetField("v3", 3);
    EXPECT_EQ(R(link.GetText()), "{CH:shown|http://x.org||v3}");
    link.SetField(D("new|one}"), 1); // bytes that would break the command are left out
    EXPECT_EQ(R(link.GetText()), "{CH:shown|newone||v3}");
    EXPECT_TRUE(link.IsValid());

    CCommentCmd table(CK_TABLE);
    EXPECT_EQ(R(table.GetText()), "{CT:}");
    table.SetField("EndRow", 0);
    EXPECT_EQ(table.GetField(0), "EndRow");

    // An unknown kind and a missing colon both make the command invalid, and the test counts two
    // failed assertions for them.
    EXPECT_FALSE(CCommentCmd(D("{CX:a}")).IsValid());
    EXPECT_FALSE(CCommentCmd(D("{CHa}")).IsValid());
    EXPECT_EQ(FailedAssertions(), 2);
}

TEST_F(CommandTest, CommentDisplayTexts)
{
    struct Case { const char* text; bool targets; const char* shown; };
    const Case cases[] = {
        {"{CH:x.org|http://x.org}", true, "x.org"},
        {"{CH:x.org|http://y.org}", true, "x.org (http://y.org)"},
        {"{CH:x.org|http://y.org}", false, "x.org"},
        {"{CR:Ann|SMTP:Ann}", true, "Ann"},
        {"{CR:Ann|ann@x.org}", true, "Ann [ann@x.org]"},
        {"{CR:Ann}", true, "Ann"},
        {"{CT:EndCell}", true, "EndCell"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCommentCmd(D(c.text)).GetDisplayText(c.targets), c.shown) << c.text;
    EXPECT_EQ(StripScheme("ftp://host/x"), "host/x");
    EXPECT_EQ(StripScheme("host"), "host");
}

// The foundation's font and text helpers know the document's codes and comments only through
// the document text host.
TEST_F(CommandTest, TextHostGivesTheFoundationTheDocumentsCodesAndComments)
{
    const std::string compact = "10A" "\xCA" ":Arial";
    const std::string comment = "see " + D("{CH:x.org|http://y.org}") + ".";
    struct Case { bool installed; int charset; const char* written; const char* stripped; };
    for (const Case& c : {Case{true, 204, "10A" "\xCA" ":Arial", "see x.org."},
                          Case{false, DEFAULT_CHARSET, "10A:Arial", "see ."}}) {
        CDocumentTextHost document;
        FoundationHost().documentText.Install(c.installed ? &document : nullptr);
        LOGFONT font{};
        KvColor color = 0;
        CompactFormToFont(compact, font, color);
        EXPECT_EQ(font.lfCharSet, c.charset) << c.installed;
        // Without the host the code was read as the default set. Putting 204 in again makes the
        // writing direction a test of its own in both cases.
        font.lfCharSet = 204;
        std::string written;
        FontToCompactForm(font, color, written);
        EXPECT_EQ(written, c.written);
        std::string text = comment;
        StripFormatting(text);
        EXPECT_EQ(text, c.stripped);
        // The host object lives for one turn of the loop only, so it is uninstalled before it goes
        // out of scope.
        FoundationHost().documentText.Uninstall();
    }
}

TEST_F(CommandTest, NewNumberingCommand)
{
    CNumberCmd number;
    EXPECT_EQ(R(number.GetText()), "{CN:|||}");
    // The usual indent of 0.25 is stored as an empty field, and setting it clears the field. An
    // indent of 12 doesn't fit three digits and leaves the field empty as well.
    EXPECT_DOUBLE_EQ(number.GetIndent(), 0.25);
    number.SetIndent(0.5);
    EXPECT_EQ(number.GetField(3), "050");
    number.SetIndent(0.25);
    EXPECT_EQ(number.GetField(3), "");
    number.SetIndent(12);
    EXPECT_EQ(number.GetField(3), "");
    number.SetListId(1234);
    EXPECT_EQ(number.GetListId(), 1234u);
    // An id of 0 is never stored as such: the command still has an id other than 0 afterwards.
    number.SetListId(0);
    EXPECT_NE(number.GetListId(), 0u);
}

TEST_F(CommandTest, NumberingLevelsAndCounters)
{
    CNumberCmd number;
    number.SetListKind(1); // outline, level 1
    EXPECT_EQ(number.GetLevel(), 1);
    EXPECT_EQ(number.GetListKind(), 1);
    EXPECT_EQ(number.GetStyle(), 3);
    // Level 0 in this call means the current level, here 1. Style 3 writes Roman capitals, so the
    // label in field 0 becomes IV. at once.
    number.SetCounter(4, 0);
    EXPECT_EQ(number.GetField(0), "IV.");

    // Going down from level 1 to 3 starts the skipped level 2 at 1 too, so that no level between
    // has a gap.
    number.SetLevel(3);
    EXPECT_EQ(number.GetStyle(), 1);
    EXPECT_EQ(number.GetCounter(2), 1);
    EXPECT_EQ(number.GetCounter(3), 1);
    EXPECT_EQ(number.GetField(0), "1.");

    // Going back up counts on, from 4 to 5, and clears the counters of the deeper levels in fields
    // 9 and 10; a later step down starts at 1 again.
    number.SetLevel(1);
    EXPECT_EQ(number.GetCounter(1), 5);
    EXPECT_EQ(number.GetField(9), "");
    EXPECT_EQ(number.GetField(10), "");
    EXPECT_EQ(number.GetField(0), "V.");

    CNumberCmd legal;
    legal.SetListKind(2);
    legal.SetCounter(2, 1);
    legal.SetLevel(2);
    legal.SetCounter(3, 2);
    // The second list kind joins the counters of all levels up to the current one: 2 at level 1
    // and 3 at level 2 give 2.3.
    EXPECT_EQ(legal.GetField(0), "2.3.");

    CNumberCmd bullets;
    bullets.SetListKind(3);
    EXPECT_EQ(bullets.GetStyle(), 17);
    // Bullets need their own font, so the style also sets the face in field 4. Changing to a
    // numbered style has to clear that face, or the numbers would be drawn in the symbol font.
    EXPECT_EQ(bullets.GetField(4), "Symbol");
    bullets.SetCounter(5, 1);
    EXPECT_EQ(bullets.GetField(8), ""); // a bullet never shows a number
    EXPECT_EQ(bullets.GetField(0), "\xB7");
    bullets.SetStyle(20);
    EXPECT_EQ(bullets.GetField(4), "WingDings");
    bullets.SetStyle(2);
    EXPECT_EQ(bullets.GetField(4), "");
    EXPECT_EQ(bullets.GetStyle(), 2);

    number.SetListKind(0);
    EXPECT_EQ(number.GetListKind(), 0);
    EXPECT_EQ(number.GetLevel(), 0);
}

TEST_F(CommandTest, TruncateFields)
{
    CNumberCmd number(D("{CN:1.|7|A|||||1A|1||}"));
    // With -1 just the empty fields at the end go; the empty ones in the middle stay, because they
    // hold the later fields in their places.
    number.TruncateFields(-1);
    EXPECT_EQ(R(number.GetText()), "{CN:1.|7|A|||||1A|1}");
    number.TruncateFields(3);
    EXPECT_EQ(R(number.GetText()), "{CN:1.|7|A}");
    number.TruncateFields(9); // fewer fields: unchanged
    EXPECT_EQ(R(number.GetText()), "{CN:1.|7|A}");
}

TEST_F(CommandTest, NumberLabels)
{
    struct Case { int number; int style; const char* label; };
    // Letter labels go on after Z with two letters: 26 is Z, 27 is AA and 28 is AB. Style 0 means
    // no numbering and gives an empty label.
    const Case cases[] = {
        {3, 1, "3."}, {3, 2, "3)"}, {14, 3, "XIV."}, {28, 4, "AB."}, {2, 5, "b)"},
        {2, 6, "(b)"}, {9, 7, "ix."}, {5, 8, "(5)"}, {4, 9, "(iv)"}, {1, 0, ""},
    };
    for (const Case& c : cases) {
        std::string label;
        FormatNumberLabel(label, c.number, c.style);
        EXPECT_EQ(label, c.label) << c.number << " style " << c.style;
    }
    std::string bullet;
    FormatNumberLabel(bullet, 1, 18);
    EXPECT_EQ(bullet, "\x57");
}

} // namespace
