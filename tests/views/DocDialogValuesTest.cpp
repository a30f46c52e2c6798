// What the Paragraph, Tabulation and Font dialogs show and give back: units, number fields,
// the checks on OK, the tab-stop list and the font fields with mixed attributes.
#include <gtest/gtest.h>

#include "document/DocReadable.h"
#include "foundation/LogFont.h"
#include "views/DocDialogValues.h"

namespace {

TEST(NumberFields, CharacterClassesOfTheParseStyles)
{
    // The strings are walked character by character, so \b and \t are tested like any other key:
    // Backspace goes with the digit styles and Tab with the letters.
    struct Case { unsigned style; const char* accepted; const char* refused; };
    const Case cases[] = {
        {PES_DIGITS | PES_DECIMAL, "0123456789.\b", "aZ+-/ "},
        {PES_DIGITS | PES_DECIMAL | PES_SIGNS, "09.+-", "xX*"},
        {PES_LETTERS, "aZ\t", "0.+"},
        {PES_OTHER, "./* ", "a0+"}, // without digits the point is just another character
    };
    for (const Case& c : cases) {
        for (const char* p = c.accepted; *p; ++p)
            EXPECT_TRUE(ParsedEditAccepts(c.style, *p)) << c.style << " '" << *p << "'";
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(ParsedEditAccepts(c.style, *p)) << c.style << " '" << *p << "'";
    }
    // Centimetres are written with three decimals and inches with two. An empty field stays empty
    // instead of turning into zero.
    EXPECT_EQ(InchesTextToCentimetres("1.00"), "2.540");
    EXPECT_EQ(CentimetresTextToInches("2.54"), "1.00");
    EXPECT_EQ(CentimetresTextToInches(""), "");
}

TEST(ParagraphDialog, ChecksOnOKInInchesAndCentimetres)
{
    // A null layout marks a case that must be refused, with its message and the field concerned.
    // In the layout text the margins are hundredths of an inch: 1.5 and 0.25 give 150 and 025, and
    // 2.54 cm gives 100. In the third case the first line of -1 lifts the left indent from 0.5 to
    // 1.00, hence 100000-100.
    struct Case { bool cm; CParagraphValues values; const char* layout; const char* message; int field; };
    const Case cases[] = {
        {false, {0, "1.5", "0.25", "0"}, "{LL150025}", nullptr, -1},
        {true, {1, "2.54", "0", "0"}, "{LC100000}", nullptr, -1},
        // A negative first line larger than the left indent raises the left indent.
        {false, {0, "0.5", "0", "-1"}, "{LL100000-100}", nullptr, -1},
        {true, {0, "25.4", "0", "0"}, nullptr, "Please enter a number between 0.000 and 25.375", PF_LEFT},
        {false, {0, "1", "10", "0"}, nullptr, "Please enter a number between 0.00 and 9.99", PF_RIGHT},
        {false, {0, "1", "1", "-10"}, nullptr, "Please enter a number between 0.00 and 9.99", PF_FIRST_LINE},
        {false, {-1, "1", "1", "0"}, nullptr, "Please, set left or centered alignment", PF_ALIGNMENT},
        {false, {2, "", "1", "0"}, nullptr, "Please, specify the Left Margin value", PF_LEFT},
        {false, {2, "1", "1", ""}, nullptr, "Please, specify the First Line Indent value", PF_FIRST_LINE},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh command, so a refused one can be compared with the
        // untouched default.
        CLayoutCmd layout;
        CDialogRefusal refusal;
        const bool ok = ApplyParagraphValues(c.values, c.cm, layout, refusal);
        EXPECT_EQ(ok, c.message == nullptr) << c.values.left;
        if (c.layout) {
            EXPECT_EQ(R(layout.GetText()), c.layout) << c.values.left;
        } else {
            EXPECT_EQ(refusal.message, c.message);
            EXPECT_EQ(refusal.field, c.field);
            EXPECT_EQ(R(layout.GetText()), "{LL000000}") << "the command stays as it was";
        }
    }
}

TEST(ParagraphDialog, MixedValuesOfASelectionStayEmptyAndUnchanged)
{
    CLayoutCmd layout("\x01LL050000\x02");
    layout.SetState(2);
    // The two paragraphs differ in alignment and left indent and agree on the right one. The
    // differing values become undetermined, shown as -1 and as an empty text, while the common one
    // reads 0.00.
    layout.CombineWith(CLayoutCmd("\x01LC100000\x02"));
    CParagraphValues shown = ParagraphValuesOf(layout, false);
    EXPECT_EQ(shown.alignment, -1);
    EXPECT_EQ(shown.left, "");
    EXPECT_EQ(shown.right, "0.00");
    shown.right = "0.75";
    CDialogRefusal refusal;
    // The empty left field and the missing alignment pass here, although the cases above refuse
    // them: the layout is itself undetermined in these places, so leaving them open means no
    // change.
    ASSERT_TRUE(ApplyParagraphValues(shown, false, layout, refusal)) << refusal.message;
    // Applied to each paragraph, only the right indent changes.
    CLayoutCmd first("\x01LL050000\x02"), second("\x01LC100000\x02");
    // Only determined values are copied, so each paragraph keeps its own alignment and left indent
    // and gets the right indent 075.
    first.TakeDeterminedFrom(layout);
    second.TakeDeterminedFrom(layout);
    EXPECT_EQ(R(first.GetText()), "{LL050075}");
    EXPECT_EQ(R(second.GetText()), "{LC100075}");

    EXPECT_EQ(ParagraphValuesOf(first, true).left, "1.270");
}

TEST(TabsDialog, SettingAndClearingStops)
{
    // Each stop is three digits in hundredths of an inch followed by its fill character, a blank
    // meaning none. The command names 200 before 100, but the list is sorted by position.
    CTabStopList list(CLayoutCmd("\x01LL000000200 100-\x02"), false);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"1.00", "2.00"}));
    CDialogRefusal refusal;
    std::string position = "1.5", fill = "  .x";
    // Set returns the index of the stop, here 1, between 1.00 and 2.00. It also rewrites both
    // arguments to the form in which they were taken, so the caller can show them again.
    EXPECT_EQ(list.Set(position, fill, refusal), 1);
    EXPECT_EQ(position, "1.50");
    EXPECT_EQ(fill, "."); // the first character that is not a blank
    // The same position again changes only its fill.
    position = "1.50";
    fill = "";
    EXPECT_EQ(list.Set(position, fill, refusal), 1);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"1.00", "1.50", "2.00"}));
    EXPECT_EQ(list.FillText(1), "");
    EXPECT_EQ(list.FillText(0), "-");
    position = "10";
    // A refusal returns -1, an index no stop can have, and describes the reason in the last
    // argument.
    EXPECT_EQ(list.Set(position, fill, refusal), -1);
    EXPECT_EQ(refusal.message, "Please enter a number between 0.01 and 9.99");
    // Removes the stop at 1.00; the two left over are written with a blank, since neither has a
    // fill.
    list.Clear(0);
    CLayoutCmd layout;
    list.WriteTo(layout);
    EXPECT_EQ(R(layout.GetText()), "{LL000000150 200 }");

    // Centimetres: typed 2.54 is stored as 1.00 inch and listed in centimetres.
    CTabStopList metric{CLayoutCmd(), true};
    position = "2.54";
    EXPECT_EQ(metric.Set(position, fill, refusal), 0);
    EXPECT_EQ(position, "2.540");
    // The list keeps inches whatever the display unit, so writing the command needs no conversion
    // from centimetres.
    EXPECT_DOUBLE_EQ(metric.Tabs()[0].position, 1.0);
    position = "30";
    EXPECT_EQ(metric.Set(position, fill, refusal), -1);
    EXPECT_EQ(refusal.message, "Please enter a number between 0.025 and 25.375");

    double inches = 0;
    EXPECT_TRUE(ReadDefaultTabWidth("1.27", true, inches, refusal));
    EXPECT_DOUBLE_EQ(inches, 0.5);
    // A default width has a higher lower limit than a single stop: 0.05 would be within the range
    // from 0.01 given above, yet it is refused here.
    EXPECT_FALSE(ReadDefaultTabWidth("0.05", false, inches, refusal));
    EXPECT_FALSE(refusal.message.empty());
}

TEST(FontDialog, FieldsOfAFontAndOfAMixedSelection)
{
    // The literal is split after \x01 because a hexadecimal escape takes in every hex digit that
    // follows, and F is one. The layout commands need no split, as L is not a hex digit.
    CFontCmd bold("\x01" "F12DBU:Courier New\x02");
    CFontDialogValues shown = FontDialogValuesOf(bold);
    EXPECT_EQ(shown.face, "Courier New");
    // The style is an index: 2 for bold, 1 for italic, and -1 when nothing is chosen.
    EXPECT_EQ(shown.style, 2);
    EXPECT_EQ(shown.size, "12");
    EXPECT_EQ(shown.colour, 3);
    EXPECT_EQ(shown.checks[FCB_UNDERLINE], 1);
    EXPECT_EQ(shown.checks[FCB_STRIKEOUT], 0);
    // Italic instead of bold, subscript on, size 14.
    shown.style = 1;
    shown.checks[FCB_SUBSCRIPT] = 1;
    shown.size = "14";
    // The changes go into a copy of the original command, so the check that colour, face and
    // underline are still there shows that untouched fields survive.
    CFontCmd changed(bold);
    ApplyFontDialogValues(shown, changed);
    const CFontDialogValues back = FontDialogValuesOf(changed);
    EXPECT_EQ(back.style, 1);
    EXPECT_EQ(back.size, "14");
    EXPECT_EQ(back.face, "Courier New");
    EXPECT_EQ(back.colour, 3);
    EXPECT_EQ(back.checks[FCB_SUBSCRIPT], 1);
    EXPECT_EQ(back.checks[FCB_UNDERLINE], 1);
    EXPECT_EQ(back.checks[FCB_SUPERSCRIPT], 0);

    // Over a selection that is partly bold: nothing is chosen for the style, and what the user
    // leaves so stays as each part has it.
    CFontCmd combined("\x01" "F---B:-\x02");
    combined.SetState(2);
    // One part is bold and the other is not, so the combined command no longer determines the
    // style.
    combined.CombineWith(CFontCmd("\x01" "F---:-\x02"));
    shown = FontDialogValuesOf(combined);
    EXPECT_EQ(shown.style, -1);
    shown.checks[FCB_UNDERLINE] = 1;
    // The style of -1 is left alone, and the underline is the one value the user decided on.
    ApplyFontDialogValues(shown, combined);
    CFontCmd plainPart("\x01" "F---:-\x02"), boldPart("\x01" "F---B:-\x02");
    // Both parts take the same combined command. They still differ on 702, where it was
    // undetermined, and now agree on 701, which the dialog settled.
    plainPart.TakeDeterminedFrom(combined);
    boldPart.TakeDeterminedFrom(combined);
    EXPECT_FALSE(plainPart.IsCommandChecked(702));
    EXPECT_TRUE(boldPart.IsCommandChecked(702));
    EXPECT_TRUE(plainPart.IsCommandChecked(701));
    EXPECT_TRUE(boldPart.IsCommandChecked(701));
}

} // namespace

TEST(NumberingPages, TheIndentationWidthInInchesAndCentimetres)
{
    EXPECT_EQ(NumberingWidthText(0.5, false), "0.50");
    EXPECT_EQ(NumberingWidthText(0.5, true), "1.270");
    // Showing a width forces it into the range, so 12 appears as 9.99 and 0 as 0.01. Reading is
    // stricter and refuses such values.
    EXPECT_EQ(NumberingWidthText(12, false), "9.99");
    EXPECT_EQ(NumberingWidthText(0, false), "0.01");
    // The result is rounded to hundredths of an inch: 0.025 cm is about 0.0098 and gives 0.01, and
    // 25.375 cm gives 9.99. The limits are checked on the typed centimetres, since 0.02 cm is
    // about 0.0079 and would also round to 0.01, but is refused.
    struct Case { const char* text; bool centimetres; bool ok; double inches; };
    const Case cases[] = {
        {"0.75", false, true, 0.75}, {"0.01", false, true, 0.01}, {"9.99", false, true, 9.99},
        {"0.00", false, false, 0},   {"10", false, false, 0},     {"", false, false, 0},
        {"1.270", true, true, 0.5},  {"0.025", true, true, 0.01}, {"25.375", true, true, 9.99},
        {"25.4", true, false, 0},    {"0.02", true, false, 0},
    };
    for (const Case& c : cases) {
        // The start value of -1 lies outside the range, so a success that wrote nothing would fail
        // the comparison below.
        double inches = -1;
        CDialogRefusal refusal;
        EXPECT_EQ(ReadNumberingWidth(c.text, c.centimetres, inches, refusal), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(inches, c.inches) << c.text;
        else
            EXPECT_EQ(refusal.message, c.centimetres ? "Please enter a number between 0.025 and 25.375."
                                                     : "Please enter a number between 0.01 and 9.99.")
                << c.text;
    }
}
