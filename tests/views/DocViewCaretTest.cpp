/*
 * Drives the caret, scrolling and hit testing of a note's view without a real window and compares
 * positions, lines and pixel offsets. Open or Edit lays a text out in a window given in characters
 * and rows; keys then go through an editor object, while other tests call the view directly.
 * Positions are byte offsets into the stored text, so a formatting command counts with its full
 * length. The last tests cover the caret locator, whose request is kept for the class and not for
 * one view.
 */
#include <gtest/gtest.h>

#include "views/DocEditor.h"
#include "views/ViewTestSupport.h"

namespace {

class Caret : public ViewTest
{
protected:
    void Edit(const std::string& text, int caret, int chars = 10, int rows = 5)
    {
        Open(text, chars, rows);
        note.SetCaretRaw(caret);
        view.SetEditMode(true);
    }
    int Key(int virtualKey)
    {
        // A new editor object is made for each key, so whatever must last from one key to the
        // next, such as the wanted column, cannot be kept in it.
        CDocEditor(view).OnKeyDown(virtualKey, {});
        return note.GetCaret();
    }
};

TEST_F(Caret, UpAndDownKeepTheColumnOverWrappedLines)
{
    Edit("aaaaaaa bbb cccccccccc dd$", 5, 10);
    ASSERT_EQ(Lines(), R(D("aaaaaaa /bbb /cccccccccc /dd$")));
    // "bbb " covers 8 to 11. Column 5 does not exist there, and 12 already belongs to the next
    // line, so the caret stops at 11. The next line starts at 12, hence 12 + 5 = 17.
    EXPECT_EQ(Key(VK_DOWN), 11);  // the last position of the short line
    EXPECT_EQ(Key(VK_DOWN), 17);  // back to column 5
    EXPECT_EQ(Key(VK_UP), 11);
    EXPECT_EQ(Key(VK_UP), 5);
    EXPECT_EQ(Key(VK_UP), 5);     // the first line has no line above
}

TEST_F(Caret, HomeAndEndStopAtLineBoundsAndCommands)
{
    Edit("ab{F---B:-}cd\rxy$", 3);
    EXPECT_EQ(view.StartOfCaretLine(), 0);
    // Two letters, nine bytes of command and two letters put the carriage return at 2 + 9 + 2 =
    // 13.
    EXPECT_EQ(view.EndOfCaretLine(), 13); // the carriage return
    Edit("abcdefgh {F---B:-}ij$", 2);
    EXPECT_EQ(view.EndOfCaretLine(), 9); // the line ends with a font command: its first byte
}

TEST_F(Caret, PositionAtXRoundsToTheNearerSideOfACharacterOrTab)
{
    Open("abc\tdef$", 20);
    struct Case
    {
        // Characters are 8 pixels wide, so "a" turns at 4 and "b" at 12. The tab runs from 24 to
        // 48 and turns at 36. The middle itself counts to the right, and a point beyond the text
        // gives the end mark at 7.
        int column, position;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {11, 1}, {12, 2}, {24, 3}, {34, 3}, {36, 4}, {200, 7}};
    for (const Case& c : cases) {
        view.m_hitPointX = c.column;
        EXPECT_EQ(view.PositionAtX(0), c.position) << c.column;
    }
    EXPECT_EQ(view.PositionToX(0, 4), 48);
}

TEST_F(Caret, ClickBelowTheTextAddsLinesOnlyToAnEditableNote)
{
    struct Case
    {
        // Mode 1 adds a single line, mode 2 adds lines down to the clicked row, and mode 0 is not
        // used here. Read-only or out of edit mode the text keeps its one line.
        bool editMode;
        bool readOnly;
        int mode;
        int lines;
    } cases[] = {{false, false, 1, 1}, {true, true, 1, 1}, {true, true, 2, 1}, {true, false, 1, 2}, {true, false, 2, 4}};
    class ReadOnlyHost : public CNoteEditHost
    {
    public:
        bool readOnly = false;
        bool IsActiveElementReadOnly() override { return readOnly; }
    } host;
    DocumentHost().editor.Install(&host);
    for (const Case& c : cases) {
        Open("ab$", 10, 6);
        view.SetEditMode(c.editMode);
        host.readOnly = c.readOnly;
        int line = -1;
        // The point lies in the fourth row, of which the text fills only the first.
        view.PointToPosition(20, 3 * kLineHeight + 5, c.mode, &line);
        EXPECT_EQ(view.m_lines.GetSize(), c.lines) << c.editMode << c.readOnly << c.mode;
        // "ab$" has three bytes and one line; each added line brings one carriage return, so the
        // size is lines + 2.
        EXPECT_EQ(note.GetTextRef().size(), static_cast<size_t>(c.lines + 2));
        EXPECT_EQ(line, c.lines - 1);
    }
}

TEST_F(Caret, PageKeysScrollAndLandOnTheEnds)
{
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "line\r";
    Edit(text + "$", 0, 10, 4);
    view.m_hasWindow = true;
    view.m_activeEditor = true;
    const int last = static_cast<int>(note.GetTextRef().size()) - 1;
    // A page is one row less than the window, so four rows move three lines of five bytes: 3 * 5 =
    // 15.
    EXPECT_EQ(Key(VK_NEXT), 15); // three lines on, the caret stays in the window's first row
    EXPECT_EQ(view.m_topLine, 3);
    Key(VK_NEXT);
    Key(VK_NEXT);
    // Thirteen lines, the last with just the end mark, less four rows leave 9 as the furthest top
    // line.
    EXPECT_EQ(view.m_topLine, 9); // pulled back: the last line ends at the bottom
    EXPECT_EQ(Key(VK_NEXT), last);
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    EXPECT_EQ(view.m_topLine, 0);
    EXPECT_EQ(Key(VK_PRIOR), 0);
}

TEST_F(Caret, PageDownInsideATallLineAndTheWheelAccumulates)
{
    Open("{F72-:-}A\rb$", 10, 2); // a 96-pixel line in a 34-pixel window
    EXPECT_TRUE(view.ScrollPageDown());
    EXPECT_EQ(view.m_topLine, 0);
    EXPECT_EQ(view.m_topLineOffset, 29); // the window height less half the overlap

    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "l\r";
    Open(text + "$", 10, 4);
    // Three turns of 40 make up one notch of 120 and move one line, so the view has to keep the
    // remainder between events.
    for (int i = 0; i < 3; ++i)
        view.OnMouseWheel(-40);
    EXPECT_EQ(view.m_topLine, 1);
    // Two notches in one event still move a single line.
    view.OnMouseWheel(-240);
    EXPECT_EQ(view.m_topLine, 2);
    view.OnMouseWheel(120);
    EXPECT_EQ(view.m_topLine, 1);
}

TEST_F(Caret, CaretColumnScrollsToFourFifthsAndBackToOneFifth)
{
    Edit("0123456789012345678901234567890123456789$", 30, 10, 2);
    // 88 pixels leave 80 for the text. Four fifths of that are 64, one fifth is 16.
    view.SetClientArea(10 * kCharWidth + 8, 2 * kLineHeight);
    // Without wrapping the forty digits stay on one line of 320 pixels, wide enough to scroll. The
    // layout made by Edit is wrapped, so it is thrown away and built again.
    note.SetWrapMode(0);
    view.ResetLayout();
    view.LayOutTo(-1);
    view.ScrollToCaretColumn(-1);
    // The caret at 30 stands at 30 * 8 = 240 and is put 64 pixels from the left. At 2 it stands at
    // 16, which one fifth brings back to no scrolling.
    EXPECT_EQ(view.m_scrollX, 240 - 64);
    note.SetCaretRaw(2);
    view.m_flags &= ~DVF_CARET_SHOWN;
    view.ScrollToCaretColumn(-1);
    EXPECT_EQ(view.m_scrollX, 0);
}

TEST_F(Caret, TypingReachesTheViewThroughTheDocument)
{
    Edit("aaaa bbbb$", 4, 10);
    note.OnChar('x');
    note.OnChar('x');
    view.LayOutTo(-1);
    // Seven columns with the blank and four letters exceed the ten columns, so "bbbb" wraps; the
    // layout has to be brought up to date before the lines are read.
    EXPECT_EQ(Lines(), R(D("aaaaxx /bbbb$")));
    note.OnChar('\r');
    view.LayOutTo(-1);
    EXPECT_EQ(Lines(), R(D("aaaaxx\r/ bbbb$")));
}

} // namespace

namespace {

TEST_F(Caret, HitInformationTellsWhatLiesUnderThePoint)
{
    // Set before Open, because laying out the attachment command in the text needs the list.
    note.SetAttachmentList(new CountedAttachments(1));
    Open("ab{A01}{CH:see|http://x}$", 30, 4);
    struct Case
    {
        int x, y;
        uint32_t info;
    } cases[] = {
        {4 + 4, 5, kHitText},
        {4 + 16 + 3, 5, kHitAttachment | kHitLeftHalf},
        {4 + 16 + 18, 5, kHitAttachment | kHitRightHalf},
        {4 + 16 + 23 + 2, 5, kHitCommand | kHitHyperlink | kHitLeftHalf},
        {4 + 8, 3 * kLineHeight, 0}, // below the text
    };
    for (const Case& c : cases) {
        // The request bit asks PointToPosition to fill in the rest, so it is set again for each
        // point and masked out of the result.
        view.m_hitInfo = kHitRequest;
        view.PointToPosition(c.x, c.y, 0, nullptr);
        EXPECT_EQ(view.m_hitInfo & ~kHitRequest, c.info) << c.x << "," << c.y;
    }
    // The test made this list with new, so it deletes it and then clears the note's pointer, which
    // would otherwise dangle.
    delete note.GetAttachments();
    note.SetAttachmentList(nullptr);
}

TEST_F(Caret, QuickTextWordStartAndPlainRange)
{
    struct Case
    {
        const char* text;
        int caret;
        int start;
    } cases[] = {{"one two$", 7, 4}, {"one two$", 4, 4}, {"word$", 4, 0}, {"x$", 1, 1}, {"ab{F---B:-}$", 11, 1}};
    for (const Case& c : cases) {
        note.Set(c.text);
        note.SetCaretRaw(c.caret);
        EXPECT_EQ(WordStartBeforeCaret(note), c.start) << c.text << " " << c.caret;
    }
    note.Set("a{F---B:-}bc$");
    // An end beyond the text is cut back to it, and a command is reduced to its opening mark. A
    // negative start or an end before the start gives an empty text.
    EXPECT_EQ(R(GetPlainTextOfRange(note, 0, 99)), R(D("a{bc$")));
    EXPECT_EQ(GetPlainTextOfRange(note, -1, 3), "");
    EXPECT_EQ(GetPlainTextOfRange(note, 3, 2), "");
}

// A pending locator request brings a caret line that is out of view to the middle of the window;
// a click that activated the view suppresses one locator, and showing drops the request.
TEST_F(Caret, LocatorRequestCentresTheCaretLineAndIsTakenOnce)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "line\r";
    Edit(text + "$", 20 * 5, 10, 6);
    view.m_hasWindow = true;
    view.m_activeEditor = true;
    ASSERT_EQ(view.CaretLine(), 20);
    CDocLayout::RequestCaretLocator();
    EXPECT_EQ(view.EnsureCaretVisible(false), 20);
    EXPECT_EQ(view.m_topLine, 18); // half the window's height above the caret line
    EXPECT_TRUE(CDocLayout::TakeCaretLocator());
    EXPECT_FALSE(CDocLayout::TakeCaretLocator());

    // Without a request the caret line is only scrolled into view, at the bottom.
    view.ScrollToLine(0);
    view.m_flags &= ~DVF_CARET_SHOWN;
    EXPECT_EQ(view.EnsureCaretVisible(false), 20);
    EXPECT_EQ(view.m_topLine, 15);

    CDocLayout::RequestCaretLocator();
    // Suppressing uses up the pending request as well, so neither the take nor the query finds one
    // afterwards.
    CDocLayout::SuppressCaretLocator();
    EXPECT_FALSE(CDocLayout::TakeCaretLocator());
    EXPECT_FALSE(CDocLayout::IsCaretLocatorRequested());
    CDocLayout::SuppressCaretLocator();
    CDocLayout::TakeCaretLocator(); // a caret update clears the suppression
    CDocLayout::RequestCaretLocator();
    EXPECT_TRUE(CDocLayout::TakeCaretLocator());
}

} // namespace
