// Scanning, repair, font at a position and tidying of document texts.
#include "document/DocText.h"

#include <map>

#include "document/DocAttachments.h"
#include "document/DocCmd.h"
#include "document/DocTestSupport.h"
#include "document/DocTextUtil.h"
#include "foundation/UtilText.h"

namespace {

// A list whose attachments are numbers with or without data.
class FakeAttachments : public IDocAttachmentList
{
public:
    std::map<int, bool> items; // number -> holds data
    std::map<int, std::string> fileNames;
    int deleted = 0;

    int GetCount() const override { return static_cast<int>(items.size()); }
    bool Contains(int n) const override { return items.count(n) != 0; }
    bool HasData(int n) const override { return Contains(n) && items.at(n); }
    void Delete(int n) override { deleted += static_cast<int>(items.erase(n)); }
    bool GetFileName(int n, std::string& name) const override
    {
        auto it = fileNames.find(n);
        if (it == fileNames.end())
            return false;
        name = it->second;
        return true;
    }
    bool IsModified(bool) const override { return false; }
    IDocAttachmentList* Clone() const override { return new FakeAttachments(*this); }
    void SetOwner(CDocData*) override {}
    void Serialize(CArchive&) override {}
};

class DocTextTest : public DocTest
{
protected:
    // P at 0, L at 4, F at 14, text 22-23, link at 24, text 35, attachment at 36, CR, d, end.
    const std::string m_text = D("{P1}{LL000000}{F10A:-}ab{CH:link|u}c{A01}\rd$");
};

TEST_F(DocTextTest, ScannersOnAFormattedText)
{
    using namespace DocText;
    const std::string& t = m_text;
    ASSERT_EQ(t.size(), 44u);
    EXPECT_TRUE(IsCommandStart(t, 0));
    EXPECT_FALSE(IsCommandStart(t, 22));
    EXPECT_TRUE(IsCommandOfKind(t, 24, 'C', 'H'));
    EXPECT_TRUE(IsCommandOfKind(t, 24, 'C', '?'));
    EXPECT_FALSE(IsCommandOfKind(t, 24, 'C', 'R'));
    EXPECT_FALSE(IsCommandOfKind(t, 43, 'C', '?'));

    struct Length { int pos; int length; };
    for (const Length& c : {Length{0, 4}, {4, 10}, {14, 8}, {24, 11}, {36, 5}, {22, -1}})
        EXPECT_EQ(CommandLengthAt(t, c.pos), c.length) << c.pos;
    EXPECT_EQ(R(GetCommandAt(t, 24)), "{CH:link|u}");
    EXPECT_EQ(GetCommandAt(t, 22), "");

    EXPECT_EQ(FindFirstCommand(t, 'F'), 14);
    EXPECT_EQ(FindFirstCommand(t, 'R'), 44);
    EXPECT_EQ(FindLastCommand(t, 'P'), 0);
    EXPECT_EQ(FindLastCommand(t, 'A'), 36);
    EXPECT_EQ(FindLastCommand(t, 'R'), -1);
    EXPECT_EQ(FindCommandForward(t, 'C', 0, -1), 24);
    EXPECT_EQ(FindCommandForward(t, 'C', 25, -1), 44);
    EXPECT_EQ(FindCommandForward(t, 'F', 0, 13), 44);
    EXPECT_EQ(FindCommandBackward(t, 'C', 43, 'H', 0), 24);
    EXPECT_EQ(FindCommandBackward(t, 'C', 43, 'R', 0), -1);
    EXPECT_EQ(FindCommandBackward(t, 'C', 43, '?', 30), 29);
    EXPECT_EQ(FindCommandBackward(t, 'F', 14, '?', 0), 14);
    EXPECT_EQ(FindCommandBackward(t, 'F', 500, '?', 0), 14);
    EXPECT_EQ(FindCommandStartBackward(t, 23, 0), 14);
    EXPECT_EQ(FindCommandStartBackward(t, 3, 2), 1);

    EXPECT_EQ(BackOverCommands(t, 22), 0);
    EXPECT_EQ(BackOverCommands(t, 35), 35); // a link counts as text
    EXPECT_EQ(BackOverCommands(t, 41), 41); // so does an attachment
    EXPECT_EQ(BackOverCommands(t, 15), 0);  // from inside the font command's start

    EXPECT_EQ(PositionForInsertion(t, 0, 'T'), 14);
    EXPECT_EQ(PositionForInsertion(t, 0, 'F'), 14);
    EXPECT_EQ(PositionForInsertion(t, 0, 'L'), 4);
    EXPECT_EQ(PositionForInsertion(t, 0, 'P'), 0);
    EXPECT_EQ(PositionForInsertion(t, 42, 'T'), 42);
    EXPECT_EQ(FailedAssertions(), 0);
    EXPECT_EQ(PositionForInsertion(t, 0, 'X'), -1);
    EXPECT_EQ(PositionForInsertion(t, 23, 'P'), 23); // not at a line start
    EXPECT_EQ(FailedAssertions(), 2);

    EXPECT_TRUE(IsCommandSelected(t, 24, 35, 0));
    EXPECT_TRUE(IsCommandSelected(t, 35, 24, 'C', 'H'));
    EXPECT_FALSE(IsCommandSelected(t, 24, 35, 'F'));
    EXPECT_FALSE(IsCommandSelected(t, 22, 24, 0));
    EXPECT_FALSE(IsCommandSelected(t, 40, 80, 0));
}

TEST_F(DocTextTest, ScannersNeverLeaveTheText)
{
    using namespace DocText;
    const std::string cut = D("ab{F10");
    EXPECT_EQ(CommandLengthAt(cut, 2), 4);
    EXPECT_EQ(GetCommandAt(cut, 2), cut.substr(2));
    EXPECT_EQ(CommandLengthAt(cut, 6), -1);
    EXPECT_EQ(CommandLengthAt(cut, -3), -1);
    EXPECT_FALSE(IsCommandStart(cut, 17));
    EXPECT_EQ(PositionForInsertion(D("{P1"), 0, 'T'), 3);
    EXPECT_EQ(BackOverCommands(D("}}}"), 3), 3);
    EXPECT_EQ(BackOverCommands(D("x{F"), 9), 3);
    EXPECT_EQ(FindCommandBackward("", 'F', 5, '?', 0), -1);
    EXPECT_EQ(FindCommandStartBackward("", 5, 0), -1);
}

TEST_F(DocTextTest, EditingHelpersStayInsideTheText)
{
    using namespace DocText;
    // A lone 0x01 as the last byte, a font command cut after its kind letter, a comment link.
    const std::string t = D("{F10---:-}a{CH|x}{F");
    const int32_t n = Len(t);
    struct Case { int32_t pos; bool font; bool link; int32_t length; };
    const Case cases[] = {
        {-1, false, false, 0},    {0, true, false, 10},   {10, false, false, 1},
        {11, false, true, 6},     {17, true, false, 2},   {n - 1, false, false, 1},
        {n, false, false, 0},     {n + 4, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFontAt(t, c.pos), c.font) << c.pos;
        EXPECT_EQ(IsCmd(t, c.pos, 'F'), c.font) << c.pos;
        EXPECT_EQ(IsCmd(t, c.pos, 'C', 'H'), c.link) << c.pos;
        EXPECT_FALSE(IsCmd(t, c.pos, 'C', 'N')) << c.pos;
        if (c.length > 0) {
            EXPECT_EQ(CmdLen(t, c.pos), c.length) << c.pos;
        }
    }
    EXPECT_FALSE(IsCmd("", 0, 'F'));
    EXPECT_FALSE(IsCmd(D("{"), 0, 'F'));
    EXPECT_EQ(FailedAssertions(), 0);
    EXPECT_TRUE(IsSpaceOrNoBreakSpace(' '));
    EXPECT_TRUE(IsSpaceOrNoBreakSpace('\xA0'));
    EXPECT_FALSE(IsSpaceOrNoBreakSpace('\t'));
    EXPECT_FALSE(IsSpaceOrNoBreakSpace('\r'));
}

TEST_F(DocTextTest, RepairMakesDamagedTextsValid)
{
    struct Case { std::string text; int caret; std::string repaired; int caretAfter; };
    const Case cases[] = {
        {D("ab{Zxy}c$"), 7, "abc$", 2},
        {D("ab{Zxy}c$"), 4, "abc$", 2},
        {D("ab{Czz$"), 5, "abCzz$", 4},
        {D("ab{A05}cd$"), 8, "abcd$", 3},
        {D("{P0}{LL000000}x\ry{LL000000}z$"), 0, "{P0}{LL000000}x\ryz$", 0},
        {D("x{LL000000}y$"), 11, "xy$", 1},
        {D("ab{P1}c$"), 0, "abc$", 0},
        {D("ab{P1x}c$"), 0, "abP1xc$", 0},
        {std::string("a\0b", 3) + D("$c$"), 4, "a b c$", 4},
        {D("a}b}$"), 3, "ab$", 2},
        {D("a{F1:-}b$"), 0, "ab$", 0},
        {D("a{F") + std::string(120, 'x') + D("}b$"), 0, "aF" + std::string(120, 'x') + "b$", 0},
        {D("{F10-:Ar") + std::string(1, '\0') + D("al}x$"), 0, "{F10-:Ar al}x$", 0},
        {D("a\r{P0}{F12A:\r}b{F---:Cour\n\tier}$"), 0, "a\r{P0}{F12A: }b{F---:Cour  ier}$", 0},
        {D("{CH:a{CH:b}c$"), 0, "CH:a{CH:b}c$", 0},
        {D("ab{F10"), 0, "abF10$", 0},
        {D("x{CH:a|b}y$"), 0, "x{CH:a|b}y$", 0},
        {D("{P0}{F12A:-}a") + std::string(1, '\0') + D("b}$"), 16, "{P0}{F12A:-}a b$", 15},
        {D("x{Q}y{"), 3, "xy$", 1},
        {D("{A1}"), 0, "A1$", 0},
        {D(""), 0, "$", 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        int32_t caret = c.caret;
        int32_t anchor = -1;
        DocText::RepairDocumentText(text, nullptr, caret, anchor, true);
        EXPECT_EQ(R(text), c.repaired) << R(c.text);
        EXPECT_EQ(caret, c.caretAfter) << R(c.text);
        EXPECT_EQ(anchor, -1);
    }
}

TEST_F(DocTextTest, RepairFindsDamageAtEveryPlaceOfALongText)
{
    // Long plain runs are passed over in pieces of several sizes; a damaged byte in any place of a
    // piece is seen, and the control bytes next to the damaged ones stay as they are.
    for (const size_t length : {size_t(48), size_t(200), size_t(300)}) {
        std::string plain(length, 'w');
        for (size_t i = 5; i < length; i += 29)
            plain[i] = "\x03\x16\x18\x1F\r\t\x7F\xFF"[(i / 29) % 8];
        for (const char blank : {'\0', D("$")[0]}) {
            for (size_t at = 0; at < length; ++at) {
                const size_t blankAt = (at + 17) % length;
                if (blank == D("$")[0] && blankAt == length - 1)
                    continue; // the text's own end
                std::string text = plain;
                text[at] = D("}")[0];
                text[blankAt] = blank;
                int32_t caret = int32_t(length), anchor = -1;
                DocText::RepairDocumentText(text, nullptr, caret, anchor, true);
                std::string expected = plain;
                expected[blankAt] = ' ';
                expected.erase(at, 1);
                EXPECT_EQ(R(text), R(expected) + "$") << "damage at " << at << " of " << length;
                EXPECT_EQ(caret, int32_t(length) - 1) << "damage at " << at << " of " << length;
            }
        }
        std::string sound = plain + D("$");
        int32_t caret = 0, anchor = -1;
        DocText::RepairDocumentText(sound, nullptr, caret, anchor, true);
        EXPECT_EQ(R(sound), R(plain) + "$") << length;
    }
}

TEST_F(DocTextTest, RepairKeepsOnlyAttachmentsThatHoldData)
{
    FakeAttachments list;
    list.items = {{5, true}, {6, false}};
    std::string text = D("a{A05}b{A06}c{A07}d$");
    int32_t caret = 18; // on the d
    int32_t anchor = 6; // right behind the first attachment
    DocText::RepairDocumentText(text, &list, caret, anchor, true);
    EXPECT_EQ(R(text), "a{A05}bcd$");
    EXPECT_EQ(caret, 8);
    EXPECT_EQ(anchor, 6);
    EXPECT_EQ(list.deleted, 1);
    EXPECT_FALSE(list.Contains(6));
}

TEST_F(DocTextTest, RepairWithoutAppendKeepsTheEndAsItWas)
{
    int32_t caret = 0, anchor = -1;
    std::string open = "abc";
    DocText::RepairDocumentText(open, nullptr, caret, anchor, false);
    EXPECT_EQ(open, "abc");
    std::string closed = D("a}bc$");
    DocText::RepairDocumentText(closed, nullptr, caret, anchor, false);
    EXPECT_EQ(R(closed), "abc$");
}

TEST_F(DocTextTest, FontOfRange)
{
    // a b c, a font command, d e f, another, g and the end marker.
    const std::string text = D("abc{F12A:-}def{F14A:-}g$");
    CFontCmd font;
    DocText::GetFontOfRange(text, font, 2, -1);
    EXPECT_EQ(font.GetText(), kDefaultFontCommand);
    DocText::GetFontOfRange(text, font, 11, -1);
    EXPECT_EQ(R(font.GetText()), "{F12A:-}");
    DocText::GetFontOfRange(text, font, 3, -1); // the command starts at 3, not before it
    EXPECT_EQ(font.GetText(), kDefaultFontCommand);

    DocText::GetFontOfRange(text, font, 22, 11);
    EXPECT_EQ(R(font.GetText()), "{F12A:-}");
    EXPECT_EQ(font.GetState(FA_SIZE), FS_MIXED);
    EXPECT_EQ(font.GetState(FA_COLOR), FS_SET);
    EXPECT_FALSE(font.IsCombined());

    DocText::GetFontOfRange(text, font, 11, 14); // ends before the second command
    EXPECT_EQ(font.GetState(FA_SIZE), FS_SET);
}

TEST_F(DocTextTest, CompactDropsRedundantCommands)
{
    struct Case { const char* text; int caret; const char* compact; int caretAfter; };
    const Case cases[] = {
        {"a{F12A:-}{F14A:-}b$", 0, "a{F14A:-}b$", 0},
        {"a{F12A:-}{F14A:-}b$", 9, "a{F12A:-}{F14A:-}b$", 9},
        {"{F---:-}ab$", 10, "ab$", 2},
        {"ab{F12A:-}c{F12A:-}d$", 20, "ab{F12A:-}cd$", 12},
        {"a{LL000000}b\r{LC000000}x\r{LC000000}y$", 0, "ab\r{LC000000}x\ry$", 0},
        {"ab  \rc \t\rd$", 10, "ab\rc\rd$", 6},
        {"ab\r\r  {F12A:-}\r$", 0, "ab$", 0},
        {"ab{CH:x|y}\r $", 0, "ab{CH:x|y}$", 0},
        {"ab  \r$", 3, "ab$", 2},
        {"{P0}{LC000000}x$", 0, "{P0}{LC000000}x$", 0},
        {"$", 0, "$", 0},
    };
    for (const Case& c : cases) {
        std::string text = D(c.text);
        int32_t caret = c.caret;
        const bool changed = DocText::CompactCommandText(text, caret);
        EXPECT_EQ(R(text), c.compact) << c.text;
        EXPECT_EQ(caret, c.caretAfter) << c.text;
        EXPECT_EQ(changed, std::string(c.text) != c.compact) << c.text;
    }
}

TEST_F(DocTextTest, FontsMadeExplicit)
{
    std::string text = D("ab$");
    ASSERT_TRUE(DocText::MakeFontsExplicit(text, "10", "Arial", kMaxDocumentLength));
    EXPECT_EQ(R(text), "{F10-:Arial}ab$");

    text = D("x{F--J:Times}y{F12-B:-xy}$");
    ASSERT_TRUE(DocText::MakeFontsExplicit(text, "10", "Arial", kMaxDocumentLength));
    EXPECT_EQ(R(text), "{F10-:Arial}x{F10J:Times}y{F12-B:-xy}$");

    std::string big = D("abcdefghijklmnop$");
    EXPECT_FALSE(DocText::MakeFontsExplicit(big, "10", "Arial", 20));
    EXPECT_EQ(R(big), "abcdefghijklmnop$");
}

TEST_F(DocTextTest, MergeFontCommandsAtTheirPositions)
{
    std::string out = "xyz";
    MergeFontCommands(out, D("{F12A:-}q"), 9);
    EXPECT_EQ(R(out), "{F12A:-}xyz");
    std::string shorter;
    MergeFontCommands(shorter, D("abc{F12A:-}{F14A:-}"), 19);
    EXPECT_EQ(R(shorter), "{F12A:-}{F14A:-}");
    std::string limited = "abc";
    MergeFontCommands(limited, D("abc{F12A:-}"), 3);
    EXPECT_EQ(limited, "abc");
}

} // namespace
