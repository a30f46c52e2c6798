/*
 * Checks how one list line, a byte string that mixes text with command bytes and their parameters,
 * is read, cut, measured and drawn, all without a display. Plain tests call the reader, the Append
 * and Cut helpers and the tab rule directly. Fixture tests go through Render, which measures the
 * line and then draws it on a recording canvas, so the expectations are exact pixel positions.
 * Those positions follow from the fixture's metrics and the canvas's fixed text width. Canvas and
 * result persist between Render calls of one test, so calls must be cleared before a second
 * drawing is checked for them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"
#include "selector/DisplayLineRender.h"
#include "support/ScratchDataFolder.h"

namespace {

// Icons 1..3: 16 x 16 with image and mask, 4: mask only 12 x 20, 5: an empty entry.
class CTestIcons : public IDisplayLineIcons
{
public:
    int GetIconCount() const override { return 5; }
    CDisplayLineIcon GetIcon(int icon) const override
    {
        if (icon == 4)
            return {12, 20, false, true};
        // With neither image nor mask the entry draws nothing and leaves the pen where it is,
        // although its size is given as 16 x 16.
        if (icon == 5)
            return {16, 16, false, false};
        return {16, 16, true, true};
    }
};

// Records what the renderer draws; text is 6 pixels a byte.
class CRecordingCanvas : public IDisplayLineCanvas
{
public:
    int DrawText(int x, int y, std::string_view text) override
    {
        calls.push_back("text " + std::string(text) + " @" + std::to_string(x) + "," + std::to_string(y) +
                        " c" + std::to_string(color));
        // The returned width is what moves the renderer's pen: "ab" drawn at x = 1 leaves it at
        // 13, whatever font is selected.
        return int(text.size()) * 6;
    }
    COLORREF GetTextColor() const override { return color; }
    void SetTextColor(COLORREF c) override { color = c; }
    // The offset makes a system colour recognisable in the recorded calls: index 5 comes back as
    // 0x105.
    COLORREF GetSysColor(int index) const override { return COLORREF(0x100 + index); }
    void SetTextBackground(bool opaque, COLORREF c) override
    {
        calls.push_back(opaque ? "back " + std::to_string(c) : "back none");
    }
    // Kept apart from calls because a render selects font 0 on its own, which would upset the
    // tests that compare the whole call list.
    void SelectFont(uint8_t style) override { fonts.push_back(style); }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        calls.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                        std::to_string(y2));
    }
    void FillRect(const RECT& r, COLORREF c) override
    {
        calls.push_back("fill " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
                        std::to_string(r.right) + "," + std::to_string(r.bottom) + " c" + std::to_string(c));
    }
    void DrawIcon(int icon, int x, int y, bool inverted, COLORREF) override
    {
        calls.push_back("icon " + std::to_string(icon) + " @" + std::to_string(x) + "," + std::to_string(y) +
                        (inverted ? " inverted" : ""));
    }
    int DrawItemIcon(int line, int x, int y) override
    {
        calls.push_back("item " + std::to_string(line) + " @" + std::to_string(x) + "," + std::to_string(y));
        return itemIcon;
    }

    std::vector<std::string> calls;
    std::vector<int> fonts;
    COLORREF color = 7;
    // The answer of DrawItemIcon: 0 or more means the line has an item and the pen advances, -1
    // means it has none.
    int itemIcon = 0;
};

class DisplayLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvdisplayline"));
        SetDataFolder(m_scratch.Path());
        // Font height plus leading gives a 16-pixel line. Text is centred in it, so its band runs
        // from y = (16 - 14) / 2 = 1 to 15, the figures seen in the expected calls.
        metrics.fontHeight = 14;
        metrics.externalLeading = 2;
        metrics.averageCharWidth = 6;
        metrics.icons = &icons;
        // Neither value equals the canvas's starting text colour 7, so a recorded 500 or 600 can
        // only come from the highlight.
        metrics.highlightBack = 500;
        metrics.highlightText = 600;
    }
    void TearDown() override
    {
        // The data folder setting is cleared first, so it does not name a folder that has just
        // been removed.
        SetDataFolder("");
        m_scratch.Remove();
    }

    // Draws the line as row 4 of a 300-pixel list and returns the renderer's hit result for hitX.
    // The height comes from MeasureLineHeight, so a wrong measure also shows in the drawn
    // rectangles and centred positions.
    int Render(const std::string& line, int selected = 0, int hitX = -1)
    {
        CRenderRequest request;
        request.width = 300;
        request.height = MeasureLineHeight(metrics, line);
        request.selected = selected;
        request.line = 4;
        request.hitX = hitX;
        return RenderDisplayLine(canvas, metrics, request, line, out);
    }
    // Searches everything recorded since the last clear, so an expectation that something was not
    // drawn needs a cleared list if an earlier render drew it.
    bool Drew(const std::string& call) const
    {
        return std::find(canvas.calls.begin(), canvas.calls.end(), call) != canvas.calls.end();
    }

    CTestIcons icons;
    CDisplayLineMetrics metrics;
    CRecordingCanvas canvas;
    CLastRenderedLine out;
    CScratchDataFolder m_scratch;
};

// Builds a line from byte values. Unlike a C string literal passed as a pointer, the result can
// hold 0 bytes, which occur as parameters.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(char(uint8_t(b)));
    return s;
}

} // namespace

TEST(DisplayLineFormatTest, ReaderSplitsTextCommandsAndParametersWithZeroBytes)
{
    // A colour box whose parameters are mostly 0 bytes, then text: the 0 bytes are no line end.
    std::string line = "ab";
    DisplayLine::AppendColorBox(line, 0x0000FF, 5, 0);
    line += "cd";
    line.push_back(char(0x11));
    DisplayLine::AppendIcon(line, 3);
    line.push_back('\0');
    line += "never";

    CDisplayLineReader reader(line);
    CDisplayLinePiece piece;
    std::vector<std::string> seen;
    while (reader.Next(piece)) {
        if (piece.kind == CDisplayLinePiece::Text)
            seen.push_back("T:" + std::string(piece.text));
        else if (piece.kind == CDisplayLinePiece::Command)
            seen.push_back("C" + std::to_string(piece.code) + "/" + std::to_string(piece.text.size()));
        else
            seen.push_back("U" + std::to_string(piece.code));
    }
    // The colour box is command 22 with 12 parameter bytes, the icon command 5 with one, and 0x11
    // is reported as unknown code 17. The 0 byte after the icon stands outside any parameters and
    // ends the line, so "never" does not appear.
    EXPECT_EQ(seen, (std::vector<std::string>{"T:ab", "C22/12", "T:cd", "U17", "C5/1"}));
}

TEST(DisplayLineFormatTest, DamagedLinesNeverReadPastTheirEnd)
{
    struct Case {
        std::string line;
        size_t pieces;
        bool truncated;
    };
    // The first three lines lack parameter bytes: none of 1, 2 of 3, and 11 of 12. The incomplete
    // command still counts as a piece, marked Truncated. A space command with parameter 0 is
    // complete, and two unknown bytes are two separate pieces.
    const Case cases[] = {
        {Bytes({DLC_ICON}), 1, true},
        {"x" + Bytes({DLC_RGB_COLOR, 1, 2}), 2, true},
        {Bytes({DLC_COLOR_BOX, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 1, true},
        {Bytes({DLC_SPACE, 0}), 1, false},
        {Bytes({0x1F, 0x17}), 2, false},
    };
    for (const Case& c : cases) {
        CDisplayLineReader reader(c.line);
        CDisplayLinePiece piece;
        size_t count = 0;
        bool truncated = false;
        while (reader.Next(piece)) {
            ++count;
            truncated = truncated || piece.kind == CDisplayLinePiece::Truncated;
            ASSERT_LE(piece.offset + piece.text.size(), c.line.size() + 1);
        }
        EXPECT_EQ(count, c.pieces) << testing::PrintToString(c.line);
        EXPECT_EQ(truncated, c.truncated) << testing::PrintToString(c.line);
    }
}

TEST(DisplayLineFormatTest, CuttingKeepsCommandsWholeAndTextDropsItsIncompleteTail)
{
    std::string line = "abc";
    DisplayLine::AppendRgbColor(line, 0x00030201);
    line += "defg";
    struct Case {
        size_t max;
        size_t kept;
    };
    // 3 text bytes, then a 4-byte colour command (bytes 3-6), then text from byte 7.
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{6, 3}, Case{7, 7}, Case{9, 9}, Case{50, 11}}) {
        // Limits 4 to 6 fall inside the command and go back to its start at 3, while 7 ends just
        // after it. Within text the cut is exact, and 50 leaves all 11 bytes.
        std::string cut = line;
        DisplayLine::CutToLength(cut, c.max);
        EXPECT_EQ(cut.size(), c.kept) << "max " << c.max;
        EXPECT_EQ(cut, line.substr(0, c.kept));
    }

    std::string appended = "x";
    DisplayLine::AppendText(appended, "cap" + Bytes({DLC_FONT}));
    EXPECT_EQ(appended, "xcap") << "a command cut from its parameter is dropped";
    // One parameter byte holds at most 255, so a gap of 600 becomes three commands: 255 + 255 +
    // 90.
    DisplayLine::AppendSpace(appended, 600);
    EXPECT_EQ(appended, "xcap" + Bytes({DLC_SPACE, 255, DLC_SPACE, 255, DLC_SPACE, 90}));
}

TEST_F(DisplayLineTest, EmptyLineDrawsNothingEndsAtOneAndMeasuresFontHeightPlusLeading)
{
    // The full measure includes the leading, the first-line measure does not. The pen starts at x
    // = 1, which is why an empty line ends there.
    EXPECT_EQ(MeasureLineHeight(metrics, ""), 16);
    EXPECT_EQ(MeasureFirstLineHeight(metrics, ""), 14);
    Render("");
    EXPECT_EQ(out.endX, 1);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST(DisplayLineTabTest, TabRuleInItsThreeForms)
{
    CDisplayLineMetrics metrics;
    // A leading -1 makes the stops evenly spaced, here every 10 pixels from x = 1: 11, 21, 31.
    // Three tabs from 1 and one tab from 25 therefore both reach 31.
    metrics.tabStops = {-1, 10};
    EXPECT_EQ(NextTabStop(metrics, 1, 3, false), 31);
    EXPECT_EQ(NextTabStop(metrics, 25, 1, false), 31);
    metrics.dialogBaseUnitX = 8; // column step (28 * 8) >> 2 = 56
    // With the last argument true the column step is used instead of tabStops: two tabs from 60
    // pass 112 and reach 168.
    EXPECT_EQ(NextTabStop(metrics, 0, 1, true), 56);
    EXPECT_EQ(NextTabStop(metrics, 60, 2, true), 168);
    metrics.tabStops = {20, 40, 90};
    EXPECT_EQ(NextTabStop(metrics, 5, 1, false), 20);
    EXPECT_EQ(NextTabStop(metrics, 20, 2, false), 90);
    EXPECT_EQ(NextTabStop(metrics, 5, 9, false), 90) << "at most the last stop";
    EXPECT_EQ(NextTabStop(metrics, 95, 1, false), 95) << "no stop beyond x";
}

TEST_F(DisplayLineTest, TextRunsIconsTabsAndSpacesMoveThePen)
{
    metrics.tabStops = {-1, 10};
    // Three tabs (1 -> 31), icon 2 (31 -> 48), space 10 (-> 58), text "ab" (-> 70).
    const std::string line = Bytes({DLC_TAB, DLC_TAB, DLC_TAB, DLC_ICON, 2, DLC_SPACE, 10}) + "ab";
    Render(line);
    EXPECT_TRUE(Drew("icon 2 @31,0"));
    EXPECT_TRUE(Drew("text ab @58,1 c7")) << "text band offset (16 - 14) / 2";
    EXPECT_EQ(out.endX, 70);
}

TEST_F(DisplayLineTest, IconsOutOfRangeOrEmptyDrawNothingAndOverlaysLandOnThePreviousIcon)
{
    // Icons 0, 9 and 5 leave the pen at 1. Overlay 1 draws there and advances to 18, icon 2
    // advances by 16 + 1 to 35, and overlay 3 goes back to 18 without changing the end.
    Render(Bytes({DLC_ICON, 0, DLC_ICON, 9, DLC_ICON, 5, DLC_OVERLAY_ICON, 1, DLC_ICON, 2, DLC_OVERLAY_ICON, 3}));
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"icon 1 @1,0", "icon 2 @18,0", "icon 3 @18,0"}))
        << "the first overlay draws at the pen; the second goes back over icon 2";
    EXPECT_EQ(out.endX, 35);
}

TEST_F(DisplayLineTest, HighlightOnlyOnSelectedLinesAndItsCaptionRectangle)
{
    const std::string line = "ab" + Bytes({DLC_HIGHLIGHT_ON, DLC_FOCUS_START}) + "cd" + Bytes({DLC_HIGHLIGHT_OFF}) + "e";
    Render(line, 0);
    EXPECT_FALSE(Drew("back 500"));
    EXPECT_TRUE(Drew("text cd @13,1 c7"));

    canvas.calls.clear();
    out = {};
    Render(line, 1);
    EXPECT_TRUE(Drew("back 500"));
    EXPECT_TRUE(Drew("text cd @13,1 c600"));
    EXPECT_TRUE(Drew("text e @25,1 c7")) << "the colour before the highlight returns";
    // "ab" leaves the pen at 13. The left strip covers the three pixels before it, the right strip
    // the last three before the pen's new position 25, so the caption spans 10 to 25.
    EXPECT_TRUE(Drew("fill 10,1-13,15 c500"));
    EXPECT_TRUE(Drew("fill 22,1-25,15 c500"));
    EXPECT_EQ(out.caption.left, 10);
    EXPECT_EQ(out.caption.right, 25);
    EXPECT_EQ(out.caption.top, 1);
    EXPECT_EQ(out.caption.bottom, 15);
}

TEST_F(DisplayLineTest, HighlightNeverEndedPadsThreePixelsBeyondTheEnd)
{
    Render(Bytes({DLC_HIGHLIGHT_ON}) + "abc", 1);
    // The three characters end at 1 + 18 = 19. Without an end command the right strip starts there
    // and widens the caption to 22, but endX does not include it.
    EXPECT_EQ(out.endX, 19);
    EXPECT_TRUE(Drew("fill -2,1-1,15 c500"));
    EXPECT_TRUE(Drew("fill 19,1-22,15 c500"));
    EXPECT_EQ(out.caption.left, -2);
    EXPECT_EQ(out.caption.right, 22);
}

TEST_F(DisplayLineTest, ColorBoxIsClippedToTheLineAndCentred)
{
    std::string line;
    DisplayLine::AppendColorBox(line, 0x123456, 8, 40);
    DisplayLine::AppendColorBox(line, 0x000001, 4, 4);
    // Boxes do not raise the line height, so the 40-pixel box is cut to 16 and the 4-pixel one
    // starts at (16 - 4) / 2 = 6. The pen moves by the box width alone: 1, 9, 13.
    Render(line);
    EXPECT_TRUE(Drew("fill 1,0-9,16 c" + std::to_string(0x123456)));
    EXPECT_TRUE(Drew("fill 9,6-13,10 c1"));
    EXPECT_EQ(out.endX, 13);
}

TEST_F(DisplayLineTest, ItemIconAdvancesSeventeenWhenTheLineHasAnItem)
{
    canvas.itemIcon = 0;
    Render(Bytes({DLC_ITEM_ICON}) + "x");
    EXPECT_TRUE(Drew("item 4 @1,0"));
    // 1 + 17 for the icon + 6 for "x". The 4 in the recorded call is the request's line number.
    EXPECT_EQ(out.endX, 24);
    canvas.itemIcon = -1;
    Render(Bytes({DLC_ITEM_ICON}) + "x");
    EXPECT_EQ(out.endX, 7) << "no item: the pen stays";
}

TEST_F(DisplayLineTest, BreaksEndSingleLineListsAndWrapToTheIndentInMultiLineLists)
{
    const std::string line = "ab" + Bytes({DLC_HARD_BREAK}) + "cd";
    EXPECT_EQ(MeasureLineHeight(metrics, line), 16);
    Render(line);
    EXPECT_FALSE(Drew("text cd @1,17 c7"));
    // The single call is the text before the break; nothing after it is drawn.
    EXPECT_EQ(canvas.calls.size(), 1u);

    metrics.multiLine = true;
    EXPECT_EQ(MeasureLineHeight(metrics, line), 32);
    canvas.calls.clear();
    Render(Bytes({DLC_WRAP_INDENT, 2}) + line);
    // y = 0 + Le + T' + L' = 2 + 0 + 14; x = C = 2 * 6 + 1.
    EXPECT_TRUE(Drew("text cd @13,16 c7"));
}

TEST_F(DisplayLineTest, ColoursFontsRulesAndUnknownBytes)
{
    const std::string line = Bytes({DLC_RGB_COLOR, 1, 2, 3}) + "a" + Bytes({DLC_SYS_COLOR, 5}) + "b" +
                             Bytes({DLC_DEFAULT_COLOR, 0x18}) + "c" + Bytes({DLC_FONT, 3, DLC_VLINE, DLC_BOTTOM_RULE});
    Render(line);
    EXPECT_TRUE(Drew("text a @1,1 c" + std::to_string(RGB(1, 2, 3))));
    EXPECT_TRUE(Drew("text b @7,1 c" + std::to_string(0x105)));
    EXPECT_TRUE(Drew("text c @13,1 c7")) << "the unknown byte 0x18 is skipped";
    // The rule stands at 19, after three characters, reaches one pixel below the line and advances
    // the pen by 2. The line has one font command, so both 0 entries in fonts come from the
    // renderer, before and after it.
    EXPECT_TRUE(Drew("line 19,0-19,17"));
    EXPECT_TRUE(Drew("line 0,15-301,15"));
    EXPECT_EQ(out.endX, 21);
    EXPECT_EQ(canvas.fonts, (std::vector<int>{0, 3, 0}));
}

TEST_F(DisplayLineTest, MeasuresTakeTheTallestIconAndTheItemIcon)
{
    // The tallest icon competes with font plus leading and gets no leading of its own: the larger
    // of 16 and 20.
    EXPECT_EQ(MeasureLineHeight(metrics, Bytes({DLC_ICON, 4})), 20);
    EXPECT_EQ(MeasureFirstLineHeight(metrics, Bytes({DLC_ICON, 4})), 20);
    EXPECT_EQ(MeasureLineHeight(metrics, Bytes({DLC_ICON, 77})), 16) << "out of range counts as nothing";
    metrics.fontHeight = 10;
    metrics.externalLeading = 0;
    EXPECT_EQ(MeasureFirstLineHeight(metrics, Bytes({DLC_ITEM_ICON})), 16);
    EXPECT_EQ(MeasureFirstLineHeight(metrics, "a" + Bytes({DLC_SOFT_BREAK, DLC_ICON, 4})), 10)
        << "the first sub-line ends at the break";
}

TEST_F(DisplayLineTest, HitTestFindsIconsAndTheItemIcon)
{
    // The icons cover 1 to 17, 18 to 34 and 35 to 51, each followed by a one-pixel gap. The item
    // icon reports 1000 instead of an icon number, and the text gives no hit.
    const std::string line = Bytes({DLC_ICON, 2, DLC_ITEM_ICON, DLC_ICON, 3}) + "text";
    canvas.itemIcon = 1;
    EXPECT_EQ(Render(line, 0, 5), 2);
    EXPECT_EQ(Render(line, 0, 20), 1000);
    EXPECT_EQ(Render(line, 0, 40), 3);
    EXPECT_EQ(Render(line, 0, 17), -1) << "the edge between icons is no hit";
    EXPECT_EQ(Render(line, 0, 80), -1);
}
