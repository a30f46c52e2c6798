/*
 * Feeds single keys to time, currency, date and numeric fields that mostly stand alone, without a
 * form, and checks the resulting text, caret or value. Typed() is the common path: set text, set
 * caret, send characters, read the text back. FixedDate stands in for the date dialog while a
 * scoped host has it installed. The last two tests put fields into a form, to follow typed digits
 * through a written record and to see which kinds let Enter through.
 */
#include <ctime>
#include <string>

#include "cells/CellFixture.h"
#include "forms/FieldTyping.h"
#include "forms/FormFixture.h"
#include "forms/FormsHost.h"
#include "support/ScopedHost.h"

namespace {

constexpr int kBackspace = 8;
// Delete is a key code for OnKeyDown, not a character: sent through OnChar, 0x2E would be a typed
// ".".
constexpr int kVkDelete = 0x2E;

// Puts text (no end marker) and the caret into a field, then types each key.
template <class Field>
std::string Typed(Field& field, const std::string& start, int caret, const std::string& keys)
{
    // The field belongs to the caller, so its caret can still be checked afterwards and a second
    // call starts over with new text on the same field.
    field.SetText(start, false);
    field.SetCaret(caret);
    for (char key : keys)
        field.OnChar(static_cast<unsigned char>(key));
    // Works on a copy, and drops the last character without a look at it, so the field must hand
    // out its text with the end marker.
    std::string text = field.GetTextRef();
    text.pop_back();
    return text;
}

// Notes the date the field passes in, then writes 1 February 2026 (day, month, year) even when the
// answer is false. A cancelled dialog therefore also shows that the field ignores the date
// written.
class FixedDate : public IFieldDialogs
{
public:
    bool SelectDate(CCalDate& date) override
    {
        opened = date;
        ++calls;
        date = CCalDate(1, 2, 2026);
        return answer;
    }
    CCalDate opened;
    int calls = 0;
    bool answer = true;
};

} // namespace

TEST_F(FormTest, TimeMaskGuidesTyping)
{
    // Inside the text a digit overwrites and is held to the range of its place; at the end digits
    // are added unchecked, hence "25:99". Typing "24" at the start of 12:30:00 first gives
    // 22:30:00, then the 4 is refused because no hour passes 23.
    struct Case {
        const char* start;
        int caret;
        const char* keys;
        const char* expected;
    } const cases[] = {
        {"", 0, "123", "12:3"},             // the colon is put in by the field
        {"", 0, "1234567", "12:34:56"},
        {"", 0, "12:", "12:"},              // a typed literal is taken as it is
        {"", 0, "2599", "25:99"},           // no range check at the end
        {"12:30:00", 0, "3", "12:30:00"},   // 3 cannot be a tens of hours
        {"12:30:00", 0, "24", "22:30:00"},  // after 2 the hour's second digit stops at 3
        {"12:30:00", 3, "7", "12:30:00"},   // tens of minutes stop at 5
        {"12:30:00", 3, "59", "12:59:00"},
        {"12:30:00", 2, "4", "12:40:00"},   // a digit on the colon lands after it
        {"12:30:00", 8, "1", "12:30:00"},   // nothing past the mask
        {"12:3", 2, "a", "12:3"},
        {"12:30:00", 4, "\b", "12:30:00"},  // Backspace inside only moves left
        {"12:3", 4, "\b", "12:"},           // at the end it deletes
    };
    for (const auto& c : cases) {
        CTimeField field;
        EXPECT_EQ(Typed(field, c.start, c.caret, c.keys), c.expected) << c.start << " + " << c.keys;
    }
}

TEST_F(FormTest, TimeBackspaceInsideMovesTheCaretLeft)
{
    CTimeField field;
    // Only the caret matters here, so the returned text is dropped.
    Typed(field, "12:30:00", 4, std::string(1, char(kBackspace)));
    EXPECT_EQ(field.GetCaret(), 3);
}

TEST_F(FormTest, TimeDeleteOnlyAtTheEnd)
{
    // The text has 8 characters, so Delete is allowed only on the last one (caret 7) or behind it
    // (8). Further in it would pull the later digits out of their places in the mask.
    const struct {
        int caret;
        bool allowed;
    } cases[] = {{0, false}, {4, false}, {7, true}, {8, true}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeDeleteAllowed(c.caret, 8), c.allowed) << c.caret;
    CTimeField field;
    field.SetText("12:30:00", false);
    field.SetCaret(3);
    field.OnKeyDown(kVkDelete, CDocKeyState{});
    EXPECT_EQ(TextOf(&field), "12:30:00");
}

TEST(CurrencyKeys, TooManyDecimalsAreDetected)
{
    // The digits behind the separator are counted against the limit: "12.345" has 3 for a limit of
    // 2. In "1,2.34" the count starts at the ".", giving 2, where the comma would give more. No
    // separator means nothing to exceed.
    const struct {
        const char* text;
        char separator;
        int decimals;
        bool exceeds;
    } cases[] = {
        {"12.34", '.', 2, false}, {"12.345", '.', 2, true}, {"12", '.', 2, false},
        {"12,345", ',', 2, true}, {"1,2.34", ',', 2, false}, // a "." counts first, also with a comma format
        {"12.3", ',', 0, true},   {"", '.', 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExceedsDecimals(c.text, c.separator, c.decimals), c.exceeds) << c.text;
}

TEST_F(FormTest, CurrencyTakesBackAKeystrokePastItsDecimals)
{
    CCurrencyField field;
    EXPECT_EQ(Typed(field, "1.2", 3, "3"), "1.23");
    // The 4 would make "1.234", one decimal too many, so the old text comes back and the caret
    // lands at 0 instead of staying at 4.
    EXPECT_EQ(Typed(field, "1.23", 4, "4"), "1.23");
    EXPECT_EQ(field.GetCaret(), 0) << "the caret goes to the start";
}

TEST_F(FormTest, DateBlankWritesTheLocalDateOnlyIntoAnEmptyField)
{
    // Fourteen hours ahead of UTC: for most of the day the UTC date is another one.
    CScopedZone zone("Pacific/Kiritimati");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, and nothing is padded, to match m/d/yyyy: month
    // 2, day 14, year 125 reads 3/14/2025.
    const std::string today = std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
                              std::to_string(local.tm_year + 1900);
    CDateField field;
    EXPECT_EQ(Typed(field, "", 0, " "), today);
    EXPECT_EQ(Typed(field, "1/2/2020", 8, " "), "1/2/2020");
}

TEST_F(FormTest, DateEnterOpensTheDialogOnTheFieldsDate)
{
    // Declared ahead of the scoped host, so that the host, destroyed first, never points to a
    // dialog that is gone.
    FixedDate dialog;
    CScopedHost<IFieldDialogs> installed(FormsHost().dialogs, &dialog);
    CDateField field;
    EXPECT_EQ(Typed(field, "3/14/2025", 9, "\r"), "2/1/2026");
    EXPECT_EQ(dialog.opened, CCalDate(14, 3, 2025));
    dialog.answer = false;
    EXPECT_EQ(Typed(field, "", 0, "\r"), "") << "Cancel changes nothing";
    // The second call proves that the dialog did open on the empty field and that the text stayed
    // empty because of the answer.
    EXPECT_EQ(dialog.calls, 2);
}

TEST_F(FormTest, TypedNumberIsTheFieldsValue)
{
    CNumericField field;
    // No OnExitEdit follows, so the value has to be there from the keystrokes alone.
    Typed(field, "", 0, "42");
    EXPECT_TRUE(field.GetProperty().HasValueResolved()) << field.GetProperty().GetText(1);
    EXPECT_EQ(field.GetProperty().GetText(1), "42");
}

TEST_F(FormTest, NumberTypedWhileEditingSurvivesTheRecord)
{
    CFormData* form = AddForm("F");
    auto* field = static_cast<CNumericField*>(form->NewNumericField(false, "Count"));
    field->OnEnterEdit();
    field->OnChar('4');
    field->OnChar('2');
    field->OnExitEdit();
    // The failure text shows the live field, which tells whether the digits were lost in typing or
    // in the record.
    std::unique_ptr<CElementData> back(Read(Write(form, ']'), ']'));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(TextOf(back->AsForm()->GetChildAt(0)), "42") << TextOf(field);
}

TEST_F(FormTest, EnterIsSwallowedInFieldsOfAFormButDateFields)
{
    FixedDate dialog;
    CScopedHost<IFieldDialogs> installed(FormsHost().dialogs, &dialog);
    CFormData* form = AddForm("F");
    for (CElementData* field : {form->NewStringField(false, "T"), form->NewNumericField(false, "N"),
                                form->NewCurrencyField(false, "C")}) {
        SetFieldText(field, "1");
        // With the caret at the start, an Enter that got through would change the text to "\r1" or
        // open the dialog, whose count is checked below.
        field->AsDocument()->SetCaret(0);
        field->AsDocument()->OnChar('\r');
        EXPECT_EQ(TextOf(field), "1") << field->GetTypeName();
    }
    CElementData* date = form->NewDateField(false, "D");
    date->AsDocument()->OnChar('\r');
    EXPECT_EQ(dialog.calls, 1) << "Enter reaches a date field";
}
