#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "document/DocText.h"
#include "views/ViewTestSupport.h"

namespace {

using Layout = ViewTest;

TEST_F(Layout, EmptyNoteIsOneLineOfTheDefaultFontHeight)
{
    Open("$");
    ASSERT_EQ(view.m_lines.GetSize(), 1);
    EXPECT_EQ(view.m_lines[0].length, 1);
    EXPECT_EQ(view.m_lines[0].height, kLineHeight);
    EXPECT_EQ(view.m_lines[0].baseline, 13);
    EXPECT_EQ(view.m_laidOutEnd, 1);
}

TEST_F(Layout, WrapRules)
{
    struct Case
    {
        const char* text;
        const char* lines; // '/' between lines
    } cases[] = {
        {"aaa bbb ccc$", "aaa bbb /ccc$"},
        // A word longer than the line breaks where it no longer fits.
        {"abcdefghijklmno$", "abcdefghij/klmno$"},
        // Blanks and tabs at a wrap stay on the ending line.
        {"aaaa bbbb    cc$", "aaaa bbbb    /cc$"},
        // A tab that does not fit is taken and ends the line.
        {"aaaa bbbb \t\tcc$", "aaaa bbbb \t/\tcc$"},
        // A carriage return right after the wrap ends the ending line.
        {"aaaa bbbbb   \rx$", "aaaa bbbbb   \r/x$"},
        // Font commands swallowed at a wrap end the line they follow.
        {"aaaa bbbbb {F---B:-}cc$", "aaaa bbbbb {F---B:-}/cc$"},
        // Hard line ends.
        {"ab\rcd\r$", "ab\r/cd\r/$"},
        // Without wrapping only line ends break.
    };
    for (const Case& c : cases) {
        Open(c.text);
        std::string expected;
        for (const char* p = c.lines; *p; ++p)
            expected += *p;
        EXPECT_EQ(Lines(), R(D(expected))) << c.text;
        EXPECT_EQ(view.m_lines.Last().End(), static_cast<int>(note.GetTextRef().size())) << c.text;
        EXPECT_FALSE(view.m_flags & DVF_RELAYOUT) << c.text;
    }
}

TEST_F(Layout, NoWrapAndAlignmentOnlyWhileWrapping)
{
    Open("aaa bbb ccc ddd eee$", 10, 5, 0);
    EXPECT_EQ(view.m_lines.GetSize(), 1);
    EXPECT_EQ(view.m_lines[0].width, 19 * kCharWidth);

    // Centred text: centred while wrapping, left without.
    Open("{LC000000}ab$", 10, 5, 1);
    int left = 0, right = 0;
    view.GetLineOffsets(0, &left, &right);
    EXPECT_EQ(left, 4 * kCharWidth);
    Open("{LC000000}ab$", 10, 5, 0);
    view.GetLineOffsets(0, &left, &right);
    EXPECT_EQ(left, 0);
}

TEST_F(Layout, AttachmentsMoveWholeOrFillAnEmptyLine)
{
    // Attachments without a picture are 20 pixels wide and 22 high.
    note.SetAttachmentList(new CountedAttachments(2));
    Open("aaaaaaaa{A01}b$");
    EXPECT_EQ(Lines(), R(D("aaaaaaaa/{A01}b$")));
    EXPECT_EQ(view.m_lines[0].height, kLineHeight);
    EXPECT_EQ(view.m_lines[1].baseline, 22);
    EXPECT_EQ(view.m_lines[1].height, 26);

    // Wider than the whole line: placed whole on its own line.
    view.attachmentWidth = 200;
    view.attachmentHeight = 30;
    Open("{A02}xy$");
    EXPECT_EQ(Lines(), R(D("{A02}/xy$")));
    EXPECT_EQ(view.m_lines[0].baseline, 32);
    view.attachmentWidth = 0;
    delete note.GetAttachments();
    note.SetAttachmentList(nullptr);
}

TEST_F(Layout, MissingAttachmentAsksForRelayout)
{
    Open("ab{A07}$");
    EXPECT_TRUE(view.m_flags & DVF_RELAYOUT);
}

TEST_F(Layout, PrintCommandLineHasTheHeightOfSixPointArial)
{
    Open("{F24-:-}big{P0}\rnext$");
    ASSERT_GE(view.m_lines.GetSize(), 2);
    EXPECT_EQ(LineText(0), R(D("{F24-:-}big{P0}")));
    EXPECT_EQ(view.m_lines[0].height, 8);   // 6 points at 96 pixels per inch
    EXPECT_EQ(view.m_lines[0].baseline, 6);
    EXPECT_EQ(view.m_lines[0].width, 10 * kCharWidth);
}

TEST_F(Layout, FontCommandsSetLineMetricsAndPositions)
{
    Open("ab{F24-:-}cd\ref$");
    ASSERT_EQ(view.m_lines.GetSize(), 2);
    // 24 points is 32 pixels: ascent 24 + leading 1, descent 8.
    EXPECT_EQ(view.m_lines[0].baseline, 25);
    EXPECT_EQ(view.m_lines[0].height, 33);
    EXPECT_EQ(view.m_lines[0].fontAtStart, -1);
    EXPECT_EQ(view.m_lines[0].fontAtEnd, 2);
    EXPECT_EQ(view.m_lines[1].fontAtStart, 2);
    EXPECT_EQ(view.m_lines[1].height, 33);
    EXPECT_EQ(view.m_lines[0].width, 2 * kCharWidth + 2 * 16);
    EXPECT_FALSE(view.m_flags & DVF_RELAYOUT);
    EXPECT_EQ(FailedAssertions(), 0);
}

TEST_F(Layout, ShownCodesTakeRoomButDoNotWrapEarlier)
{
    theDocDisplay.showCodes = true;
    Open("aaaa{F---B:-}bbbbb x$");
    theDocDisplay.showCodes = false;
    EXPECT_EQ(LineText(0), R(D("aaaa{F---B:-}bbbbb ")));
}

TEST_F(Layout, LeftIndentWiderThanTheWrapIsCutAndFlagged)
{
    Open("{LL999000}abc$");
    EXPECT_TRUE(view.m_flags & DVF_INDENT_CUT);
    int left = 0, right = 0;
    view.GetLineOffsets(0, &left, &right);
    EXPECT_EQ(left, 10 * kCharWidth - 1);
}

TEST_F(Layout, FirstLineIndentAppliesToTheParagraphsFirstLineOnly)
{
    // Left indent 0.25 in (24 pixels), first line 0.25 in more: 10 then 13 characters fit.
    Open("{LL025000+025}aaaaaa bbbbbbb ccc dddddddddd$", 16);
    EXPECT_EQ(Lines(), R(D("{LL025000+025}aaaaaa /bbbbbbb ccc /dddddddddd$")));
}

TEST_F(Layout, ScrollExtentsEndWithALineTopAtTheTop)
{
    Open("{F24-:-}a\rb\rc\rd\r$", 10, 3); // five lines of 33 pixels, area 51
    int extent = 0, page = 0;
    view.ComputeScrollExtents(&extent, &page);
    EXPECT_EQ(page, 51);
    // 165 - 51 = 114 falls inside line 3 (99..132): the extent grows to 132 + 51.
    EXPECT_EQ(extent, 183);
}

std::string LineDump(const CLineArray& lines)
{
    std::string out;
    for (int n = 0; n < lines.GetSize(); ++n) {
        const LineDescription& l = lines[n];
        out += std::to_string(l.start) + "," + std::to_string(l.length) + "," + std::to_string(l.width) + "," +
               std::to_string(l.fontAtStart) + "," + std::to_string(l.fontAtEnd) + "," + std::to_string(l.layout) + "," +
               std::to_string(l.height) + "," + std::to_string(l.baseline) + ";";
    }
    return out;
}

TEST_F(Layout, IncrementalLayoutAfterRandomEditsEqualsAFullLayout)
{
    const char* pieces[] = {"a", "bb ", " ", "\r", "word ", "\t", "{F24-:-}", "{F---B:-}", "{LL050000}",
                            "{LC010010+020}", "{P0}", "longwordlongword"};
    std::mt19937 random(7);
    TestLayout fresh;
    for (int round = 0; round < 3; ++round) {
        Open("The quick brown fox jumps\rover the lazy dog. {F18-:-}Pack my box\rwith five dozen jugs.$", 12, 4,
             round == 2 ? 0 : 1);
        for (int edit = 0; edit < 300; ++edit) {
            std::string& text = note.Raw();
            const std::string before = text;
            const int length = static_cast<int>(text.size());
            if (random() % 3 == 0 && length > 2) {
                // Delete a run of plain characters (never half a command).
                int first = static_cast<int>(random() % static_cast<unsigned>(length - 1));
                int last = first;
                while (last + 1 < length - 1 && text[static_cast<size_t>(last) + 1] != '\x01' && random() % 4)
                    ++last;
                if (DocText::IsCommandStart(text, first) || text[static_cast<size_t>(first)] == '\x01' ||
                    note.IsInsideCommand(first) || note.IsInsideCommand(last + 1) || text[static_cast<size_t>(last)] == '\x02')
                    continue;
                text.erase(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
                view.NoteTextChange(first, last, true);
            } else {
                int pos = static_cast<int>(random() % static_cast<unsigned>(length));
                if (note.IsInsideCommand(pos))
                    continue;
                const std::string piece = D(pieces[random() % std::size(pieces)]);
                text.insert(static_cast<size_t>(pos), piece);
                view.NoteTextChange(pos, pos + static_cast<int>(piece.size()) - 1, false);
            }
            view.LayOutTo(-1);
            fresh.SetClientArea(view.ClientWidth(), view.ClientHeight());
            fresh.AttachElement(&note);
            fresh.LayOutTo(-1);
            ASSERT_EQ(LineDump(view.m_lines), LineDump(fresh.m_lines)) << "round " << round << " edit " << edit << ": "
                                                                        << R(text) << " from " << R(before);
            view.AttachElement(&note); // the fresh view took the note's registration
            view.m_lines = fresh.m_lines;
            view.m_laidOutLength = fresh.m_laidOutLength;
            view.m_laidOutEnd = fresh.m_laidOutEnd;
        }
    }
}

TEST_F(Layout, TypingInAParagraphLeavesLaterLinesAlone)
{
    Open("aaaa bbbb cccc dddd\reeee ffff gggg\rhhhh iiii jjjj kkkk$");
    const int before = view.m_lines.GetSize();
    std::vector<LineDescription> old(view.m_lines.Lines());
    note.Raw().insert(2, "x");
    view.NoteTextChange(2, 2, false);
    view.m_redrawFrom = INT_MAX;
    view.m_redrawTo = -1;
    view.LayOutTo(-1);
    ASSERT_EQ(view.m_lines.GetSize(), before);
    // Lines of the later paragraphs keep their records and only move by one character.
    for (int n = 2; n < before; ++n) {
        LineDescription expected = old[static_cast<size_t>(n)];
        expected.start += 1;
        EXPECT_TRUE(view.m_lines[n].SameLayout(expected)) << n;
    }
    EXPECT_EQ(view.m_redrawFrom, 0);
    EXPECT_LE(view.m_redrawTo, 1);
}

// Edits at every place near the start of a wrapped line: inside its first word, at the blank
// after it and just past it, where a change may pull words up onto the line before or may not.
TEST_F(Layout, EditsNearALineStartLayOutAsAFullLayout)
{
    const std::string text = "aaaa bb cccccc dd e ff gggg hhhhhhhhhhhhh ii jjj\tk ll {F---B:-}mm nnnn o pp qq$";
    TestLayout fresh;
    Open(text);
    std::vector<int> starts;
    for (int n = 1; n < view.m_lines.GetSize(); ++n)
        starts.push_back(view.m_lines[n].start);
    const struct Edit
    {
        const char* insert; // nullptr: delete the character
    } edits[] = {{"x"}, {" "}, {"xxxxxxxx"}, {nullptr}};
    for (const int start : starts) {
        for (int offset = -1; offset <= 6; ++offset) {
            for (const Edit& edit : edits) {
                Open(text);
                const int pos = start + offset;
                std::string& raw = note.Raw();
                if (pos < 0 || pos + 1 >= static_cast<int>(raw.size()) || note.IsInsideCommand(pos) ||
                    raw[static_cast<size_t>(pos)] == '\x01' || raw[static_cast<size_t>(pos)] == '\x02')
                    continue;
                if (edit.insert) {
                    raw.insert(static_cast<size_t>(pos), edit.insert);
                    view.NoteTextChange(pos, pos + static_cast<int>(std::strlen(edit.insert)) - 1, false);
                } else {
                    raw.erase(static_cast<size_t>(pos), 1);
                    view.NoteTextChange(pos, pos, true);
                }
                view.LayOutTo(-1);
                fresh.SetClientArea(view.ClientWidth(), view.ClientHeight());
                fresh.AttachElement(&note);
                fresh.LayOutTo(-1);
                ASSERT_EQ(LineDump(view.m_lines), LineDump(fresh.m_lines))
                    << (edit.insert ? R(edit.insert) : "delete") << " at " << pos << ": " << R(raw);
            }
        }
    }
}

TEST_F(Layout, LinesAppearAndVanish)
{
    Open("aaa\rbbb\rccc\rddd\reee$");
    note.Raw().insert(5, "\r");
    view.NoteTextChange(5, 5, false);
    view.LayOutTo(-1);
    EXPECT_EQ(Lines(), R(D("aaa\r/b\r/bb\r/ccc\r/ddd\r/eee$")));
    note.Raw().erase(4, 4); // "b\rbb"
    view.NoteTextChange(4, 7, true);
    view.LayOutTo(-1);
    EXPECT_EQ(Lines(), R(D("aaa\r/\r/ccc\r/ddd\r/eee$")));
}

TEST_F(Layout, BoundedLayoutStopsAboutTwoScreensOnAndContinuesLater)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line\r";
    note.Set(text + "$");
    view.m_hasWindow = true;
    view.SetClientArea(10 * kCharWidth + 8, 5 * kLineHeight);
    view.AttachElement(&note);
    view.LayOutTo(0);
    EXPECT_GE(view.m_lines.GetSize(), 10);
    EXPECT_LE(view.m_lines.GetSize(), 12);
    view.LayOutTo(-1);
    EXPECT_EQ(view.m_lines.GetSize(), 201);
}

// Typing and deleting at two places of a note of several hundred lines: the later lines'
// positions move lazily and always read as a full layout of the text has them.
TEST_F(Layout, TypingInALongNoteKeepsEveryLaterLineAsAFullLayoutHasIt)
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + (i % 50 == 7 ? "{F18-:-}" : "") + (i % 70 == 3 ? "{LL050000}" : "") + " end\r";
    Open(text + "$", 12, 4);
    ASSERT_GT(view.m_lines.GetSize(), 400);
    ViewNote copy;
    TestLayout fresh;
    const auto expectFullLayout = [&](int step) {
        copy.Raw() = note.Raw();
        copy.SetWrapMode(note.GetWrapMode());
        fresh.SetClientArea(view.ClientWidth(), view.ClientHeight());
        fresh.AttachElement(&copy);
        fresh.LayOutTo(-1);
        ASSERT_EQ(LineDump(view.m_lines), LineDump(fresh.m_lines)) << "keystroke " << step;
    };
    std::mt19937 random(16);
    int step = 0;
    for (const int line : {200, 90, 330}) {
        int pos = view.m_lines[line].start;
        for (int i = 0; i < 150; ++i, ++step) {
            std::string& raw = note.Raw();
            if (i % 23 == 22 && pos > 0 && !note.IsInsideCommand(pos - 1) && raw[static_cast<size_t>(pos) - 1] != '\x02') {
                raw.erase(static_cast<size_t>(--pos), 1);
                view.NoteTextChange(pos, pos, true);
            } else {
                raw.insert(static_cast<size_t>(pos), 1, i % 7 == 6 ? ' ' : char('a' + random() % 26));
                view.NoteTextChange(pos, pos, false);
                ++pos;
            }
            view.LayOutTo(-1);
            if (i % 10 == 0)
                expectFullLayout(step);
        }
    }
    expectFullLayout(step);
}

// Shifts kept for later, merged and applied at once, read as shifts applied at once to each line.
TEST(CLineArrayTest, ShiftsReadAsIfAppliedAtOnce)
{
    const auto shift = [](LineDescription& line, int from, int delta) {
        for (int32_t* p : {&line.start, &line.fontAtStart, &line.fontAtEnd, &line.layout})
            if (*p != -1 && *p >= from)
                *p += delta;
    };
    CLineArray lines;
    std::vector<LineDescription> expected;
    for (int k = 0; k < 300; ++k) {
        LineDescription line;
        line.start = 10 * k;
        line.length = 10;
        line.fontAtStart = k < 5 ? -1 : 10 * (k - k % 7);
        line.fontAtEnd = k % 3 ? line.fontAtStart : line.start + 4;
        line.layout = k < 20 ? -1 : 10 * (k - k % 13);
        lines.InsertAt(k, line);
        expected.push_back(line);
    }
    std::mt19937 random(2026);
    int from = 1500;
    for (int i = 0; i < 500; ++i) {
        // Mostly typing at one place, now and then a backspace, a jump or a cut.
        int delta = 1;
        const unsigned kind = random() % 20;
        if (kind == 0)
            from = static_cast<int>(random() % 3000);
        else if (kind < 3)
            delta = -1;
        else if (kind == 3)
            delta = -static_cast<int>(random() % 40);
        else if (kind == 4)
            delta = static_cast<int>(random() % 40);
        if (delta < 0)
            from = std::max(0, from + delta);
        // Few lines after the first that holds a position at or after from are shifted at once.
        const int firstLine = kind == 5 ? std::max(0, lines.GetSize() - 10) : 0;
        const int at = kind == 5 ? lines[firstLine].start : from;
        lines.ShiftPositions(firstLine, at, delta);
        for (size_t k = static_cast<size_t>(firstLine); k < expected.size(); ++k)
            shift(expected[k], at, delta);
        if (delta > 0)
            from += delta;
        if (kind == 6) {
            const int n = static_cast<int>(random() % static_cast<unsigned>(lines.GetSize()));
            ASSERT_TRUE(lines[n].SameLayout(expected[static_cast<size_t>(n)])) << i << " line " << n;
            lines.RemoveAt(n);
            expected.erase(expected.begin() + n);
        } else if (kind == 7) {
            const int n = static_cast<int>(random() % static_cast<unsigned>(lines.GetSize()));
            lines.InsertAt(n, expected[static_cast<size_t>(n)]);
            expected.insert(expected.begin() + n, expected[static_cast<size_t>(n)]);
        }
    }
    ASSERT_EQ(lines.GetSize(), static_cast<int>(expected.size()));
    for (int k = 0; k < lines.GetSize(); k += 7)
        EXPECT_TRUE(lines[k].SameLayout(expected[static_cast<size_t>(k)])) << "line " << k;
    const std::vector<LineDescription>& all = lines.Lines();
    for (size_t k = 0; k < all.size(); ++k)
        EXPECT_TRUE(all[k].SameLayout(expected[k])) << "line " << k;
}

// The height visits read the heights HeightOf reads, wherever the gap of unused entries lies, and
// the height stamp moves with every change of a height or of the lines held, and with no other.
TEST(CLineArrayTest, HeightVisitsAndStampFollowTheHeldLines)
{
    CLineArray lines;
    std::vector<int> heights;
    std::mt19937 random(61);
    for (int k = 0; k < 200; ++k) {
        const int n = static_cast<int>(random() % static_cast<unsigned>(lines.GetSize() + 1));
        LineDescription line;
        line.height = 1 + static_cast<int>(random() % 30);
        lines.InsertAt(n, line);
        heights.insert(heights.begin() + n, line.height);
    }
    for (int step = 0; step < 300; ++step) {
        const int size = lines.GetSize();
        const uint64_t stamp = lines.HeightStamp();
        const int n = static_cast<int>(random() % static_cast<unsigned>(size));
        switch (random() % 5) {
        case 0: {
            LineDescription line;
            line.height = 1 + static_cast<int>(random() % 30);
            lines.InsertAt(n, line);
            heights.insert(heights.begin() + n, line.height);
            EXPECT_NE(lines.HeightStamp(), stamp) << step;
            break;
        }
        case 1:
            lines.RemoveAt(n);
            heights.erase(heights.begin() + n);
            EXPECT_NE(lines.HeightStamp(), stamp) << step;
            break;
        case 2:
            lines.SetHeight(n, heights[static_cast<size_t>(n)] + 1);
            ++heights[static_cast<size_t>(n)];
            EXPECT_NE(lines.HeightStamp(), stamp) << step;
            break;
        default:
            lines.SetHeight(n, heights[static_cast<size_t>(n)]);
            lines.ShiftPositions(0, static_cast<int>(random() % 100), 3);
            EXPECT_EQ(lines.HeightStamp(), stamp) << step;
            break;
        }
        ASSERT_EQ(lines.GetSize(), static_cast<int>(heights.size()));
        // Sums up to a limit over ranges upwards and downwards, and where each stopped.
        const int first = static_cast<int>(random() % heights.size());
        const int last = static_cast<int>(random() % heights.size());
        const int limit = static_cast<int>(random() % 400);
        int sum = 0, expectedSum = 0, expectedStop = std::max(first, last + 1);
        int stop = lines.VisitHeights(first, last + 1, [&](int, int32_t h) { return (sum += h) < limit; });
        for (int k = first; k <= last; ++k)
            if ((expectedSum += heights[static_cast<size_t>(k)]) >= limit) {
                expectedStop = k;
                break;
            }
        EXPECT_EQ(sum, expectedSum) << step;
        EXPECT_EQ(stop, first <= last ? expectedStop : last + 1) << step;
        sum = expectedSum = 0;
        expectedStop = first - 1;
        stop = lines.VisitHeightsDown(last, first - 1, [&](int k, int32_t h) {
            EXPECT_EQ(h, lines.HeightOf(k));
            return (sum += h) < limit;
        });
        for (int k = last; k >= first; --k)
            if ((expectedSum += heights[static_cast<size_t>(k)]) >= limit) {
                expectedStop = k;
                break;
            }
        EXPECT_EQ(sum, expectedSum) << step;
        EXPECT_EQ(stop, last >= first ? expectedStop : first - 1) << step;
    }
    // A copy holds the stamp of the heights it copied until it changes on its own.
    CLineArray copy = lines;
    EXPECT_EQ(copy.HeightStamp(), lines.HeightStamp());
    copy.SetHeight(0, copy.HeightOf(0) + 5);
    EXPECT_NE(copy.HeightStamp(), lines.HeightStamp());
    const uint64_t before = lines.HeightStamp();
    lines.Truncate(lines.GetSize() - 1);
    EXPECT_NE(lines.HeightStamp(), before);
    EXPECT_NE(lines.HeightStamp(), copy.HeightStamp());
}

TEST(CLineArrayTest, TotalHeightSaturates)
{
    CLineArray lines;
    lines.PrepareLine(0);
    lines.PrepareLine(1);
    lines[0].height = INT_MAX - 5;
    lines[1].height = 10;
    EXPECT_EQ(lines.TotalHeight(), INT_MAX);
}

} // namespace

namespace {

TEST_F(Layout, DamagedTextIsLaidOutAndFlaggedForRepair)
{
    AssertDialogEnabled = false; // a damaged text fails many assertions on the way
    const char alphabet[] = {'a', ' ', '\r', '\n', '\t', '\x01', '\x02', '\x03', '\0', '\x17', 'F', 'L', 'A', 'C',
                             'P', 'N', ':', '0', '9', '-', 'B', 'S'};
    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % sizeof alphabet];
        if (round % 4)
            text += '\x17';
        note.Raw() = text;
        note.SetWrapMode(round % 3);
        view.SetClientArea(6 * kCharWidth + 8, 4 * kLineHeight);
        view.AttachElement(&note);
        view.LayOutTo(-1);
        ASSERT_GT(view.m_lines.GetSize(), 0) << R(text);
        int expectedStart = 0;
        for (int n = 0; n < view.m_lines.GetSize(); ++n) {
            ASSERT_EQ(view.m_lines[n].start, expectedStart) << R(text);
            ASSERT_GT(view.m_lines[n].length, 0) << R(text);
            expectedStart = view.m_lines[n].End();
        }
        EXPECT_LE(expectedStart, static_cast<int>(text.size())) << R(text);
        const bool stray = text.find_first_of(std::string("\x02\0", 2)) != std::string::npos;
        if (text.back() != '\x17' || stray) {
            EXPECT_TRUE(view.m_flags & DVF_RELAYOUT) << R(text);
        }
        view.m_hitPointX = 20;
        view.m_hitPointY = 10;
        view.PositionAtX(0);
        view.PositionToX(0, view.m_lines[0].End() - 1);
    }
}

} // namespace

namespace {

// Attachment 1 has nothing of its own to show (20 x 22), 2 is a small picture, 3 is wider than a line.
class SizedLayout : public CDocLayout
{
public:
    bool GetAttachmentSize(int number, int& w, int& h) override
    {
        if (number == 2) {
            w = 40, h = 30;
            return true;
        }
        if (number == 3) {
            w = 400, h = 12;
            return true;
        }
        return false;
    }
};

// What painting a line shows: its text, the commands it starts under, its size and place.
std::string LineLook(CDocLayout& view, const CDocData& doc, int n)
{
    const LineDescription& l = view.m_lines[n];
    const std::string& text = doc.GetTextRef();
    const auto command = [&](int pos) {
        return pos < 0 ? std::string("-") : text.substr(static_cast<size_t>(pos), text.find('\x02', static_cast<size_t>(pos)) - static_cast<size_t>(pos));
    };
    return text.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length)) + "|" + command(l.fontAtStart) + "|" +
           command(l.layout) + "|" + std::to_string(l.width) + "," + std::to_string(l.height) + "," +
           std::to_string(l.baseline) + "@" + std::to_string(view.LineTop(n));
}

// Typing, backspaces, pastes over selections and cuts at random places of a long note with fonts,
// paragraph layouts, tabs and attachments, through the editor: after every step the view's
// incremental layout has the lines, caret, hit tests and scroll extents of a fresh full layout,
// and every line that looks different on the screen lies in the range marked for repainting.
TEST_F(Layout, EditingThroughTheEditorKeepsTheLayoutOfAFullLayout)
{
    const char* words[] = {"alpha", "be", "gamma", "delta", "epsilonepsilon", "z", "eta", "theta"};
    const char* inline_[] = {"{F24-:-}", "{F---B:-}", "{F18-:-}", "{A01}", "{A02}", "{A03}", "\t"};
    const char* leads[] = {"", "", "{LL050000}", "{LC010010+020}"};
    std::mt19937 random(146);
    std::string text;
    for (int p = 0; p < 120; ++p) {
        text += leads[random() % std::size(leads)];
        const int count = 2 + static_cast<int>(random() % 14);
        for (int w = 0; w < count; ++w) {
            if (random() % 6 == 0)
                text += inline_[random() % std::size(inline_)];
            text += words[random() % std::size(words)];
            text += ' ';
        }
        text += "\r";
    }
    note.SetAttachmentList(new CountedAttachments(3));
    note.Set(text + "$");
    SizedLayout typed;
    typed.SetClientArea(30 * kCharWidth + 2 * CDocLayout::SideMargin(), 12 * kLineHeight);
    typed.AttachElement(&note);
    typed.LayOutTo(-1);
    typed.SetEditMode(true);
    ASSERT_GT(typed.m_lines.GetSize(), 300);

    ViewNote copy;
    copy.SetAttachmentList(new CountedAttachments(3));
    SizedLayout fresh;
    const char* pastes[] = {"pasted words ", "{F18-:-}big{F---B:-} bold ", "two\rparagraphs ", "{A02}", "x{A01}y ",
                            "\r", "{A03}\r", "longlonglonglonglonglonglonglong "};
    const char* typing = "abcdefg hij\rk lmn opq  rst";
    int caret = typed.m_lines[typed.m_lines.GetSize() / 2].start;
    std::vector<std::string> shown; // the visible lines' looks after the last step
    for (int step = 0; step < 300; ++step) {
        const int length = static_cast<int>(note.GetGapText().size());
        if (random() % 4 == 0)
            caret = static_cast<int>(random() % static_cast<unsigned>(length));
        note.SetAnchor(-1);
        note.SetCaret(caret);
        caret = note.GetCaret();
        // Painted: the marks of lines to repaint start anew; the edit's own passes add to them.
        const int topBefore = typed.m_topLine, offsetBefore = typed.m_topLineOffset;
        typed.m_redrawFrom = INT_MAX;
        typed.m_redrawTo = -1;
        const unsigned kind = random() % 10;
        std::string what;
        if (kind < 5) {
            const int keys = 1 + static_cast<int>(random() % 8);
            for (int k = 0; k < keys; ++k)
                note.OnChar(typing[random() % std::strlen(typing)]);
            what = "typing";
        } else if (kind < 7) {
            const int keys = 1 + static_cast<int>(random() % 5);
            for (int k = 0; k < keys; ++k)
                note.OnChar('\b');
            what = "backspaces";
        } else {
            // A selection of up to 40 characters from the caret, pasted over or cut.
            note.SetCaret(std::min(length - 1, caret + static_cast<int>(random() % 40)));
            note.SetAnchor(caret);
            if (kind < 9) {
                note.ReplaceSelection(D(pastes[random() % std::size(pastes)]));
                what = "paste";
            } else {
                note.DeleteSelection(0);
                what = "cut";
            }
            note.SetAnchor(-1);
        }
        caret = note.GetCaret();
        const std::string context = what + " at step " + std::to_string(step) + " caret " + std::to_string(caret);

        // The view's own pass as after a keystroke.
        typed.LayOutTo(caret);
        typed.EnsureCaretVisible(false);

        copy.Raw() = note.GetTextRef();
        copy.SetWrapMode(note.GetWrapMode());
        copy.SetCaretRaw(caret);
        fresh.SetClientArea(typed.ClientWidth(), typed.ClientHeight());
        fresh.AttachElement(&copy);
        fresh.SetEditMode(true);
        fresh.LayOutTo(-1);
        ASSERT_EQ(LineDump(typed.m_lines), LineDump(fresh.m_lines)) << context << ": " << R(note.GetTextRef());
        ASSERT_EQ(typed.m_lines.RunningHeight(), fresh.m_lines.TotalHeight()) << context;

        // The same scroll position in the fresh view: the same extents, caret and hits.
        fresh.m_topLine = typed.m_topLine;
        fresh.m_topLineOffset = typed.m_topLineOffset;
        fresh.m_heightAboveTop = -1;
        EXPECT_EQ(typed.HeightAboveTop(), fresh.HeightAboveTop()) << context;
        int extentA = 0, pageA = 0, extentB = 0, pageB = 0;
        typed.ComputeScrollExtents(&extentA, &pageA);
        fresh.ComputeScrollExtents(&extentB, &pageB);
        EXPECT_EQ(extentA, extentB) << context;
        EXPECT_EQ(pageA, pageB) << context;
        int lineA = -1, lineB = -1;
        EXPECT_EQ(typed.CaretTop(caret, &lineA), fresh.CaretTop(caret, &lineB)) << context;
        EXPECT_EQ(lineA, lineB) << context;
        const std::vector<LineDescription>& all = fresh.m_lines.Lines();
        const auto holder = std::find_if(all.begin(), all.end(), [caret](const LineDescription& l) { return caret < l.End(); });
        EXPECT_EQ(lineA, holder - all.begin()) << context;
        EXPECT_GE(lineA, typed.m_topLine) << context;
        EXPECT_LE(lineA, typed.LastVisibleLine(false)) << context;
        EXPECT_EQ(typed.PositionToX(lineA, caret), fresh.PositionToX(lineB, caret)) << context;
        for (int y = 3; y < typed.ClientHeight(); y += 29)
            for (int x = 2; x < typed.ClientWidth(); x += 43) {
                int hitLineA = -1, hitLineB = -1;
                ASSERT_EQ(typed.PointToPosition(x, y, 0, &hitLineA), fresh.PointToPosition(x, y, 0, &hitLineB))
                    << context << " point " << x << "," << y;
                ASSERT_EQ(hitLineA, hitLineB) << context;
            }
        note.SetCaret(caret); // the hit tests may have asked for none, but keep the caret where it was

        // Painting: a line that shows differently is repainted, unless the view scrolled (all is).
        // The area below the last line is repainted with it.
        if (typed.m_topLine == topBefore && typed.m_topLineOffset == offsetBefore && step > 0) {
            const int size = typed.m_lines.GetSize();
            const int last = typed.LastVisibleLine(true);
            for (int n = typed.m_topLine; n < typed.m_topLine + static_cast<int>(shown.size()) || n <= last; ++n) {
                const size_t k = static_cast<size_t>(n - typed.m_topLine);
                const std::string look = n <= last ? LineLook(typed, note, n) : "(none)";
                if (k < shown.size() && look == shown[k])
                    continue;
                const int painted = std::min(n, size - 1);
                EXPECT_TRUE(painted >= typed.m_redrawFrom && painted <= typed.m_redrawTo)
                    << context << ": line " << n << " changed from " << R(k < shown.size() ? shown[k] : "(none)")
                    << " to " << R(look) << ", repainted " << typed.m_redrawFrom << ".." << typed.m_redrawTo;
            }
        }
        shown.clear();
        for (int n = typed.m_topLine; n <= typed.LastVisibleLine(true); ++n)
            shown.push_back(LineLook(typed, note, n));
        if (HasFailure())
            break;
    }
    delete note.GetAttachments();
    note.SetAttachmentList(nullptr);
    delete copy.GetAttachments();
    copy.SetAttachmentList(nullptr);
}

// Typing through the editor into a window's view, which lays out only about two screens from
// its top line on: every line it holds is the line a full layout has, and its lines keep
// reaching that far as the typing pushes the caret and the top line down.
TEST_F(Layout, TypingIntoAWindowKeepsItsBoundedLinesAsAFullLayoutHasThem)
{
    std::string text;
    for (int p = 0; p < 200; ++p)
        text += "some words of paragraph " + std::to_string(p) +
                (p % 7 == 3 ? "\tand a tab" : "") + " that wrap\r";
    note.Set(text + "$");
    TestLayout typed;
    typed.m_hasWindow = true;
    typed.m_activeEditor = true;
    typed.SetClientArea(14 * kCharWidth + 2 * CDocLayout::SideMargin(), 6 * kLineHeight);
    typed.AttachElement(&note);
    typed.SetEditMode(true);
    note.SetCaret(static_cast<int>(note.GetGapText().size()) / 2);
    typed.LayOutTo(note.GetCaret());
    typed.EnsureCaretVisible(true);
    const int limit = 2 * typed.TextAreaHeight();
    const int topBefore = typed.m_topLine;

    ViewNote copy;
    TestLayout fresh;
    const char* typing = "abc defg hi\rjk lmnop ";
    for (int key = 0; key < 400; ++key) {
        // Now and then the window scrolls a little, and the next key brings the caret back.
        if (key % 37 == 36)
            typed.ScrollTextLines(key % 2 ? 2 : -3);
        note.OnChar(key % 41 == 40 ? '\b' : typing[key % std::strlen(typing)]);
        const int caret = note.GetCaret();
        typed.LayOutTo(caret);
        typed.EnsureCaretVisible(false);

        copy.Raw() = note.GetTextRef();
        copy.SetWrapMode(note.GetWrapMode());
        fresh.SetClientArea(typed.ClientWidth(), typed.ClientHeight());
        fresh.AttachElement(&copy);
        fresh.LayOutTo(-1);
        ASSERT_LE(typed.m_lines.GetSize(), fresh.m_lines.GetSize()) << "key " << key;
        for (int n = 0; n < typed.m_lines.GetSize(); ++n)
            ASSERT_TRUE(typed.m_lines[n].SameLayout(fresh.m_lines[n])) << "key " << key << " line " << n;
        int shown = 0;
        for (int n = typed.m_topLine; n < typed.m_lines.GetSize(); ++n)
            shown += typed.m_lines[n].height;
        EXPECT_TRUE(shown >= limit || typed.m_lines.GetSize() == fresh.m_lines.GetSize()) << "key " << key;
        EXPECT_TRUE(typed.IsCaretLineVisible()) << "key " << key;

        // What the view keeps over its heights from key to key is what a view new to the
        // same lines and scroll position finds.
        TestLayout probe;
        probe.m_hasWindow = true;
        probe.SetClientArea(typed.ClientWidth(), typed.ClientHeight());
        probe.m_lines = typed.m_lines;
        probe.m_topLine = typed.m_topLine;
        probe.m_topLineOffset = typed.m_topLineOffset;
        for (const bool partly : {false, true})
            ASSERT_EQ(typed.LastVisibleLine(partly), probe.LastVisibleLine(partly)) << "key " << key;
        int extentA = 0, pageA = 0, extentB = 0, pageB = 0;
        typed.ComputeScrollExtents(&extentA, &pageA);
        probe.ComputeScrollExtents(&extentB, &pageB);
        ASSERT_EQ(extentA, extentB) << "key " << key;
        ASSERT_EQ(pageA, pageB) << "key " << key;
    }
    EXPECT_GT(typed.m_topLine, topBefore + 10);

    // A taller window: its next pass lays out lines for it without a change of the text.
    typed.SetClientArea(typed.ClientWidth(), 3 * typed.ClientHeight());
    typed.LayOutTo(note.GetCaret());
    int shown = 0;
    for (int n = typed.m_topLine; n < typed.m_lines.GetSize(); ++n)
        shown += typed.m_lines[n].height;
    EXPECT_GE(shown, 2 * typed.TextAreaHeight());
}

} // namespace
