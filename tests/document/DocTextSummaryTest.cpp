// The beginning of a note's text as its caption shows it, and the note's empty caption filled
// from it by the options.
#include "document/DocTextSummary.h"

#include <gtest/gtest.h>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "elements/ElemOptions.h"

namespace {

std::string Link(const char* shown, const char* target)
{
    CCommentCmd link(CK_HYPERLINK);
    link.SetField(shown, 0);
    link.SetField(target, 1);
    return link.GetText();
}

TEST(TextSummary, PassesOverLeadingBytesAndWritesTheFirstLine)
{
    const std::string font = "\x01" "F---B:-\x02";
    struct Case {
        const char* what;
        std::string text;
        size_t room;
        bool skip, numeric, quote;
        std::string expected;
    } const cases[] = {
        {"blanks and breaks", "  \r\n Hello\rworld\x17", 100, true, false, false, "Hello"},
        {"formatting passed over", font + "Bold text\x17", 100, true, false, false, "Bold text"},
        {"non-letters skipped", "12. - Buy milk\x17", 100, true, false, false, "Buy milk"},
        {"non-letters kept without the switch", "12. - Buy milk\x17", 100, false, false, false, "12. - Buy milk"},
        {"a numeric field keeps its digits", "-42.5\x17", 100, true, true, false, "-42.5"},
        {"a time's marker passed over", "10:30 AM Meeting\x17", 100, true, false, false, "Meeting"},
        {"a marker without blank", "9:45pm call\x17", 100, true, false, false, "call"},
        {"no time before: a word", "Amy came\x17", 100, true, false, false, "Amy came"},
        {"a link stops the passing", "  " + Link("Site", "http://x.org") + " here\x17", 100, true, false, false,
         "Site here"},
        {"a tab is a blank, control bytes dropped", "A\tB\x05" "C\x17", 100, true, false, false, "A BC"},
        {"room less one byte", "Abcdefgh\x17", 5, true, false, false, "Abcd"},
        {"a quote first", "Note\x17", 100, true, false, true, "\"Note"},
        {"room for nothing", "Note\x17", 1, true, false, false, ""},
        {"an empty note", "\x17", 100, true, false, false, ""},
        {"an unclosed command", "\x01" "F---", 100, true, false, false, ""},
    };
    for (const Case& c : cases) {
        CTextSummaryRules rules;
        rules.skipNonAlpha = c.skip;
        rules.numeric = c.numeric;
        rules.quote = c.quote;
        EXPECT_EQ(TextSummary(c.text, c.room, rules), c.expected) << c.what;
    }
}

TEST(TextSummary, ANumberingCommandWritesItsLabelAndABlank)
{
    CNumberCmd number;
    number.SetListKind(1);
    number.SetCounter(4, 0);
    ASSERT_EQ(number.GetDisplayText(false), "IV.");
    EXPECT_EQ(TextSummary("See " + number.GetText() + "Item\x17", 100, CTextSummaryRules{}), "See IV. Item");
    EXPECT_EQ(TextSummary(number.GetText() + "Item\x17", 100, CTextSummaryRules{false}), "Item")
        << "before the first byte it is passed over as every command but a link";
}

TEST(NoteCaption, AnEmptyCaptionShowsTheTextOnlyWithLiteralCaptions)
{
    const ElementOptions before = GetElementOptions();
    CDocData note;
    note.SetText("  -- 1. First line\r\nSecond", true);
    struct Case {
        const char* what;
        const char* caption;
        bool literal, skip;
        std::string expected;
    } const cases[] = {
        {"literal captions off", "", false, true, ""},
        {"from the text", "", true, true, "First line"},
        {"from the text as typed", "", true, false, "-- 1. First line"},
        {"a bracketed caption is followed by it", "[x]", true, true, "[x]First line"},
        {"a caption of its own", "Mine", true, true, "Mine"},
    };
    for (const Case& c : cases) {
        ElementOptions options = before;
        options.fillCaptionsFromContent = c.literal;
        options.skipNonAlpha = c.skip;
        SetElementOptions(options);
        note.SetCaption(c.caption);
        EXPECT_EQ(note.GetDisplayCaption(-1, false), c.expected) << c.what;
    }
    ElementOptions options = before;
    options.fillCaptionsFromContent = true;
    SetElementOptions(options);
    note.SetCaption("");
    EXPECT_EQ(note.GetDisplayCaption(5, false), "First") << "cut to the maximum";
    SetElementOptions(before);
}

} // namespace
