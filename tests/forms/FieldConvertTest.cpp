/*
 * Changes form fields into other kinds, and a collapsed form into a topic, then undoes the change
 * and compares serialized records. The parameterized test drives one table: each row sets the two
 * global settings for invalid text, may line up a reply to the date question, converts the middle
 * field of three and checks settings, item and undo. Byte snapshots must be taken before the
 * change, because a conversion puts a new object in the old one's place. A plain table covers
 * which targets are offered.
 */
#include <cctype>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "forms/FormFixture.h"
#include "support/RecordBytes.h"
#include "support/ScriptMessageHost.h"

namespace {

// Where two records part, for a readable failure.
std::string FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    // Only the common length is compared here, so a record that is a prefix of the other falls
    // through to the size check: {1, 2} against {1, 2, 3} gives "sizes 2 and 3". Equal records
    // give an empty string, which is what the tests compare with.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " against " + std::to_string(b[i]);
    return a.size() == b.size() ? std::string() : "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// On starts a row with the warning setting at 1 and the answer setting at 0. Both Off values start
// the warning at 0, and the answer setting alone then decides: 1 goes ahead, 0 refuses.
enum class Warning { On, OffGoAhead, OffRefuse };
// None lines up no reply. The Ticked values also tick the box in the message, which brings the
// warning setting down to 0 and stores the button as the answer: 1 for OK, 0 for Cancel.
enum class Reply { None, Ok, Cancel, OkTicked, CancelTicked };

struct ConversionCase {
    const char* name;
    int from;
    const char* text;
    int target;
    Warning warning;
    Reply reply;
    bool converted;
    int warningAfter; // FieldData_warningInvalidText afterwards
    int answerAfter;  // FieldData_answerInvalidText afterwards
};

// Only a date target brings up the question, and only when the source is no text field holding a
// date: trailing blanks after "3/14/2025" pass, while "noon" behind it, an empty text or the
// number 42 asks. An unticked reply leaves both settings as they were, so the next conversion
// would ask again.
const ConversionCase kConversions[] = {
    {"text to number", ET_TEXT_FIELD, "42", ET_NUMERIC_FIELD, Warning::On, Reply::None, true, 1, 0},
    {"number to text", ET_NUMERIC_FIELD, "42", ET_TEXT_FIELD, Warning::On, Reply::None, true, 1, 0},
    {"text to currency", ET_TEXT_FIELD, "12.5", ET_CURRENCY_FIELD, Warning::On, Reply::None, true, 1, 0},
    {"date to note", ET_DATE_FIELD, "3/14/2025", ET_NOTE, Warning::On, Reply::None, true, 1, 0},
    {"a date", ET_TEXT_FIELD, "3/14/2025", ET_DATE_FIELD, Warning::On, Reply::None, true, 1, 0},
    {"a date and blanks", ET_TEXT_FIELD, "3/14/2025   ", ET_DATE_FIELD, Warning::On, Reply::None, true, 1, 0},
    {"number to date asks", ET_NUMERIC_FIELD, "42", ET_DATE_FIELD, Warning::On, Reply::Ok, true, 1, 0},
    {"no date, OK", ET_TEXT_FIELD, "soon", ET_DATE_FIELD, Warning::On, Reply::Ok, true, 1, 0},
    {"no date, Cancel", ET_TEXT_FIELD, "soon", ET_DATE_FIELD, Warning::On, Reply::Cancel, false, 1, 0},
    {"empty, Cancel", ET_TEXT_FIELD, "", ET_DATE_FIELD, Warning::On, Reply::Cancel, false, 1, 0},
    {"date and words", ET_TEXT_FIELD, "3/14/2025 noon", ET_DATE_FIELD, Warning::On, Reply::Cancel, false, 1, 0},
    {"OK kept", ET_TEXT_FIELD, "soon", ET_DATE_FIELD, Warning::On, Reply::OkTicked, true, 0, 1},
    {"Cancel kept", ET_CURRENCY_FIELD, "1.00", ET_DATE_FIELD, Warning::On, Reply::CancelTicked, false, 0, 0},
    {"kept OK decides", ET_TEXT_FIELD, "soon", ET_DATE_FIELD, Warning::OffGoAhead, Reply::None, true, 0, 1},
    {"kept Cancel decides", ET_TEXT_FIELD, "soon", ET_DATE_FIELD, Warning::OffRefuse, Reply::None, false, 0, 0},
};

class FieldConvertTest : public FormTest, public ::testing::WithParamInterface<ConversionCase>
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The settings are global, so a row that ticks the box would change the start of later
        // tests if they were not put back in TearDown.
        m_saved = theAppSettings;
    }
    void TearDown() override
    {
        theAppSettings = m_saved;
        FormTest::TearDown();
    }

    // A form with a field above and below the one converted.
    CElementData* FormWith(int typeCode, const std::string& text)
    {
        // Fields are added from the bottom up, so "Below" is child 0, "Converted" child 1 and
        // "Above" child 2. With a neighbour on both sides, a replacement that lands in the wrong
        // place shows up at index 1. The helper returns a pointer, so it uses EXPECT_GE; the
        // ASSERT macros need a void function.
        form = AddForm("Order");
        form->SetStamp(0x1234);
        for (const char* caption : {"Below", "Converted", "Above"}) {
            CElementData* field = CreateElementOfType(std::string(caption) == "Converted" ? typeCode : ET_TEXT_FIELD);
            EXPECT_GE(field->AsField()->InsertIntoForm(form, caption, 20, 2, -2), 0);
            SetFieldText(field, std::string(caption) == "Converted" ? text : caption);
        }
        return form->GetChildAt(1);
    }

    CFormData* form = nullptr;

private:
    CAppSettings m_saved;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, FieldConvertTest, ::testing::ValuesIn(kConversions),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here and
                             // needs unique names, so "no date, OK" becomes "no_date__OK". Two
                             // rows that differ only in punctuation would collide. The cast
                             // matters because isalnum is undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The one date rule, the new item in the field's place with its stamp and text, and undo
// giving back the form byte for byte.
TEST_P(FieldConvertTest, ChangesKindUnderTheDateRuleAndUndoesToTheSameBytes)
{
    const ConversionCase& c = GetParam();
    CElementData* field = FormWith(c.from, c.text);
    // Read now, since after a conversion the form holds another object and this pointer is no
    // longer its child.
    const uint32_t stamp = field->GetStamp();
    theAppSettings.warnInvalidFieldText = c.warning == Warning::On ? 1 : 0;
    theAppSettings.answerInvalidFieldText = c.warning == Warning::OffGoAhead ? 1 : 0;
    // The item changed is the current one, as when the user changes it; undo makes it current again.
    field->MakeCurrent(false, false, 0);
    const std::vector<BYTE> before = WriteRecordBytes(*form, ']');
    // The form's own modified time follows the undo; its fields come back byte for byte.
    std::vector<std::vector<BYTE>> fieldsBefore;
    // The whole-form record above serves the refused rows, and these per-field records serve the
    // undo check.
    for (int i = 0; i < form->GetChildCount(); ++i)
        fieldsBefore.push_back(WriteRecordBytes(*form->GetChildAt(i), ']'));

    CScriptMessageHost messages;
    if (c.reply != Reply::None) {
        const bool ok = c.reply == Reply::Ok || c.reply == Reply::OkTicked;
        const bool ticked = c.reply == Reply::OkTicked || c.reply == Reply::CancelTicked;
        messages.Expect("is not a valid date", ok ? Msg::IdOk : Msg::IdCancel, ticked);
    }
    ASSERT_TRUE(field->CanChangeInto(c.target));
    const int result = field->ChangeInto(c.target, 0);

    EXPECT_EQ(result != 0, c.converted);
    // The settings are checked ahead of the early return below, so refused rows cover them too:
    // "Cancel kept" must end with both at 0.
    EXPECT_EQ(theAppSettings.warnInvalidFieldText, c.warningAfter);
    EXPECT_EQ(theAppSettings.answerInvalidFieldText, c.answerAfter);
    ASSERT_EQ(form->GetChildCount(), 3);
    CElementData* now = form->GetChildAt(1);
    if (!c.converted) {
        // A refusal must leave the very same object in place, not an equal copy.
        EXPECT_EQ(now, field);
        EXPECT_EQ(WriteRecordBytes(*form, ']'), before) << "a refused change changes nothing";
        return;
    }
    EXPECT_NE(now, field);
    EXPECT_EQ(now->GetTypeCode(), c.target);
    EXPECT_EQ(now->GetStampRaw(), stamp);
    EXPECT_EQ(now->GetCaption(), "Converted");
    // Text is compared only for targets that keep it as typed. "soon" confirmed with OK stays
    // "soon" in the date field, though it is no date. Number and currency targets are checked by
    // kind, stamp and caption alone.
    if (c.target != ET_CURRENCY_FIELD && c.target != ET_NUMERIC_FIELD) {
        EXPECT_EQ(TextOf(now), c.text);
    }

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(form->GetChildCount(), 3);
    // The children are fetched from the form again, because the undo may bring back other objects
    // than the ones held before.
    EXPECT_EQ(form->GetChildAt(1)->GetTypeCode(), c.from);
    for (int i = 0; i < form->GetChildCount(); ++i)
        EXPECT_EQ(FirstDifference(WriteRecordBytes(*form->GetChildAt(i), ']'), fieldsBefore[size_t(i)]), "") << i;
}

// A field never offers its own kind, nor a database, grid or image. Being another field kind is
// not enough either: text into time is refused, while time into date and date into checkbox are
// allowed.
TEST_F(FormTest, FieldsOfferTheOtherFieldKindsOnly)
{
    CFormData* form = AddForm("F");
    struct Case {
        int from;
        int target;
        bool allowed;
    } const cases[] = {
        {ET_TEXT_FIELD, ET_TEXT_FIELD, false},       {ET_TEXT_FIELD, ET_NUMERIC_FIELD, true},
        {ET_NUMERIC_FIELD, ET_NUMERIC_FIELD, false}, {ET_NUMERIC_FIELD, ET_CURRENCY_FIELD, true},
        {ET_CURRENCY_FIELD, ET_CURRENCY_FIELD, false}, {ET_CURRENCY_FIELD, ET_NUMERIC_FIELD, true},
        {ET_DATE_FIELD, ET_DATE_FIELD, false},       {ET_TIME_FIELD, ET_DATE_FIELD, true},
        {ET_TEXT_FIELD, ET_DATABASE, false},         {ET_TEXT_FIELD, ET_GRID, false},
        {ET_TEXT_FIELD, ET_LIST_FIELD, true},        {ET_TEXT_FIELD, ET_TIME_FIELD, false},
        {ET_DATE_FIELD, ET_CHECKBOX_FIELD, true},    {ET_TEXT_FIELD, ET_IMAGE, false},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh field. They pile up in one form under the same caption, which does
        // not affect the answer.
        CElementData* field = CreateElementOfType(c.from);
        ASSERT_GE(field->AsField()->InsertIntoForm(form, "F", 20, 2, -2), 0);
        EXPECT_EQ(field->CanChangeInto(c.target), c.allowed) << c.from << " into " << c.target;
    }
}

// A collapsed form becomes a topic of notes in the same order under the computed caption; an
// expanded one and a change into an e-mail are refused.
TEST_F(FormTest, CollapsedFormBecomesATopicOfNotesAndUndoesToTheSameBytes)
{
    // The caption is computed from the fields: the part before "::" does not appear, <Name> gives
    // "Ann", and the Phone part puts the value where _^_ stands, so the result is "Ann, tel. 555".
    CFormData* form = AddForm("Card::<Name>, <Phone<tel. _^_>");
    for (const char* caption : {"Phone", "Name"}) {
        CElementData* field = CreateElementOfType(std::string(caption) == "Name" ? ET_TEXT_FIELD : ET_NUMERIC_FIELD);
        ASSERT_GE(field->AsField()->InsertIntoForm(form, caption, 20, 2, -2), 0);
        SetFieldText(field, std::string(caption) == "Name" ? "Ann" : "555");
    }
    EXPECT_FALSE(form->CanChangeInto(ET_EMAIL));
    // The same form is asked about a topic twice, so its expanded state alone makes the
    // difference. It has to be collapsed again before the change below.
    form->SetExpanded(true);
    EXPECT_FALSE(form->CanChangeInto(ET_TOPIC));
    form->SetExpanded(false);
    ASSERT_TRUE(form->CanChangeInto(ET_TOPIC));
    const uint32_t stamp = form->GetStamp();
    form->MakeCurrent(false, false, 0);
    const std::vector<BYTE> before = WriteRecordBytes(*form, ']');
    // The form's own modified time follows the undo; its fields come back byte for byte.
    std::vector<std::vector<BYTE>> fieldsBefore;
    for (int i = 0; i < form->GetChildCount(); ++i)
        fieldsBefore.push_back(WriteRecordBytes(*form->GetChildAt(i), ']'));

    ASSERT_NE(form->ChangeInto(ET_TOPIC, 0), 0);
    // Still one child in the root: the topic takes the form's place and does not stand beside it.
    ASSERT_EQ(root->GetChildCount(), 1);
    CCollectionData* topic = root->GetChildAt(0)->AsCollection();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetTypeCode(), ET_TOPIC);
    EXPECT_EQ(topic->GetStampRaw(), stamp);
    EXPECT_EQ(topic->GetCaption(), "Ann, tel. 555");
    ASSERT_EQ(topic->GetChildCount(), 2);
    // Phone was added first and sits at index 0, Name at index 1. The notes keep these indexes, so
    // the order on screen is unchanged.
    EXPECT_EQ(topic->GetChildAt(1)->GetTypeCode(), ET_NOTE);
    EXPECT_EQ(TextOf(topic->GetChildAt(1)), "Ann");
    EXPECT_EQ(TextOf(topic->GetChildAt(0)), "555");

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(), 1);
    // The form is looked up again in the root, as the pointer from before the change need not be
    // the object that undo puts back.
    CFormData* back = root->GetChildAt(0)->AsForm();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(FirstDifference(WriteRecordBytes(*back, ']'), before), "");
}
