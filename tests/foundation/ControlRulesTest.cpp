// The arithmetic of the program's own controls, as tables.

#include "foundation/ControlRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixed metrics: 7 pixels a character, 13 a line; words broken at blanks, line feeds kept.
struct FixedMeasure
{
    int width, height;
    mutable int calls = 0;
    bool operator()(const std::string& text) const
    {
        ++calls;
        int lines = 0, widest = 0;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string paragraph = text.substr(start, end - start);
            int line = 0;
            size_t word = 0;
            ++lines;
            while (word <= paragraph.size()) {
                const size_t blank = std::min(paragraph.find(' ', word), paragraph.size());
                const int w = static_cast<int>(blank - word) * 7;
                const int joined = line == 0 ? w : line + 7 + w;
                if (line > 0 && joined > width) {
                    ++lines;
                    line = w;
                } else {
                    line = joined;
                }
                widest = std::max(widest, line);
                word = blank + 1;
            }
            start = end + 1;
        }
        return widest <= width && lines * 13 <= height;
    }
};

TEST(FitNoticeTextTest, KeepsWhatFitsAndEndsTheRestWithTheClickSuffix)
{
    const std::string longLine(200, 'x');
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Disk full.", "Disk full."},
        // A line feed keeps the first line and the suffix, even when all of it would fit.
        {"Mail not sent.\nServer said no.", "Mail not sent....\n(click here)"},
        {"\nsecond", "...\n(click here)"},
        // One word wider than the 42 characters of a line loses characters until it fits.
        {longLine, longLine.substr(0, 39) + kNoticeMoreSuffix},
    };
    for (const Case& c : cases) {
        FixedMeasure fits{294, 94};
        EXPECT_EQ(FitNoticeText(c.text, fits), c.shown) << c.text;
    }
    // Ten characters a line, three lines: the words break, and the suffix takes two of them.
    FixedMeasure small{70, 39};
    EXPECT_EQ(FitNoticeText("alpha beta gamma delta epsilon zeta", small), std::string("alpha b") + kNoticeMoreSuffix);
}

TEST(FitNoticeTextTest, ALongMessageCostsAFewMeasuresNotOneACharacter)
{
    std::string text;
    while (text.size() < 10000)
        text += "The server answered with an error. ";
    FixedMeasure fits{294, 94};
    const std::string shown = FitNoticeText(text, fits);
    EXPECT_TRUE(fits(shown));
    const size_t kept = shown.size() - std::string(kNoticeMoreSuffix).size();
    EXPECT_FALSE(fits(text.substr(0, kept + 1) + kNoticeMoreSuffix)) << "the longest prefix that fits";
    EXPECT_LT(fits.calls, 40);
}

TEST(CompleteFromListTest, APrefixFillsTheItemAndSelectsTheRest)
{
    const std::vector<std::string> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
    struct Case {
        const char* typed;
        long selStart, selEnd;
        int item;
        const char* text;
        long outStart, outEnd;
    } cases[] = {
        {"Ma", 2, 2, 2, "Mar", 2, 3},       // the first item that begins with it
        {"may", 3, 3, 4, "May", 3, 3},      // case does not matter; nothing left to select
        {"mA", 1, 1, 2, "Mar", 1, 1},       // an edit inside keeps its selection
        {"Mx", 2, 2, -1, "Mx", 2, 2},       // no match: text and caret stay
        {"", 0, 0, -1, "", 0, 0},
        {"Ju", 2, 2, 5, "Jun", 2, 3},
    };
    for (const Case& c : cases) {
        const CCompletion got = CompleteFromList(months, c.typed, c.selStart, c.selEnd);
        EXPECT_EQ(got.item, c.item) << c.typed;
        EXPECT_EQ(got.text, c.text) << c.typed;
        EXPECT_EQ(got.selStart, c.outStart) << c.typed;
        EXPECT_EQ(got.selEnd, c.outEnd) << c.typed;
    }
}

TEST(ShiftTipIntoScreenTest, StaysInsideBothEdges)
{
    struct Case {
        RECT in;
        RECT out;
    } cases[] = {
        {{100, 10, 300, 30}, {100, 10, 300, 30}},
        {{1200, 10, 1400, 30}, {1080, 10, 1280, 30}},  // past the right edge: moved left
        {{-40, 10, 60, 30}, {0, 10, 100, 30}},         // left of 0: moved right
        {{-10, 0, 1500, 20}, {0, 0, 1510, 20}},        // wider than the screen: starts at 0
    };
    for (const Case& c : cases) {
        const RECT got = ShiftTipIntoScreen(c.in, 1280);
        EXPECT_EQ(got.left, c.out.left);
        EXPECT_EQ(got.right, c.out.right);
        EXPECT_EQ(got.top, c.out.top);
        EXPECT_EQ(got.bottom, c.out.bottom);
    }
}

TEST(ImageButtonLayoutTest, FlagsPlaceThePictureAndTheCaption)
{
    struct Case {
        unsigned flags;
        int W, H;
        RECT picture, caption, focus;
    } cases[] = {
        // The default: picture centred vertically at the left, caption beside it.
        {IBS_DEFAULT, 100, 30, {6, 7, 22, 23}, {28, 6, 94, 24}, {26, 4, 96, 26}},
        {IBS_DEFAULT | IBS_IMAGE_RIGHT, 100, 30, {78, 7, 94, 23}, {6, 6, 72, 24}, {4, 4, 74, 26}},
        // Picture above the caption, centred horizontally.
        {IBS_TEXT | IBS_IMAGE_HCENTER, 60, 50, {22, 6, 38, 22}, {6, 28, 54, 44}, {4, 26, 56, 46}},
        {IBS_TEXT | IBS_IMAGE_BOTTOM, 60, 50, {6, 28, 22, 44}, {6, 6, 54, 22}, {4, 4, 56, 24}},
        // No caption: only the picture.
        {IBS_IMAGE_VCENTER, 100, 30, {6, 7, 22, 23}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // Narrower than the bitmap plus 12: the caption's rectangle is empty or inverted.
        {IBS_DEFAULT, 27, 30, {6, 7, 22, 23}, {28, 6, 21, 24}, {26, 4, 23, 26}},
    };
    for (const Case& c : cases) {
        const CImageButtonLayout got = ImageButtonLayout(c.flags, c.W, c.H, 16, 16);
        const auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        EXPECT_TRUE(same(got.picture, c.picture)) << c.flags << " " << c.W;
        EXPECT_TRUE(same(got.caption, c.caption)) << c.flags << " " << c.W;
        EXPECT_TRUE(same(got.focus, c.focus)) << c.flags << " " << c.W;
    }
    const CImageButtonLayout narrow = ImageButtonLayout(IBS_DEFAULT, 27, 30, 16, 16);
    EXPECT_LE(narrow.caption.right - narrow.caption.left, 0) << "no caption shows";
}

TEST(HotKeyTest, TheWordAndThePagesRule)
{
    struct Case {
        unsigned vk, modifiers;
        std::uint16_t word;
        const char* text;
    } cases[] = {
        {'I', HOTKEYF_CONTROL | HOTKEYF_SHIFT, 0x0349, "Ctrl + Shift + I"},
        {VK_F8, 0, 0x0377, "Ctrl + Shift + F8"},       // a key alone gains Ctrl+Shift
        {'A', HOTKEYF_SHIFT, 0x0341, "Ctrl + Shift + A"},  // Shift alone too
        {VK_F9, HOTKEYF_ALT, 0x0478, "Alt + F9"},
        {'T', HOTKEYF_CONTROL, 0x0254, "Ctrl + T"},
        {VK_SHIFT, HOTKEYF_SHIFT, 0, "None"},           // a modifier is no key
    };
    for (const Case& c : cases) {
        const std::uint16_t word = MakeHotKey(c.vk, c.modifiers, kCtrlShiftHotKeyRules);
        EXPECT_EQ(word, c.word) << c.text;
        EXPECT_EQ(HotKeyText(word), c.text);
    }
    EXPECT_EQ(MakeHotKey(VK_F8, 0), 0x0077) << "without rules a key alone stays alone";
}

TEST(NoticeCornerTest, AwayFromTheTaskBar)
{
    const RECT work{0, 30, 1280, 1000};
    struct Case {
        int edge;
        LONG x, y;
    } cases[] = {{0, 980, 900}, {1, 980, 30}, {2, 980, 900}, {3, 0, 900}, {7, 980, 900}};
    for (const Case& c : cases) {
        const POINT p = NoticeCorner(c.edge, work, 300, 100);
        EXPECT_EQ(p.x, c.x) << c.edge;
        EXPECT_EQ(p.y, c.y) << c.edge;
    }
}

TEST(CutTipTextTest, EightyCharactersAtMost)
{
    EXPECT_EQ(CutTipText(std::string(120, 'a')), std::string(80, 'a'));
    EXPECT_EQ(CutTipText("short"), "short");
    EXPECT_EQ(CutTipText(""), "");
}

} // namespace
